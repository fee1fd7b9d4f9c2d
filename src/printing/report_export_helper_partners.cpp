// The partner documents: the voucher that serves receipts, payments and
// opening balances, the customers' receivables list and the customers'
// opening balances and cash sheet. They embed the bundled Noto fonts and
// lay out ready texts; only the receivables list adds up its own totals.
#include "printing/report_export_helper.h"

#include "l10n/app_text_table.h"
#include "printing/pdf_column_block.h"
#include "printing/pdf_flow_document.h"
#include "printing/pdf_row_block.h"
#include "printing/pdf_rule_block.h"
#include "printing/pdf_text_block.h"
#include "printing/report_pdf_colors.h"

#include <algorithm>
#include <cmath>

namespace {
const QColor kDark(0x21, 0x21, 0x21);
const QColor kSecondary(0x42, 0x42, 0x42);
const QColor kFooter(0x75, 0x75, 0x75);
const QColor kGrid(0xCB, 0xD5, 0xE1);
// Fills the voucher's number and date boxes as well as the even rows of the receivables list, so a
// change shows in both documents.
const QColor kStripe(0xF1, 0xF5, 0xF9);
const QColor kTotals(0xE0, 0xE0, 0xE0);
const QColor kGreenTint(0xC8, 0xE6, 0xC9);
const QColor kOrangeTint(0xFF, 0xE0, 0xB2);
const QColor kBlack(0, 0, 0);

using Lang = AppLocaleState::Language;
using Align = PdfTextBlock::Align;

Lang langOf(bool english) { return english ? Lang::English : Lang::Arabic; }
QString label(AppTextKey key, bool english) { return AppTextTable::text(key, langOf(english)); }
PdfPageSpec a4() {
    PdfPageSpec page;
    page.widthPt = ReportExportHelper::kA4WidthPt;
    page.heightPt = ReportExportHelper::kA4HeightPt;
    page.leftPt = 36;
    page.rightPt = 36;
    page.topPt = 40;
    page.bottomPt = 40;
    return page;
}

// Runs pdfText itself, so the builders here can hand over plain labels and input strings without
// preparing them first.
PdfBlockPtr pdfTextBlock(const QString& t, const PdfTextStyle& s, bool rtl, Align align = Align::Start) {
    return std::make_shared<PdfTextBlock>(ReportExportHelper::pdfText(t), s, PdfTextBlock::direction(rtl), align);
}

// Takes the colour before the bold flag, whereas ReportExportHelper::style takes bold first; the
// arguments are swapped here. The flag does not choose the font, so a bold text needs both
// fonts.bold and true.
PdfTextStyle st(const PdfFont& font, double size, const QColor& color = kBlack, bool bold = false,
                double lineHeight = 1.0) {
    return ReportExportHelper::style(font, size, bold, color, lineHeight);
}

// One table row of texts in reading order; mirrored for right to left so
// the first column stands at the right edge.
struct CellSpec {
    // The receivables rows fill this struct by position as text, style, flex and fill, so these
    // members must keep their order. Such cells leave align at its centred default.
    QString text;
    PdfTextStyle style;
    // A share, not a length: a cell with 2.1 beside others adding up to 3.95 gets 2.1 / 6.05 of
    // the row, about 35 percent.
    double flex = 1;
    std::optional<QColor> fill;
    Align align = Align::Center;
};

PdfBlockPtr cellSpecRow(QList<CellSpec> cells, bool rtl, const QColor& grid, const QMarginsF& padding) {
    if (rtl) {
        // Width, fill and alignment travel with the text of their cell, so reversing the list
        // moves whole columns. The receivables widths 0.55, 2.1, 1.15, 1.25, 1.0 are laid out as
        // 1.0, 1.25, 1.15, 2.1, 0.55 in Arabic.
        std::reverse(cells.begin(), cells.end());
    }
    QList<PdfRowBlock::Cell> row;
    for (const CellSpec& c : cells) {
        PdfRowBlock::Cell cell;
        cell.content = pdfTextBlock(c.text, c.style, rtl, c.align);
        cell.flex = c.flex;
        cell.padding = padding;
        cell.fill = c.fill;
        row << cell;
    }
    return std::make_shared<PdfRowBlock>(row, PdfRowBlock::VAlign::Center, grid, 0.45);
}

void addCentredTitle(PdfFlowDocument& doc, const QString& title, const PdfFontPair& fonts, bool rtl,
                     const QColor& color, bool rule) {
    doc.add(pdfTextBlock(title, st(fonts.bold, 20, color, true, 1.15), rtl, Align::Center));
    if (rule) {
        doc.add(PdfRuleBlock::space(8));
        doc.add(PdfRuleBlock::rule(2.5, ReportPdfColors::kBlue));
    }
}
} // namespace

