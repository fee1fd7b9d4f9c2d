#pragma once

#include "foundation/document_side.h"
#include <QFrame>

class PartnerPickerBlock;
class PartnerPickerState;
class QLabel;
class QLineEdit;
class QPushButton;

// The band under the toolbar: the product search field (its scanner icon
// runs the quick add), the add-product and browse-panel buttons, the
// partner field and, while a saved invoice is being edited, the chip with
// its number. The field's typing and keys are the editor's to read; the
// buttons are reported.
class InvoiceEditorSearchBar : public QFrame {
    Q_OBJECT
public:
    // The partner field's drop-down lies over the overlay host.
    InvoiceEditorSearchBar(PartnerPickerState& partners, DocumentSide side, bool readOnlyPartner,
                           QWidget* overlayHost, QWidget* parent = nullptr);

    QLineEdit* field() const { return _field; }
    PartnerPickerBlock* partnerBlock() const { return _partnerBlock; }
    QPushButton* addProductButton() const { return _addProductButton; }
    // The browse-panel button: hidden on a compact window; it hides the
    // panel while it is shown.
    void setBrowseToggle(bool visible, bool panelShown);
    void showEditingChip(const QString& text);
    void hideEditingChip();

Q_SIGNALS:
    void scanActionTriggered();
    void addProductRequested();
    void browseToggleRequested();

private:
    QLineEdit* _field = nullptr;
    QPushButton* _addProductButton = nullptr;
    QPushButton* _showPanelButton = nullptr;
    PartnerPickerBlock* _partnerBlock = nullptr;
    QLabel* _editingChip = nullptr;
};
