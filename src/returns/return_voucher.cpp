/*
 * Builds the printable return voucher in two steps: the input is turned into plain texts (title,
 * headers, info lines and table rows), and those are handed to the PDF helper. A freshly made
 * input goes straight into that path, while a saved return is first converted into the same input
 * form. Whether the table has an invoice column is decided once per voucher, and headers, rows and
 * the total row must all follow that decision to stay aligned.
 */
#include "returns/return_voucher.h"

#include "foundation/local_timestamp.h"
#include "foundation/refund_kind.h"

#include "l10n/app_text_table.h"
#include "printing/invoice_display_number.h"
#include "printing/money_amount_words.h"
#include "printing/report_export_helper.h"

#include <QLocale>

namespace {
using Language = AppTextTable::Language;

Language languageOf(bool english) { return english ? Language::English : Language::Arabic; }

QString t(AppTextKey key, bool english) { return AppTextTable::text(key, languageOf(english)); }

QString f(AppTextKey key, bool english, std::initializer_list<QString> values) {
    return AppTextTable::format(key, languageOf(english), values);
}

// Keeps the first occurrence of each trimmed text and skips blanks, so the size of the list is a
// count of distinct values in the order they were met.
void addOnce(QStringList& list, const QString& raw) {
    const QString v = raw.trimmed();
    if (!v.isEmpty() && !list.contains(v)) {
        list << v;
    }
}
} // namespace

QString ReturnVoucher::moneyText(double value) {
    QLocale c = QLocale::c();
    // The C locale leaves out group separators by default; resetting the options brings the commas
    // back, so 2500.5 gives "2,500.50" rather than "2500.50".
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    return c.toString(value, 'f', 2);
}

QString ReturnVoucher::quantityText(double value) {
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 prints "0.3". A whole 2 comes out as
    // "2" and gets ".0" added, while an exponent form such as "1e+20" is left alone.
    QString s = QString::number(value, 'g', 15);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e'))) {
        s += QStringLiteral(".0");
    }
    return s;
}

bool ReturnVoucher::multiInvoice(const ReturnVoucherInput& input) {
    // Labels count only when there is exactly one per line. The row loop in content relies on this
    // when it indexes the labels by line number.
    if (input.lineInvoiceLabels.size() != static_cast<qsizetype>(input.lines.size())) {
        return false;
    }
    for (const QString& label : input.lineInvoiceLabels) {
        if (!label.trimmed().isEmpty()) {
            return true;
        }
    }
    return false;
}

ReturnVoucher::Content ReturnVoucher::content(const ReturnVoucherInput& input, bool english, const QDateTime& now) {
    Content c;
    c.rtl = !english;
    c.title =
        t(input.side == DocumentSide::Sale ? AppTextKey::rvTitleSale : AppTextKey::rvTitlePurchase, english);
    const bool multi = multiInvoice(input);
    if (multi) {
        c.headers << t(AppTextKey::rvColInvoice, english);
    }
    c.headers << t(AppTextKey::rvColProduct, english) << t(AppTextKey::rvColQty, english)
              << t(AppTextKey::rvColPrice, english) << t(AppTextKey::rvColTotal, english);

    double total = 0;
    for (size_t i = 0; i < input.lines.size(); ++i) {
        const InvoiceLineInput& line = input.lines[i];
        const double amount = line.quantity * line.unitPrice;
        // The sum takes the unrounded amounts; two decimals are applied only when a value is
        // turned into text.
        total += amount;
        QStringList row;
        if (multi) {
            const QString label = input.lineInvoiceLabels[static_cast<qsizetype>(i)].trimmed();
            // A line without a label still gets a cell, otherwise its product would slide under
            // the invoice header.
            row << (label.isEmpty() ? QStringLiteral("—") : label);
        }
        row << input.productNames.value(line.productId, line.productId) << quantityText(line.quantity)
            << moneyText(line.unitPrice) << moneyText(amount);
        c.rows << row;
    }
    QStringList totalRow;
    // Blank cells push the label and the sum into the last two columns: 3 + 2 cells for the five
    // headers with an invoice column, 2 + 2 for the four without.
    for (int i = 0; i < (multi ? 3 : 2); ++i) {
        totalRow << QString();
    }
    totalRow << t(AppTextKey::rvColTotal, english) << moneyText(total);
    c.rows << totalRow;

    QStringList ids;
    // The main invoice goes in first, and a repeat of it in the list is dropped, so a reprint that
    // carries the same id in both places counts one invoice.
    addOnce(ids, input.originalInvoiceId);
    for (const QString& id : input.originalInvoiceIds) {
        addOnce(ids, id);
    }
    QStringList labels;
    if (multi) {
        // Lines of the same invoice share a label: five lines from two invoices leave two labels,
        // which selects the plural text below.
        for (const QString& label : input.lineInvoiceLabels) {
            addOnce(labels, label);
        }
    } else if (!input.originalInvoiceId.trimmed().isEmpty()) {
        labels << InvoiceDisplayNumber::format(QVariant());
    }
    if (labels.size() >= 2) {
        c.infoLines << f(AppTextKey::rvOriginalInvoices, english,
                         {QString::number(labels.size()), labels.join(english ? QStringLiteral(", ") : QStringLiteral("، "))});
    } else {
        c.infoLines << f(AppTextKey::rvOriginalInvoice, english,
                         {labels.isEmpty() ? InvoiceDisplayNumber::format(QVariant()) : labels.front()});
    }
    // This note counts distinct ids, not labels, so it does not depend on the lines being
    // labelled.
    if (ids.size() > 1) {
        c.infoLines << f(AppTextKey::rvSeveralInvoicesNote, english, {QString::number(ids.size())});
    }
    const QString partner = input.partnerName.trimmed();
    if (!partner.isEmpty()) {
        c.infoLines << f(input.side == DocumentSide::Sale ? AppTextKey::rvCustomer : AppTextKey::rvSupplier,
                         english, {partner});
    }
    const QString reason = input.reason.trimmed();
    if (!reason.isEmpty()) {
        c.infoLines << f(AppTextKey::rvReason, english, {reason});
    }
    c.infoLines << f(AppTextKey::rvRefund, english,
                     {t(input.refundToAccount ? AppTextKey::rvRefundAccount : AppTextKey::rvRefundCash, english)});
    // A missing or invalid return date falls back to the caller's time. Date and time are both
    // taken from this one value.
    const QDateTime when = input.returnDate && input.returnDate->isValid() ? *input.returnDate : now;
    c.infoLines << f(AppTextKey::rvDate, english,
                     {ReportExportHelper::pdfFormatHeaderDate(when) + QLatin1Char(' ') +
                      ReportExportHelper::pdfFormatHeaderTime(when)});
    c.infoLines << ReportExportHelper::infoSeparatorLine();
    c.infoLines << f(AppTextKey::rvTotal, english, {moneyText(total)});
    c.infoLines << f(AppTextKey::rvAmountInWords, english, {MoneyAmountWords::formatUiLine(!english, total)});
    return c;
}

