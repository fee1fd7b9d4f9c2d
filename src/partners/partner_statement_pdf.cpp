/*
 * Turns the account statement of one customer or supplier into the bytes of an A4 PDF. The build
 * step reads the opening balance, the period's movements and their invoices, has
 * PartnerStatementTable make text lines of them, and hands the result to render. There Layout,
 * which holds the fonts and the direction, makes one row block of each line, and a flow document
 * takes the blocks in printing order. A statement with nothing to show becomes a page with only a
 * message. The file name is worked out separately from plain strings.
 */
#include "partners/partner_statement_pdf.h"

#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "l10n/app_text_table.h"
#include "partners/partner_service.h"
#include "printing/pdf_column_block.h"
#include "printing/pdf_edge_frame_block.h"
#include "printing/pdf_flow_document.h"
#include "printing/pdf_row_block.h"
#include "printing/pdf_rule_block.h"
#include "printing/pdf_text_block.h"
#include "printing/report_export_helper.h"
#include "printing/report_pdf_colors.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace {
using Lang = AppLocaleState::Language;
using Align = PdfTextBlock::Align;
using Kind = PartnerStatementLine::Kind;

const QColor kHeaderGrey(0xE0, 0xE0, 0xE0);
const QColor kCreditGreen(0xCC, 0xFF, 0xCC);
const QColor kDebitYellow(0xFF, 0xFF, 0xE5);
const QColor kClosingRed(0xF4, 0x43, 0x36);
const QColor kBlack(0, 0, 0);
// Shared by the table grid and the frame of the closing line, so that both are drawn with the same
// line width.
constexpr double kGrid = 0.35;
// Widths of #, date, credit, debit, balance and description, left to right.
const double kFlex[6] = {0.38, 0.95, 0.95, 0.95, 0.95, 3.4};

// Sizes are in points, 72 to the inch, so the side margins of 36 are half an inch each.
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

struct Fonts {
    PdfFont regular;
    PdfFont bold;
};

// Callers list cells left to right and ask for physical sides through left() and right(); the
// mirroring happens in here. A caller that reversed its cells as well would undo it.
class Layout {
public:
    Layout(const Fonts& fonts, bool rtl) : _fonts(fonts), _rtl(rtl) {}

    // Start and End follow the paragraph direction, so Start is the right edge when _rtl is set.
    // The bold flag picks the font and is passed to the style too, which keeps the two in step.
    PdfBlockPtr text(const QString& t, double size, Align align, bool bold = false, const QColor& color = kBlack) const {
        return std::make_shared<PdfTextBlock>(ReportExportHelper::pdfText(t),
                                              ReportExportHelper::style(bold ? _fonts.bold : _fonts.regular, size, bold,
                                                                        color, 1.15),
                                              _rtl ? Qt::RightToLeft : Qt::LeftToRight, align);
    }
    // One paragraph per line of the text, stacked.
    PdfBlockPtr lines(const QString& t, double size, Align align) const {
        QList<PdfBlockPtr> blocks;
        // The split keeps empty parts, so a blank line still takes up a paragraph and an empty
        // text gives one empty paragraph, not a column without blocks.
        for (const QString& line : t.split(QLatin1Char('\n'))) {
            blocks << text(line, size, align);
        }
        return std::make_shared<PdfColumnBlock>(blocks);
    }
    // Text at the physical right edge of its cell whatever the direction.
    Align right() const { return _rtl ? Align::Start : Align::End; }
    Align left() const { return _rtl ? Align::End : Align::Start; }

    // Cells given left to right, printed right to left when asked.
    PdfBlockPtr row(QList<PdfRowBlock::Cell> cells, PdfRowBlock::VAlign valign, std::optional<QColor> grid) const {
        // Whole cells are reversed, each with its width, padding and fill, so a tinted column
        // keeps its tint in both directions. The list was passed by value, so the caller's own
        // list stays as it was.
        if (_rtl) {
            std::reverse(cells.begin(), cells.end());
        }
        return std::make_shared<PdfRowBlock>(cells, valign, grid, kGrid);
    }

