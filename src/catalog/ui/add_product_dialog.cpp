/*
 * Runs the product editor from its construction to its single submit. The constructor builds the
 * fields, applies the existing product or queues a proposed barcode, queues the catalogue loads
 * and arranges the controls last. submit validates, gathers field texts and dialog state into one
 * set of values, and keeps the built result before it announces it and closes. _closed stops
 * queued work from touching a finished dialog, and _submitted stops a second submit.
 */
#include "catalog/ui/add_product_dialog.h"

#include <utility>

#include "catalog/catalog_service.h"
#include "catalog/product_editor_field_values.h"
#include "catalog/product_editor_rules.h"
#include "catalog/ui/product_editor_widgets.h"
#include "domain/accounting_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/select_all_numeric_text_field.h"
#include "ui_kit/window_modal.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <utility>

// The fields are built in add_product_dialog_fields.cpp, arranged in
// add_product_dialog_layout.cpp (the image box and panel in
// add_product_dialog_image.cpp), filled from the catalogue in
// add_product_dialog_loads.cpp and kept in line with the units in
// add_product_dialog_units.cpp.

using L = AppLocalizations;
using R = ProductEditorRules;

// The service is kept by reference, so it must outlive the dialog.
AddProductDialog::AddProductDialog(AccountingService& service, AddProductDialogVariant variant,
                                   const std::optional<ProductRow>& existingProduct,
                                   const std::optional<QString>& initialWarehouseId, QWidget* parent,
                                   ProductImagePicker* imagePicker)
    : QDialog(parent), _service(service), _variant(variant), _existingProduct(existingProduct),
      _initialWarehouseId(initialWarehouseId), _imagePicker(imagePicker) {
    setObjectName(QStringLiteral("addProductDialog"));
    setModal(true);
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setWindowTitle(existingProduct ? L::invEditProductFullTitle() : L::productEditorAddTitle());

    // A scanner works in the editor whatever the store's scanner setting.
    _scannerWasEnabled = HardwareBarcodeScanner::instance().enabled();
    // The scanner object is shared, so its earlier setting has to be read before this call; the
    // destructor puts it back.
    HardwareBarcodeScanner::instance().setEnabled(true);

    // Has to come before the existing product is applied and before _sale is connected below, as
    // the field pointers start out null.
    _buildFields();
    // QDialog emits finished on accept and reject alike, so the flag covers a cancel as well.
    connect(this, &QDialog::finished, this, [this] { _closed = true; });

    if (!_existingProduct) {
        // The unit field and the tree start empty; the barcode field takes
        // the focus once the dialog shows.
        _unitText.clear();
        _unitTree.clear();
        // Runs once control is back in the event loop, so opening does not wait for the service.
        // With the dialog as context, the call is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, this, [this] {
            if (!_closed) {
                generateBarcode();
            }
        });
        QTimer::singleShot(0, this, [this] {
            if (!_closed) {
                _barcode->setFocus();
            }
        });
    } else {
        _editing = true;
        _applyExistingProduct(*_existingProduct);
    }
    QTimer::singleShot(0, this, [this] { _startLoads(); });

    _previewTimer.setSingleShot(true);
    _previewTimer.setInterval(250);
    connect(&_previewTimer, &QTimer::timeout, this, [this] {
        if (!_closed) {
            _refresh();
        }
    });
    connect(_sale, &QLineEdit::textChanged, this, [this] { _onNumericPreviewChanged(); });

    // The filter sits on the parent's top-level window, not on the parent itself, and the
    // destructor removes it from there.
    if (parentWidget()) {
        parentWidget()->window()->installEventFilter(this);
    }
    _arrange();
}

AddProductDialog::~AddProductDialog() {
    _closed = true;
    _previewTimer.stop();
    if (parentWidget()) {
        parentWidget()->window()->removeEventFilter(this);
    }
    if (_scannerWasEnabled) {
        HardwareBarcodeScanner::instance().setEnabled(*_scannerWasEnabled);
    }
}

void AddProductDialog::generateBarcode() {
    // A failure is not reported: the field simply stays as it is.
    const QString code = _service.catalog().generateNextProductBarcode();
    // Checked after the code was fetched, so whatever the field holds by then wins; spaces alone
    // count as empty.
    if (_closed || !_barcode->text().trimmed().isEmpty()) {
        return;
    }
    _barcode->setText(code);
}

double AddProductDialog::stockSalePrice() const { return R::readNumberOrZero(_sale->text()); }

