/*
 * Turns a filled ReturnsInsights into the bytes of a printed A4 document. build() appends blocks
 * to one flow document from top to bottom and renders it at the end, so the order of its calls is
 * the order on paper. The row functions turn each list of the report into plain strings, which
 * build() pairs with column headings, and the small helpers give texts, boxes and amounts one
 * look. Wording, rate and late line come from ReturnsInsightsText. Nothing is kept between calls;
 * what is printed comes from the input, apart from the clock when no valid printing time is given.
 */
#include "returns/returns_insights_pdf.h"

#include "l10n/app_localizations.h"
#include "printing/pdf_column_block.h"
#include "printing/pdf_flow_document.h"
#include "printing/pdf_row_block.h"
#include "printing/pdf_rule_block.h"
#include "printing/pdf_text_block.h"
#include "printing/report_export_helper.h"
#include "printing/report_pdf_colors.h"
#include "returns/returns_insights_text.h"

using L = AppLocalizations;
using Text = ReturnsInsightsText;

namespace {
// The document's own palette (print colours, not screen colours).
const QColor insightsPdfKInsightFill(0xEC, 0xFD, 0xF5);
const QColor insightsPdfKInsightLine(0x05, 0x96, 0x69);
const QColor insightsPdfKFigureFill(0xF1, 0xF5, 0xF9);
const QColor insightsPdfKFigureLine(0xCB, 0xD5, 0xE1);

// All lengths are in points: the content is inset 36 at the sides and 40 at the top and bottom.
PdfPageSpec insightsPdfA4() {
    PdfPageSpec page;
    page.widthPt = ReportExportHelper::kA4WidthPt;
    page.heightPt = ReportExportHelper::kA4HeightPt;
    page.leftPt = 36;
    page.topPt = 40;
    page.rightPt = 36;
    page.bottomPt = 40;
    return page;
}

// Headings, figures and sentences pass through here, so they share the same text preparation and
// direction; table cells go to the table builder instead.
PdfBlockPtr insightsPdfText(const QString& t, const PdfTextStyle& style) {
    return std::make_shared<PdfTextBlock>(ReportExportHelper::pdfText(t), style, PdfTextBlock::direction(true),
                                          PdfTextBlock::Align::Start);
}

// A rounded box with a thin border: the border colour fills an outer box and
// the fill an inner one just inside it.
PdfBlockPtr insightsPdfFramedBox(QList<PdfBlockPtr> children, const QColor& fill, const QColor& line, double radius,
                      double padding) {
    // The border is this much outer padding left uncovered by the inner box, so the width of the
    // line is set here and nowhere else.
    constexpr double kLine = 0.9;
    PdfColumnBlock::Box inner;
    inner.padding = QMarginsF(padding, padding, padding, padding);
    inner.fill = fill;
    // The inner corner gives up the line's thickness so that the border stays even round the
    // curve: an outer radius of 8 leaves 7.1 inside. The floor keeps a radius below 0.9 from
    // turning negative.
    inner.cornerRadius = std::max(0.0, radius - kLine);
    PdfColumnBlock::Box outer;
    outer.padding = QMarginsF(kLine, kLine, kLine, kLine);
    outer.fill = line;
    outer.cornerRadius = radius;
    return std::make_shared<PdfColumnBlock>(
        QList<PdfBlockPtr>{std::make_shared<PdfColumnBlock>(std::move(children), inner)}, outer);
}

// Calling an empty std::function throws, so an input without a money format falls back to two
// plain decimals: 12.5 prints as "12.50".
QString insightsPdfMoney(const ReturnsInsightsPdfInput& in, double value) {
    return in.money ? in.money(value) : QString::number(value, 'f', 2);
}
} // namespace

// The cells must keep the order of the reason columns listed in build(); the two are matched by
// position only.
QList<QStringList> ReturnsInsightsPdf::reasonRows(const ReturnsInsightsPdfInput& in) {
    QList<QStringList> rows;
    for (const ReturnReasonRow& r : in.report.reasons) {
        rows << QStringList{Text::nameOr(r.reason), QString::number(r.cnt), insightsPdfMoney(in, r.amount)};
    }
    return rows;
}