QString ReportExportHelper::pdfAsOfLine(bool english, const QDate& day) {
    return pdfText(AppTextTable::format(AppTextKey::customerReportAsOf, langOf(english),
                                        {pdfFormatCalendarDate(day.startOfDay())}));
}

// Reads a balance that may arrive as a number or as text and gives 0 for whatever cannot be used,
// so one bad cell does not turn a column sum into NaN. Numbers are taken directly; other types go
// through their string form: " 12.5 " gives 12.5, while "abc" and an empty text give 0.
double ReportExportHelper::amountOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) {
        return 0;
    }
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong ||
        type == QMetaType::Float || type == QMetaType::UInt || type == QMetaType::ULongLong) {
        const double v = value.toDouble();
        return std::isfinite(v) ? v : 0;
    }
    bool ok = false;
    const double v = value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// Builds the voucher from texts the caller has prepared, the amount included; no figure is
// computed here. v.rtl decides both the layout and the label language. Store details, notes and
// the amount in words are left out together with their gap when there are none, while title,
// party, direction, amount and footer are added in any case.
QByteArray ReportExportHelper::buildOpeningBalanceVoucherPdfBytes(const PartnerVoucherPdfInput& v) {
    const PdfFontPair fonts = pdfFontsBundledNoto();
    const bool rtl = v.rtl;
    const bool en = !rtl;
    PdfFlowDocument doc(a4());
    doc.add(PdfRuleBlock::rule(4, ReportPdfColors::kBlue));
    doc.add(PdfRuleBlock::space(14));
    const QString store = v.storeName.trimmed().isEmpty() ? label(AppTextKey::pdfVoucherStoreFallback, false)
                                                          : v.storeName.trimmed();
    doc.add(pdfTextBlock(store, st(fonts.bold, 20, ReportPdfColors::kTitleBlue, true), rtl));
    if (!v.storeMetaLines.isEmpty()) {
        doc.add(PdfRuleBlock::space(6));
        for (const QString& line : v.storeMetaLines) {
            doc.add(pdfTextBlock(line, st(fonts.regular, 9.5, ReportPdfColors::kGrey, false, 1.25), rtl));
        }
    }
    doc.add(PdfRuleBlock::space(16));
    doc.add(pdfTextBlock(v.title, st(fonts.bold, 22, ReportPdfColors::kTitleBlue, true), rtl));
    doc.add(PdfRuleBlock::space(8));
    doc.add(PdfRuleBlock::rule(2.5, ReportPdfColors::kBlue));
    doc.add(PdfRuleBlock::space(12));

    // A voucher without a number shows a dash, so its box does not end in a bare colon.
    const QString number = v.voucherNumber.trimmed().isEmpty() ? QStringLiteral("—") : v.voucherNumber.trimmed();
    const auto box = [&](const QString& content) {
        PdfColumnBlock::Box b;
        b.padding = QMarginsF(10, 8, 10, 8);
        b.fill = kStripe;
        b.cornerRadius = 6;
        return std::make_shared<PdfColumnBlock>(
            QList<PdfBlockPtr>{pdfTextBlock(content, st(fonts.regular, 9.5, kDark), rtl)}, b);
    };
    PdfRowBlock::Cell numberCell;
    numberCell.content = box(label(AppTextKey::pdfVoucherNumberLabel, en) + QStringLiteral(": ") + number);
    PdfRowBlock::Cell gap;
    gap.content = PdfRuleBlock::space(1);
    // Flex 0 with a fixed width keeps the gap at 10 points; the two boxes leave flex at its common
    // default and share the rest equally.
    gap.flex = 0;
    gap.fixedWidth = 10;
    PdfRowBlock::Cell dateCell;
    dateCell.content = box(label(AppTextKey::pdfVoucherDateLabel, en) + QStringLiteral(": ") + v.dateText.trimmed());
    // The row places cells in the order of the list and is not told the direction, so the Arabic
    // order is written out by hand: the number box then stands at the right, where reading starts.
    doc.add(std::make_shared<PdfRowBlock>(rtl ? QList<PdfRowBlock::Cell>{dateCell, gap, numberCell}
                                              : QList<PdfRowBlock::Cell>{numberCell, gap, dateCell},
                                          PdfRowBlock::VAlign::Top));

    doc.add(PdfRuleBlock::space(10));
    doc.add(pdfTextBlock(v.partyLine, st(fonts.regular, 10.5, kDark, false, 1.25), rtl));
    doc.add(PdfRuleBlock::space(6));
    doc.add(pdfTextBlock(v.directionLine, st(fonts.regular, 10, kSecondary, false, 1.25), rtl));
    if (!v.notes.trimmed().isEmpty()) {
        doc.add(PdfRuleBlock::space(10));
        doc.add(pdfTextBlock(label(AppTextKey::pdfVoucherStatementLabel, en) + QStringLiteral(": ") + v.notes.trimmed(),
                             st(fonts.regular, 9.5, kSecondary, false, 1.3), rtl));
    }
    doc.add(PdfRuleBlock::space(16));
    // A single emphasised line, so the amount is set in bold while its label stays regular. The
    // helper adds the colon to the label itself, unlike the labels above that get theirs here.
    doc.add(buildPdfReceiptStyleTotals(fonts.bold, fonts.regular,
                                       {ReportTotalsLine{true, label(AppTextKey::pdfVoucherAmountLabel, en),
                                                         v.amountText}},
                                       rtl, 260));
    if (!v.amountInWords.trimmed().isEmpty()) {
        doc.add(PdfRuleBlock::space(12));
        // st() has no parameter for italics, so the style is made first and changed before it goes
        // into the block.
        PdfTextStyle words = st(fonts.regular, 9.5, kSecondary, false, 1.35);
        words.italic = true;
        doc.add(pdfTextBlock(label(AppTextKey::pdfVoucherAmountInWordsLabel, en) + QStringLiteral(": ") +
                                 v.amountInWords.trimmed(),
                             words, rtl));
    }
    doc.add(PdfRuleBlock::space(14));
    doc.add(pdfTextBlock(v.footerNote, st(fonts.regular, 8.5, kFooter, false, 1.3), rtl));
    return doc.render(pdfText(v.title));
}

