#pragma once

#include "partners/partner_kind.h"
#include "partners/partner_statement_table.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

class PartnerService;

// The detailed account statement of one customer or supplier as an A4 PDF:
// a page header on every page (bar, date and time, title, period, partner),
// the statement tables of 28 rows and the closing balance line; or a single
// page with the given message when there is nothing to show.
class PartnerStatementPdf {
public:
    struct Request {
        PartnerKind kind = PartnerKind::Customer;
        QString partnerId;
        QString partnerName; // "-" when empty
        QString emptyMessage;
        bool english = false;
        std::function<QString(double)> money;
        QDate from;
        QDate to;
        bool rtl = true;
    };

    // Reads the balance before From, the period's ledger rows and their
    // invoices, and lays the statement out. Throws ServiceException when the
    // partner has no id, a query fails, or a row does not fit on a page.
    static QByteArray build(PartnerService& service, const Request& request);
    // The statement of rows already built, stamped with `now`.
    static QByteArray render(const PartnerStatementTable& table, const Request& request, const QDateTime& now);

    // "<prefix><stem>.pdf" with every run of characters other than ASCII
    // letters, digits, "_" and "-" in the stem turned into one "_"; the
    // fallback stem when nothing is left.
    static QString fileName(const QString& prefix, const QString& stem, const QString& fallback);
};
