#include "catalog/ui/qt_product_image_picker.h"

#include "l10n/app_localizations.h"

#include <QFileDialog>

std::optional<QString> QtProductImagePicker::pickImage(QWidget* parent) {
    const QString path =
        QFileDialog::getOpenFileName(parent, QString(), QString(), AppLocalizations::imageFileFilter());
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

QtProductImagePicker& QtProductImagePicker::instance() {
    static QtProductImagePicker picker;
    return picker;
}