// Prints the heading, one row per customer and a totals row. The figures are converted by
// amountOf, summed as numbers and turned into text by cell when printed, so the totals do not
// depend on how the shown texts are rounded.
QByteArray ReportExportHelper::buildCustomerReceivablesDebtsPdfBytes(bool english, const ReportCellFormatter& cell,
                                                                     const QList<ReceivablesPdfRow>& rows,
                                                                     const std::optional<QDate>& periodFrom,
                                                                     const std::optional<QDate>& periodTo,
                                                                     const QString& subtitleLine,
                                                                     const std::optional<QDate>& asOf) {
    const PdfFontPair fonts = pdfFontsBundledNoto();
    const bool rtl = !english;
    const QDateTime now = QDateTime::currentDateTime();
    PdfFlowDocument doc(a4());
    doc.add(PdfRuleBlock::rule(4, ReportPdfColors::kBlue));
    doc.add(PdfRuleBlock::space(10));
    doc.add(buildPdfPrintedAtStamp(english, fonts.regular, now));
    doc.add(PdfRuleBlock::space(12));
    const QString title = label(AppTextKey::pdfReceivablesTitle, english);
    addCentredTitle(doc, title, fonts, rtl, ReportPdfColors::kTitleBlue, true);
    // The period needs both ends: with one of them missing the line is left out, and the other
    // date is not printed.
    if (periodFrom && periodTo) {
        doc.add(PdfRuleBlock::space(8));
        const QString from = pdfFormatCalendarDate(periodFrom->startOfDay());
        const QString to = pdfFormatCalendarDate(periodTo->startOfDay());
        doc.add(pdfTextBlock(AppTextTable::format(AppTextKey::pdfReceivablesPeriod, langOf(english), {from, to}),
                             st(fonts.regular, 11), rtl, Align::Center));
    }
    if (!subtitleLine.trimmed().isEmpty()) {
        doc.add(PdfRuleBlock::space(6));
        doc.add(pdfTextBlock(subtitleLine.trimmed(), st(fonts.regular, 11), rtl, Align::Center));
    }
    if (asOf) {
        doc.add(PdfRuleBlock::space(6));
        doc.add(pdfTextBlock(pdfAsOfLine(english, *asOf), st(fonts.regular, 11), rtl, Align::Center));
    }
    doc.add(PdfRuleBlock::space(16));
    // An empty list ends here with the message, so neither the header nor a totals row of zeros is
    // printed.
    if (rows.isEmpty()) {
        doc.add(pdfTextBlock(label(AppTextKey::emptyData, english), st(fonts.regular, 11.5), rtl));
        return doc.render(pdfText(title));
    }
    // Shares in reading order: number, name, deferred invoices, opening cash, total. cellSpecRow
    // mirrors them for Arabic, so they must not be reversed here.
    const QList<double> widths{0.55, 2.1, 1.15, 1.25, 1.0};
    const QMarginsF pad(5, 7, 5, 7);
    const auto header = [&](const QString& t, int i) {
        return CellSpec{t, st(fonts.bold, 11, Qt::white, true), widths[i], ReportPdfColors::kTitleBlue};
    };
    doc.add(cellSpecRow({header(QStringLiteral("#"), 0), header(label(AppTextKey::pdfReceivablesColName, english), 1),
                         header(label(AppTextKey::pdfReceivablesColDeferred, english), 2),
                         header(label(AppTextKey::pdfReceivablesColOpeningCash, english), 3),
                         header(label(AppTextKey::pdfReceivablesColTotal, english), 4)},
                        rtl, kGrid, pad));
    double sumDeferred = 0;
    double sumOpening = 0;
    double sumTotal = 0;
    int n = 0;
    for (const ReceivablesPdfRow& r : rows) {
        ++n;
        const double d = amountOf(r.balanceDeferredInvoices);
        const double o = amountOf(r.balanceOpeningCash);
        // The row's total is read from the input and not worked out as d + o, so the last column
        // shows what the caller supplied.
        const double t = amountOf(r.balanceTotal);
        // Rows of 100, 20, 120 and 50, "abc", 50 end in totals of 150, 20 and 170, the text
        // counting and printing as 0.
        sumDeferred += d;
        sumOpening += o;
        sumTotal += t;
        // n was raised before, so it is 1 on the first row: rows 2, 4, 6 get the stripe and the
        // row below the header stays plain.
        const std::optional<QColor> fill = n % 2 == 0 ? std::optional<QColor>(kStripe) : std::nullopt;
        const PdfTextStyle body = st(fonts.regular, 10.5);
        const QString name = r.name.trimmed().isEmpty() ? QStringLiteral("—") : r.name;
        doc.add(cellSpecRow({CellSpec{QString::number(n), body, widths[0], fill},
                             CellSpec{name, body, widths[1], fill}, CellSpec{cell(d), body, widths[2], fill},
                             CellSpec{cell(o), body, widths[3], fill}, CellSpec{cell(t), body, widths[4], fill}},
                            rtl, kGrid, pad));
    }
    const PdfTextStyle plain = st(fonts.regular, 10.5);
    const PdfTextStyle red = st(fonts.regular, 12, ReportPdfColors::kRed);
    // The empty first text keeps five cells in the row; without it the totals would slip one
    // column to the side.
    doc.add(cellSpecRow({CellSpec{QString(), plain, widths[0], kTotals},
                         CellSpec{label(AppTextKey::pdfReceivablesColTotal, english), plain, widths[1], kTotals},
                         CellSpec{cell(sumDeferred), red, widths[2], kTotals},
                         CellSpec{cell(sumOpening), red, widths[3], kTotals},
                         CellSpec{cell(sumTotal), red, widths[4], kTotals}},
                        rtl, kGrid, pad));
    return doc.render(pdfText(title));
}

