/*
 * Builds the text of a detailed account statement from ledger movements, without any knowledge of
 * pages or fonts. The caller first asks which invoices the movements refer to, loads their headers
 * and items, and then passes everything to build. That walks the movements from oldest to newest,
 * carrying a running balance on from the opening one, and appends finished lines between a header
 * row and a totals row. The first movement of a loaded invoice describes the invoice in full; the
 * others get a short description. Afterwards tables() cuts the lines into portions, each under a
 * repeated header.
 */
#include "partners/partner_statement_table.h"

#include "core/catalog_text.h"
#include "foundation/book_limits.h"
#include "foundation/local_timestamp.h"
#include "foundation/zorv_payment_types.h"
#include "invoicing/invoice_amounts.h"
#include "l10n/app_text_table.h"
#include "printing/invoice_display_number.h"
#include "printing/report_export_helper.h"
#include "storage/row_columns.h"

#include <QSet>
#include <algorithm>
#include <cmath>

namespace {
using Lang = AppLocaleState::Language;
// The smallest amount that matters in a statement: an opening balance below it counts as none, and
// a discount or tax must exceed it to get a line.
constexpr double kShown = BookLimits::kFinestStep;

// Used both to collect the invoice ids and to recognise an invoice's movement in build. The two
// must agree, or invoices would be loaded and never described.
QString invoiceReferenceType(PartnerKind kind) {
    return kind == PartnerKind::Customer ? QStringLiteral("sale") : QStringLiteral("purchase");
}

// A text that cannot be read as a date is printed as stored, so the row still shows what the
// ledger holds. Only a null one becomes a dash.
QString dateText(const QString& stored) {
    if (stored.isNull()) {
        return QStringLiteral("—");
    }
    const QDateTime at = LocalTimestamp::parse(stored);
    return at.isValid() ? ReportExportHelper::pdfFormatCalendarDate(at) : stored;
}

// The money texts of one statement: each amount formatted once, keyed by
// its text with four decimals.
class MoneyTexts {
public:
    // Only a reference is kept, so the function must outlive this object. In build it belongs to
    // the input, which lasts for the whole call.
    explicit MoneyTexts(const std::function<QString(double)>& money) : _money(money) {}
    QString operator()(double amount) {
        // Amounts that agree to four decimals share one text, the one made for the first of them:
        // 10.00001 and 10.00004 both have the key "10.0000".
        const QString key = QString::number(amount, 'f', 4);
        auto it = _cache.constFind(key);
        if (it == _cache.constEnd()) {
            it = _cache.insert(key, _money(amount));
        }
        return *it;
    }

private:
    const std::function<QString(double)>& _money;
    QHash<QString, QString> _cache;
};
} // namespace

// Each id is listed once, at the place where it is first met, even when several movements belong
// to the same invoice. Movements with another reference type or an empty id are passed over.
QStringList PartnerStatementTable::invoiceIdsOf(PartnerKind kind, const std::vector<PartnerLedgerMovement>& movements) {
    QStringList ids;
    QSet<QString> seen;
    const QString ref = invoiceReferenceType(kind);
    for (const PartnerLedgerMovement& m : movements) {
        if (m.referenceType == ref && !m.referenceId.isEmpty() && !seen.contains(m.referenceId)) {
            seen.insert(m.referenceId);
            ids << m.referenceId;
        }
    }
    return ids;
}

PartnerStatementTable::DisplayAmounts PartnerStatementTable::invoiceAmounts(const QVariantMap& header) {
    // One rule with the invoice PDF and the reports (the side does not
    // change the figures).
    const InvoiceHeaderAmounts stored = InvoiceAmounts::storedTotals(InvoiceHeaderRow::fromMap(header, DocumentSide::Sale));
    DisplayAmounts a;
    a.subtotal = stored.lineSubtotal;
    a.discount = stored.discount;
    a.tax = stored.taxAmount;
    a.net = stored.grandTotal;
    return a;
}

