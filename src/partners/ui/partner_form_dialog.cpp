/*
 * Carries a partner form from its input fields to the stored record. A derived form first calls
 * makeCommonFields(), since wireButtons(), fillFromPartner() and save() all dereference the
 * widgets made there. save() checks the input step by step, then hands an existing partner to the
 * derived update() or builds a new MasterEntity itself. _saving and _result are the shared guards:
 * the first blocks a save or close in the middle of a save, the second blocks a save once the form
 * has ended.
 */
#include "partners/ui/partner_form_dialog.h"
#include "partners/ui/partner_form_style.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/master_entity.h"
#include "partners/partner_amount_text.h"
#include "partners/partner_service.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QUuid>

using L = AppLocalizations;

PartnerFormDialog::PartnerFormDialog(PartnerKind kind, AccountingService& service, std::optional<PartnerRow> partner,
                                     QWidget* parent)
    : QDialog(parent), _kind(kind), _service(service), _partner(std::move(partner)) {
    setModal(true);
    UiStyleTokens::rtlArabicShell(this);
}

// A new partner and a number made of blanks both give the dash, so the header has something to
// show in either case.
QString PartnerFormDialog::serialNumber() const {
    const QString n = _partner ? _partner->partnerNumber.trimmed() : QString();
    return n.isEmpty() ? QStringLiteral("—") : n;
}

// Makes the widgets but puts none of them in a layout; that is left to the derived form. The
// fields belong to the given parent, the buttons to the dialog itself. The prefix goes in front of
// each object name, so "customer" gives "customerName" and "customerFormSave".
void PartnerFormDialog::makeCommonFields(QWidget* parent, const QString& prefix, const QString& nameHint) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    _name = PartnerFormStyle::lineField(nameHint, parent);
    _name->setObjectName(prefix + QStringLiteral("Name"));
    _nameError = new QLabel(L::customerFormNameRequired(), parent);
    _nameError->setObjectName(prefix + QStringLiteral("NameError"));
    _nameError->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                                  .arg(AppDesign::css(colors.errorText)));
    _nameError->hide();
    _phone = PartnerFormStyle::lineField(QStringLiteral("05xxxxxxxx"), parent);
    _phone->setObjectName(prefix + QStringLiteral("Phone"));
    // The hint picks a keypad on touch keyboards; it does not reject letters typed on a physical
    // one.
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _address = PartnerFormStyle::lineField(L::customerFormAddressHint(), parent);
    _address->setObjectName(prefix + QStringLiteral("Address"));
    _alertDays = PartnerFormStyle::lineField(L::customerFormOptional(), parent);
    _alertDays->setObjectName(prefix + QStringLiteral("AlertDays"));
    // Digits or nothing can be typed, but "0" and very long numbers still get through, so save()
    // has to parse the text again. The field owns the validator and frees it.
    _alertDays->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _alertDays));
    _notes = new QPlainTextEdit(parent);
    _notes->setObjectName(prefix + QStringLiteral("Notes"));
    _notes->setTabChangesFocus(true);
    _notes->setFixedHeight(64);
    _save = new QPushButton(L::customerFormSave(), this);
    _save->setObjectName(prefix + QStringLiteral("FormSave"));
    _save->setMinimumHeight(42);
    UiStyleTokens::applyPrimaryButtonStyle(_save);
    _close = new QPushButton(L::customerFormClose(), this);
    _close->setObjectName(prefix + QStringLiteral("FormClose"));
    _close->setMinimumHeight(42);
    UiStyleTokens::applyOutlinedButtonStyle(_close);
    _closeIcon = new QToolButton(this);
    _closeIcon->setObjectName(prefix + QStringLiteral("FormCloseIcon"));
    _closeIcon->setIcon(KitIcons::icon(QStringLiteral("close"), colors.textSecondary, 20));
    _closeIcon->setAutoRaise(true);
    _closeIcon->setToolTip(L::close());
}

