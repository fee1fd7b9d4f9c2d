/*
 * Keeps a line edit, its look and a suggestion list in step with a partner state that is held by
 * reference and so must outlive the block. User actions change the state first, then the widgets
 * are redrawn from it, and only then are signals sent, so listeners find both up to date. Whether
 * the list shows is decided by the state from _fieldFocused, a flag that trails the real focus by
 * a short delay. The event filter on the field maintains that flag and offers key presses to the
 * list before the field gets them.
 */
#include "invoicing/ui/partner_picker_block.h"

#include "invoicing/ui/editor_suggestion_list.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icon_button.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_screen_chrome.h"

#include <QAction>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

using L = AppLocalizations;

namespace {
QToolButton* iconButton(QWidget* parent, const QString& name, const QString& icon, const QString& tip,
                        const QColor& color) {
    QToolButton* b = KitIconButton::make(parent, icon, tip, name, color, 34);
    // Clicking such a button leaves the focus where it is, so the field doesn't lose it and the
    // blur delay doesn't start.
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
}  // namespace

PartnerPickerBlock::PartnerPickerBlock(PartnerPickerState& state, DocumentSide side, bool readOnly,
                                       QWidget* overlayHost, QWidget* parent)
    : QFrame(parent), _state(state), _side(side), _readOnly(readOnly), _overlayHost(overlayHost) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("editorPartnerBlock"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const QString walkInLabel = side == DocumentSide::Sale ? L::walkInCustomer() : L::walkInSupplier();
    // The read-only block ends here with just a label. The field, actions, buttons, list and timer
    // stay null, which is why refresh() returns early in this mode and callers of the getters must
    // expect null.
    if (readOnly) {
        _label = new QLabel(walkInLabel, this);
        _label->setObjectName(QStringLiteral("editorPartnerWalkInLabel"));
        _label->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        _label->setMinimumHeight(38);
        _label->setStyleSheet(QStringLiteral("QLabel{background:%1;border:1px solid %2;border-radius:10px;"
                                             "padding:4px 12px;font-weight:700;color:%3;}")
                                  .arg(AppDesign::css(colors.surfaceMuted), AppDesign::css(colors.lineSoft),
                                       AppDesign::css(colors.partnerChosenText)));
        _label->setToolTip(side == DocumentSide::Sale ? L::txCustomer() : L::txSupplier());
        row->addWidget(_label, 1);
        return;
    }
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("editorPartnerField"));
    _field->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    _field->setMinimumHeight(38);
    _field->setPlaceholderText(side == DocumentSide::Sale ? L::txCustomer() : L::txSupplier());
    _field->setToolTip(side == DocumentSide::Sale ? L::txCustomer() : L::txSupplier());
    _checkMark = _field->addAction(KitIcons::icon(QStringLiteral("check_circle"), colors.partnerChosenMark, 22),
                                   QLineEdit::LeadingPosition);
    _checkMark->setVisible(false);
    _walkIn = _field->addAction(
        KitIcons::icon(QStringLiteral("payments"), ModuleScreenChrome::invoiceAccent(side), 22),
        QLineEdit::TrailingPosition);
    _walkIn->setObjectName(QStringLiteral("editorPartnerWalkIn"));
    _walkIn->setToolTip(walkInLabel);
    row->addWidget(_field, 1);
    _partnersButton =
        iconButton(this, QStringLiteral("editorPartnersDialogButton"),
                   side == DocumentSide::Sale ? QStringLiteral("group") : QStringLiteral("truck"),
                   side == DocumentSide::Sale ? L::txEditorCustomersManagement() : L::txSuppliersPlural(),
                   colors.textBody);
    _addButton =
        iconButton(this, QStringLiteral("editorAddPartnerButton"), QStringLiteral("person_add"),
                   side == DocumentSide::Sale ? L::txAddCustomer() : L::txAddSupplier(), colors.textBody);
    row->addWidget(_partnersButton);
    row->addWidget(_addButton);

