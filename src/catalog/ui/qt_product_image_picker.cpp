/*
 * Opens a file dialog for one existing file, filtered by the localized image filter, and passes
 * the chosen path to the caller's callback.
 */
#include "catalog/ui/qt_product_image_picker.h"

#include "l10n/app_localizations.h"
#include "ui_kit/window_modal.h"

#include <QFileDialog>

void QtProductImagePicker::pickImage(QWidget* parent, std::function<void(const QString& path)> picked) {
    auto* dialog = new QFileDialog(parent, QString(), QString(), AppLocalizations::imageFileFilter());
    dialog->setObjectName(QStringLiteral("productImagePicker"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    WindowModal::ask(dialog, [dialog, picked = std::move(picked)] {
        const QStringList files = dialog->selectedFiles();
        // An empty selection, an empty path or an empty callback ends here; calling an empty
        // std::function would throw.
        if (!files.isEmpty() && !files.front().isEmpty() && picked) {
            picked(files.front());
        }
    });
}

QtProductImagePicker& QtProductImagePicker::instance() {
    static QtProductImagePicker picker;
    return picker;
}
