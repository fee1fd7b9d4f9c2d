/*
 * Builds the customer invoices report as one PDF, starting each invoice on a new page. build()
 * loads the invoices one by one through the input's load function and has a Builder turn each into
 * a list of blocks, which joins the document only once it is complete. An invoice that fails to
 * load or build is replaced by a message page, and the rest still print. Language and direction
 * are fixed once per report: everything that is not English is laid out right to left in Arabic.
 */
#include "partners/customer_invoices_report_pdf.h"

#include "l10n/app_text_table.h"
#include "partners/customer_invoice_report_figures.h"
#include "partners/customer_report_blocks.h"
#include "printing/money_amount_words.h"
#include "printing/pdf_column_block.h"
#include "printing/pdf_flow_document.h"
#include "printing/pdf_row_block.h"
#include "printing/pdf_rule_block.h"
#include "printing/report_export_helper.h"
#include "printing/report_pdf_colors.h"

#include <QDebug>
#include <utility>

namespace {
const QColor kHeaderFill(0xE0, 0xE0, 0xE0);
const QColor kBorder(0, 0, 0);
constexpr double kBorderWidth = 0.55;
using B = CustomerReportBlocks;
using Align = PdfTextBlock::Align;
using F = CustomerInvoiceReportFigures;

// Makes the blocks of one page at a time, with the fonts, language and direction chosen at
// construction. It keeps a reference to the Input, which must outlive it, as it does within
// build(). invoicePage gathers its blocks in _out, so a single Builder cannot build two pages at
// once.
class Builder {
public:
    explicit Builder(const CustomerInvoicesReportPdf::Input& in)
        : _in(in), _fonts(ReportExportHelper::pdfFontsBundledNoto()), _rtl(!in.english),
          _lang(in.english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic) {}

    QString say(AppTextKey key) const { return AppTextTable::text(key, _lang); }
    QString fill(AppTextKey key, const QString& v) const { return AppTextTable::format(key, _lang, {v}); }
    PdfTextStyle regular(double size, double lh = 1.0) const { return B::style(_fonts.regular, size, false, Qt::black, lh); }
    PdfTextStyle bold(double size, double lh = 1.0) const { return B::style(_fonts.bold, size, true, Qt::black, lh); }

    // Returns its block directly and leaves _out alone, so it can be used right after invoicePage
    // has thrown.
    QList<PdfBlockPtr> messagePage(const QString& message, double size) {
        return {B::text(message, regular(size, 1.25), _rtl, Align::Center)};
    }

    // The plain body cell with weight 1; callers change flex afterwards where a column needs more
    // room.
    B::Cell cell(const QString& text, Align align = Align::Center) const {
        return B::Cell{text, regular(10.5, 1.2), 1, align, std::nullopt};
    }

