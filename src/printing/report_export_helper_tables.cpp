/*
 * Turns report rows and ready texts into PDF bytes and supplies the table, totals and receipt-line
 * blocks. A page builder lays out its heading blocks, formats cell values where they are not texts
 * yet, adds the row blocks that buildPdfDataTable returns to the flow document and renders it
 * last. Rows, headers and list columns travel in reading order until addTablePart or the summary
 * loop reverses the texts for right to left; the row helper beneath them expects printed order.
 * Nothing is kept between calls apart from constants and a compiled pattern.
 */
#include "printing/report_export_helper.h"

#include "l10n/app_text_table.h"

#include "printing/pdf_column_block.h"
#include "printing/pdf_flow_document.h"
#include "printing/pdf_label_value_block.h"
#include "printing/pdf_row_block.h"
#include "printing/pdf_rule_block.h"
#include "printing/pdf_table.h"
#include "printing/pdf_text_block.h"
#include "printing/report_pdf_colors.h"

#include <QRegularExpression>
#include <algorithm>

namespace {
const QColor kAccent(0x25, 0x63, 0xEB);
const QColor kTitle(0x1E, 0x3A, 0x8A);
const QColor kInk(0x21, 0x21, 0x21);
const QColor kInkSoft(0x42, 0x42, 0x42);
const QColor kRule(0xCB, 0xD5, 0xE1);
const QColor kSummary(0xEE, 0xEE, 0xEE);
const QColor kSummaryLast(0xE0, 0xE0, 0xE0);

QStringList reversedIf(bool rtl, QStringList list) {
    if (rtl) {
        std::reverse(list.begin(), list.end());
    }
    return list;
}

// A list cell holds one entry a line, each a name and its figure ("Main
// warehouse: 12"): the figure is never parted from the end of its name, so
// a narrow column wraps a long name but never leaves a figure alone.
QString keepFiguresWithNames(const QString& text) {
    // Matches a colon and space only when a single run of non-blank characters follows up to the
    // line's end. "Main: Hall: 12" changes before 12 alone, and "Hall: 12 pcs" stays as it is
    // because the rest holds a space. MultilineOption lets $ match at the end of each entry, not
    // just of the cell.
    static const QRegularExpression beforeFigure(QStringLiteral(R"(: (?=\S+$))"),
                                                 QRegularExpression::MultilineOption);
    QString out = text;
    out.replace(beforeFigure, QStringLiteral(":") + QChar(QChar::Nbsp));
    return out;
}

std::shared_ptr<const PdfTextBlock> tableCell(const QString& text, const PdfFont& bold, const PdfFont& regular,
                                              bool rtl, bool header, bool boldBody, const QColor& textColor,
                                              bool listCell = false) {
    const PdfTextStyle s = header || boldBody ? ReportExportHelper::style(bold, 9.5, true, textColor)
                                              : ReportExportHelper::style(regular, 9, false, textColor);
    QString shown = ReportExportHelper::pdfText(text);
    if (listCell) {
        // Done after pdfText, so the no-break spaces reach the text block just as they were put
        // in.
        shown = keepFiguresWithNames(shown);
    }
    return std::make_shared<PdfTextBlock>(shown, s, PdfTextBlock::direction(rtl));
}

// cells must already be in printed order, while listColumns counts in reading order; the loop maps
// one to the other.
PdfTable::Row tableRow(const QStringList& cells, const PdfFont& bold, const PdfFont& regular, bool rtl, bool header,
                       bool boldBody, const std::optional<QColor>& fill, const QColor& textColor,
                       const QList<int>& listColumns = {}) {
    PdfTable::Row row;
    row.fill = fill;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // The columns are counted in reading order; a right-to-left row is
        // laid out reversed.
        const qsizetype column = rtl ? cells.size() - 1 - i : i;
        // With five cells in Arabic, list column 1 is found at i = 3, since 5 - 1 - 3 = 1. Header
        // cells are excluded because they hold a title, not entries with figures.
        row.cells << tableCell(cells[i], bold, regular, rtl, header, boldBody, textColor,
                               !header && listColumns.contains(int(column)));
    }
    return row;
}