QList<QStringList> ReturnsInsightsPdf::productRows(const ReturnsInsightsPdfInput& in) {
    QList<QStringList> rows;
    // The rank is just the place in the list, counted from 1. It relies on the report's own order,
    // and two products with equal quantities still get different ranks.
    int rank = 0;
    for (const ReturnProductTotalRow& r : in.report.topProducts) {
        rows << QStringList{QString::number(++rank), Text::nameOr(r.name), QString::number(r.qty, 'f', 1),
                            insightsPdfMoney(in, r.amount)};
    }
    return rows;
}

QList<QStringList> ReturnsInsightsPdf::partnerRows(const ReturnsInsightsPdfInput& in) {
    QList<QStringList> rows;
    int rank = 0;
    for (const ReturnPartnerTotalRow& r : in.report.topPartners) {
        rows << QStringList{QString::number(++rank), Text::nameOr(r.name), QString::number(r.returnsCount),
                            insightsPdfMoney(in, r.amount)};
    }
    return rows;
}

// These rows carry no rank. The quantity keeps its full precision here, so 2.25 stays "2.25",
// while the products table rounds to one decimal.
QList<QStringList> ReturnsInsightsPdf::alertRows(const ReturnsInsightsPdfInput& in) {
    QList<QStringList> rows;
    for (const ReturnAnomalyRow& r : in.report.anomalies) {
        rows << QStringList{Text::nameOr(r.partnerName), Text::nameOr(r.productName), QString::number(r.returnsCount),
                            Text::shortestDecimal(r.qty), insightsPdfMoney(in, r.amount)};
    }
    return rows;
}

QString ReturnsInsightsPdf::fileName(DocumentSide side, const QDateTime& now) {
    return ReportExportHelper::pdfSuggestedFileName(Text::title(side), QStringLiteral("returns_insights"),
                                                    now);
}

