#pragma once

#include "partners/partner_kind.h"
#include "partners/partner_row.h"

#include <QDialog>
#include <optional>

class AccountingService;
struct MasterEntity;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// What the customer and supplier forms share: the partner to edit (none
// for a new one), the save and close buttons with the saving state, the
// messages, and the save itself: the name is required, the alert days
// must be a whole number of at least 1 when given, and a second press
// while saving or after a save does nothing.
class PartnerFormDialog : public QDialog {
    Q_OBJECT
public:
    bool isEdit() const { return _partner.has_value(); }
    bool isSaving() const { return _saving; }
    // The partner's number in the header, "—" without one.
    QString serialNumber() const;
    // The message shown last (validation or failure), for tests.
    QString lastMessage() const { return _lastMessage; }
    std::optional<bool> result() const { return _result; }

    QLineEdit* nameField() const { return _name; }
    QLineEdit* phoneField() const { return _phone; }
    QLineEdit* addressField() const { return _address; }
    QLineEdit* alertDaysField() const { return _alertDays; }
    QPlainTextEdit* notesField() const { return _notes; }
    QPushButton* saveButton() const { return _save; }
    QPushButton* closeButton() const { return _close; }

    void save();

protected:
    PartnerFormDialog(PartnerKind kind, AccountingService& service, std::optional<PartnerRow> partner, QWidget* parent);

    // The kind's own checks before anything is stored; false stops the save.
    virtual bool readExtraFields() { return true; }
    virtual void update(const QString& name, std::optional<qint64> alertDays) = 0;
    virtual void fillNew(MasterEntity& entity) { (void)entity; }
    virtual QString savedText() const = 0;

    void closeWith(bool saved);
    void showMessage(const QString& text);
    void setSaving(bool saving);
    // The fields every form has, made here so the save reads them.
    void makeCommonFields(QWidget* parent, const QString& objectPrefix, const QString& nameHint);
    // Closing buttons and the Enter order of the one-line fields.
    void wireButtons(const QList<QLineEdit*>& enterOrder);
    void fillFromPartner();

    PartnerKind _kind;
    AccountingService& _service;
    std::optional<PartnerRow> _partner;

    QLineEdit* _name = nullptr;
    QLabel* _nameError = nullptr;
    QLineEdit* _phone = nullptr;
    QLineEdit* _address = nullptr;
    QLineEdit* _alertDays = nullptr;
    QPlainTextEdit* _notes = nullptr;
    QPushButton* _save = nullptr;
    QPushButton* _close = nullptr;
    QToolButton* _closeIcon = nullptr;

private:
    bool _saving = false;
    std::optional<bool> _result;
    QString _lastMessage;
};