QByteArray ReturnVoucher::build(const ReturnVoucherInput& input, bool english, const QDateTime& now) {
    const Content c = content(input, english, now);
    return ReportExportHelper::buildStructuredPdfBytes(QString(), c.headers, c.infoLines, c.rows, c.rtl, c.title);
}

ReturnVoucherInput ReturnVoucher::fromDocument(const ReturnDocument& doc, DocumentSide side) {
    ReturnVoucherInput in;
    in.side = side;
    in.originalInvoiceId = doc.originalInvoiceId.trimmed();
    const QString label = doc.originalInvoiceNumber ? QString::number(*doc.originalInvoiceNumber)
                                                    : InvoiceDisplayNumber::format(QVariant());
    // Each kept item adds one line and one label in the same pass, so the counts stay equal as
    // multiInvoice demands. Items without a product id add neither.
    for (const ReturnDocumentLine& item : doc.items) {
        if (item.productId.isEmpty()) {
            continue;
        }
        InvoiceLineInput line;
        line.productId = item.productId;
        line.quantity = item.quantity;
        line.unitPrice = item.unitPrice;
        // An empty unit leaves the line's default unit label untouched.
        if (!item.unitLabel.isEmpty()) {
            line.unitLabel = item.unitLabel;
        }
        in.lines.push_back(line);
        in.productNames.insert(item.productId, item.productName.value_or(item.productId));
        in.lineInvoiceLabels << label;
    }
    if (!in.originalInvoiceId.isEmpty()) {
        in.originalInvoiceIds << in.originalInvoiceId;
    }
    in.partnerName = doc.partnerName.value_or(QString());
    QString reason = doc.returnReason.trimmed();
    if (reason.isEmpty()) {
        // An older return keeps its reason only in its notes.
        const int at = doc.notes.indexOf(QStringLiteral("سبب:"));
        if (at >= 0) {
            // The marker is 4 characters long, so reading starts right after its colon and stops
            // at the first line break; later lines of the notes stay out of the reason.
            reason = doc.notes.mid(at + 4).section(QLatin1Char('\n'), 0, 0).trimmed();
        }
    }
    in.reason = reason.isEmpty() ? QStringLiteral("مرتجع") : reason;
    // Only the credit kind prints as refunded to the account; any other kind prints as cash.
    in.refundToAccount = RefundKinds::fromStored(doc.refundPaymentType) == RefundKind::Credit;
    const QDateTime stored = LocalTimestamp::parse(doc.returnDate);
    // An unreadable stored date leaves the field unset, and content then prints the time it is
    // given.
    if (stored.isValid()) {
        in.returnDate = stored;
    }
    return in;
}