    // The blocks of one invoice; nothing reaches the document when building
    // them fails half way.
    QList<PdfBlockPtr> invoicePage(const InvoicePrintPayload& payload) {
        // An earlier invoice that threw half way leaves its blocks behind; without this they would
        // appear at the top of the next page.
        _out.clear();
        const QVariantMap& inv = payload.invoice;
        // The name on the invoice itself wins, then the name given for the whole report, then a
        // dash. A report name of blanks only counts as missing.
        const QString customer = payload.partnerName && !payload.partnerName->isEmpty() ? *payload.partnerName
                                 : _in.customerName.trimmed().isEmpty()               ? QStringLiteral("-")
                                                                                      : _in.customerName;
        add(ReportExportHelper::buildPdfPrintedAtStamp(_in.english, _fonts.regular, _in.builtAt));
        add(PdfRuleBlock::space(8));
        add(B::raw(F::paymentTitle(inv.value(QStringLiteral("paymentType")).toString(), _in.english),
                        B::style(_fonts.bold, 20, true, Qt::black, 1.15), _rtl, Align::Center));
        add(PdfRuleBlock::space(6));
        add(B::text(ReportExportHelper::pdfPeriodRangeLine(_in.english, _in.from.startOfDay(), _in.to.startOfDay()),
                         regular(11.5), _rtl, Align::Center));
        add(PdfRuleBlock::space(12));

        B::Cell number = cell(fill(AppTextKey::customerInvoicesNumber, F::shortRef(inv.value(QStringLiteral("id")).toString())),
                              Align::Start);
        B::Cell date = cell(fill(AppTextKey::customerInvoicesDate, F::dateLabel(inv.value(QStringLiteral("invoiceDate")))));
        date.flex = 1.2;
        B::Cell who = cell(fill(AppTextKey::customerInvoicesCustomer, customer), Align::End);
        add(B::borderedRow({number, date, who}, _rtl, QMarginsF(6, 7, 6, 7), kBorder, kBorderWidth));

        const QString note = inv.value(QStringLiteral("notes")).toString().trimmed();
        // The note box brings its own space above and below, so an invoice without a note leaves
        // no gap.
        if (!note.isEmpty()) {
            add(PdfRuleBlock::space(10));
            B::Cell box{fill(AppTextKey::customerInvoicesNote, note), regular(10.5, 1.25), 1, Align::Start, std::nullopt};
            add(B::borderedRow({box}, _rtl, QMarginsF(10, 10, 10, 10), kBorder, kBorderWidth));
            add(PdfRuleBlock::space(10));
        }

        // Heading cells differ from body cells in bold type and grey fill; their weights must
        // match those of the line rows below.
        const auto head = [&](const QString& t, double flex) {
            return B::Cell{t, bold(11, 1.2), flex, Align::Center, kHeaderFill};
        };
        const QMarginsF pad(6, 7, 6, 7);
        add(B::borderedRow({head(QStringLiteral("#"), 1), head(say(AppTextKey::customerInvoicesColProduct), 2.2),
                                 head(say(AppTextKey::customerInvoicesColQty), 1),
                                 head(say(AppTextKey::customerInvoicesColPrice), 1),
                                 head(say(AppTextKey::customerInvoicesColDiscount), 1),
                                 head(say(AppTextKey::customerInvoicesColTotal), 1)},
                                _rtl, pad, kBorder, kBorderWidth));
        double quantities = 0;
        int n = 0;
        for (const InvoicePrintLine& line : payload.items) {
            ++n;
            // Adds up the quantities of all lines as plain numbers; the sum is printed beside the
            // amount in words.
            quantities += line.quantity;
            const double gross = line.quantity * line.unitPrice;
            // The discount is derived from the line total and not read from a field: 3 pieces at
            // 10 with a total of 27 show 3. A line total equal to or above the gross shows 0,
            // never a negative discount.
            const double discount = line.lineTotal < gross ? gross - line.lineTotal : 0.0;
            B::Cell product = cell(line.productName && !line.productName->isEmpty() ? *line.productName
                                                                                    : QStringLiteral("-"),
                                   Align::Start);
            // Must stay equal to the 2.2 of the product heading, or the columns of the two rows
            // would not line up.
            product.flex = 2.2;
            // One row per line: a long invoice breaks between its lines.
            add(B::borderedRow({cell(QString::number(n)), product, cell(F::quantityText(line.quantity)),
                                     cell(_in.money(line.unitPrice)), cell(_in.money(discount)),
                                     cell(_in.money(line.lineTotal))},
                                    _rtl, pad, kBorder, kBorderWidth));
        }
        // The closing figures come from the invoice header and not from summing the rows above.
        const F::Totals totals = F::totals(inv);
        add(PdfRuleBlock::space(2));
        // Words at the left, the quantity total at the right, in both languages.
        PdfRowBlock::Cell words;
        // The words spell out the net amount, the same figure the last total line shows in red.
        words.content = B::text(MoneyAmountWords::format(_rtl, _in.currencyCode, totals.net), bold(10.5), _rtl,
                                Align::Center);
        words.flex = 4;
        words.padding = QMarginsF(8, 8, 8, 8);
        PdfRowBlock::Cell qty;
        qty.content = B::text(F::quantityText(quantities), bold(11), _rtl, Align::Center);
        qty.flex = 1;
        qty.padding = QMarginsF(8, 8, 8, 8);
        add(std::make_shared<PdfRowBlock>(QList<PdfRowBlock::Cell>{words, qty}, PdfRowBlock::VAlign::Center,
                                               kBorder, kBorderWidth));
        add(PdfRuleBlock::space(10));

        QList<PdfBlockPtr> lines;
        // Adds one label and amount pair to lines. The cells are put in reverse order for Arabic
        // here, so that the label stands to the right of its amount.
        const auto totalLine = [&](const QString& label, double value, bool emphasised) {
            PdfRowBlock::Cell l;
            l.content = B::text(label, regular(10.5), _rtl, Align::End);
            l.flex = 1.6;
            PdfRowBlock::Cell gap;
            gap.content = PdfRuleBlock::space(1);
            // With no weight and a fixed width of 12, the gap stays the same whatever the label
            // and amount take.
            gap.flex = 0;
            gap.fixedWidth = 12;
            PdfRowBlock::Cell v;
            v.content = B::text(_in.money(value),
                                emphasised ? B::style(_fonts.bold, 12.5, true, ReportPdfColors::kRed) : regular(10.5),
                                _rtl, Align::End);
            v.flex = 1;
            // Space goes before every line but the first, so leaving out the discount or tax line
            // leaves no double gap.
            if (!lines.isEmpty()) {
                lines << PdfRuleBlock::space(4);
            }
            lines << std::make_shared<PdfRowBlock>(_rtl ? QList<PdfRowBlock::Cell>{v, gap, l}
                                                        : QList<PdfRowBlock::Cell>{l, gap, v},
                                                   PdfRowBlock::VAlign::Center);
        };
        totalLine(say(AppTextKey::customerInvoicesLinesTotal), totals.subtotal, false);
        // Zero and tiny remainders of floating-point arithmetic print no line; the same holds for
        // a negative value. The tax line follows the same rule, while subtotal and net are always
        // shown.
        if (totals.discount > 1e-9) {
            totalLine(say(AppTextKey::customerInvoicesDiscount), totals.discount, false);
        }
        if (totals.tax > 1e-9) {
            // The rate goes into the label with two decimals, 15 as "15.00".
            totalLine(fill(AppTextKey::customerInvoicesTax, QString::number(totals.taxPercent, 'f', 2)), totals.tax,
                      false);
        }
        totalLine(say(AppTextKey::customerInvoicesNet), totals.net, true);
        PdfColumnBlock::Box box;
        // The totals sit in a box of fixed width on the right in both languages; only the order
        // inside each line changes.
        box.width = 300;
        box.place = PdfColumnBlock::Place::Right;
        add(std::make_shared<PdfColumnBlock>(lines, box));
        // Hands the finished list over and leaves _out empty for the next invoice.
        return std::exchange(_out, {});
    }

private:
    void add(PdfBlockPtr block) { _out << std::move(block); }

