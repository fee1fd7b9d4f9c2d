/*
 * Turns a QuotePrint into the bytes of a PDF. build collects the column titles, the header lines
 * and the table rows from the other static methods and hands them to ReportExportHelper, which
 * makes the document. No state is kept between calls: the english flag travels through all of them
 * and picks the language of the fixed texts. The figures appear twice, in the header lines and as
 * the closing table rows, both read from quote.figures as given, so nothing is added up again
 * here.
 */
#include "invoicing/quote_pdf_builder.h"

#include "invoicing/quote_desk_line_book.h"
#include "l10n/app_text_table.h"
#include "printing/money_amount_words.h"
#include "printing/report_export_helper.h"

namespace {
using Language = AppTextTable::Language;

Language languageOf(bool english) { return english ? Language::English : Language::Arabic; }

QString t(AppTextKey key, bool english) { return AppTextTable::text(key, languageOf(english)); }

QString f(AppTextKey key, bool english, std::initializer_list<QString> values) {
    return AppTextTable::format(key, languageOf(english), values);
}

QString money(double value) { return QuoteDeskLineBook::moneyText(value); }
} // namespace

QString QuotePdfBuilder::percentText(double percent) { return QuoteDeskLineBook::fmtQty(percent); }

QString QuotePdfBuilder::title(bool english) { return t(AppTextKey::quotePdfTitle, english); }

QStringList QuotePdfBuilder::headerLines(const QuotePrint& quote, bool english, const QDateTime& now) {
    const QuoteDeskFigures& q = quote.figures;
    const QString date = ReportExportHelper::pdfFormatHeaderDate(now) + QLatin1Char(' ') +
                         ReportExportHelper::pdfFormatHeaderTime(now);
    QStringList lines;
    lines << t(AppTextKey::quotePdfNotice, english);
    lines << f(AppTextKey::quotePdfNumber, english, {quote.number});
    // A missing name and a name of spaces both end up empty here, and the customer line is then
    // left out.
    const QString customer = quote.customerName.value_or(QString()).trimmed();
    if (!customer.isEmpty()) {
        lines << f(AppTextKey::quotePdfCustomer, english, {customer});
    }
    lines << f(AppTextKey::quotePdfDate, english, {date});
    lines << ReportExportHelper::infoSeparatorLine();
    lines << f(AppTextKey::quotePdfSubtotal, english, {money(q.subtotal)});
    // The limit of 1e-9 keeps a discount that is zero but for floating-point noise from printing a
    // line. tableRows uses the same limit, so header and table agree on whether there is a
    // discount; change both together.
    if (q.discount > 1e-9) {
        lines << f(AppTextKey::quotePdfDiscount, english, {money(q.discount)});
    }
    lines << f(AppTextKey::quotePdfTax, english, {percentText(q.taxPercent), money(q.taxAmount)});
    lines << f(AppTextKey::quotePdfTotal, english, {money(q.total)});
    lines << f(AppTextKey::quotePdfWords, english, {MoneyAmountWords::formatUiLine(!english, q.total)});
    return lines;
}

QStringList QuotePdfBuilder::columns(bool english) {
    return {t(AppTextKey::quotePdfColProduct, english), t(AppTextKey::quotePdfColUnit, english),
            t(AppTextKey::quotePdfColQty, english), t(AppTextKey::quotePdfColPrice, english),
            t(AppTextKey::quotePdfColTotal, english)};
}

QList<QStringList> QuotePdfBuilder::tableRows(const QuotePrint& quote, bool english) {
    const QuoteDeskFigures& q = quote.figures;
    // A copy of the list, so the figures rows are appended without touching the caller's quote.
    QList<QStringList> rows = quote.rows;
    // Three empty cells push the label under the unit price column and the amount under the line
    // total column. The five cells must match the five titles of columns(), so a new column means
    // changing this row too.
    const auto figureRow = [](const QString& label, double value) {
        return QStringList{QString(), QString(), QString(), label, money(value)};
    };
    rows << figureRow(t(AppTextKey::quotePdfRowSubtotal, english), q.subtotal);
    if (q.discount > 1e-9) {
        rows << figureRow(t(AppTextKey::quotePdfRowDiscount, english), q.discount);
    }
    // The rate goes into the label because a figures row has a single cell for an amount.
    rows << figureRow(f(AppTextKey::quotePdfRowTax, english, {percentText(q.taxPercent)}), q.taxAmount);
    rows << figureRow(t(AppTextKey::quotePdfColTotal, english), q.total);
    return rows;
}

QByteArray QuotePdfBuilder::build(const QuotePrint& quote, bool english, const QDateTime& now) {
    // Even a quote without lines sends at least three rows, since tableRows adds the subtotal, tax
    // and total unconditionally. The direction argument is the inverse of english.
    return ReportExportHelper::buildStructuredPdfBytes(t(AppTextKey::emptyData, english), columns(english),
                                                       headerLines(quote, english, now), tableRows(quote, english),
                                                       !english, title(english));
}