// Lays out the string as given; unlike tableCell above, it does not run pdfText, so that is up to
// the caller.
PdfBlockPtr text(const QString& t, const PdfTextStyle& s, bool rtl,
                 PdfTextBlock::Align align = PdfTextBlock::Align::Start) {
    return std::make_shared<PdfTextBlock>(t, s, PdfTextBlock::direction(rtl), align);
}

PdfPageSpec reportPage() {
    PdfPageSpec page;
    page.widthPt = ReportExportHelper::kA4WidthPt;
    page.heightPt = ReportExportHelper::kA4HeightPt;
    page.leftPt = 36;
    page.rightPt = 36;
    page.topPt = 40;
    page.bottomPt = 40;
    return page;
}

void addTitle(PdfFlowDocument& doc, const QString& title, const PdfFont& bold, bool rtl) {
    doc.add(text(ReportExportHelper::pdfText(title), ReportExportHelper::style(bold, 20, true, kTitle), rtl));
    doc.add(PdfRuleBlock::space(8));
    doc.add(PdfRuleBlock::rule(2.5, kAccent));
}
} // namespace

// Uses the same sizes as tableCell, so the two must be changed together to look alike; it has no
// bold body and does not bind figures to names.
PdfBlockPtr ReportExportHelper::pdfDirCell(const QString& t, const PdfFont& bold, const PdfFont& regular, bool rtl,
                                           bool header, const QColor& textColor) {
    const PdfTextStyle s = header ? style(bold, 9.5, true, textColor) : style(regular, 9, false, textColor);
    return std::make_shared<PdfTextBlock>(pdfText(t), s, PdfTextBlock::direction(rtl));
}

namespace {
// A header row and its body rows (every second one striped) into the table;
// returns how many rows were added.
qsizetype addTablePart(PdfTable& table, const PdfFont& bold, const PdfFont& regular, const QStringList& headers,
                       const QList<QStringList>& rows, bool rtl, const PdfTableColors& colors,
                       const QList<int>& listColumns = {}) {
    PdfTable::Row header =
        tableRow(reversedIf(rtl, headers), bold, regular, rtl, true, false, colors.headerBackground, colors.headerText);
    header.label = true;
    table.addRow(std::move(header));
    for (int i = 0; i < rows.size(); ++i) {
        // i starts at 0 for each part, so the row under a header is plain and the second one
        // striped, wherever the part was cut.
        const std::optional<QColor> fill = i % 2 == 1 ? std::optional<QColor>(colors.rowStripe) : std::nullopt;
        table.addRow(tableRow(reversedIf(rtl, rows[i]), bold, regular, rtl, false, false, fill, QColor(0, 0, 0),
                              listColumns));
    }
    // Counts the header too: buildPdfDataTableParts cuts the row blocks by this number, and
    // without the 1 the cuts would fall too early.
    return rows.size() + 1;
}
} // namespace

QList<PdfBlockPtr> ReportExportHelper::buildPdfDataTable(const PdfFont& bold, const QList<QStringList>& rows,
                                                         const PdfFont& regular, const QStringList& headers,
                                                         bool rtl, const TableColors& colors,
                                                         const QList<QStringList>& summaryRows,
                                                         const QList<int>& listColumns) {
    auto table = std::make_shared<PdfTable>(colors.border, 0.45);
    QList<qsizetype> printed;
    for (const int c : listColumns) {
        // The table gets positions counted as printed: with five headers, list column 1 becomes 5
        // - 1 - 1 = 3 in Arabic. addTablePart below still receives the reading order, which
        // tableRow maps on its own.
        printed << (rtl ? headers.size() - 1 - c : c);
    }
    table->setListColumns(printed);
    addTablePart(*table, bold, regular, headers, rows, rtl, colors, listColumns);
    for (int i = 0; i < summaryRows.size(); ++i) {
        const bool last = i == summaryRows.size() - 1;
        // A lone summary row counts as the last one and is set in bold on the darker fill. Summary
        // texts are passed without list columns, so their spaces stay as given.
        PdfTable::Row summary = tableRow(reversedIf(rtl, summaryRows[i]), bold, regular, rtl, false, last,
                                         last ? kSummaryLast : kSummary, QColor(0, 0, 0));
        summary.label = true;
        table->addRow(std::move(summary));
    }
    return table->rowBlocks();
}

