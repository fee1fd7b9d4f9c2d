#pragma once

#include "foundation/document_side.h"
#include "partners/partner_picker_state.h"

#include <QFrame>
#include <QPointer>

class EditorSuggestionList;
class QAction;
class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

// The invoice editor's partner field: a search field with a drop-down of
// ranked matches, the walk-in button inside the field, a button for the
// partners dialog and one for adding a partner. It edits the state it is
// given and reports what changed; the screen does the rest (credit
// snapshot, dialogs, reloading). In a sale without credit sales the block
// is only a label with the walk-in customer.
class PartnerPickerBlock : public QFrame {
    Q_OBJECT
public:
    static constexpr int kBlurDelayMs = 250;

    PartnerPickerBlock(PartnerPickerState& state, DocumentSide side, bool readOnly, QWidget* overlayHost,
                       QWidget* parent = nullptr);

    bool isReadOnly() const { return _readOnly; }
    // Writes the state's field text and the selected look; reopens or
    // closes the drop-down.
    void refresh();
    bool fieldFocused() const { return _fieldFocused; }
    void setDense(bool dense) { _dense = dense; }

    QLineEdit* field() const { return _field; }
    QLabel* readOnlyLabel() const { return _label; }
    QAction* walkInAction() const { return _walkIn; }
    QToolButton* partnersButton() const { return _partnersButton; }
    QToolButton* addButton() const { return _addButton; }
    EditorSuggestionList* dropDown() const { return _dropDown; }

Q_SIGNALS:
    // The choice changed (named, walk-in, or dropped by editing).
    void selectionChanged();
    void walkInChosen();
    void partnersDialogRequested();
    void addPartnerRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onTextEdited(const QString& text);
    void applyLook();
    void updateDropDown();

    PartnerPickerState& _state;
    const DocumentSide _side;
    const bool _readOnly;
    bool _dense = false;
    bool _fieldFocused = false;
    QPointer<QWidget> _overlayHost;
    QLineEdit* _field = nullptr;
    QLabel* _label = nullptr;
    QAction* _checkMark = nullptr;
    QAction* _walkIn = nullptr;
    QToolButton* _partnersButton = nullptr;
    QToolButton* _addButton = nullptr;
    EditorSuggestionList* _dropDown = nullptr;
    QTimer* _blurTimer = nullptr;
};
