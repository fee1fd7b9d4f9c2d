/*
 * Builds file dialogs for saving, opening and choosing a folder, and reports the outcome through
 * callbacks. Each function sets up its dialog completely and only then hands it to openPicker,
 * which opens it and turns the result into one call at most: the chosen path or the cancel.
 */
#include "ui_kit/file_picker.h"

#include "ui_kit/window_modal.h"

#include <QFileDialog>

#include <utility>

namespace {

QFileDialog* openPicker(QFileDialog* dialog, std::function<void(const QString&)> picked,
                        std::function<void()> cancelled = {}) {
    dialog->setObjectName(QStringLiteral("filePicker"));
    WindowModal::open(dialog, [dialog, picked = std::move(picked), cancelled = std::move(cancelled)](int result) {
        // The picker is still alive while its result is delivered.
        const QStringList chosen = dialog->selectedFiles();
        // An accepted dialog without a usable path counts as a cancel, so picked is never called
        // with an empty path.
        if (result != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty()) {
            if (cancelled) {
                cancelled();
            }
            return;
        }
        if (picked) {
            picked(chosen.first());
        }
    });
    return dialog;
}

} // namespace

namespace FilePicker {

QFileDialog* save(QWidget* parent, const QString& title, const QString& suggested, const QString& filter,
                  std::function<void(const QString& path)> picked, std::function<void()> cancelled) {
    auto* dialog = new QFileDialog(parent, title, suggested, filter);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile accepts a name that does not exist yet, which a file about to be written needs.
    dialog->setFileMode(QFileDialog::AnyFile);
    return openPicker(dialog, std::move(picked), std::move(cancelled));
}

QFileDialog* open(QWidget* parent, const QString& title, const QString& folder, const QString& filter,
                  std::function<void(const QString& path)> picked) {
    auto* dialog = new QFileDialog(parent, title, folder, filter);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    // No cancel callback is passed here, so a cancelled picker ends without a call.
    return openPicker(dialog, std::move(picked));
}

QFileDialog* folder(QWidget* parent, const QString& title, const QString& folder,
                    std::function<void(const QString& path)> picked) {
    auto* dialog = new QFileDialog(parent, title, folder);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly, true);
    return openPicker(dialog, std::move(picked));
}

} // namespace FilePicker
