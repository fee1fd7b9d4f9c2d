/*
 * Lays the letter out from top to bottom as one run of blocks, with wording from the text table
 * filled in with the customer's name and the dates. The arabic flag picks both the language and
 * the direction. The balance arrives as finished text and nothing is calculated here, so the
 * caller must make sure that it belongs to the statement date.
 */
#include "partners/customer_reconciliation_letter_pdf.h"

#include "l10n/app_text_table.h"
#include "partners/customer_report_blocks.h"
#include "printing/pdf_column_block.h"
#include "printing/pdf_flow_document.h"
#include "printing/pdf_row_block.h"
#include "printing/pdf_rule_block.h"
#include "printing/report_export_helper.h"
#include "printing/report_pdf_colors.h"

namespace {
const QColor kGreyRule(0x9E, 0x9E, 0x9E);
using B = CustomerReportBlocks;
using Align = PdfTextBlock::Align;
} // namespace

QByteArray CustomerReconciliationLetterPdf::build(const Input& in) {
    const PdfFontPair fonts = ReportExportHelper::pdfFontsBundledNoto();
    const bool rtl = in.arabic;
    const auto lang = rtl ? AppLocaleState::Language::Arabic : AppLocaleState::Language::English;
    const auto say = [lang](AppTextKey key) { return AppTextTable::text(key, lang); };
    const auto fill = [lang](AppTextKey key, const QString& value) { return AppTextTable::format(key, lang, {value}); };
    // Trimming only decides whether the name is missing; a name that has other characters is
    // printed with its own spaces.
    const QString name = in.customerName.trimmed().isEmpty() ? QStringLiteral("-") : in.customerName;
    const QDateTime day = in.statementDate.startOfDay();

    PdfFlowDocument doc(B::a4(40, 30));
    doc.add(B::text(fill(AppTextKey::reconLetterDate, ReportExportHelper::pdfFormatHeaderDate(day)),
                    B::style(fonts.regular, 10.5, false, Qt::black, 1.2), rtl));
    // The time comes from builtAt but the date above it from the statement date. A letter for 31
    // May built on 3 June at 14:20 therefore carries 31 May and 14:20.
    doc.add(B::text(fill(AppTextKey::reconLetterTime, ReportExportHelper::pdfFormatHeaderTime(in.builtAt)),
                    B::style(fonts.regular, 10.5, false, Qt::black, 1.2), rtl));
    doc.add(PdfRuleBlock::space(26));
    doc.add(B::text(say(AppTextKey::reconciliationPreviewTitle), B::style(fonts.bold, 20, true), rtl, Align::Center));
    doc.add(PdfRuleBlock::space(10));
    doc.add(PdfRuleBlock::rule(1, kGreyRule));
    doc.add(PdfRuleBlock::space(22));
    doc.add(B::text(fill(AppTextKey::reconLetterSalutation, name), B::style(fonts.bold, 13), rtl));
    doc.add(PdfRuleBlock::space(10));
    doc.add(B::text(say(AppTextKey::reconLetterGreeting), B::style(fonts.bold, 13), rtl, Align::Center));
    doc.add(PdfRuleBlock::space(16));
    doc.add(B::text(fill(AppTextKey::reconLetterBody, ReportExportHelper::pdfFormatCalendarDate(day)),
                    B::style(fonts.regular, 13), rtl, Align::Center));
    doc.add(PdfRuleBlock::space(14));
    // Any sign or currency has to be in the text already, since only the PDF clean-up is applied
    // to it.
    doc.add(B::text(in.balanceText, B::style(fonts.bold, 22, true, ReportPdfColors::kRed), rtl, Align::Center));
    doc.add(PdfRuleBlock::space(16));
    doc.add(B::text(say(AppTextKey::reconLetterRequest), B::style(fonts.bold, 13), rtl, Align::Center));
    doc.add(PdfRuleBlock::space(18));
    doc.add(PdfRuleBlock::rule(1, kGreyRule));
    doc.add(PdfRuleBlock::space(34));

    // The customer's block at the reading start, the manager's beside it.
    const auto signature = [&](const QString& label) {
        // Label, room to sign, then the line to sign on. With both blocks aligned at the top, the
        // two lines stand level only while the labels take the same height, so a customer name
        // long enough to wrap would lower its line.
        PdfRowBlock::Cell cell;
        cell.content = std::make_shared<PdfColumnBlock>(QList<PdfBlockPtr>{
            B::text(label, B::style(fonts.regular, 12), rtl), PdfRuleBlock::space(44), PdfRuleBlock::rule(1, kGreyRule)});
        return cell;
    };
    PdfRowBlock::Cell gap;
    // The row needs content in every cell it is given here, so the gap holds a small space while
    // its width comes from fixedWidth.
    gap.content = PdfRuleBlock::space(1);
    gap.flex = 0;
    gap.fixedWidth = 60;
    const PdfRowBlock::Cell customer = signature(fill(AppTextKey::reconLetterSignCustomer, name));
    const PdfRowBlock::Cell manager = signature(say(AppTextKey::reconLetterSignManager));
    // Cells go from left to right, so Arabic swaps the two blocks to keep the customer's at the
    // right edge.
    doc.add(std::make_shared<PdfRowBlock>(rtl ? QList<PdfRowBlock::Cell>{manager, gap, customer}
                                              : QList<PdfRowBlock::Cell>{customer, gap, manager},
                                          PdfRowBlock::VAlign::Top));
    // The title is cleaned here by hand because it does not pass through B::text() on its way to
    // render().
    return doc.render(ReportExportHelper::pdfText(say(AppTextKey::reconciliationPreviewTitle)));
}