    // The index i ties three things together: the order of PartnerStatementLine::cells(), the
    // widths in kFlex and the tests below, where 2 is credit, 3 is debit and 5 is the description.
    // A change to one of them must be made in all.
    PdfBlockPtr tableRow(const PartnerStatementLine& line) const {
        const QStringList texts = line.cells();
        QList<PdfRowBlock::Cell> cells;
        for (int i = 0; i < 6; ++i) {
            PdfRowBlock::Cell c;
            c.flex = kFlex[i];
            c.padding = QMarginsF(3, 3, 3, 3);
            // The two money columns keep their green and yellow in every kind of row. The header
            // grey therefore goes only to the other four cells.
            const bool money = i == 2 || i == 3;
            if (money) {
                c.fill = i == 2 ? kCreditGreen : kDebitYellow;
            }
            switch (line.kind) {
            case Kind::Header:
                if (!money) {
                    c.fill = kHeaderGrey;
                }
                c.content = text(texts[i], 8.5, Align::Center);
                break;
            case Kind::Totals:
                c.content = money ? text(texts[i], 8.5, Align::Center, true) : text(texts[i], 8, Align::Center);
                break;
            // Covers the balance brought forward and the movements. Only the description is split
            // into paragraphs, as it can hold several lines; it sits at the physical right edge
            // even in a left-to-right statement.
            default:
                if (i == 5) {
                    c.content = lines(texts[i], line.invoiceDescription ? 7.6 : (line.kind == Kind::BroughtForward ? 8.2 : 8),
                                      right());
                } else {
                    c.content = text(texts[i], 8.2, Align::Center);
                }
                break;
            }
            cells << c;
        }
        // Movement rows can be many lines tall, so their cells are aligned to the top, which keeps
        // the date and amounts level with the first line of the description.
        return row(cells, line.kind == Kind::Totals || line.kind == Kind::Header ? PdfRowBlock::VAlign::Center
                                                                                 : PdfRowBlock::VAlign::Top,
                   kBlack);
    }

    PdfBlockPtr closingLine(const QString& amount, Lang lang) const {
        const auto cell = [](PdfBlockPtr content, double flex) {
            PdfRowBlock::Cell c;
            c.content = std::move(content);
            c.flex = flex;
            c.padding = QMarginsF(6, 6, 6, 6);
            return c;
        };
        // The widths are those of the table columns times 100, so the cells line up with the
        // columns above: 133 is # plus date (0.38 + 0.95), 190 is credit plus debit, 95 is balance
        // and 340 is the description. A change to kFlex must be carried over here.
        const PdfBlockPtr inner = row({cell(text(AppTextTable::text(AppTextKey::stmtClosingTotal, lang), 11, Align::Start, true), 133),
                                       cell(text(amount, 15, Align::Center, true, kClosingRed), 190),
                                       cell(PdfRuleBlock::space(1), 95), cell(PdfRuleBlock::space(1), 340)},
                                      PdfRowBlock::VAlign::Center, std::nullopt);
        // The inner row has no grid of its own, and the frame leaves out the top edge because the
        // line follows directly on the last table row.
        return std::make_shared<PdfEdgeFrameBlock>(inner, PdfEdgeFrameBlock::Left | PdfEdgeFrameBlock::Right |
                                                              PdfEdgeFrameBlock::Bottom,
                                                   kBlack, kGrid);
    }

    QList<PdfBlockPtr> pageHeader(const PartnerStatementPdf::Request& r, const QDateTime& now) const {
        // Language and direction are separate settings: english chooses the texts and the morning
        // or afternoon marker of the time, while the rtl flag given to Layout decides the
        // mirroring.
        const Lang lang = r.english ? Lang::English : Lang::Arabic;
        const QLocale locale(r.english ? QStringLiteral("en") : QStringLiteral("ar"));
        const QString date = AppTextTable::format(AppTextKey::stmtHeaderDate, lang,
                                                  {ReportExportHelper::pdfFormatHeaderDate(now)});
        const QString time = AppTextTable::format(AppTextKey::stmtHeaderTime, lang,
                                                  {locale.toString(now, QStringLiteral("hh:mm:ss a"))});
        // This row is built without row(), which would swap the two cells in a right-to-left
        // statement.
        PdfRowBlock::Cell dateCell;
        dateCell.content = text(date, 8.5, left());
        PdfRowBlock::Cell timeCell;
        timeCell.content = text(time, 8.5, right());
        const QString period = AppTextTable::format(
            AppTextKey::stmtPeriodLine, lang,
            {ReportExportHelper::pdfFormatCalendarDate(r.from.startOfDay()),
             ReportExportHelper::pdfFormatCalendarDate(r.to.startOfDay())});
        const bool customer = r.kind == PartnerKind::Customer;
        // Only a blank name is replaced by the dash; any other is printed as given, outer spaces
        // included.
        const QString name = r.partnerName.trimmed().isEmpty() ? QStringLiteral("-") : r.partnerName;
        return {PdfRuleBlock::rule(4, ReportPdfColors::kBlue),
                PdfRuleBlock::space(6),
                // Date at the left and time at the right in both directions.
                std::make_shared<PdfRowBlock>(QList<PdfRowBlock::Cell>{dateCell, timeCell}, PdfRowBlock::VAlign::Center),
                PdfRuleBlock::space(6),
                text(AppTextTable::text(customer ? AppTextKey::stmtCustomerDocumentTitle : AppTextKey::stmtSupplierDocumentTitle,
                                        lang),
                     13, Align::Center, true, ReportPdfColors::kTitleBlue),
                PdfRuleBlock::space(3),
                text(period, 9, Align::Center),
                PdfRuleBlock::space(2),
                text(AppTextTable::format(customer ? AppTextKey::stmtCustomerLine : AppTextKey::stmtSupplierLine, lang, {name}),
                     9.5, Align::Center),
                PdfRuleBlock::space(8)};
    }

private:
    Fonts _fonts;
    bool _rtl;
};
} // namespace

