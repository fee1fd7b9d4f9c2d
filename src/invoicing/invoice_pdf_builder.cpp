/*
 * Turns one sale, purchase or price quote into PDF bytes by stacking blocks from top to bottom in
 * a PdfFlowDocument and rendering it at the end. The build first settles what the later steps
 * depend on: quote or not, roll or A4, text direction, fonts and decimals. It then adds the store
 * header, title, number and date, partner and payment lines, item lines and totals. The block
 * helpers share the layout choices through one Ctx. The order of the add calls is the order on the
 * page, and keepWithNext applies to the block added just before it, so moving either changes what
 * stays together.
 */
#include "invoicing/invoice_pdf_builder.h"

#include "foundation/invoice_applied_taxes_codec.h"
#include "foundation/payment_kind.h"
#include "invoicing/invoice_pdf_totals.h"
#include "invoicing/invoice_print_line_units.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "l10n/built_in_name_text.h"
#include "l10n/ui_date_time_format.h"
#include "printing/invoice_display_number.h"
#include "printing/invoice_pdf_paper.h"
#include "printing/money_amount_words.h"
#include "printing/pdf_column_block.h"
#include "printing/pdf_flow_document.h"
#include "printing/pdf_image_block.h"
#include "printing/pdf_label_value_block.h"
#include "printing/pdf_row_block.h"
#include "printing/pdf_rule_block.h"
#include "printing/pdf_text_block.h"
#include "printing/report_export_helper.h"

#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {
using H = ReportExportHelper;
using L = AppLocalizations;
using HL = AppLocalizationsHome;

// Accent colours the two rules, navy the store name and the title, and the box colour fills the
// number and date boxes. Ink is for main text, soft for secondary lines, and grey for store
// contacts, the tax line and the stamp caption.
const QColor kAccent(0x25, 0x63, 0xEB);
const QColor kNavy(0x1E, 0x3A, 0x8A);
const QColor kBox(0xF5, 0xF5, 0xF5);
const QColor kInk(0x21, 0x21, 0x21);
const QColor kSoft(0x42, 0x42, 0x42);
const QColor kGrey(0x61, 0x61, 0x61);
// Table rows that go to the next page with the totals when the totals do not
// fit under the table.
constexpr int kLinesKeptWithTotals = 2;

// The layout choices of one document, filled at the start of build and then only read by the
// helpers.
struct Ctx {
    bool rtl = true;
    bool roll = false;
    PdfFontPair fonts;
    Qt::LayoutDirection dir() const { return rtl ? Qt::RightToLeft : Qt::LeftToRight; }
    // The text goes through H::pdfText here, so callers pass it as it is. Bold both picks the font
    // of the pair and is set in the style; the two have to agree.
    PdfBlockPtr text(const QString& t, double size, bool bold, const QColor& color,
                     PdfTextBlock::Align align = PdfTextBlock::Align::Start, bool italic = false) const {
        PdfTextStyle s = H::style(bold ? fonts.bold : fonts.regular, size, bold, color);
        s.italic = italic;
        return std::make_shared<PdfTextBlock>(H::pdfText(t), s, dir(), align);
    }
};

// Gives a null image for a blank path, a missing file, a folder, an empty file or content that
// QImage cannot decode. Callers therefore test only isNull and leave the picture out; a bad logo
// never stops the document.
QImage loadImage(const QString& path) {
    const QString p = path.trimmed();
    if (p.isEmpty() || !QFileInfo(p).isFile() || QFileInfo(p).size() == 0) {
        return {};
    }
    return QImage(p);
}