// Lays out ready texts: a line holds number, name, credit, due and balance in reading order, and
// totalsLine has the same layout. noDataArabic or noDataEnglish is picked by language and replaces
// the whole table when lines is empty.
QByteArray ReportExportHelper::buildCustomersOpeningCashBalancesPdfBytes(const QList<QStringList>& lines,
                                                                         const QString& noDataArabic,
                                                                         const QString& noDataEnglish, bool english,
                                                                         const QDate& periodFrom,
                                                                         const QDate& periodTo,
                                                                         const QStringList& totalsLine,
                                                                         const std::optional<QDate>& asOf) {
    const PdfFontPair fonts = pdfFontsBundledNoto();
    const bool rtl = !english;
    PdfFlowDocument doc(a4());
    doc.add(buildPdfPrintedAtStamp(english, fonts.regular, QDateTime::currentDateTime()));
    doc.add(PdfRuleBlock::space(12));
    const QString title = label(AppTextKey::pdfOpeningCashTitle, english);
    addCentredTitle(doc, title, fonts, rtl, kBlack, false);
    doc.add(PdfRuleBlock::space(8));
    doc.add(pdfTextBlock(asOf ? pdfAsOfLine(english, *asOf)
                              : pdfPeriodRangeLine(english, periodFrom.startOfDay(), periodTo.startOfDay()),
                         st(fonts.regular, 11), rtl, Align::Center));
    doc.add(PdfRuleBlock::space(16));
    if (lines.isEmpty()) {
        doc.add(pdfTextBlock(english ? noDataEnglish : noDataArabic, st(fonts.regular, 11.5), rtl));
        return doc.render(pdfText(title));
    }
    const QList<double> widths{0.42, 2.15, 0.95, 1.05, 0.92};
    const QList<std::optional<QColor>> tints{std::nullopt, std::nullopt, kGreenTint, kOrangeTint, std::nullopt};
    const QMarginsF pad(4, 6, 4, 6);
    // One builder for header, body and totals, so the widths and tints stay the same down the
    // table. header is tested first and wins over totals.
    const auto row = [&](const QStringList& texts, bool header, bool totals) {
        QList<CellSpec> cells;
        for (int i = 0; i < 5; ++i) {
            CellSpec c;
            // value(i) gives an empty string past the end, so a short line or an empty totalsLine
            // prints blank cells instead of reading out of range; texts after the fifth are
            // ignored.
            c.text = texts.value(i);
            c.flex = widths[i];
            c.fill = tints[i];
            const bool amount = i >= 2;
            if (header) {
                c.style = st(fonts.bold, 10.5, kBlack, true);
            } else if (totals && i == 1) {
                c.style = st(fonts.bold, 10.5, kBlack, true);
            } else if (totals && amount) {
                c.style = st(fonts.regular, 10.5, ReportPdfColors::kRed);
            } else {
                c.style = st(fonts.regular, 10.5);
            }
            // Names use the start alignment in body and totals rows; the header word above them
            // stays centred like the other columns.
            c.align = !header && i == 1 ? Align::Start : Align::Center;
            cells << c;
        }
        return cellSpecRow(cells, rtl, kBlack, pad);
    };
    doc.add(row({QStringLiteral("#"), label(AppTextKey::pdfReceivablesColName, english),
                 label(AppTextKey::pdfOpeningCashColCredit, english), label(AppTextKey::pdfOpeningCashColDue, english),
                 label(AppTextKey::pdfOpeningCashColBalance, english)},
                true, false));
    for (const QStringList& line : lines) {
        doc.add(row(line, false, false));
    }
    doc.add(row(totalsLine, false, true));
    return doc.render(pdfText(title));
}

