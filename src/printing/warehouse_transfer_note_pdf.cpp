/*
 * Turns a warehouse transfer into the arguments of the shared cash movement report layout, which
 * makes the PDF. The build step numbers and formats the lines, sums the quantities, and puts the
 * two warehouses in one box and the date, number and notes in the other. The small text helpers
 * decide what is printed for missing or unusual values. Nothing is read from storage here.
 */
#include "printing/warehouse_transfer_note_pdf.h"

#include "l10n/app_text_table.h"
#include "l10n/built_in_name_text.h"
#include "printing/report_export_helper.h"

#include <cmath>

namespace {
using Lang = AppLocaleState::Language;

// Only an absent value becomes a dash; a present but empty text prints as empty.
QString orDash(const std::optional<QString>& value) { return value ? *value : QStringLiteral("-"); }

// The main warehouse is stored under its built-in Arabic name; an English
// note shows its English name.
QString transferWarehouseName(const std::optional<QString>& name, AppLocaleState::Language language) {
    return name ? BuiltInNameText::display(*name, language) : QStringLiteral("-");
}
} // namespace

// No id gives an empty number, not a dash.
QString WarehouseTransferNotePdf::transferNumber(const std::optional<QString>& id) {
    const QString t = id.value_or(QString());
    return t.size() > 8 ? t.left(8) : t;
}

QString WarehouseTransferNotePdf::dateText(const QString& stored) {
    // Tried with milliseconds first, then as plain ISO; only when both fail is the stored text
    // itself printed.
    QDateTime when = QDateTime::fromString(stored, Qt::ISODateWithMs);
    if (!when.isValid()) {
        when = QDateTime::fromString(stored, Qt::ISODate);
    }
    if (!when.isValid()) {
        return ReportExportHelper::pdfText(stored);
    }
    return ReportExportHelper::pdfFormatHeaderDate(when) + QLatin1Char(' ') + ReportExportHelper::pdfFormatHeaderTime(when);
}

QString WarehouseTransferNotePdf::quantityText(double quantity) {
    // Infinity equals its own floor, so without the finite check it would pass as a whole number.
    // 3.0 prints as "3" and 2.5 as "2.50".
    if (std::isfinite(quantity) && quantity == std::floor(quantity)) {
        return QString::number(quantity, 'f', 0);
    }
    return AppTextTable::fixedDecimals(quantity, 2);
}

QString WarehouseTransferNotePdf::fileName(const std::optional<QString>& id, const QDateTime& now) {
    // Without an id the base name becomes "warehouse_transfer_transfer".
    return ReportExportHelper::pdfSuggestedFileName(QStringLiteral("warehouse_transfer_") + id.value_or(QStringLiteral("transfer")),
                                                    QStringLiteral("transfer"), now);
}

QByteArray WarehouseTransferNotePdf::build(bool english, const WarehouseTransferNoteInput& transfer,
                                           const QString& storeName) {
    const Lang lang = english ? Lang::English : Lang::Arabic;
    const auto t = [lang](AppTextKey key) { return AppTextTable::text(key, lang); };
    const auto f = [lang](AppTextKey key, std::initializer_list<QString> values) {
        return AppTextTable::format(key, lang, values);
    };
    QList<QStringList> rows;
    double total = 0;
    int position = 0;
    for (const WarehouseTransferNoteInput::Line& line : transfer.lines) {
        rows << QStringList{QString::number(++position), orDash(line.productName), orDash(line.productBarcode),
                            quantityText(line.quantity)};
        // Sums the raw quantities, not their printed texts: two lines of 0.5 show "0.50" each and
        // total "1".
        total += line.quantity;
    }
    const QString firstBox =
        f(AppTextKey::whNoteFromTo, {transferWarehouseName(transfer.fromWarehouseName, lang),
                                     transferWarehouseName(transfer.toWarehouseName, lang)});
    QString secondBox = f(AppTextKey::whNoteDateNumber, {dateText(transfer.transferDate), transferNumber(transfer.id)});
    const QString notes = transfer.notes.value_or(QString()).trimmed();
    // Notes of only spaces add no line, so the box does not end in an empty notes label.
    if (!notes.isEmpty()) {
        secondBox += QLatin1Char('\n') + f(AppTextKey::whNoteNotesLine, {notes});
    }
    const QList<ReportTotalsLine> totals{
        ReportTotalsLine{false, t(AppTextKey::whNoteLineCount), QString::number(transfer.lines.size())},
        ReportTotalsLine{true, t(AppTextKey::whNoteTotalQuantity), quantityText(total)},
    };
    // The four headings must stay in the order of the cells in each row above: position, item,
    // barcode, quantity. The right-to-left flag is simply the opposite of English.
    return ReportExportHelper::buildCashMovementReportPdfBytes(
        rows, t(AppTextKey::whNoteFooter),
        {QStringLiteral("#"), t(AppTextKey::whNoteColItem), t(AppTextKey::whNoteColBarcode), t(AppTextKey::whNoteColQty)},
        firstBox, secondBox, {}, storeName, !english, totals, t(AppTextKey::whNoteTitle));
}
