#pragma once

#include "partners/partner_kind.h"
#include "partners/partner_ledger_movement.h"
#include "partners/partner_statement_line.h"
#include "partners/statement_invoice_item.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

// The rows of a partner's detailed account statement for a period: the
// header row, the balance brought forward from before the period, one row
// per ledger movement (oldest first) with its credit, debit and running
// balance, and the column totals; the first row of each invoice carries the
// invoice with up to twelve of its items. The rows are cut into tables of
// 28, each headed by the header row.
//
// A customer's positive amount (what the customer owes) goes to Debit, a
// supplier's (what the store owes) to Credit.
class PartnerStatementTable {
public:
    struct Input {
        PartnerKind kind = PartnerKind::Customer;
        bool english = false;
        std::function<QString(double)> money;
        QDate from;
        QDate to;
        double opening = 0;
        // As the ledger query returns them: newest first.
        std::vector<PartnerLedgerMovement> movementsNewestFirst;
        QHash<QString, QVariantMap> invoiceHeaders;
        QHash<QString, std::vector<StatementInvoiceItem>> invoiceItems;
    };

    // Subtotal, discount, tax and net of an invoice as the statement prints
    // them. Stored totals include the tax: with line amounts saved the tax
    // is taken from them; an older header without them has its tax taken
    // out of the total, so the net is always the stored total.
    struct DisplayAmounts {
        double subtotal = 0;
        double discount = 0;
        double tax = 0;
        double net = 0;
    };

    static constexpr int kRowsPerTable = 28;
    static constexpr int kListedItems = 12;

    static PartnerStatementTable build(const Input& input);

    // The invoices the movements point to, each once, in the order met.
    static QStringList invoiceIdsOf(PartnerKind kind, const std::vector<PartnerLedgerMovement>& movements);
    static DisplayAmounts invoiceAmounts(const QVariantMap& header);
    // An id trimmed, cut to 8 characters and upper-cased.
    static QString shortRef(const QString& id);
    // "—" for a non-number; no decimals, one or two as the value needs.
    static QString quantityText(double quantity);
    // The invoice title by payment type.
    static QString invoiceTitle(PartnerKind kind, const QString& paymentType, bool english);

    // Nothing to print: no movements and an opening balance below BookLimits::kFinestStep.
    bool isEmpty() const { return _empty; }
    // Header row first, then brought forward, movements and totals.
    const QList<PartnerStatementLine>& lines() const { return _lines; }
    // The lines cut into tables, each starting with the header row.
    QList<QList<PartnerStatementLine>> tables() const;
    double creditTotal() const { return _credit; }
    double debitTotal() const { return _debit; }
    double closingBalance() const { return _closing; }
    QString closingText() const { return _closingText; }

private:
    bool _empty = true;
    QList<PartnerStatementLine> _lines;
    double _credit = 0;
    double _debit = 0;
    double _closing = 0;
    QString _closingText;
};
