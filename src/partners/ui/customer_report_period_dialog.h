#pragma once

#include <QDate>
#include <QDialog>
#include <optional>

class QDateEdit;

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

    // showCustomerOpeningMovementPeriodDialog.
    static std::optional<Period> ask(QWidget* parent);

    QDate fromDay() const;
    QDate toDay() const;
    void setFromDay(const QDate& day);
    void setToDay(const QDate& day);
    void confirm();
    const std::optional<Period>& period() const { return _period; }
    QString lastMessage() const { return _lastMessage; }

private:
    QDateEdit* _from = nullptr;
    QDateEdit* _to = nullptr;
    std::optional<Period> _period;
    QString _lastMessage;
};