// The top of the document: accent rule, store name with its contact lines, the logo beside them
// when there is one, then the tax identity. Blank fields take no line.
QList<PdfBlockPtr> storeHeader(const Ctx& c, const InvoicePdfStore& store) {
    QList<PdfBlockPtr> out;
    out << PdfRuleBlock::rule(4, kAccent) << PdfRuleBlock::space(8);
    QList<PdfBlockPtr> lines;
    lines << c.text(store.storeName.trimmed(), c.roll ? 13 : 20, true, kNavy);
    // The stored value is tested and not the finished line, because the localized line can hold a
    // label even when the value is blank.
    auto addLine = [&](const QString& value, const QString& line) {
        if (!value.trimmed().isEmpty()) {
            lines << c.text(line, 9.5, false, kGrey);
        }
    };
    addLine(store.storeCountry, HL::pdfStoreCountry(store.storeCountry.trimmed()));
    addLine(store.storeAddress, HL::pdfStoreAddress(store.storeAddress.trimmed()));
    addLine(store.storePhone, HL::pdfStorePhone(store.storePhone.trimmed()));
    addLine(store.storePhoneAlt, HL::pdfStorePhoneAlt(store.storePhoneAlt.trimmed()));
    const QImage logo = loadImage(store.logoPath);
    if (logo.isNull()) {
        out << std::make_shared<PdfColumnBlock>(lines);
    } else {
        // The logo gets a fixed width, 48 on a roll and 76 on A4, and the text cell takes the rest
        // of the row.
        const double w = c.roll ? 48 : 76;
        PdfRowBlock::Cell textCell{std::make_shared<PdfColumnBlock>(lines), 1, std::nullopt, {}, std::nullopt};
        PdfRowBlock::Cell logoCell{std::make_shared<PdfImageBlock>(logo, w, 0, PdfImageBlock::Place::Center), 0, w,
                                   {}, std::nullopt};
        // The row places its cells in the order given, so right to left is made here by swapping
        // them: the logo comes first and the text second.
        out << std::make_shared<PdfRowBlock>(c.rtl ? QList<PdfRowBlock::Cell>{logoCell, textCell}
                                                   : QList<PdfRowBlock::Cell>{textCell, logoCell},
                                             PdfRowBlock::VAlign::Top);
    }
    // Tax identity.
    QList<PdfBlockPtr> identity;
    const QList<std::pair<QString, QString>> ids = {{L::taxNifLbl(), store.taxIdNif},
                                                    {L::taxRcLbl(), store.commercialRc},
                                                    {L::taxAiLbl(), store.articleAi},
                                                    {L::taxNisLbl(), store.statisticalNis}};
    for (const auto& [label, value] : ids) {
        if (!value.trimmed().isEmpty()) {
            identity << c.text(label + QStringLiteral(": ") + value.trimmed(), 9, false, kSoft);
        }
    }
    // The section title is added only when at least one identifier was filled in, so it never
    // stands over an empty list.
    if (!identity.isEmpty()) {
        out << PdfRuleBlock::space(6) << c.text(HL::pdfTaxIdentitySection(), 11, true, kInk);
        out << identity;
    }
    out << PdfRuleBlock::space(10);
    return out;
}

// The padding, fill and corner radius are repeated in greyDateBox. On a roll the two boxes stand
// one under the other, so a change here belongs there too.
PdfBlockPtr greyBox(const Ctx& c, const QString& t) {
    PdfColumnBlock::Box box;
    box.padding = QMarginsF(8, 6, 8, 6);
    box.fill = kBox;
    box.cornerRadius = 6;
    return std::make_shared<PdfColumnBlock>(QList<PdfBlockPtr>{c.text(t, 9.5, false, kInk)}, box);
}
// The date box of a roll: its label, then the date and time as one unit
// that is never broken inside; when both do not fit on one line the unit
// goes whole under the label.
PdfBlockPtr greyDateBox(const Ctx& c, const QString& dateTime) {
    // Asking for the date line with an empty date leaves just its localized label; trimming
    // removes the space that stood before the date.
    const QString label = HL::pdfInvoiceDate(QString()).trimmed();
    const PdfTextStyle style = H::style(c.fonts.regular, 9.5, false, kInk);
    auto labelText = std::make_shared<PdfTextBlock>(H::pdfText(label), style, c.dir());
    auto valueText = std::make_shared<PdfTextBlock>(H::pdfText(dateTime), style, c.dir(), PdfTextBlock::Align::End, false);
    PdfColumnBlock::Box box;
    box.padding = QMarginsF(8, 6, 8, 6);
    box.fill = kBox;
    box.cornerRadius = 6;
    return std::make_shared<PdfColumnBlock>(
        QList<PdfBlockPtr>{std::make_shared<PdfLabelValueBlock>(labelText, valueText, c.rtl, 0.0)}, box);
}
} // namespace

// The locale is fixed to US English so that digits and separators do not follow the system or the
// interface language: 1234.5 gives "1,234.50". NaN and infinity print as "0.00".
QString InvoicePdfBuilder::decimalText(double value) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(std::isfinite(value) ? value : 0.0, 'f', 2);
}