    const CustomerInvoicesReportPdf::Input& _in;
    QList<PdfBlockPtr> _out;
    PdfFontPair _fonts;
    bool _rtl;
    AppLocaleState::Language _lang;
};
} // namespace

QByteArray CustomerInvoicesReportPdf::build(const Input& in) {
    PdfFlowDocument doc(B::a4(40, 36));
    Builder b(in);
    // Without invoices the loop below does nothing, so this message is the report's only content.
    if (in.invoiceIds.isEmpty()) {
        doc.add(b.messagePage(b.say(AppTextKey::customerInvoicesEmpty), 12.5));
    }
    bool first = true;
    for (const QString& id : in.invoiceIds) {
        // The break comes before each page except the first, so the document does not end on an
        // empty page.
        if (!first) {
            doc.addPageBreak();
        }
        first = false;
        QList<PdfBlockPtr> page;
        // The guard covers both loading and building. It catches what derives from std::exception;
        // anything else thrown ends the whole report.
        try {
            page = b.invoicePage(in.load(id));
        } catch (const std::exception& e) {
            qWarning().noquote() << "invoices report: invoice" << id << "not printed:" << e.what();
            // page was not assigned when invoicePage threw, so the message takes the place of the
            // whole invoice, and the id tells the user which one is missing.
            page = b.messagePage(b.fill(AppTextKey::customerInvoicesLoadFailed, id), 11.5);
        }
        doc.add(page);
    }
    // The report's name is passed to render as text; the pages do not repeat it.
    return doc.render(ReportExportHelper::pdfText(b.say(AppTextKey::customersChipInvoicesReport)));
}
