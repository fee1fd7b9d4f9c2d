#include "reports/report_sql.h"

#include "storage/sql.h"

#include <QSqlRecord>

QList<ReportRow> ReportSql::rows(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    // A kept statement: a report asked again (the next page, another
    // period) is not prepared again.
    QList<ReportRow> out;
    Sql::read(db, sql, binds, [&out](QSqlQuery& q) {
        const QSqlRecord record = q.record();
        const int columns = record.count();
        QStringList names;
        names.reserve(columns);
        for (int i = 0; i < columns; ++i) {
            names << record.fieldName(i);
        }
        while (q.next()) {
            ReportRow row;
            row.reserve(columns);
            for (int i = 0; i < columns; ++i) {
                row.append({names.at(i), q.value(i)});
            }
            out.append(std::move(row));
        }
    });
    return out;
}

double ReportSql::number(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    const auto v = Sql::scalar(db, sql, binds);
    return v && !v->isNull() ? v->toDouble() : 0.0;
}

QVariant ReportSql::value(const ReportRow& row, const QString& key) {
    for (const auto& [k, v] : row) {
        if (k == key) {
            return v;
        }
    }
    return {};
}

QString ReportSql::placeholders(qsizetype count) {
    QStringList marks;
    marks.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        marks << QStringLiteral("?");
    }
    return marks.join(QStringLiteral(", "));
}
