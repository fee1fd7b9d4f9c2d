#pragma once

#include "printing/pdf_page_spec.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// The system's printing as the program uses it: list the printers, print to
// one of them directly, or ask through the system print dialog. The program
// uses the Qt print support form (printing/ui); tests record the calls.
class PdfPrintService {
public:
    struct Printer {
        QString url;  // the system's address of the printer (its queue name here)
        QString name; // the name shown to people
        bool available = true;
    };
    // The PDF for a page format; called when the job needs the bytes.
    using BytesForFormat = std::function<QByteArray(const PdfPageSpec&)>;

    virtual ~PdfPrintService() = default;
    virtual bool canListPrinters() = 0;
    virtual QList<Printer> listPrinters() = 0;
    // True when the job was handed to the printer. With dynamic layout the
    // pages may be scaled to the printer's page; without, sent as they are.
    virtual bool directPrint(const Printer& printer, const QString& jobName, const PdfPageSpec& format,
                             bool dynamicLayout, const BytesForFormat& bytes) = 0;
    // Asks through the system print dialog over the program's window and
    // returns at once; `done` gets whether the user printed (false when the
    // dialog was cancelled).
    virtual void printWithDialogThen(const QString& jobName, const PdfPageSpec& format, bool dynamicLayout,
                                     const BytesForFormat& bytes, std::function<void(bool printed)> done) = 0;
};
