#pragma once

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class QDateEdit;
class QLabel;
class QPushButton;
class QVBoxLayout;

// A report's period: From (first day of this month) and To (today); a
// From after To is refused with a message and the dialog stays open.
class CustomerReportPeriodDialog : public QDialog {
    Q_OBJECT
public:
    struct Period {
        QDate from;
        QDate to;
    };
    explicit CustomerReportPeriodDialog(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    // showCustomerOpeningMovementPeriodDialog: opens over the parent's
    // window and returns at once; `asked` gets the period once it was
    // confirmed (nothing on a cancel).
    static CustomerReportPeriodDialog* ask(QWidget* parent, std::function<void(const Period& period)> asked);

    QDate fromDay() const;
    QDate toDay() const;
    void setFromDay(const QDate& day);
    void setToDay(const QDate& day);
    void confirm();
    const std::optional<Period>& period() const { return _period; }
    QString lastMessage() const { return _lastMessage; }

    // The pieces the customer report dialogs share: the title at the
    // reading start, and one day's row (icon, label above the day, a
    // chevron) whose calendar offers 1 January 2000 to the end of the year
    // after next.
    static QLabel* titleLabel(const QString& text, QWidget* parent);
    static QDateEdit* addDayRow(QWidget* dialog, QVBoxLayout* root, const QString& icon, const QString& label,
                                const QString& help, const QDate& day, const QDate& today, const QString& name);
    // Cancel (rejects) and Continue at the reading end; returns Continue.
    static QPushButton* addButtons(QDialog* dialog, QVBoxLayout* root, const QString& objectPrefix);

private:
    QDateEdit* _from = nullptr;
    QDateEdit* _to = nullptr;
    std::optional<Period> _period;
    QString _lastMessage;
};