QString PartnerStatementTable::shortRef(const QString& id) {
    QString t = id.trimmed();
    // An id such as "3f2a9c1e-77b0" is shown as "3F2A9C1E"; one of eight characters or fewer is
    // kept whole.
    if (t.size() > 8) {
        t = t.left(8);
    }
    return t.toUpper();
}

QString PartnerStatementTable::quantityText(double q) {
    // Without this test an infinite or undefined quantity would fail both comparisons below and be
    // printed as "inf" or "nan".
    if (!std::isfinite(q)) {
        return QStringLiteral("—");
    }
    // The decimals are cut to what the quantity needs: 3 gives "3", 2.5 gives "2.5" and 2.25 gives
    // "2.25". The tolerance lets 2.00005 pass as a whole number.
    if (std::fabs(std::fmod(q, 1.0)) < 1e-4) {
        return QString::number(q, 'f', 0);
    }
    if (q == std::round(q * 10) / 10) {
        return QString::number(q, 'f', 1);
    }
    return QString::number(q, 'f', 2);
}

QString PartnerStatementTable::invoiceTitle(PartnerKind kind, const QString& paymentType, bool english) {
    const QString map = kind == PartnerKind::Customer ? QStringLiteral("stmtSaleTitle") : QStringLiteral("stmtPurchaseTitle");
    const QString code = ZorvPaymentTypes::normalize(paymentType);
    const Lang lang = english ? Lang::English : Lang::Arabic;
    // A payment type without a title of its own takes the title of the split type, and the result
    // is empty if that is missing too.
    return AppTextTable::lookup(map, code, lang)
        .value_or(AppTextTable::lookup(map, ZorvPaymentTypes::split, lang).value_or(QString()));
}

