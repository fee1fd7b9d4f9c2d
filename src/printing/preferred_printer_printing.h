#pragma once

#include "printing/pdf_print_service.h"

#include <QString>
#include <functional>
#include <optional>

class StoreUiPreferences;

// The one way invoices are printed: straight to the store's preferred
// printer when it is there, else through the system print dialog. The
// preference is read from the settings file at each print.
class PreferredPrinterPrinting {
public:
    static inline const QString kJobName = QStringLiteral("invoice");

    // The printer to print to directly: the first available printer whose
    // address is the stored one, else (with a stored address) the first
    // available one with the stored name; none when the address is blank or
    // printers cannot be listed.
    static std::optional<PdfPrintService::Printer> choosePrinter(PdfPrintService& service, const QString& storedUrl,
                                                                 const QString& storedName);
    // printPdfWithStoredPrinterPreference: returns at once; `done` gets the
    // result of the direct print, or of the dialog once it has closed.
    static void print(PdfPrintService& service, const StoreUiPreferences& prefs, bool dynamicLayout,
                      const PdfPageSpec& format, const PdfPrintService::BytesForFormat& bytes,
                      std::function<void(bool printed)> done = {});
};