QByteArray ReturnsInsightsPdf::build(const ReturnsInsightsPdfInput& in) {
    const PdfFontPair fonts = ReportExportHelper::pdfFontsBundledNoto();
    const ReturnsInsights& report = in.report;
    // Both helpers hold the fonts by reference, so they can be used only inside this call.
    const auto regular = [&](double size, const QColor& color = QColor(0, 0, 0), double lineHeight = 1.0) {
        return ReportExportHelper::style(fonts.regular, size, false, color, lineHeight);
    };
    const auto bold = [&](double size, const QColor& color = QColor(0, 0, 0), double lineHeight = 1.0) {
        return ReportExportHelper::style(fonts.bold, size, true, color, lineHeight);
    };

    PdfFlowDocument doc(insightsPdfA4());
    doc.add(PdfRuleBlock::rule(4, ReportPdfColors::kBlue));
    doc.add(PdfRuleBlock::space(12));
    // A store name that is empty or only spaces drops the line together with its gap, so the title
    // moves up without leaving a hole.
    const QString store = in.storeName.trimmed();
    if (!store.isEmpty()) {
        doc.add(insightsPdfText(store, bold(16, ReportPdfColors::kTitleBlue)));
        doc.add(PdfRuleBlock::space(6));
    }
    const QString title = Text::title(report.side);
    doc.add(insightsPdfText(title, bold(20, ReportPdfColors::kTitleBlue)));
    doc.add(PdfRuleBlock::space(8));
    doc.add(PdfRuleBlock::rule(2.5, ReportPdfColors::kBlue));
    doc.add(PdfRuleBlock::space(8));
    doc.add(insightsPdfText(Text::periodLine(report.days), regular(10, ReportPdfColors::kGrey)));
    doc.add(PdfRuleBlock::space(6));
    // An input whose printing time was never set is stamped with the current time instead of an
    // invalid one.
    doc.add(ReportExportHelper::buildPdfPrintedAtStamp(false, fonts.regular,
                                                       in.printedAt.isValid() ? in.printedAt
                                                                              : QDateTime::currentDateTime()));
    doc.add(PdfRuleBlock::space(12));
    doc.add(insightsPdfFramedBox({insightsPdfText(Text::smartInsight(report), bold(10.5, QColor(0, 0, 0), 1.35))}, insightsPdfKInsightFill,
                      insightsPdfKInsightLine, 8, 10));
    doc.add(PdfRuleBlock::space(12));

    // Listed in reading order, right to left; the loop below walks the list backwards to place
    // them.
    const QList<QPair<QString, QString>> figures{
        {Text::firstFigureLabel(report.side), insightsPdfMoney(in, report.salesTotal)},
        {L::riReturnsCount(), QString::number(report.returnsCount)},
        {L::riReturnsValue(), insightsPdfMoney(in, report.returnsTotal)},
        {L::riReturnRate(), Text::rateFigure(report)},
    };
    QList<PdfRowBlock::Cell> cells;
    // Cells are laid left to right: the first figure goes at the right.
    for (auto it = figures.crbegin(); it != figures.crend(); ++it) {
        PdfRowBlock::Cell cell;
        cell.content = insightsPdfFramedBox({insightsPdfText(it->first, regular(8, ReportPdfColors::kGrey)),
                                  insightsPdfText(it->second, bold(11, ReportPdfColors::kTitleBlue))},
                                 insightsPdfKFigureFill, insightsPdfKFigureLine, 6, 8);
        // Three points on each side of a cell leave six between neighbouring boxes.
        cell.padding = QMarginsF(3, 0, 3, 0);
        cells << cell;
    }
    doc.add(std::make_shared<PdfRowBlock>(cells, PdfRowBlock::VAlign::Top));

    // Without a return window neither the line nor its gap is added.
    if (Text::hasLateLine(report)) {
        doc.add(PdfRuleBlock::space(10));
        doc.add(insightsPdfText(Text::lateLine(report), regular(9.5)));
    }

    // One table of the report. The entries of columns and of each row correspond by position, so a
    // column added to one needs its cell in the other.
    struct Section {
        QString head;
        QStringList columns;
        QList<QStringList> rows;
        QString empty;
    };
    const QList<Section> sections{
        {L::riReasons(),
         {L::riColReason(), L::riColCount(), L::riColAmount()},
         reasonRows(in),
         L::riReasonsEmpty()},
        {L::riTopProducts(),
         {L::riColRank(), L::riColProduct(), L::riColQty(), L::riColAmount()},
         productRows(in),
         L::riNoData()},
        {Text::topPartnersTitle(report.side),
         {L::riColRank(), L::riColName(), L::riColReturnsCount(), L::riColAmount()},
         partnerRows(in),
         L::riNoData()},
        {L::riAlerts(),
         {L::riColPartner(), L::riColProduct(), L::riColTimes(), L::riColQty(), L::riColAmount()},
         alertRows(in),
         L::riPdfNoAnomaly()},
    };
    for (const Section& s : sections) {
        doc.add(PdfRuleBlock::space(14));
        // Each call binds the block just added to the one after it. Gap, heading, small gap and
        // the first block of the section thus form a chain, and a heading is not left alone at the
        // foot of a page.
        doc.keepWithNext();
        doc.add(insightsPdfText(s.head, bold(12, ReportPdfColors::kTitleBlue)));
        doc.keepWithNext();
        doc.add(PdfRuleBlock::space(6));
        doc.keepWithNext();
        // A section without rows prints its one-line text, so no header row appears over nothing.
        // The keep-with-next chain then ends at that text.
        if (s.rows.isEmpty()) {
            doc.add(insightsPdfText(s.empty, regular(9.5)));
            continue;
        }
        const QList<PdfBlockPtr> table =
            ReportExportHelper::buildPdfDataTable(fonts.bold, s.rows, fonts.regular, s.columns, true);
        // The header row stays with the first line of the table.
        for (int i = 0; i < table.size(); ++i) {
            doc.add(table[i]);
            if (i == 0) {
                doc.keepWithNext();
            }
        }
    }
    return doc.render(title);
}
