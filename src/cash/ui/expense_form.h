#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

// The form of a new expense (title, amount, payment method, date) or of a
// title correction. Save hands the values to the screen, which answers
// (at once, or after its capture dialog) whether the form may close; the
// button stays disabled until then so a second press cannot record the
// expense twice.
class ExpenseForm : public QDialog {
    Q_OBJECT
public:
    struct Values {
        QString title;
        QString amountText = QStringLiteral("0");
        QString method = QStringLiteral("cash");
        QDateTime date;
    };
    using Save = std::function<void(const Values&, std::function<void(bool done)> finished)>;

    ExpenseForm(const Values& values, bool editing, Save save, QWidget* parent);

    Values values() const;
    void setTitleText(const QString& text);
    void setAmountText(const QString& text);
    void chooseMethod(const QString& code);
    void setDay(const QDate& day);
    void pressSave();
    bool saveEnabled() const;
    bool editing() const { return _editing; }

private:
    void refreshChips();
    void pickDay();

    bool _editing;
    Save _save;
    QString _method;
    QDateTime _date;
    bool _saving = false;
    QLineEdit* _title = nullptr;
    QLineEdit* _amount = nullptr;
    QPushButton* _dateRow = nullptr;
    QPushButton* _saveButton = nullptr;
    std::vector<std::pair<QString, QPushButton*>> _chips;
};
