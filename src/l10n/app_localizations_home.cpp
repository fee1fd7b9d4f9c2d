/*
 * Builds texts that depend on a code, a document side or values from the caller, mostly by
 * choosing an inherited accessor and preparing its argument. The labels of codes all pass through
 * one table helper, so they share its rule for unknown codes.
 */
#include "l10n/app_localizations_home.h"

namespace {

QString lookupOrSelf(QStringView map, const QString& code) {
    const auto text = AppTextTable::lookup(map, code);
    // Only an absent row gives the code back; a row with an empty text gives the empty text.
    return text ? *text : code;
}

} // namespace

QString AppLocalizationsHome::notificationsChequeAlert(const QString& chequeNumber, const QString& kind,
                                                       qint64 daysUntilDue) {
    if (kind == QLatin1String("overdue")) {
        // The day count may come with either sign: -3 and 3 both show 3.
        return notificationsChequeOverdue(chequeNumber, daysUntilDue < 0 ? -daysUntilDue : daysUntilDue);
    }
    if (kind == QLatin1String("due_today")) {
        return notificationsChequeDueToday(chequeNumber);
    }
    // Any unrecognised kind lands here too, and a negative count keeps its sign.
    return notificationsChequeDueIn(chequeNumber, daysUntilDue);
}

QString AppLocalizationsHome::pdfInvoiceWarehouseLine(const QString& warehouseName) {
    return pdfInvoiceWarehouseLineText(warehouseName.trimmed());
}

QString AppLocalizationsHome::pdfSplitPaymentLine(const QString& label, const QString& amount) {
    return label + QStringLiteral(": ") + amount;
}

QString AppLocalizationsHome::pdfTaxLine(const QString& label, const QString& value) {
    return label + QStringLiteral(": ") + value;
}

QString AppLocalizationsHome::pdfInvoicePartnerLine(DocumentSide side, const QString& name) {
    // Trimming comes before the empty test, so a name of spaces alone counts as missing.
    const QString n = name.trimmed();
    if (side == DocumentSide::Sale) {
        return n.isEmpty() ? pdfInvoiceCustomerDefault() : pdfInvoiceCustomerLine(n);
    }
    return n.isEmpty() ? pdfInvoiceSupplierDefault() : pdfInvoiceSupplierLine(n);
}

QStringList AppLocalizationsHome::pdfInvoiceTableHeaders() {
    // The texts are read anew on each call, so the headers follow a language change; their order
    // must match the columns of the table they head.
    return {pdfInvoiceTableHeaderItem(), pdfInvoiceTableHeaderUnit(), pdfInvoiceTableHeaderUnitPrice(),
            pdfInvoiceTableHeaderQty(), pdfInvoiceTableHeaderTotal()};
}

QString AppLocalizationsHome::invoicePaperFormatLabel(const QString& code) {
    return lookupOrSelf(u"invoicePaperFormatLabel", code);
}

QString AppLocalizationsHome::dataGridColumnLabel(const QString& key) { return lookupOrSelf(u"dataGridColumnLabel", key); }

QString AppLocalizationsHome::auditEntityLabel(const QString& entityType) {
    return lookupOrSelf(u"auditEntityLabel", entityType);
}

QString AppLocalizationsHome::auditActionLabel(const QString& action) { return lookupOrSelf(u"auditActionLabel", action); }