// Splits the rows into parts that each begin with the header. All parts are built in one table and
// cut from its blocks afterwards; summary rows and list columns have no place here.
QList<QList<PdfBlockPtr>> ReportExportHelper::buildPdfDataTableParts(const PdfFont& bold,
                                                                     const QList<QStringList>& rows,
                                                                     const PdfFont& regular,
                                                                     const QStringList& headers, bool rtl,
                                                                     int rowsPerPart, const TableColors& colors) {
    auto table = std::make_shared<PdfTable>(colors.border, 0.45);
    QList<qsizetype> sizes;
    // A step of 0 would leave start unchanged and the loop would not end, and a negative one would
    // walk backwards; both become one row per part.
    const int step = std::max(1, rowsPerPart);
    int start = 0;
    // Testing at the end makes the body run once even for no rows, which yields one part with just
    // the header. mid() clips the last part to what is left.
    do {
        sizes << addTablePart(*table, bold, regular, headers, rows.mid(start, step), rtl, colors);
        start += step;
    } while (start < rows.size());
    const QList<PdfBlockPtr> blocks = table->rowBlocks();
    QList<QList<PdfBlockPtr>> parts;
    qsizetype from = 0;
    // Seven rows with a step of 3 give sizes 4, 4 and 2, headers included, so the cuts start at
    // blocks 0, 4 and 8.
    for (const qsizetype n : sizes) {
        parts << blocks.mid(from, n);
        from += n;
    }
    return parts;
}

// Builds a report with one table. The values go through cell to become text, while summaryRows
// arrive ready and are printed beneath the rows; without rows they are left out along with the
// table.
QByteArray ReportExportHelper::buildPdfBytes(const std::optional<QString>& emptyMessage,
                                             const ReportCellFormatter& cell, const QStringList& storeInfoLines,
                                             const QString& storeName, const QList<ReportRow>& rows, bool rtl,
                                             const QString& title, const QString& subtitle,
                                             const QList<QStringList>& summaryRows,
                                             const QList<int>& listColumns) {
    const PdfFontPair fonts = pdfExportFonts();
    PdfFlowDocument doc(reportPage());
    doc.add(PdfRuleBlock::rule(4, kAccent));
    doc.add(PdfRuleBlock::space(12));
    const QString name = storeName.trimmed();
    if (!name.isEmpty()) {
        doc.add(text(pdfText(name), style(fonts.bold, 18, true, kTitle), rtl));
        if (!storeInfoLines.isEmpty()) {
            doc.add(PdfRuleBlock::space(6));
            for (const QString& line : storeInfoLines) {
                doc.add(text(pdfText(line), style(fonts.regular, 9.5, false, ReportPdfColors::kGrey, 1.25), rtl));
            }
        }
        doc.add(PdfRuleBlock::space(12));
    }
    addTitle(doc, title, fonts.bold, rtl);
    const QString sub = subtitle.trimmed();
    if (!sub.isEmpty()) {
        doc.add(PdfRuleBlock::space(6));
        doc.add(text(pdfText(sub), style(fonts.regular, 11, false, ReportPdfColors::kGrey, 1.3), rtl));
    }
    doc.add(PdfRuleBlock::space(8));
    if (rows.isEmpty()) {
        // A missing message falls back to the common text in the report's language; a message that
        // is set but empty does not.
        const QString message =
            emptyMessage ? *emptyMessage
                         : AppTextTable::text(AppTextKey::emptyData, rtl ? AppTextTable::Language::Arabic
                                                                         : AppTextTable::Language::English);
        doc.add(text(pdfText(message), style(fonts.regular, 12), rtl));
    } else {
        QStringList headers;
        // The first row's keys become the column titles. The loop below takes values by position,
        // so the rows must list their keys in the same order as the first one.
        for (const auto& [key, value] : rows.first()) {
            headers << key;
        }
        QList<QStringList> cells;
        cells.reserve(rows.size());
        for (const ReportRow& row : rows) {
            QStringList texts;
            for (const auto& [key, value] : row) {
                texts << cell(value);
            }
            cells << texts;
        }
        doc.add(buildPdfDataTable(fonts.bold, cells, fonts.regular, headers, rtl, TableColors{}, summaryRows,
                                  listColumns));
    }
    return doc.render(title);
}