// Unlike in the other tables here, the body rows come in printed order, so in Arabic the amount is
// their first text. total is supplied by the caller and just formatted with amount.
QByteArray ReportExportHelper::buildCustomerSettlementMovementPdfBytes(const QString& customerLabel,
                                                                       const QList<QStringList>& rows, bool english,
                                                                       const std::function<QString(double)>& amount,
                                                                       const QDate& periodFrom,
                                                                       const QDate& periodTo, double total) {
    const PdfFontPair fonts = pdfFontsBundledNoto();
    const bool rtl = !english;
    PdfFlowDocument doc(a4());
    doc.add(buildPdfPrintedAtStamp(english, fonts.regular, QDateTime::currentDateTime()));
    doc.add(PdfRuleBlock::space(12));
    const QString title = label(AppTextKey::pdfPaymentMovementTitle, english);
    addCentredTitle(doc, title, fonts, rtl, kBlack, false);
    doc.add(PdfRuleBlock::space(8));
    doc.add(pdfTextBlock(AppTextTable::format(AppTextKey::customersOpeningPdfCustomerLine, langOf(english), {customerLabel}),
                         st(fonts.bold, 11.5, kBlack, true, 1.2), rtl, Align::Center));
    doc.add(PdfRuleBlock::space(6));
    doc.add(pdfTextBlock(pdfPeriodRangeLine(english, periodFrom.startOfDay(), periodTo.startOfDay()), st(fonts.regular, 11),
                         rtl, Align::Center));
    doc.add(PdfRuleBlock::space(16));
    if (rows.isEmpty()) {
        doc.add(pdfTextBlock(label(AppTextKey::pdfPaymentMovementEmpty, english), st(fonts.regular, 11.5), rtl));
        return doc.render(pdfText(title));
    }
    // Reading order; the rows arrive already in the language's order, so
    // only the header and the totals row are mirrored here.
    QList<double> widths{0.38, 0.88, 0.72, 2.1, 0.92};
    if (rtl) {
        // After this, index i is a position counted from the left: in Arabic 0.92 for the amount
        // comes first and 0.38 for the number last.
        std::reverse(widths.begin(), widths.end());
    }
    const QMarginsF pad(4, 6, 4, 6);
    // Expects texts and styles in printed order and pairs them by index with widths, so a caller
    // must bring all three into the same order.
    const auto line = [&](QStringList texts, const QList<PdfTextStyle>& styles) {
        QList<PdfRowBlock::Cell> cells;
        for (int i = 0; i < 5; ++i) {
            PdfRowBlock::Cell cell;
            cell.content = pdfTextBlock(texts.value(i), styles.value(i), rtl, Align::Center);
            cell.flex = widths[i];
            cell.padding = pad;
            cells << cell;
        }
        return std::make_shared<PdfRowBlock>(cells, PdfRowBlock::VAlign::Center, kBlack, 0.45);
    };
    const auto ordered = [rtl](QStringList list) {
        if (rtl) {
            std::reverse(list.begin(), list.end());
        }
        return list;
    };
    const PdfTextStyle head = st(fonts.bold, 10.5, kBlack, true);
    const PdfTextStyle body = st(fonts.regular, 10.5);
    const PdfTextStyle red = st(fonts.regular, 11.5, ReportPdfColors::kRed);
    doc.add(line(ordered({QStringLiteral("#"), label(AppTextKey::pdfVoucherDateLabel, english),
                          label(AppTextKey::pdfPaymentMovementColVoucher, english),
                          label(AppTextKey::customerOpeningMovementColDescription, english),
                          label(AppTextKey::pdfPaymentMovementColAmount, english)}),
                 {head, head, head, head, head}));
    for (const QStringList& r : rows) {
        // r goes in without ordered(); reversing it again would put the amounts under the number
        // column in Arabic.
        doc.add(line(r, {body, body, body, body, body}));
    }
    // The styles must turn with the texts: the red amount is index 4 in English and index 0 in
    // Arabic. Without the reversal the Arabic amount would be plain and an empty cell red.
    QList<PdfTextStyle> totalStyles{body, body, body, body, red};
    if (rtl) {
        std::reverse(totalStyles.begin(), totalStyles.end());
    }
    // Three empty texts hold the number, date and voucher columns, so the label stands under the
    // description and the sum under the amounts.
    doc.add(line(ordered({QString(), QString(), QString(), label(AppTextKey::pdfReceivablesColTotal, english),
                          amount(total)}),
                 totalStyles));
    return doc.render(pdfText(title));
}