// The time stamp comes in as a parameter, so the clock is not read here.
QByteArray PartnerStatementPdf::render(const PartnerStatementTable& table, const Request& r, const QDateTime& now) {
    const Fonts fonts{ReportExportHelper::pdfExportFontRegular(), ReportExportHelper::pdfExportFontBold()};
    const Layout layout(fonts, r.rtl);
    const Lang lang = r.english ? Lang::English : Lang::Arabic;
    PdfFlowDocument doc(a4());
    const bool customer = r.kind == PartnerKind::Customer;
    const QString title =
        AppTextTable::text(customer ? AppTextKey::stmtCustomerDocumentTitle : AppTextKey::stmtSupplierDocumentTitle, lang);
    // This page gets neither the page header nor the closing balance line; the bar and the message
    // are all it holds.
    if (table.isEmpty()) {
        doc.add(PdfRuleBlock::rule(4, ReportPdfColors::kBlue));
        doc.add(PdfRuleBlock::space(16));
        doc.add(layout.text(r.emptyMessage, 11, Align::Center));
        return doc.render(ReportExportHelper::pdfText(title));
    }
    doc.setPageHeader(layout.pageHeader(r, now));
    // A block too tall for a page makes the rendering below fail instead of being cut. A long
    // invoice description is what can bring this about.
    doc.setRefuseOversizeBlocks(true);
    // The tables follow one another without a gap, each opening with its own header row. Nothing
    // here starts a new page between them.
    for (const QList<PartnerStatementLine>& t : table.tables()) {
        for (const PartnerStatementLine& line : t) {
            doc.add(layout.tableRow(line));
        }
    }
    doc.add(layout.closingLine(table.closingText(), lang));
    try {
        return doc.render(ReportExportHelper::pdfText(title));
    } catch (const std::exception& e) {
        // The reason is wrapped in a sentence in the statement's language, so callers meet a
        // ServiceException here as they do for a missing partner id.
        throw ServiceException(AppTextTable::format(AppTextKey::stmtLayoutFailed, lang, {QString::fromUtf8(e.what())}));
    }
}

QByteArray PartnerStatementPdf::build(PartnerService& service, const Request& r) {
    if (r.partnerId.trimmed().isEmpty()) {
        throw ServiceException(AppTextTable::text(AppTextKey::stmtMissingPartnerId,
                                                  r.english ? Lang::English : Lang::Arabic));
    }
    PartnerStatementTable::Input in;
    in.kind = r.kind;
    in.english = r.english;
    // This must be callable whenever there is something to show: calling an empty std::function
    // throws std::bad_function_call at the first amount.
    in.money = r.money;
    in.from = r.from;
    in.to = r.to;
    in.opening = service.statements().partnerLedgerSumBeforePeriodStart(r.kind, r.partnerId, r.from);
    in.movementsNewestFirst =
        service.statements().settlementMovementBetween(r.kind, r.partnerId, r.from, r.to);
    // The movements must be read first, because the invoices to load are the ones they refer to.
    const QStringList ids = PartnerStatementTable::invoiceIdsOf(r.kind, in.movementsNewestFirst);
    in.invoiceHeaders = service.statements().invoiceHeadersForStatement(r.kind, ids);
    in.invoiceItems = service.statements().invoiceItemsForStatement(r.kind, ids);
    return render(PartnerStatementTable::build(in), r, LocalTimestamp::currentDateTime());
}

QString PartnerStatementPdf::fileName(const QString& prefix, const QString& stem, const QString& fallback) {
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_-]+"));
    QString s = stem.trimmed();
    if (s.isEmpty()) {
        s = fallback;
    }
    // Each run becomes one underscore, so the stem "North & South" gives "North_South". The
    // fallback goes through the same replacement, while the prefix is used as it is.
    s.replace(other, QStringLiteral("_"));
    return prefix + s + QStringLiteral(".pdf");
}