// Prints several tables under one title, each with its own heading and with columns taken from its
// own first row. A section without rows shows emptyMessage and does not stop the ones after it.
QByteArray ReportExportHelper::buildSectionedPdfBytes(const QString& emptyMessage, const ReportCellFormatter& cell,
                                                      const QList<PdfSection>& sections, bool rtl,
                                                      const QString& title, const QString& subtitle) {
    const PdfFontPair fonts = pdfExportFonts();
    PdfFlowDocument doc(reportPage());
    doc.add(PdfRuleBlock::rule(4, kAccent));
    doc.add(PdfRuleBlock::space(12));
    addTitle(doc, title, fonts.bold, rtl);
    const QString sub = subtitle.trimmed();
    if (!sub.isEmpty()) {
        doc.add(PdfRuleBlock::space(6));
        doc.add(text(pdfText(sub), style(fonts.regular, 11, false, ReportPdfColors::kGrey, 1.3), rtl));
    }
    for (const PdfSection& section : sections) {
        doc.add(PdfRuleBlock::space(14));
        // The heading stays with the first row of its table.
        doc.add(text(pdfText(section.title), style(fonts.bold, 14, true, kTitle), rtl));
        // The call concerns the block just added, so it has to come right after it. The gap needs
        // its own call, otherwise the heading would hold on to the gap and the table could still
        // start on the next page.
        doc.keepWithNext();
        doc.add(PdfRuleBlock::space(6));
        doc.keepWithNext();
        if (section.rows.isEmpty()) {
            doc.add(text(pdfText(emptyMessage), style(fonts.regular, 11), rtl));
            continue;
        }
        QStringList headers;
        for (const auto& [key, value] : section.rows.first()) {
            headers << key;
        }
        QList<QStringList> cells;
        cells.reserve(section.rows.size());
        for (const ReportRow& row : section.rows) {
            QStringList texts;
            // Values are looked up by key, so rows may list them in another order: for columns A
            // and B a row of B = 2, A = 1 prints 1, 2. Keys the first row lacks are not shown.
            for (const QString& key : headers) {
                // A key missing from this row leaves the variant invalid, and cell still gets it,
                // so the columns after it do not shift.
                QVariant value;
                for (const auto& [k, v] : row) {
                    if (k == key) {
                        value = v;
                        break;
                    }
                }
                texts << cell(value);
            }
            cells << texts;
        }
        doc.add(buildPdfDataTable(fonts.bold, cells, fonts.regular, headers, rtl));
    }
    return doc.render(title);
}

QByteArray ReportExportHelper::buildStructuredPdfBytes(const QString& emptyMessage, const QStringList& headers,
                                                       const QStringList& infoLines, const QList<QStringList>& rows,
                                                       bool rtl, const QString& title) {
    const PdfFontPair fonts = pdfExportFonts();
    PdfFlowDocument doc(reportPage());
    doc.add(PdfRuleBlock::rule(4, kAccent));
    doc.add(PdfRuleBlock::space(12));
    addTitle(doc, title, fonts.bold, rtl);
    if (!infoLines.isEmpty()) {
        doc.add(PdfRuleBlock::space(8));
        for (const QString& line : infoLines) {
            // A line equal to the separator becomes a thin rule instead of text. After a text line
            // it has 4 + 2 = 6 points above and 4 below.
            if (line == infoSeparatorLine()) {
                doc.add(PdfRuleBlock::space(2));
                doc.add(PdfRuleBlock::rule(0.8, kRule));
                doc.add(PdfRuleBlock::space(4));
                continue;
            }
            doc.add(text(pdfText(line), style(fonts.regular, 9.5, false, ReportPdfColors::kGrey, 1.25), rtl));
            doc.add(PdfRuleBlock::space(4));
        }
    }
    doc.add(PdfRuleBlock::space(8));
    if (rows.isEmpty()) {
        doc.add(text(emptyMessage, style(fonts.regular, 10.5), rtl));
    } else {
        doc.add(buildPdfDataTable(fonts.bold, rows, fonts.regular, headers, rtl));
    }
    return doc.render(title);
}

