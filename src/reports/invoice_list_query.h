#pragma once

#include "reports/invoice_count_sum.h"
#include "invoicing/invoice_list_row.h"
#include "reports/query_report_formatters.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class DirectStatement;
class QSqlQuery;

// The list of a period's saved sales or purchase invoices with its
// payment-kind filter, as bound statements on a given connection, so the
// same list reads on the interface connection (pages) and on a worker's own
// connection (a whole period for a document).
//
// Newest first, by date then id. A filter ("cash", "deferred", "card",
// "check") matches the stored type after normalisation ("card" takes wallet
// and bank, transfer and wire included); an invoice paid by splits matches
// when one of its splits does, and the split ones follow the single-kind
// ones. The database decides the filter, splits included, so it cuts the
// pages.
class InvoiceListQuery {
public:
    struct Scope {
        QString organizationId;
        QString branchId;
        bool sales = true;
        QDate from;
        QDate to;
        QString paymentKind;
        // The database file the list is read from (for a worker's connection).
        QString databasePath;
    };

    // A page of 1 to 200 rows from offset (0 at least); without a limit the
    // whole list.
    static QList<InvoiceListRow> page(QSqlDatabase& db, const Scope& scope, std::optional<int> limit, int offset);
    // How many invoices the list holds and the sum of their totals.
    static InvoiceCountSum summary(QSqlDatabase& db, const Scope& scope);
    // Every row in list order, one at a time; stops when `onRow` answers
    // false. Answers whether the list was read to its end.
    static bool each(QSqlDatabase& db, const Scope& scope, const std::function<bool(const InvoiceListRow&)>& onRow);

    // The columns a row is read from, on invoices `i` joined to their
    // partners `pa`; the row of a statement that selects them first (the
    // number kept when it reads as a whole number,
    // QueryReportFormatters::invoiceNumber), and the rows of such a
    // statement in its order.
    static QString rowColumns(bool sales);
    // The statement is a QSqlQuery or a DirectStatement standing on its row.
    template <class Statement>
    static InvoiceListRow rowOf(const Statement& q) {
        InvoiceListRow row;
        row.id = q.value(0).toString();
        row.invoiceNumber = QueryReportFormatters::invoiceNumber(q.value(1));
        row.invoiceDate = q.value(2).toString();
        row.total = q.value(3).toDouble();
        row.paymentKind = PaymentKinds::fromStored(q.value(4).toString());
        if (!q.isNull(5)) {
            row.partnerId = q.value(5).toString();
        }
        if (!q.isNull(6)) {
            row.partnerName = q.value(6).toString();
        }
        return row;
    }
    // The same row stepped in place: texts read as stored, without a
    // QVariant each.
    static InvoiceListRow rowOf(const DirectStatement& q);
    static QList<InvoiceListRow> rows(QSqlDatabase& db, const QString& sql, const QVariantList& binds);

    // The trimmed, lower-case filter; empty means all payment kinds.
    static QString normalizedFilter(const QString& paymentKind);
};
