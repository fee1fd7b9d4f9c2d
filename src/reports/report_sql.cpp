/*
 * Runs bound statements through Sql::read and turns their rows into lists of key and value pairs,
 * or hands the query to a callback row by row. rows() reads the column names once, before the
 * first step, and shares them among its rows. The header's records() is built on each(), so typed
 * rows too come in the statement's order.
 */
#include "reports/report_sql.h"

#include "storage/sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

QList<ReportRow> ReportSql::rows(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    // A kept statement: a report asked again (the next page, another
    // period) is not prepared again.
    QList<ReportRow> out;
    Sql::read(db, sql, binds, [&out](QSqlQuery& q) {
        const QStringList names = columnNames(q);
        while (q.next()) {
            out.append(rowOf(q, names));
        }
    });
    return out;
}

void ReportSql::each(QSqlDatabase& db, const QString& sql, const QVariantList& binds,
                     const std::function<void(const QSqlQuery&)>& onRow) {
    Sql::read(db, sql, binds, [&onRow](QSqlQuery& q) {
        while (q.next()) {
            // The callback sees the live query on its current row; it must copy out what it needs,
            // as the next step moves the query on.
            onRow(q);
        }
    });
}

QStringList ReportSql::columnNames(const QSqlQuery& q) {
    const QSqlRecord record = q.record();
    QStringList names;
    names.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        names << record.fieldName(i);
    }
    return names;
}

ReportRow ReportSql::rowOf(const QSqlQuery& q, const QStringList& names) {
    ReportRow row;
    row.reserve(names.size());
    for (int i = 0; i < int(names.size()); ++i) {
        row.append({names.at(i), q.value(i)});
    }
    return row;
}

double ReportSql::number(QSqlDatabase& db, const QString& sql, const QVariantList& binds) {
    const auto v = Sql::scalar(db, sql, binds);
    // A SUM over no rows still gives one row, holding null, so null is tested as well as a missing
    // value.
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