// Stacks label and amount pairs under a thin rule in a block of the given width. The block is
// placed left in both directions; just the pairs inside follow rtl. An empty list leaves the rule
// and its gap.
PdfBlockPtr ReportExportHelper::buildPdfReceiptStyleTotals(const PdfFont& bold, const PdfFont& regular,
                                                           const QList<ReportTotalsLine>& lines, bool rtl,
                                                           double width) {
    QList<PdfBlockPtr> children;
    children << PdfRuleBlock::rule(0.9, kRule) << PdfRuleBlock::space(8);
    for (const ReportTotalsLine& line : lines) {
        // Arabic puts a space before the colon. The colon is joined on before pdfText so that both
        // are prepared as one string.
        const QString label = pdfText(rtl ? line.label + QStringLiteral(" :") : line.label + QStringLiteral(":"));
        auto labelText = std::make_shared<PdfTextBlock>(label, style(regular, 9.5, false, kInk),
                                                        PdfTextBlock::direction(rtl));
        // The amount is laid out on one line: it is never broken inside.
        auto valueText = std::make_shared<PdfTextBlock>(
            pdfText(line.value), line.emphasize ? style(bold, 10, true, kInk) : style(regular, 9.5, false, kInk),
            PdfTextBlock::direction(rtl), PdfTextBlock::Align::End, false);
        children << std::make_shared<PdfLabelValueBlock>(labelText, valueText, rtl) << PdfRuleBlock::space(5);
    }
    PdfColumnBlock::Box box;
    box.width = width;
    box.place = PdfColumnBlock::Place::Left;
    return std::make_shared<PdfColumnBlock>(children, box);
}

// An item takes the name first and then quantity, price and total, closed by a thin rule. The
// column gets no box, so unlike the totals block it sets no width of its own.
PdfBlockPtr ReportExportHelper::buildPdfThermalInvoiceLines(const PdfFont& bold, const PdfFont& regular,
                                                            const QList<ThermalInvoiceLine>& lines, bool rtl) {
    QList<PdfBlockPtr> children;
    children << PdfRuleBlock::rule(0.6, kRule) << PdfRuleBlock::space(6);
    for (const ThermalInvoiceLine& line : lines) {
        children << text(pdfText(line.name), style(bold, 9, true, kInk, 1.2), rtl);
        children << PdfRuleBlock::space(2);
        // The line total keeps its whole width (a nine-digit amount on a
        // 58 mm roll too); "qty × price" wraps beside it or goes above it.
        auto qtyText = std::make_shared<PdfTextBlock>(pdfText(line.qty + QStringLiteral(" × ") + line.unitPrice),
                                                      style(regular, 8.5, false, kInkSoft),
                                                      PdfTextBlock::direction(rtl));
        auto totalText = std::make_shared<PdfTextBlock>(pdfText(line.lineTotal), style(bold, 9, true, kInk),
                                                        PdfTextBlock::direction(rtl), PdfTextBlock::Align::End, false);
        children << std::make_shared<PdfLabelValueBlock>(qtyText, totalText, rtl);
        // These also follow the last item, so the list ends in a rule; 6 + 0.4 + 4 = 10.4 points
        // lie between two items.
        children << PdfRuleBlock::space(6) << PdfRuleBlock::rule(0.4, kRule) << PdfRuleBlock::space(4);
    }
    return std::make_shared<PdfColumnBlock>(children);
}