    _dropDown = new EditorSuggestionList(overlayHost ? overlayHost : this);
    _dropDown->setObjectName(QStringLiteral("editorPartnerDropDown"));
    // After the field loses focus the list stays up for kBlurDelayMs, so a click on it still finds
    // it there. If the focus is back when the timer fires, nothing changes.
    _blurTimer = new QTimer(this);
    _blurTimer->setSingleShot(true);
    _blurTimer->setInterval(kBlurDelayMs);
    connect(_blurTimer, &QTimer::timeout, this, [this] {
        if (!_field->hasFocus()) {
            _fieldFocused = false;
            updateDropDown();
        }
    });
    _field->installEventFilter(this);
    // textEdited is sent for typing but not for setText(), so refresh() can write the field
    // without being taken for an edit.
    connect(_field, &QLineEdit::textEdited, this, &PartnerPickerBlock::onTextEdited);
    connect(_walkIn, &QAction::triggered, this, [this] {
        _state.selectWalkIn();
        refresh();
        Q_EMIT walkInChosen();
        Q_EMIT selectionChanged();
    });
    connect(_partnersButton, &QToolButton::clicked, this, &PartnerPickerBlock::partnersDialogRequested);
    connect(_addButton, &QToolButton::clicked, this, &PartnerPickerBlock::addPartnerRequested);
    connect(_dropDown, &EditorSuggestionList::picked, this, [this](const QString& id) {
        const PartnerRow* row = _state.partnerById(id);
        // An id the state no longer knows is ignored, and field and list stay as they are.
        if (!row) {
            return;
        }
        _state.applySelected(*row);
        // The field lets go of the focus; the drop-down goes with it.
        _field->clearFocus();
        // clearFocus() only starts the blur timer through the event filter. Dropping the flag here
        // lets refresh() treat the field as unfocused right away instead of 250 ms later.
        _fieldFocused = false;
        refresh();
        Q_EMIT selectionChanged();
    });
}

void PartnerPickerBlock::refresh() {
    if (_readOnly) {
        return;
    }
    // Equal text is left alone, because setText() would clear the selection and the undo history.
    if (_field->text() != _state.fieldText()) {
        _field->setText(_state.fieldText());
        _field->setCursorPosition(_field->text().size());
    }
    applyLook();
    updateDropDown();
}

// Shows whether a named partner is selected: check mark, chosen fill and thicker border if so, a
// muted fill without a visible border if not. A focused field gets the chosen border colour in
// both cases.
void PartnerPickerBlock::applyLook() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const bool named = _state.isNamedPartnerSelected();
    _checkMark->setVisible(named);
    const QString fill = named ? AppDesign::css(colors.partnerChosenFill) : AppDesign::css(colors.surfaceMuted);
    const QString border = named ? QStringLiteral("1.6px solid %1").arg(AppDesign::css(colors.partnerChosen))
                                 : QStringLiteral("1px solid transparent");
    _field->setStyleSheet(QStringLiteral("QLineEdit{background:%1;border:%2;border-radius:10px;padding:4px 10px;"
                                         "font-size:14px;}QLineEdit:focus{border:1.6px solid %3;}")
                              .arg(fill, border, AppDesign::css(colors.partnerChosen)));
}

void PartnerPickerBlock::updateDropDown() {
    if (!_dropDown) {
        return;
    }
    // The list is filled anew on each call that shows it, so it follows the text as it is typed.
    if (!_state.shouldShowOverlay(_fieldFocused)) {
        _dropDown->hide();
        return;
    }
    QList<EditorSuggestionList::Entry> entries;
    for (const PartnerRow& p : _state.overlayList()) {
        entries.push_back({p.id, p.name.isEmpty() ? QStringLiteral("-") : p.name, QString()});
    }
    _dropDown->setEntries(entries);
    // The field's width is passed on, but no less than 260: a field of 180 gives 260, one of 400
    // gives 400. setDense() only stores its flag, so a change takes effect the next time the list
    // is shown.
    _dropDown->showUnder(_field, 200, std::max(260, _field->width()), _dense ? 72 : 160);
}

// Redraws without refresh(), so the text and caret of the person typing aren't rewritten.
// selectionChanged is sent only when the state reports that this edit dropped something, not on
// every key.
void PartnerPickerBlock::onTextEdited(const QString& text) {
    const bool dropped = _state.onFieldTextEdited(text);
    applyLook();
    updateDropDown();
    if (dropped) {
        Q_EMIT selectionChanged();
    }
}

bool PartnerPickerBlock::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _field) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Coming back within the delay cancels the pending close, so the list doesn't flicker.
            _blurTimer->stop();
            if (!_fieldFocused) {
                _fieldFocused = true;
                updateDropDown();
            }
            // After the click that focused it has placed the caret.
            QTimer::singleShot(0, this, [this] {
                // Checked again because the focus may have moved on before this queued call runs.
                if (_field->hasFocus() && !_field->text().isEmpty()) {
                    _field->selectAll();
                }
            });
            break;
        case QEvent::FocusOut:
            if (_fieldFocused) {
                _blurTimer->start();
            }
            break;
        case QEvent::MouseButtonRelease:
            // A plain click selects the whole text so that typing replaces it, while a part
            // selected by dragging is kept.
            if (!_field->text().isEmpty() && !_field->hasSelectedText()) {
                _field->selectAll();
            }
            break;
        case QEvent::KeyPress:
            // A key the list has used stops here and doesn't reach the field.
            if (_dropDown && _dropDown->handleFieldKey(static_cast<QKeyEvent*>(event))) {
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
