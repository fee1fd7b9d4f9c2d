/*
 * Sends a print job straight to the printer saved in the preferences when the service lists it as
 * available, and otherwise hands the job to the print dialog.
 */
#include "printing/preferred_printer_printing.h"

#include "settings/store_ui_preferences.h"

std::optional<PdfPrintService::Printer> PreferredPrinterPrinting::choosePrinter(PdfPrintService& service,
                                                                               const QString& storedUrl,
                                                                               const QString& storedName) {
    const QString url = storedUrl.trimmed();
    // The name is a fallback for a stored URL: with a blank URL it is not looked up, even if one
    // is stored.
    if (url.isEmpty() || !service.canListPrinters()) {
        return std::nullopt;
    }
    const QList<PdfPrintService::Printer> printers = service.listPrinters();
    for (const auto& p : printers) {
        if (p.available && p.url == url) {
            return p;
        }
    }
    // A second pass, so a URL match anywhere in the list wins over an earlier printer that merely
    // shares the name.
    const QString name = storedName.trimmed();
    if (!name.isEmpty()) {
        for (const auto& p : printers) {
            if (p.available && p.name == name) {
                return p;
            }
        }
    }
    return std::nullopt;
}

void PreferredPrinterPrinting::print(PdfPrintService& service, const StoreUiPreferences& prefs, bool dynamicLayout,
                                     const PdfPageSpec& format, const PdfPrintService::BytesForFormat& bytes,
                                     std::function<void(bool printed)> done) {
    if (const auto printer = choosePrinter(service, prefs.preferredPrinterUrl(), prefs.preferredPrinterName())) {
        // A false result goes to `done` before this method returns; it does not fall through to
        // the dialog.
        const bool printed = service.directPrint(*printer, kJobName, format, dynamicLayout, bytes);
        if (done) {
            done(printed);
        }
        return;
    }
    service.printWithDialogThen(kJobName, format, dynamicLayout, bytes, std::move(done));
}
