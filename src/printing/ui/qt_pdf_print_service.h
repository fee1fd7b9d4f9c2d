#pragma once

#include "printing/pdf_print_service.h"

class QWidget;

// Printing through Qt's print support: the system's printer queues (the
// queue name is the printer's address), direct jobs and the system print
// dialog. The PDF's pages are rendered at the printer's resolution and drawn
// at their size, or fitted to the printer's page with dynamic layout.
class QtPdfPrintService : public PdfPrintService {
public:
    explicit QtPdfPrintService(QWidget* dialogParent = nullptr);
    bool canListPrinters() override;
    QList<Printer> listPrinters() override;
    bool directPrint(const Printer& printer, const QString& jobName, const PdfPageSpec& format, bool dynamicLayout,
                     const BytesForFormat& bytes) override;
    // The system print dialog over the parent's window, without a loop of
    // its own.
    void printWithDialogThen(const QString& jobName, const PdfPageSpec& format, bool dynamicLayout,
                             const BytesForFormat& bytes, std::function<void(bool printed)> done) override;

private:
    QWidget* _parent;
};