// Decimals are held to 0 to 5, whatever the settings contain: 1234.5 with 3 gives "1,234.500", and
// a setting of 7 prints five decimals.
QString InvoicePdfBuilder::moneyText(double value, int decimals) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(std::isfinite(value) ? value : 0.0, 'f', std::clamp(decimals, 0, 5));
}

// Accepts a QDateTime or text in several forms, tried in turn until one parses. What cannot be
// read is printed as its own trimmed text, or "-" when null or blank, so a bad date still yields a
// document. Any other variant type skips the parsing and takes that same path.
QString InvoicePdfBuilder::dateText(const QVariant& value, bool arabic) {
    QDateTime moment;
    bool withTime = false;
    if (value.typeId() == QMetaType::QDateTime) {
        moment = value.toDateTime();
        withTime = true;
    } else if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed();
        moment = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!moment.isValid()) {
            moment = QDateTime::fromString(t, Qt::ISODate);
        }
        if (!moment.isValid()) {
            moment = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        if (!moment.isValid()) {
            const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
            // The length check keeps text with something after the date from being cut down to its
            // first ten characters; such text is printed whole instead.
            if (d.isValid() && t.size() == 10) {
                moment = d.startOfDay();
            }
        }
        // Whether a time is shown is decided from the text, because a parsed date alone also
        // carries midnight. "2024-03-05" prints only the date, while "2024-03-05 00:00:00" matches
        // the pattern and prints its time.
        static const QRegularExpression spacedTime(QStringLiteral("\\s\\d{1,2}:"));
        withTime = t.contains(QLatin1Char('T')) || spacedTime.match(t).hasMatch();
    }
    if (!moment.isValid()) {
        const QString raw = value.isNull() ? QStringLiteral("-") : value.toString().trimmed();
        return H::pdfText(raw.isEmpty() ? QStringLiteral("-") : raw);
    }
    return H::pdfText(withTime ? UiDateTimeFormat::formatCalendarDateTimeForPdf(moment, arabic)
                               : UiDateTimeFormat::formatCalendarDateForPdf(moment));
}

