#pragma once

#include "banking/finance_account_row.h"
#include "banking/ui/finance_form_dialog.h"

#include <QPixmap>
#include <functional>
#include <optional>
#include <vector>

class FinanceActiveSwitch;
class QComboBox;
class QLabel;
class QLineEdit;

// The new and edit form of a bank, wallet or card: logo, name, the
// account's number (a card's last four digits only once it exists), the
// card's linked bank and bank name, the opening balance (not on a new card),
// notes and the active switch. Save stays in the form without a name; an
// opening balance that does not read as an amount (letters, thousands
// grouping) is refused with a message and nothing is saved, so a stored
// balance is never rewritten by accident. A failure of the saver is shown
// in the form, which stays open with what was typed.
class FinanceAccountFormDialog : public FinanceFormDialog {
    Q_OBJECT
public:
    struct Values {
        QString name;
        QString number;
        QString bankName;
        std::optional<QString> bankId;
        double openingBalance = 0;
        std::optional<QString> notes;
        std::optional<QString> logoPath;
        bool isActive = true;
    };
    using Saver = std::function<void(const Values&)>;
    // Asks for a logo and returns; `stored` gets the stored copy's path
    // once one was chosen.
    using LogoPicker = std::function<void(std::function<void(const QString& stored)> stored)>;

    FinanceAccountFormDialog(FinanceAccountKind kind, const std::optional<FinanceAccountRow>& row,
                             std::vector<FinanceAccountRow> banks, Saver saver, QWidget* parent = nullptr);

    // The form's look of a logo (or of none): a rounded square, 52 pixels.
    static QPixmap logoPreview(const std::optional<QString>& logoPath, FinanceAccountKind kind, int size = 52);
    // The system's file dialog for a logo, copied into the image store.
    static void pickLogoFromDisk(QWidget* parent, std::function<void(const QString& stored)> stored);

    void setLogoPicker(LogoPicker picker) { _pickLogo = std::move(picker); }

    QLineEdit* nameField() const { return _name; }
    QLineEdit* numberField() const { return _number; }
    QLineEdit* bankNameField() const { return _bankName; }
    QLineEdit* openingField() const { return _opening; }
    QLineEdit* notesField() const { return _notes; }
    QComboBox* bankChoice() const { return _bankChoice; }
    QString messageText() const;
    const std::optional<QString>& linkedBankId() const { return _bankId; }
    const std::optional<QString>& logoPath() const { return _logoPath; }
    bool activeValue() const { return _active; }
    void setActiveValue(bool active);

    // Picks the entry of the linked-bank list with this id (empty: none).
    void chooseBank(const QString& id);
    void pickLogo();
    void save();

private:
    void _rebuildLogo();
    void _say(const QString& message);

    FinanceAccountKind _kind;
    std::optional<FinanceAccountRow> _row;
    std::vector<FinanceAccountRow> _banks;
    Saver _saver;
    LogoPicker _pickLogo;
    std::optional<QString> _bankId;
    std::optional<QString> _logoPath;
    bool _active = true;

    QWidget* _logoBox = nullptr;
    QLineEdit* _name = nullptr;
    QLineEdit* _number = nullptr;
    QLineEdit* _bankName = nullptr;
    QComboBox* _bankChoice = nullptr;
    QLineEdit* _opening = nullptr;
    QLineEdit* _notes = nullptr;
    FinanceActiveSwitch* _activeSwitch = nullptr;
    Hint _message;
};