// Starting a running timer begins its 250 ms again: changes at 0, 100 and 200 ms give one refresh,
// at about 450 ms.
void AddProductDialog::_onNumericPreviewChanged() { _previewTimer.start(); }

void AddProductDialog::_setNumericField(QLineEdit* field, double value) {
    const QString text = formatPlainUnitPrice(value);
    // setText would move the cursor and drop the selection and undo history, so a field that
    // already shows the value is left alone.
    if (field->text() == text) {
        return;
    }
    field->setText(text);
    field->setCursorPosition(int(text.size()));
}

void AddProductDialog::keyPressEvent(QKeyEvent* event) {
    // Enter in the barcode field (a scanner's last key among them) moves on
    // to the name; Enter anywhere else saves the product.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        // Reads and clears the flag in one step, so it swallows a single Enter and the next one
        // submits.
        if (std::exchange(_barcodeEnterTaken, false)) {
            return;
        }
        submit();
        return;
    }
    // Other keys keep QDialog's handling, such as Escape to cancel.
    QDialog::keyPressEvent(event);
}

// --- Submit ---------------------------------------------------------------

bool AddProductDialog::warehousePickerShown() const {
    return R::showsWarehousePicker(_editing, _isService, _warehouses.size());
}

// Every check runs even after one has failed, so each label shows its own message or loses an old
// one in the same pass.
bool AddProductDialog::_validate() {
    bool ok = true;
    const auto check = [&ok](QLabel* label, const std::optional<QString>& message) {
        ProductEditorWidgets::setError(label, message);
        ok = ok && !message;
    };
    check(_nameError, R::nameError(_name->text()));
    check(_saleError, R::nonNegativeNumberError(_sale->text()));
    if (_variant != AddProductDialogVariant::purchaseInvoice) {
        check(_costError, R::nonNegativeNumberError(_cost->text()));
    } else {
        // The cost is not checked for a purchase invoice, so its message is cleared and cannot
        // block the submit.
        ProductEditorWidgets::setError(_costError, std::nullopt);
    }
    // A service keeps no quantity: its (disabled) field is not checked.
    check(_qtyError, _isService ? std::nullopt : R::nonNegativeNumberError(_qty->text()));
    // A missing warehouse counts as an error only while the picker is shown, since the user could
    // not choose one otherwise.
    check(_warehouseError, warehousePickerShown() && !_warehouseId
                               ? std::optional<QString>(L::productEditorWarehouseRequired())
                               : std::nullopt);
    return ok;
}

void AddProductDialog::submit() {
    if (_submitted || _closed) {
        return;
    }
    if (!_validate()) {
        return;
    }
    ProductEditorFieldValues fields;
    fields.variant = _variant;
    fields.name = _name->text();
    fields.saleText = _sale->text();
    fields.costText = _cost->text();
    fields.qtyText = _qty->text();
    fields.barcode = _barcode->text();
    fields.categoryId = _categoryId;
    fields.description = _description->toPlainText();
    fields.unitText = _unitText;
    fields.imagePath = _imagePath;
    fields.expiryDate = _expiryDate;
    fields.isService = _isService;
    fields.isFrozen = _isFrozen;
    fields.unitTree = _unitTree;
    fields.warehousePickerShown = warehousePickerShown();
    fields.warehouseId = _warehouseId;
    auto result = R::buildResult(fields);
    // Leaves before _submitted is set, so the dialog stays open and can be submitted again.
    if (!result) {
        return;
    }
    // Set before the signal goes out, so a slot that calls submit again returns at once.
    _submitted = true;
    if (_submitButton) {
        _submitButton->setEnabled(false);
    }
    // Stored before the signal and accept, because the callback in openAddProductDialog reads it
    // back through submittedResult.
    _result = std::move(result);
    Q_EMIT submitted(*_result);
    accept();
}

AddProductDialog* openAddProductDialog(QWidget* parent, AccountingService& service, AddProductDialogVariant variant,
                                       const std::optional<ProductRow>& existingProduct,
                                       const std::optional<QString>& initialWarehouseId,
                                       std::function<void(const AddProductDialogResult&)> submitted) {
    auto* dialog = new AddProductDialog(service, variant, existingProduct, initialWarehouseId, parent);
    WindowModal::ask(dialog, [dialog, submitted = std::move(submitted)] {
        // Without a submit the result is empty and nothing is called; an empty callback is skipped
        // too.
        if (const auto result = dialog->submittedResult(); result && submitted) {
            submitted(*result);
        }
    });
    return dialog;
}
