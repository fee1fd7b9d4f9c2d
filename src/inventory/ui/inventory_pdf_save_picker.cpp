/*
 * Opens a save dialog filtered to PDF files and passes the result to a callback as an optional
 * path.
 */
#include "inventory/ui/inventory_pdf_save_picker.h"

#include "ui_kit/window_modal.h"

#include <QFileDialog>

namespace InventoryPdfSavePicker {

void choose(QWidget* parent, const QString& title, const QString& fileName,
            std::function<void(const std::optional<QString>& path)> chosen) {
    auto* picker = new QFileDialog(parent, title, fileName, QStringLiteral("PDF (*.pdf)"));
    picker->setObjectName(QStringLiteral("inventoryPdfSavePicker"));
    picker->setAcceptMode(QFileDialog::AcceptSave);
    picker->setFileMode(QFileDialog::AnyFile);
    WindowModal::open(picker, [picker, chosen = std::move(chosen)](int result) {
        const QStringList files = picker->selectedFiles();
        if (!chosen) {
            return;
        }
        // Cancelling, an empty list and an empty first entry all arrive as no value, so `chosen`
        // never receives an empty path.
        if (result != QDialog::Accepted || files.isEmpty() || files.front().isEmpty()) {
            chosen(std::nullopt);
            return;
        }
        chosen(files.front());
    });
}

} // namespace InventoryPdfSavePicker
