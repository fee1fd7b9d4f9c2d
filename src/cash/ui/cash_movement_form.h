#pragma once

#include <QDate>
#include <QDialog>
#include <QString>
#include <functional>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The cash screen's form of one manual movement: a new deposit or withdrawal
// (description, amount, direction, day) or, for an edit, the description
// only beside a line with the row's direction, amount and day. Save asks the
// handler, which answers whether the form may close.
class CashMovementForm : public QDialog {
    Q_OBJECT
public:
    struct Values {
        QString description;
        QString amountText;
        bool deposit = true;
        QDate day;
    };
    // editLine empty: a new movement.
    CashMovementForm(const Values& values, const QString& editLine, std::function<bool(const Values&)> onSave,
                     QWidget* parent);

    Values values() const;
    QLineEdit* descriptionField() const { return _description; }
    QLineEdit* amountField() const { return _amount; }
    QPushButton* saveButton() const { return _save; }
    void setDeposit(bool deposit);

private:
    void paintDirection();

    std::function<bool(const Values&)> _onSave;
    QLineEdit* _description = nullptr;
    QLineEdit* _amount = nullptr;
    QPushButton* _in = nullptr;
    QPushButton* _out = nullptr;
    QDateEdit* _day = nullptr;
    QPushButton* _save = nullptr;
    bool _deposit = true;
    bool _edit = false;
};