QByteArray InvoicePdfBuilder::build(const Request& request) {
    const InvoicePrintPayload& payload = request.payload;
    const QVariantMap& invoice = payload.invoice;
    const DocumentSide side = payload.side();
    const InvoiceHeaderRow header = InvoiceHeaderRow::fromMap(invoice, side);
    // Only a sale can be a quote. The flag changes the title, replaces the payment line with the
    // disclaimer, and drops the warehouse line and the previous balance.
    const bool quote = side == DocumentSide::Sale && header.isPriceQuote();
    Ctx c;
    c.rtl = HL::rtlLayout();
    c.roll = InvoicePdfPaper::isRoll(request.paper);
    c.fonts = H::pdfExportFonts();
    // The same flag as the layout direction, so the date text and the amount in words always match
    // the direction of the page.
    const bool arabic = c.rtl;
    const int decimals = request.store.currencyParts;
    // Used for the split amounts and the totals. Cells of the item lines go through decimalText
    // instead: with three store decimals 1234.5 is "1,234.500" in the totals but "1,234.50" in a
    // line.
    auto money = [decimals](double v) { return moneyText(v, decimals); };

    // A quote passes no previous balance even when the request carries one.
    const InvoicePdfTotals totals = InvoicePdfTotals::compute(
        header, payload.paymentSplits, request.store.taxPercent, quote ? std::nullopt : request.previousBalance);

    PdfPageSpec page;
    // A roll sets only the width and narrow margins; its height keeps the PdfPageSpec default. The
    // totals block takes its width from InvoicePdfPaper::contentWidthPt and not from this page, so
    // check that function when changing margins.
    if (c.roll) {
        page.widthPt = InvoicePdfPaper::pageFormat(request.paper).widthPt;
        page.leftPt = page.topPt = page.rightPt = page.bottomPt = 4;
    } else {
        page.widthPt = ReportExportHelper::kA4WidthPt;
        page.heightPt = ReportExportHelper::kA4HeightPt;
        page.leftPt = 36;
        page.topPt = 40;
        page.rightPt = 36;
        page.bottomPt = 40;
    }
    PdfFlowDocument doc(page);
    doc.add(storeHeader(c, request.store));

    // Heading.
    const QString title =
        quote ? HL::pdfInvoicePriceQuote()
              : (side == DocumentSide::Sale ? HL::pdfInvoiceSale() : HL::pdfInvoicePurchase());
    doc.add(c.text(title, c.roll ? 14 : 22, true, kNavy));
    doc.add(PdfRuleBlock::space(4));
    doc.add(PdfRuleBlock::rule(2.5, kAccent));
    doc.add(PdfRuleBlock::space(8));
    // Invisible characters are removed once here, because the number goes into the box and also
    // into the title given to render.
    const QString number = H::stripPdfInvisibleChars(InvoiceDisplayNumber::fromRow(invoice));
    // The 3 pt margin is on the side facing the date box, which makes a gap of 6 pt between them.
    // For right to left the number is the second cell, so its margin is on the left.
    PdfRowBlock::Cell numberCell{greyBox(c, HL::pdfInvoiceNumber(number)), 1, std::nullopt,
                                 c.rtl ? QMarginsF(3, 0, 0, 0) : QMarginsF(0, 0, 3, 0), std::nullopt};
    const QString dateTime = dateText(invoice.value(QStringLiteral("invoiceDate")), arabic);
    if (c.roll) {
        // A roll is too narrow for two boxes side by side: each takes the
        // whole width, the date under the number.
        doc.add(greyBox(c, HL::pdfInvoiceNumber(number)));
        doc.add(PdfRuleBlock::space(4));
        doc.add(greyDateBox(c, dateTime));
    } else {
        PdfRowBlock::Cell dateCell{greyBox(c, HL::pdfInvoiceDate(dateTime)), 1, std::nullopt, c.rtl ? QMarginsF(0, 0, 3, 0) : QMarginsF(3, 0, 0, 0),
                                   std::nullopt};
        doc.add(std::make_shared<PdfRowBlock>(c.rtl ? QList<PdfRowBlock::Cell>{dateCell, numberCell}
                                                    : QList<PdfRowBlock::Cell>{numberCell, dateCell},
                                              PdfRowBlock::VAlign::Top));
    }
    doc.add(PdfRuleBlock::space(8));
    // The walk-in partner and the main warehouse keep their built-in names
    // stored in Arabic; an English invoice shows their English names.
    doc.add(c.text(HL::pdfInvoicePartnerLine(
                       side, BuiltInNameText::display(payload.partnerName.value_or(QString()).trimmed())),
                   10, false, kInk));
    const QString warehouse = BuiltInNameText::display(payload.warehouseName.value_or(QString()).trimmed());
    if (!quote && !warehouse.isEmpty()) {
        doc.add(c.text(HL::pdfInvoiceWarehouseLine(warehouse), 9.5, false, kSoft));
    }
    const QString paymentLine = quote ? HL::pdfPriceQuoteDisclaimer()
                                      : L::txInvoicePaymentMethodField() + QStringLiteral(": ") +
                                            L::invoicePaymentMethodLabel(header.paymentKind);
    doc.add(c.text(paymentLine, 9.5, false, kInk));
    if (totals.showSplits) {
        doc.add(c.text(HL::pdfSplitPaymentDetails(), 9.5, true, kInk));
        for (const auto& split : totals.splits) {
            doc.add(c.text(HL::pdfSplitPaymentLine(L::invoicePaymentMethodLabel(split.paymentKind()),
                                                   money(split.amount())),
                           9.5, false, kSoft));
        }
        // The threshold hides a residue of double arithmetic such as 0.0000001, while 0.01 is
        // still printed. A negative rest prints nothing.
        if (totals.leftAfterSplits > 1e-6) {
            doc.add(c.text(HL::pdfInvoiceRemainingPlain() + QStringLiteral(": ") + money(totals.leftAfterSplits), 9.5,
                           false, kSoft));
        }
    }
    const QString notes = header.notes.trimmed();
    if (!notes.isEmpty()) {
        doc.add(c.text(HL::pdfInvoiceNotesLabel() + QStringLiteral(": ") + notes, 9.5, false, kSoft));
    }
    doc.add(PdfRuleBlock::space(10));

    // Lines.
    auto cellNumber = [](double v) { return decimalText(v); };
    // A roll has no unit column: each line carries only name, quantity, unit price and total, and
    // the thermal builder lays them out.
    if (c.roll) {
        QList<ThermalInvoiceLine> lines;
        for (const InvoicePrintLine& line : payload.items) {
            lines << ThermalInvoiceLine{line.productName.value_or(QStringLiteral("-")),
                                        InvoicePrintLineUnits::quantityText(line, cellNumber),
                                        InvoicePrintLineUnits::unitPriceText(line, cellNumber),
                                        decimalText(line.lineTotal)};
        }
        doc.add(H::buildPdfThermalInvoiceLines(c.fonts.bold, c.fonts.regular, lines, c.rtl));
    } else {
        QList<QStringList> rows;
        for (const InvoicePrintLine& line : payload.items) {
            QString unit = InvoicePrintLineUnits::resolve(line).unitName;
            if (unit.isEmpty()) {
                unit = QStringLiteral("—");
            }
            // The five cells must keep the order of pdfInvoiceTableHeaders: name, unit, unit
            // price, quantity, line total. Direction is left to the table builder, so do not swap
            // them here.
            rows << QStringList{line.productName.value_or(QStringLiteral("-")), unit,
                                InvoicePrintLineUnits::unitPriceText(line, cellNumber),
                                InvoicePrintLineUnits::quantityText(line, cellNumber), decimalText(line.lineTotal)};
        }
        const QStringList headers = HL::pdfInvoiceTableHeaders();
        // Every table of the invoice has the same column widths.
        const QList<QList<PdfBlockPtr>> tables =
            H::buildPdfDataTableParts(c.fonts.bold, rows, c.fonts.regular, headers, c.rtl, kRowsPerTable);
        for (qsizetype part = 0; part < tables.size(); ++part) {
            const QList<PdfBlockPtr>& table = tables[part];
            if (part > 0) {
                doc.add(PdfRuleBlock::space(8));
            }
            const bool lastChunk = part == tables.size() - 1;
            for (int i = 0; i < table.size(); ++i) {
                doc.add(table[i]);
                // The totals never stand alone on a page: the last lines
                // (with the column titles when the table is that short)
                // move with them to the next page when they do not fit.
                if (lastChunk && i >= table.size() - kLinesKeptWithTotals) {
                    doc.keepWithNext();
                }
            }
        }
    }
    doc.add(PdfRuleBlock::space(10));
    // Without this the gap would break the chain between the last table rows and the totals.
    doc.keepWithNext();

    // Totals, kept on one page with what follows them.
    doc.add(H::buildPdfReceiptStyleTotals(c.fonts.bold, c.fonts.regular, totals.rows(side, money), c.rtl,
                                          InvoicePdfPaper::contentWidthPt(request.paper)));
    // The tax line appears only for a real rate. With stored taxes it lists each one, as in "A
    // 9.00% + B 10.00%"; when none can be decoded it falls back to the general footnote.
    if (totals.taxPercent > 1e-9) {
        const QList<InvoiceAppliedTax> applied =
            InvoiceAppliedTaxesCodec::decode(header.appliedTaxesJson);
        QString line;
        if (applied.isEmpty()) {
            line = HL::pdfInvoiceTaxFootnote();
        } else {
            QStringList parts;
            for (const InvoiceAppliedTax& tax : applied) {
                parts << tax.name() + QLatin1Char(' ') + QString::number(tax.percent(), 'f', 2) + QLatin1Char('%');
            }
            line = HL::pdfInvoiceAppliedTaxesDetail(parts.join(QStringLiteral(" + ")));
        }
        doc.keepWithNext();
        doc.add(c.text(line, 8.5, false, kGrey));
    }
    // The amount in words and the stamp are left off a roll. The words are made from totals.net
    // and stay chained to the totals through the gap before them.
    if (!c.roll) {
        doc.keepWithNext();
        doc.add(PdfRuleBlock::space(8));
        doc.keepWithNext();
        const QString words = MoneyAmountWords::format(arabic, request.store.baseCurrencyCode, totals.net);
        doc.add(c.text(HL::pdfInvoiceAmountInWordsLabel() + QStringLiteral(": ") + words, 9.5, false, kInk,
                       PdfTextBlock::Align::Start, true));
        const QImage stamp = loadImage(request.store.stampSignaturePath);
        if (!stamp.isNull()) {
            // The chain ends with the amount in words, so the stamp may start on the next page
            // when there is no room left.
            doc.add(PdfRuleBlock::space(12));
            doc.add(std::make_shared<PdfImageBlock>(stamp, 120, 64, PdfImageBlock::Place::Center));
            doc.add(c.text(HL::pdfStampCaption(), 8, false, kGrey, PdfTextBlock::Align::Center));
        }
    }
    return doc.render(title + QLatin1Char(' ') + number);
}