namespace {
QString plainDescription(const PartnerLedgerMovement& m, Lang lang) {
    QString first = m.movementKind;
    // The label is left out when it merely repeats the stored id, which would otherwise be printed
    // at full length beside the kind.
    if (!m.referenceLabel.isEmpty() && m.referenceLabel != m.referenceId) {
        first += QStringLiteral(" — ") + m.referenceLabel;
    }
    QStringList lines{first};
    // A voucher is known by its printed number; the stored id only stands
    // in for a movement that has none.
    if (!m.voucherNumber.trimmed().isEmpty()) {
        lines << AppTextTable::format(AppTextKey::stmtRefLine, lang, {m.voucherNumber.trimmed()});
    } else if (!m.referenceId.isEmpty()) {
        lines << AppTextTable::format(AppTextKey::stmtRefLine, lang, {PartnerStatementTable::shortRef(m.referenceId)});
    }
    if (!m.notes.trimmed().isEmpty()) {
        lines << AppTextTable::format(AppTextKey::stmtNoteLine, lang, {m.notes.trimmed()});
    }
    return lines.join(QLatin1Char('\n'));
}

QString invoiceDescription(PartnerKind kind, const QVariantMap& header, const std::vector<StatementInvoiceItem>& items,
                           const std::function<QString(double)>& money, bool english) {
    const Lang lang = english ? Lang::English : Lang::Arabic;
    const QString paymentType = RowColumns::text(header, QStringLiteral("paymentType"));
    QStringList lines;
    // An invoice without a number is named by the short form of its id.
    lines << AppTextTable::format(AppTextKey::stmtInvoiceTitleLine, lang,
                                  {PartnerStatementTable::invoiceTitle(kind, paymentType, english),
                                   header.value(QStringLiteral("invoiceNumber")).isNull()
                                       ? PartnerStatementTable::shortRef(RowColumns::text(header, QStringLiteral("id")))
                                       : InvoiceDisplayNumber::fromRow(header)});
    const QString notes = RowColumns::text(header, QStringLiteral("notes")).trimmed();
    if (!notes.isEmpty()) {
        lines << AppTextTable::format(AppTextKey::stmtNoteLine, lang, {notes});
    }
    double quantity = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const StatementInvoiceItem& it = items[i];
        quantity += it.quantity;
        // The loop goes on past the listed items instead of stopping, because the quantity line
        // further down must count all of them.
        if (i >= size_t(PartnerStatementTable::kListedItems)) {
            continue;
        }
        QString name = CatalogText::text(it.productName);
        // A product without a name is shown by its id, and by a dash when that is empty too.
        if (name.isEmpty()) {
            name = it.productId.isEmpty() ? QStringLiteral("-") : it.productId;
        }
        lines << QStringLiteral("• ") + name + QStringLiteral(" × ") + PartnerStatementTable::quantityText(it.quantity) +
                     QStringLiteral(" @ ") + money(it.unitPrice) + QStringLiteral(" = ") + money(it.lineTotal);
    }
    if (items.size() > size_t(PartnerStatementTable::kListedItems)) {
        lines << AppTextTable::format(AppTextKey::stmtMoreItems, lang,
                                      {QString::number(items.size() - PartnerStatementTable::kListedItems)});
    }
    const PartnerStatementTable::DisplayAmounts a = PartnerStatementTable::invoiceAmounts(header);
    // The total has at most one decimal, though an item line can have two: items of 1.33 and 2 add
    // up to 3.33 and print "3.3". The tolerance absorbs small rounding errors from adding
    // fractions.
    const QString qty = std::fabs(std::fmod(quantity, 1.0)) < 0.001 ? QString::number(quantity, 'f', 0)
                                                                     : QString::number(quantity, 'f', 1);
    lines << AppTextTable::format(AppTextKey::stmtQuantityLine, lang, {qty, money(a.subtotal)});
    if (a.discount > kShown) {
        lines << AppTextTable::format(AppTextKey::stmtDiscountLine, lang, {money(a.discount)});
    }
    if (a.tax > kShown) {
        lines << AppTextTable::format(AppTextKey::stmtTaxLine, lang, {money(a.tax)});
    }
    lines << AppTextTable::format(AppTextKey::stmtNetLine, lang, {money(a.net)});
    // The paid amount gets a line only for payment types that post to the cash box; for the others
    // the description ends with the net.
    if (ZorvPaymentTypes::postsToCashBox(paymentType)) {
        lines << AppTextTable::format(AppTextKey::stmtPaidLine, lang,
                                      {money(InvoiceAmounts::invoicePaidAmountForDisplay(
                                          InvoiceHeaderRow::fromMap(header, DocumentSide::Sale), a.net))});
    }
    return lines.join(QLatin1Char('\n'));
}
} // namespace

