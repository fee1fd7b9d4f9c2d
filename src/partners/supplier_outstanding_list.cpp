/*
 * Orders and totals supplier balances, and fills voucher input, from rows the caller passes in; it
 * runs no query and keeps no state between calls. Stored dates go through one lenient reader, used
 * by both the last-invoice order and the date column, so both agree on which texts are readable. A
 * voucher combines one row with the caller's texts: party line, number and amount in words are
 * derived here, while the formatted amount arrives ready made.
 */
#include "partners/supplier_outstanding_list.h"

#include "l10n/app_localizations.h"
#include "printing/money_amount_words.h"

#include <QDateTime>
#include <algorithm>

using L = AppLocalizations;

namespace {
// Falls back from ISO with milliseconds to plain ISO to the first 10 characters, so "2024-03-05
// 99:99" still reads as the start of 2024-03-05. The result is invalid when all three fail, so
// callers must test it.
QDateTime readMoment(const QString& value) {
    const QString text = value.trimmed();
    QDateTime m = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!m.isValid()) m = QDateTime::fromString(text, Qt::ISODate);
    if (!m.isValid()) {
        const QDate d = QDate::fromString(text.left(10), Qt::ISODate);
        if (d.isValid()) m = d.startOfDay();
    }
    return m;
}
} // namespace

std::vector<PartnerBalanceRow> SupplierOutstandingList::sorted(const std::vector<PartnerBalanceRow>& rows, Sort sort) {
    std::vector<PartnerBalanceRow> out = rows;
    switch (sort) {
    case Sort::byBalanceDesc:
        std::stable_sort(out.begin(), out.end(),
                         [](const PartnerBalanceRow& a, const PartnerBalanceRow& b) { return a.balanceDue > b.balanceDue; });
        break;
    case Sort::byName:
        std::stable_sort(out.begin(), out.end(), [](const PartnerBalanceRow& a, const PartnerBalanceRow& b) {
            return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
        });
        break;
    case Sort::byLastInvoiceDesc: {
        // Unreadable dates get 1970-01-01 as their key, which puts them below every later date and
        // keeps the comparison consistent.
        const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0);
        auto key = [&epoch](const PartnerBalanceRow& r) {
            const QDateTime m = readMoment(r.lastInvoiceDate);
            return m.isValid() ? m : epoch;
        };
        std::stable_sort(out.begin(), out.end(),
                         [&key](const PartnerBalanceRow& a, const PartnerBalanceRow& b) { return key(a) > key(b); });
        break;
    }
    }
    return out;
}

double SupplierOutstandingList::totalDue(const std::vector<PartnerBalanceRow>& rows) {
    double total = 0;
    for (const PartnerBalanceRow& r : rows) total += r.balanceDue;
    return total;
}

QString SupplierOutstandingList::dateCell(const QString& value) {
    const QString text = value.trimmed();
    if (text.isEmpty()) return QStringLiteral("-");
    const QDateTime m = readMoment(text);
    return m.isValid() ? m.date().toString(QStringLiteral("yyyy-MM-dd")) : text;
}

// Id "a1b2c3d4e5" on 2025-03-07 gives "ذمم-a1b2c3d4-20250307"; printing again on the same day
// repeats the number.
QString SupplierOutstandingList::voucherNumber(const QString& id, const QDate& today) {
    return QStringLiteral("ذمم-") + (id.size() > 8 ? id.left(8) : id) + QLatin1Char('-') +
           today.toString(QStringLiteral("yyyyMMdd"));
}

QString SupplierOutstandingList::partyLine(const PartnerBalanceRow& row) {
    QStringList parts{L::supplierVoucherPartySupplier(row.name.isEmpty() ? QStringLiteral("-") : row.name)};
    if (!row.partnerNumber.trimmed().isEmpty()) parts << L::supplierVoucherPartyNumber(row.partnerNumber.trimmed());
    if (!row.phone.trimmed().isEmpty()) parts << L::supplierVoucherPartyPhone(row.phone.trimmed());
    return parts.join(QStringLiteral(" — "));
}

std::optional<PartnerVoucherPdfInput> SupplierOutstandingList::voucher(const PartnerBalanceRow& row, bool payment,
                                                                       const VoucherTexts& texts) {
    // Written as a negated "above 0", so a NaN balance is refused too.
    if (!(row.balanceDue > 0)) return std::nullopt;
    PartnerVoucherPdfInput v;
    // Taken as given, while the words below come from the row's balance: the caller must format
    // this same row's balanceDue.
    v.amountText = texts.amountText;
    v.amountInWords = MoneyAmountWords::formatUiLine(!texts.english, row.balanceDue, texts.currencyCode);
    v.partyLine = partyLine(row);
    v.dateText = texts.today.toString(QStringLiteral("yyyy-MM-dd"));
    v.directionLine = payment ? L::supplierVoucherPaymentDescription() : L::supplierVoucherReceiptDescription();
    v.title = payment ? L::supplierOutstandingPaymentVoucher() : L::supplierOutstandingReceiptVoucher();
    v.footerNote = payment ? L::supplierVoucherPaymentFooter() : L::supplierVoucherReceiptFooter();
    v.rtl = !texts.english;
    v.notes = L::supplierVoucherNotes();
    v.storeMetaLines = texts.storeLines;
    v.storeName = texts.storeName;
    v.voucherNumber = voucherNumber(row.id, texts.today);
    return v;
}