// Adds two information boxes above the table and a totals block beneath it. Both table and totals
// need rows: without any, emptyMessage stands in for them, whatever totals holds.
QByteArray ReportExportHelper::buildCashMovementReportPdfBytes(const QList<QStringList>& rows, const QString& footer,
                                                               const QStringList& headers, const QString& firstBox,
                                                               const QString& secondBox,
                                                               const QStringList& subtitleLines,
                                                               const QString& storeName, bool rtl,
                                                               const QList<ReportTotalsLine>& totals,
                                                               const QString& title, const QString& emptyMessage) {
    const PdfFontPair fonts = pdfExportFonts();
    PdfFlowDocument doc(reportPage());
    doc.add(PdfRuleBlock::rule(4, kAccent));
    doc.add(PdfRuleBlock::space(12));
    const QString name = storeName.trimmed();
    if (!name.isEmpty()) {
        doc.add(text(pdfText(name), style(fonts.bold, 20, true, kTitle), rtl));
        // These lines belong to the store name and are skipped with it when it is blank.
        for (const QString& line : subtitleLines) {
            doc.add(PdfRuleBlock::space(3));
            doc.add(text(pdfText(line), style(fonts.regular, 9.5, false, ReportPdfColors::kGrey, 1.25), rtl));
        }
        doc.add(PdfRuleBlock::space(12));
    }
    doc.add(text(pdfText(title), style(fonts.bold, 22, true, kTitle), rtl));
    doc.add(PdfRuleBlock::space(8));
    doc.add(PdfRuleBlock::rule(2.5, kAccent));
    doc.add(PdfRuleBlock::space(12));
    // The two boxes: each line of a box is its own paragraph so a line
    // break never reorders the mixed-direction texts.
    const auto box = [&](const QString& content) {
        QList<PdfBlockPtr> lines;
        // split keeps empty parts, so a blank line in the content stays as a blank paragraph and
        // even an empty text gives the box one line.
        for (const QString& line : content.split(QLatin1Char('\n'))) {
            lines << text(pdfText(line), style(fonts.regular, 9.5, false, kInk, 1.35), rtl);
        }
        PdfRowBlock::Cell cell;
        cell.content = std::make_shared<PdfColumnBlock>(lines);
        cell.padding = QMarginsF(10, 8, 10, 8);
        cell.fill = QColor(0xF3, 0xF4, 0xF6);
        return cell;
    };
    PdfRowBlock::Cell gap;
    gap.content = PdfRuleBlock::space(1);
    gap.fixedWidth = 12;
    gap.flex = 0;
    const PdfRowBlock::Cell first = box(firstBox);
    const PdfRowBlock::Cell second = box(secondBox);
    doc.add(std::make_shared<PdfRowBlock>(rtl ? QList<PdfRowBlock::Cell>{second, gap, first}
                                              : QList<PdfRowBlock::Cell>{first, gap, second},
                                          PdfRowBlock::VAlign::Top));
    doc.add(PdfRuleBlock::space(14));
    if (rows.isEmpty()) {
        doc.add(text(pdfText(emptyMessage), style(fonts.regular, 11), rtl));
    } else {
        doc.add(buildPdfDataTable(fonts.bold, rows, fonts.regular, headers, rtl));
        if (!totals.isEmpty()) {
            doc.add(PdfRuleBlock::space(12));
            QList<PdfBlockPtr> lines;
            for (const ReportTotalsLine& line : totals) {
                const PdfTextStyle labelStyle = line.emphasize ? style(fonts.bold, 11, true, kInk) : style(fonts.regular, 9.5, false, kInkSoft);
                const PdfTextStyle valueStyle = line.emphasize ? style(fonts.bold, 12, true, kInk) : style(fonts.regular, 10, false, kInk);
                PdfRowBlock::Cell label;
                label.content = text(pdfText(line.label), labelStyle, rtl);
                // The amount with its currency gets the wider side, so a
                // seven-figure balance stays on one line.
                label.flex = 2;
                PdfRowBlock::Cell value;
                value.content = text(pdfText(line.value), valueStyle, rtl, PdfTextBlock::Align::End);
                value.flex = 3;
                lines << std::make_shared<PdfRowBlock>(rtl ? QList<PdfRowBlock::Cell>{value, label}
                                                           : QList<PdfRowBlock::Cell>{label, value},
                                                       PdfRowBlock::VAlign::Center)
                      << PdfRuleBlock::space(4);
            }
            PdfColumnBlock::Box block;
            block.width = 260;
            // Places the block at the end of the reading direction: left for Arabic, right for
            // English.
            block.place = rtl ? PdfColumnBlock::Place::Left : PdfColumnBlock::Place::Right;
            // The bottom is 4 and not 8 because the last line brings a 4 point gap of its own;
            // together they match the 8 at the top.
            block.padding = QMarginsF(10, 8, 10, 4);
            block.fill = QColor(0xF8, 0xFA, 0xFC);
            doc.add(std::make_shared<PdfColumnBlock>(lines, block));
        }
    }
    // Trimming drops blank lines at both ends, so a footer of blanks adds nothing; blank lines
    // inside it survive the split.
    const QString foot = footer.trimmed();
    if (!foot.isEmpty()) {
        doc.add(PdfRuleBlock::space(22));
        for (const QString& line : foot.split(QLatin1Char('\n'))) {
            doc.add(text(pdfText(line), style(fonts.regular, 8.5, false, ReportPdfColors::kGrey, 1.4), rtl));
            doc.add(PdfRuleBlock::space(4));
        }
    }
    return doc.render(title);
}
