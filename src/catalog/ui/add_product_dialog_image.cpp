// The product's photo in the editor: the compact form's image box with its
// choose and remove buttons, the desktop form's image panel (which also
// carries the service and frozen switches), and choosing, removing and
// showing the picture.
#include "catalog/ui/add_product_dialog.h"

#include "catalog/product_image_storage.h"
#include "catalog/ui/product_editor_icons.h"
#include "catalog/ui/product_editor_widgets.h"
#include "catalog/ui/product_image_preview.h"
#include "catalog/ui/qt_product_image_picker.h"
#include "foundation/service_exception.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;
using W = ProductEditorWidgets;

// Builds the picture area for either form and runs the path from choosing a file to showing it.
// Both builders set _imagePreview and _imageRemoveButton, which the rest of the code shares
// without caring which form is up. A picked file goes through _pickImage and _takeImage into
// _imagePath, and removal clears that path; both then call _refreshImage to bring the widgets in
// line. _imagePath belongs to the dialog, so the choice survives when the widgets are rebuilt.
QWidget* AddProductDialog::_buildCompactImageBox() {
    auto* box = new QFrame();
    box->setObjectName(QStringLiteral("imageBox"));
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(12, 8, 8, 8);
    v->setSpacing(8);
    auto* row = new QHBoxLayout();
    row->setSpacing(4);
    auto* icon = new QLabel(box);
    icon->setPixmap(
        ProductEditorIcons::pixmap(QStringLiteral("photo"), ModuleScreenChrome::seed(), 20, devicePixelRatioF()));
    row->addWidget(icon);
    auto* title = new QLabel(L::productEditorImageTitleCompact(), box);
    title->setProperty("role", QStringLiteral("fieldCaption"));
    title->setObjectName(QStringLiteral("imageTitle"));
    row->addWidget(title);
    row->addStretch(1);
    auto* choose = W::iconButton(QStringLiteral("imageChooseButton"), QStringLiteral("add_photo"),
                                 L::productEditorImageChooseCompact(), box);
    connect(choose, &QToolButton::clicked, this, [this] { _pickImage(); });
    row->addWidget(choose);
    _imageRemoveButton = W::iconButton(QStringLiteral("imageRemoveButton"), QStringLiteral("delete"),
                                       L::productEditorImageRemoveCompact(), box,
                                       AppTheme::instance().colors().errorText);
    connect(_imageRemoveButton, &QToolButton::clicked, this, [this] { _removeImage(); });
    row->addWidget(_imageRemoveButton);
    v->addLayout(row);
    _imagePreview = new ProductImagePreview(ProductImagePreview::Mode::compact, box);
    v->addWidget(_imagePreview);
    return box;
}

// Unlike the compact box, this panel also takes in the two switches. Adding them to its layout
// makes the panel their parent, so they have to be moved out again before the panel is deleted.
QWidget* AddProductDialog::_buildDesktopImagePanel() {
    auto* panel = new QFrame();
    panel->setObjectName(QStringLiteral("imagePanel"));
    panel->setFixedWidth(200);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(12, 12, 12, 12);
    v->setSpacing(10);
    auto* title = new QLabel(L::productEditorImageTitle(), panel);
    title->setProperty("role", QStringLiteral("fieldCaption"));
    title->setObjectName(QStringLiteral("imageTitle"));
    v->addWidget(title);
    _imagePreview = new ProductImagePreview(ProductImagePreview::Mode::desktop, panel);
    connect(_imagePreview, &ProductImagePreview::clicked, this, [this] { _pickImage(); });
    connect(_imagePreview, &ProductImagePreview::removeRequested, this, [this] { _removeImage(); });
    v->addWidget(_imagePreview, 1);
    auto* choose = W::textButton(QStringLiteral("imageChooseButton"), L::productEditorImageChoose(), panel);
    choose->setIcon(ProductEditorIcons::icon(QStringLiteral("add_photo"), ModuleScreenChrome::seed(), 18));
    UiStyleTokens::applyOutlinedButtonStyle(choose);
    connect(choose, &QPushButton::clicked, this, [this] { _pickImage(); });
    v->addWidget(choose);
    // The desktop remove button is part of the preview and dies with it. Its click isn't connected
    // here, because removal arrives through the preview's removeRequested signal.
    _imageRemoveButton = _imagePreview->removeButton();
    v->addSpacing(4);
    v->addWidget(_serviceSwitch);
    v->addWidget(_frozenSwitch);
    return panel;
}

void AddProductDialog::_pickImage() {
    // A picker supplied to the dialog wins; otherwise the shared Qt one is used.
    ProductImagePicker& picker = _imagePicker ? *_imagePicker : QtProductImagePicker::instance();
    // The answer comes through a callback, so the dialog may be closed or destroyed by then. The
    // QPointer covers destruction and _closed covers the time before it; in both cases the pick is
    // dropped.
    picker.pickImage(this, [self = QPointer<AddProductDialog>(this)](const QString& picked) {
        if (self && !self->_closed) {
            self->_takeImage(picked);
        }
    });
}

void AddProductDialog::_takeImage(const QString& picked) {
    try {
        // _imagePath is changed only after the import has returned a stored path. An empty result
        // leaves the present picture without a message, and an exception leaves it too but shows
        // an error.
        if (const auto stored = ProductImageStorage::importFromPicker(picked)) {
            _imagePath = *stored;
            _refreshImage();
        }
    } catch (const ServiceException& e) {
        SnackBar::show(this, UserErrorText::of(e), SnackBar::Kind::Error);
    } catch (const std::exception& e) {
        SnackBar::show(this, UserErrorText::of(e), SnackBar::Kind::Error);
    }
}

void AddProductDialog::_removeImage() {
    // The stored file stays where it is.
    _imagePath.clear();
    _refreshImage();
}

// Both pointers can be null while no arrangement is up, hence the checks.
void AddProductDialog::_refreshImage() {
    if (_imagePreview) {
        _imagePreview->setImagePath(_imagePath);
        // The compact form saves height by hiding the preview when there is no picture, while the
        // desktop panel keeps it visible because it is also the place to click. A path of blanks
        // counts as no picture here and for the remove button.
        if (_compact) {
            _imagePreview->setVisible(!_imagePath.trimmed().isEmpty());
        }
    }
    if (_imageRemoveButton) {
        _imageRemoveButton->setEnabled(!_imagePath.trimmed().isEmpty());
    }
}

