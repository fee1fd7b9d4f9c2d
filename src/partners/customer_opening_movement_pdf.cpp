/*
 * Turns a customer's opening movements into a PDF in two steps: table() reduces the rows to
 * display texts and two sums, and build() lays these out between the header and the totals. The
 * sums stay numbers until build() formats them, so they are added from the raw amounts and not
 * from rounded texts. Blocks are added in the order they are printed, and render() comes last. The
 * money function must be set, because build() calls it for both totals even when there are no
 * rows.
 */
#include "partners/customer_opening_movement_pdf.h"

#include "foundation/local_timestamp.h"
#include "l10n/app_text_table.h"
#include "partners/customer_report_blocks.h"
#include "printing/pdf_column_block.h"
#include "printing/pdf_flow_document.h"
#include "printing/pdf_row_block.h"
#include "printing/pdf_rule_block.h"
#include "printing/report_export_helper.h"
#include "printing/report_pdf_colors.h"

namespace {
const QColor kBox(0xF5, 0xF5, 0xF5);
using B = CustomerReportBlocks;
using Align = PdfTextBlock::Align;
const QString kDash = QStringLiteral("—");
} // namespace

CustomerOpeningMovementPdf::Table CustomerOpeningMovementPdf::table(const Input& in) {
    Table t;
    // An amount of zero, below zero or up to 1e-9 shows as a dash: credit 50 with debit 0 gives
    // money(50) and "—". The sums take the raw value either way.
    const auto amount = [&](double v) { return v > 1e-9 ? in.money(v) : kDash; };
    int n = 0;
    for (const CustomerOpeningMovementRow& r : in.rows) {
        t.credit += r.credit;
        t.debit += r.debit;
        // A date that does not parse is printed as it was stored, and becomes a dash only when it
        // is empty.
        const QDateTime when = LocalTimestamp::parse(r.eventDate);
        const QString date = when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy")) : B::orDash(r.eventDate);
        t.rows << QStringList{QString::number(++n), B::orDash(r.ref), date, amount(r.credit), amount(r.debit),
                              B::orDash(r.description)};
    }
    // The placeholder row needs six cells, one for each heading in build(). Both sums are still 0
    // here.
    if (t.rows.isEmpty()) {
        const auto lang = in.english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic;
        t.rows << QStringList{kDash, kDash, kDash, kDash, kDash,
                              AppTextTable::text(AppTextKey::customerOpeningMovementEmpty, lang)};
    }
    // Runs after the placeholder is added so that its text gets the same clean-up. build() passes
    // the rows on as they are.
    for (QStringList& row : t.rows) {
        for (QString& cell : row) {
            cell = ReportExportHelper::pdfText(cell);
        }
    }
    return t;
}

QByteArray CustomerOpeningMovementPdf::build(const Input& in) {
    const PdfFontPair fonts = ReportExportHelper::pdfFontsBundledNoto();
    const bool rtl = !in.english;
    const auto lang = in.english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic;
    const auto say = [lang](AppTextKey key) { return AppTextTable::text(key, lang); };
    const Table t = table(in);

    PdfFlowDocument doc(B::a4(36, 40));
    doc.add(PdfRuleBlock::rule(4, ReportPdfColors::kBlue));
    doc.add(PdfRuleBlock::space(14));
    doc.add(ReportExportHelper::buildPdfPrintedAtStamp(in.english, fonts.regular, in.builtAt));
    doc.add(PdfRuleBlock::space(10));
    // A store name made only of spaces counts as missing and gives way to the standard text.
    const QString store = in.storeName.trimmed().isEmpty() ? say(AppTextKey::customerOpeningMovementStore)
                                                           : in.storeName.trimmed();
    doc.add(B::text(store, B::style(fonts.bold, 20, true, ReportPdfColors::kTitleBlue), rtl));
    if (!in.storeLines.isEmpty()) {
        doc.add(PdfRuleBlock::space(6));
        for (const QString& line : in.storeLines) {
            if (!line.trimmed().isEmpty()) {
                doc.add(B::text(line, B::style(fonts.regular, 9.5, false, ReportPdfColors::kGrey, 1.25), rtl));
            }
        }
    }
    doc.add(PdfRuleBlock::space(16));
    const QString title = say(AppTextKey::customerOpeningMovementTitle);
    doc.add(B::text(title, B::style(fonts.bold, 20, true, ReportPdfColors::kTitleBlue), rtl));
    doc.add(PdfRuleBlock::space(8));
    doc.add(PdfRuleBlock::rule(2.5, ReportPdfColors::kBlue));
    doc.add(PdfRuleBlock::space(12));

    // Both boxes leave flex at its default, so neither is favoured in sharing the width beside the
    // fixed gap.
    const auto box = [&](const QString& content) {
        PdfColumnBlock::Box b;
        b.padding = QMarginsF(10, 8, 10, 8);
        b.fill = kBox;
        b.cornerRadius = 6;
        PdfRowBlock::Cell cell;
        cell.content = std::make_shared<PdfColumnBlock>(
            QList<PdfBlockPtr>{B::text(content, B::style(fonts.regular, 9.5), rtl)}, b);
        return cell;
    };
    PdfRowBlock::Cell gap;
    gap.content = PdfRuleBlock::space(1);
    gap.flex = 0;
    gap.fixedWidth = 10;
    const PdfRowBlock::Cell period = box(
        ReportExportHelper::pdfPeriodRangeLine(in.english, in.from.startOfDay(), in.to.startOfDay()));
    // Only a null name turns into "-"; a name that is empty but not null stays empty.
    const QString name = in.customerName.isNull() ? QStringLiteral("-") : in.customerName;
    const PdfRowBlock::Cell customer =
        box(AppTextTable::format(AppTextKey::customerInvoicesCustomer, lang, {name}));
    // The row takes its cells from left to right, so Arabic lists them the other way round to put
    // the period at the right edge, where reading starts.
    doc.add(std::make_shared<PdfRowBlock>(rtl ? QList<PdfRowBlock::Cell>{customer, gap, period}
                                              : QList<PdfRowBlock::Cell>{period, gap, customer},
                                          PdfRowBlock::VAlign::Top));
    doc.add(PdfRuleBlock::space(14));
    // The headings must keep the cell order of table(). Neither is reversed here for Arabic, since
    // rtl is handed on with them; a new column has to be added to the headings, the rows and the
    // placeholder together.
    doc.add(ReportExportHelper::buildPdfDataTable(
        fonts.bold, t.rows, fonts.regular,
        {QStringLiteral("#"), say(AppTextKey::customerOpeningMovementColRef),
         say(AppTextKey::customerOpeningMovementColDate), say(AppTextKey::customerOpeningMovementColCredit),
         say(AppTextKey::customerOpeningMovementColDebit), say(AppTextKey::customerOpeningMovementColDescription)},
        rtl));
    doc.add(PdfRuleBlock::space(10));
    doc.add(ReportExportHelper::buildPdfReceiptStyleTotals(
        fonts.bold, fonts.regular,
        {ReportTotalsLine{false, say(AppTextKey::customerOpeningMovementTotalCredit),
                          ReportExportHelper::pdfText(in.money(t.credit))},
         ReportTotalsLine{true, say(AppTextKey::customerOpeningMovementTotalDebit),
                          ReportExportHelper::pdfText(in.money(t.debit))}},
        rtl));
    return doc.render(ReportExportHelper::pdfText(title));
}
