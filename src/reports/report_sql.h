#pragma once

#include "printing/report_row.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class QSqlQuery;

// The report readers' bound statements: rows keep the columns in the order
// the statement names them, so a report's rows carry their keys in column
// order; sums read 0 when there is no row or the value is null.
class ReportSql {
public:
    static QList<ReportRow> rows(QSqlDatabase& db, const QString& sql, const QVariantList& binds);
    // The statement's rows as typed records, each made by `of` from the
    // statement standing on its row, in the statement's order.
    static void each(QSqlDatabase& db, const QString& sql, const QVariantList& binds,
                     const std::function<void(const QSqlQuery&)>& onRow);
    template <class Record, class Of>
    static QList<Record> records(QSqlDatabase& db, const QString& sql, const QVariantList& binds, Of of) {
        QList<Record> out;
        each(db, sql, binds, [&out, &of](const QSqlQuery& q) { out.append(of(q)); });
        return out;
    }
    // The keys of an executed statement's rows, its column names in order,
    // and the row it is on under them.
    static QStringList columnNames(const QSqlQuery& q);
    static ReportRow rowOf(const QSqlQuery& q, const QStringList& names);
    static double number(QSqlDatabase& db, const QString& sql, const QVariantList& binds);
    // The value under a key of a row; an invalid QVariant when absent.
    static QVariant value(const ReportRow& row, const QString& key);
    // One placeholder per value, joined by commas ("?, ?, ?").
    static QString placeholders(qsizetype count);
};