PartnerStatementTable PartnerStatementTable::build(const Input& in) {
    PartnerStatementTable t;
    const Lang lang = in.english ? Lang::English : Lang::Arabic;
    // A partner without movements in the period still gets a statement when there is an opening
    // balance. An empty table has no lines, and the money function has not been called for it.
    t._empty = in.movementsNewestFirst.empty() && std::fabs(in.opening) < kShown;
    if (t._empty) {
        return t;
    }
    MoneyTexts money(in.money);
    const auto label = [lang](AppTextKey key) { return AppTextTable::text(key, lang); };

    PartnerStatementLine header;
    header.kind = PartnerStatementLine::Kind::Header;
    header.number = QStringLiteral("#");
    header.date = label(AppTextKey::stmtColDate);
    header.credit = label(AppTextKey::stmtColCredit);
    header.debit = label(AppTextKey::stmtColDebit);
    header.balance = label(AppTextKey::stmtColBalance);
    header.description = label(AppTextKey::stmtColDescription);
    t._lines << header;

    const QString dayBefore = ReportExportHelper::pdfFormatCalendarDate(in.from.startOfDay().addSecs(-86400));
    PartnerStatementLine forward;
    forward.kind = PartnerStatementLine::Kind::BroughtForward;
    // The balance brought forward takes number 1, which is why the counter below starts at 1 and
    // the first movement is numbered 2.
    forward.number = QStringLiteral("1");
    forward.date = dayBefore;
    forward.credit = money(0);
    forward.debit = money(0);
    forward.balance = money(in.opening);
    forward.description = AppTextTable::format(AppTextKey::stmtBroughtForward, lang, {dayBefore});
    t._lines << forward;

    const QString invoiceRef = invoiceReferenceType(in.kind);
    QSet<QString> described;
    double running = in.opening;
    int counter = 1;
    // The input is newest first, so it is read from its end. In the given order each balance would
    // be that of the wrong moment.
    for (auto it = in.movementsNewestFirst.rbegin(); it != in.movementsNewestFirst.rend(); ++it) {
        const PartnerLedgerMovement& m = *it;
        ++counter;
        // An amount that is not finite counts as zero; added as it is, it would spoil the balance
        // of every later row and the closing one.
        const double a = std::isfinite(m.amount) ? m.amount : 0;
        // The sign has the same effect on the balance for both kinds, but the columns swap. From
        // an opening of 100, a customer's +50 is a debit and gives 150, and a following -30 is a
        // credit and gives 120. For a supplier the +50 is a credit, and the balance is again 150.
        const bool positiveToDebit = in.kind == PartnerKind::Customer;
        const double up = a > 0 ? a : 0;
        const double down = a < 0 ? -a : 0;
        const double debit = positiveToDebit ? up : down;
        const double credit = positiveToDebit ? down : up;
        running += a;
        // The totals cover the period alone. For a customer the closing balance is the opening one
        // plus debit minus credit, for a supplier plus credit minus debit.
        t._debit += debit;
        t._credit += credit;

        PartnerStatementLine line;
        line.number = QString::number(counter);
        line.date = dateText(m.eventDate);
        line.credit = money(credit);
        line.debit = money(debit);
        line.balance = money(running);
        const QVariantMap head = in.invoiceHeaders.value(m.referenceId);
        // An invoice is described in full once, at its oldest movement in the period. Later
        // movements of the same invoice, and those whose header was not loaded, fall to the plain
        // description.
        if (m.referenceType == invoiceRef && !m.referenceId.isEmpty() && !described.contains(m.referenceId) &&
            !head.isEmpty()) {
            described.insert(m.referenceId);
            line.invoiceDescription = true;
            line.description = invoiceDescription(in.kind, head, in.invoiceItems.value(m.referenceId), in.money,
                                                  in.english);
        } else {
            line.description = plainDescription(m, lang);
        }
        t._lines << line;
    }

    // Number, date, balance and description stay empty in this row. The closing balance is kept
    // apart, as a figure and as a text.
    PartnerStatementLine totals;
    totals.kind = PartnerStatementLine::Kind::Totals;
    totals.credit = money(t._credit);
    totals.debit = money(t._debit);
    t._lines << totals;

    t._closing = running;
    t._closingText = money(running);
    return t;
}

QList<QList<PartnerStatementLine>> PartnerStatementTable::tables() const {
    QList<QList<PartnerStatementLine>> out;
    if (_lines.isEmpty()) {
        return out;
    }
    const PartnerStatementLine& header = _lines.first();
    if (_lines.size() == 1) {
        out << QList<PartnerStatementLine>{header};
        return out;
    }
    // Starting at 1 skips the header, which is put before each portion instead. With 3 rows to a
    // table, 7 lines would give portions of 3, 3 and 1. The totals row counts like any other, so
    // it can stand alone in the last table.
    for (qsizetype start = 1; start < _lines.size(); start += kRowsPerTable) {
        QList<PartnerStatementLine> table{header};
        table << _lines.mid(start, kRowsPerTable);
        out << table;
    }
    return out;
}
