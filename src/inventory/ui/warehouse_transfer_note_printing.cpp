/*
 * Turns a transfer into PDF bytes and hands them to a replaceable output, by default the print
 * dialog or the preview dialog. Both entry points take the same path: check that the context is
 * shown, build the bytes, check again, hand over. An exception from the build or from the output
 * becomes a snack bar on the context and a false result.
 */
#include "inventory/ui/warehouse_transfer_note_printing.h"

#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "printing/ui/qt_pdf_print_service.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "printing/warehouse_transfer_note_pdf.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"

#include <QPointer>
#include <QWidget>

using L = AppLocalizations;

namespace {
// Makes a fresh pair of handlers, used for the first output() and for each reset.
WarehouseTransferNotePrinting::Output defaultOutput() {
    WarehouseTransferNotePrinting::Output out;
    out.print = [](QWidget* context, const QByteArray& pdf) {
        QtPdfPrintService printer(context);
        PdfPageSpec a4;
        a4.widthPt = ReportExportHelper::kA4WidthPt;
        a4.heightPt = ReportExportHelper::kA4HeightPt;
        // The bytes are captured by value, so the callback does not depend on the caller's array.
        // It ignores the page it is given: the note keeps the layout it was built with.
        printer.printWithDialogThen(QString(), a4, true, [pdf](const PdfPageSpec&) { return pdf; }, {});
    };
    out.preview = [](QWidget* context, const QByteArray& pdf, const QString& fileName, const QString& title) {
        ReportPdfPreviewDialog::preview(context, pdf, fileName, title);
    };
    return out;
}

// False once the widget is destroyed (the QPointer is then null) and also while it or a parent is
// hidden.
bool noteHostShown(const QPointer<QWidget>& context) { return context && context->isVisible(); }

// Language and store name are read on each call, so a change shows in the next note.
QByteArray noteBytes(const HeldStoreSettings& settings, const WarehouseTransferNoteInput& transfer) {
    return WarehouseTransferNotePdf::build(L::isEnglish(), transfer, settings.storeDisplayName());
}
} // namespace

WarehouseTransferNotePrinting::Output& WarehouseTransferNotePrinting::output() {
    // Created on first use and returned by reference: a handler assigned through it stays until
    // resetOutput().
    static Output out = defaultOutput();
    return out;
}

void WarehouseTransferNotePrinting::resetOutput() { output() = defaultOutput(); }

bool WarehouseTransferNotePrinting::print(QWidget* context, const HeldStoreSettings& settings,
                                          const WarehouseTransferNoteInput& transfer) {
    QPointer<QWidget> self(context);
    if (!noteHostShown(self)) {
        return false;
    }
    try {
        const QByteArray pdf = noteBytes(settings, transfer);
        // Checked again because the context may have gone while the note was built; the raw
        // pointer is used only after such a check.
        if (!noteHostShown(self)) {
            return false;
        }
        // Nothing is said after the dialog: a cancelled job printed nothing,
        // and a started one is the printer's to report.
        output().print(context, pdf);
        return true;
    } catch (const std::exception& e) {
        // With the context gone or hidden, the failure is told only by the false result.
        if (noteHostShown(self)) {
            SnackBar::show(context, L::whNotePrintFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        }
        return false;
    }
}

bool WarehouseTransferNotePrinting::preview(QWidget* context, const HeldStoreSettings& settings,
                                            const WarehouseTransferNoteInput& transfer) {
    QPointer<QWidget> self(context);
    if (!noteHostShown(self)) {
        return false;
    }
    try {
        const QByteArray pdf = noteBytes(settings, transfer);
        if (!noteHostShown(self)) {
            return false;
        }
        // The file name comes from the transfer's id, which may be unset.
        output().preview(context, pdf, WarehouseTransferNotePdf::fileName(transfer.id), L::whNotePreviewTitle());
        return true;
    } catch (const std::exception& e) {
        if (noteHostShown(self)) {
            SnackBar::show(context, L::whNotePreviewFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        }
        return false;
    }
}