void PartnerFormDialog::wireButtons(const QList<QLineEdit*>& order) {
    connect(_closeIcon, &QToolButton::clicked, this, [this] { closeWith(false); });
    connect(_save, &QPushButton::clicked, this, &PartnerFormDialog::save);
    connect(_close, &QPushButton::clicked, this, [this] { closeWith(false); });
    // Enter moves on to the next field; on the last one it goes to notes.
    for (int i = 0; i < order.size(); ++i) {
        // The list and index are captured by value because the signal fires long after this call
        // returned. With two fields, Enter in the first (0 + 1 < 2) goes to the second, and Enter
        // in the second (1 + 1 = 2) goes to the notes.
        connect(order[i], &QLineEdit::returnPressed, this, [this, order, i] {
            if (i + 1 < order.size()) {
                order[i + 1]->setFocus();
            } else {
                _notes->setFocus();
            }
        });
    }
    // QDialog presses an auto-default button on Enter, which would save or close the form on top
    // of the focus move above.
    _save->setAutoDefault(false);
    _close->setAutoDefault(false);
}

void PartnerFormDialog::fillFromPartner() {
    if (!_partner) {
        return;
    }
    _name->setText(_partner->name);
    _phone->setText(_partner->phone);
    _address->setText(_partner->address);
    // An unset value is shown as an empty field, which keeps it apart from a real number of days.
    _alertDays->setText(_partner->overdueAlertDays ? QString::number(*_partner->overdueAlertDays) : QString());
    _notes->setPlainText(_partner->notes);
}

void PartnerFormDialog::showMessage(const QString& text) {
    _lastMessage = text;
    SnackBar::show(this, text, SnackBar::Kind::Error);
}

void PartnerFormDialog::setSaving(bool saving) {
    _saving = saving;
    _save->setEnabled(!saving);
    _close->setEnabled(!saving);
    _closeIcon->setEnabled(!saving);
    _save->setText(saving ? L::customerFormSaving() : L::customerFormSave());
}

// Refuses while a save is running. _result is set before done(), so code that reacts to the dialog
// finishing can already read result().
void PartnerFormDialog::closeWith(bool saved) {
    if (_saving) {
        return;
    }
    _result = saved;
    done(saved ? QDialog::Accepted : QDialog::Rejected);
}

// The checks run in order: name, the derived form's own fields, alert days, session. The first one
// that fails ends the call before anything is stored, and the form stays open with its input.
void PartnerFormDialog::save() {
    // _result is tested for having a value, not for being true, so a form closed without saving
    // also refuses a late save.
    if (_saving || _result) {
        return;
    }
    const QString name = _name->text().trimmed();
    // Set in both directions, so the error from an earlier attempt goes away once a name is given.
    _nameError->setVisible(name.isEmpty());
    if (name.isEmpty()) {
        _lastMessage = L::customerFormNameRequired();
        _name->setFocus();
        return;
    }
    // Nothing is shown here on false, so the overriding form has to tell the user what is wrong.
    if (!readExtraFields()) {
        return;
    }
    std::optional<qint64> alertDays;
    if (!PartnerAmountText::parseAlertDays(_alertDays->text(), alertDays)) {
        showMessage(L::customerFormAlertDaysInvalid());
        return;
    }
    const std::optional<AppUserSession>& session = _service.context().session();
    if (!session) {
        return;
    }
    // Turns blank optional text into no value: "   " gives none, " 05 " gives "05".
    const auto orNone = [](const QString& t) {
        const QString s = t.trimmed();
        return s.isEmpty() ? std::optional<QString>() : std::optional<QString>(s);
    };
    setSaving(true);
    try {
        if (_partner) {
            update(name, alertDays);
        } else {
            MasterEntity entity;
            entity.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            entity.organizationId = session->organizationId;
            entity.branchId = session->branchId;
            entity.name = name;
            entity.phone = orNone(_phone->text());
            entity.address = orNone(_address->text());
            entity.notes = orNone(_notes->toPlainText());
            entity.overdueAlertDays = alertDays;
            // Runs after the shared values are set and before the store, so a derived form can add
            // to the record or replace what was put in it.
            fillNew(entity);
            _service.partners().records().addMaster(_kind, entity);
        }
    } catch (const std::exception& e) {
        // The buttons come back before the message, and _result is still unset, so the user can
        // correct the input and press save again.
        setSaving(false);
        showMessage(L::customerFormSaveFailed(UserErrorText::of(e)));
        return;
    }
    setSaving(false);
    const QString done = savedText();
    _lastMessage = done;
    _result = true;
    // Has to come after setSaving(false), which enables the button again.
    _save->setEnabled(false);
    // The dialog is about to close, so the message goes on its parent; the dialog itself is used
    // when it has none.
    SnackBar::show(parentWidget() ? parentWidget() : this, done, SnackBar::Kind::Success);
    accept();
}
