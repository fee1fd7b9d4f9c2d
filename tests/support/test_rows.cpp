#include "support/test_rows.h"

#include "storage/row_columns.h"
#include "storage/sql.h"

#include <QStringList>

void TestRows::insert(QSqlDatabase& db, const QString& table, const QVariantMap& values) {
    QStringList columns;
    QStringList marks;
    QVariantList binds;
    // The three lists grow together, so the nth mark binds the value of the nth column.
    for (auto it = values.begin(); it != values.end(); ++it) {
        columns << Sql::quoteIdentifier(it.key());
        marks << QStringLiteral("?");
        binds << it.value();
    }
    for (const auto& info : Sql::rows(db, QStringLiteral("PRAGMA table_info(") + Sql::quoteIdentifier(table) + QLatin1Char(')'))) {
        const QString name = info.value(QStringLiteral("name")).toString();
        // Skips columns the caller named, nullable ones, those with a default, which SQLite fills
        // itself, and primary key columns. A key that needs a value must therefore be in the map.
        if (values.contains(name) || info.value(QStringLiteral("notnull")).toInt() == 0 ||
            !info.value(QStringLiteral("dflt_value")).isNull() || info.value(QStringLiteral("pk")).toInt() != 0) {
            continue;
        }
        const QString type = info.value(QStringLiteral("type")).toString().toUpper();
        columns << Sql::quoteIdentifier(name);
        marks << QStringLiteral("?");
        // INT also matches INTEGER and BIGINT; the type was put in capitals above, so a lower-case
        // declaration matches too.
        binds << ((type.contains(QLatin1String("INT")) || type.contains(QLatin1String("REAL"))) ? QVariant(0)
                                                                                                  : QVariant(QStringLiteral("")));
    }
    Sql::exec(db,
              QStringLiteral("INSERT INTO ") + Sql::quoteIdentifier(table) + QStringLiteral(" (") + columns.join(QLatin1Char(',')) +
                  QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
              binds);
}

std::vector<ProductSaleUnitRow> TestRows::saleUnits(const std::vector<QVariantMap>& columns) {
    return RowColumns::all<ProductSaleUnitRow>(columns);
}
