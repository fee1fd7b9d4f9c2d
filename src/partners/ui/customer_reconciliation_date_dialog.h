#pragma once

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class QDateEdit;

// The statement date of a customer's reconciliation letter: one day,
// today at first, between 1 January 2000 and the end of the year after
// next. Continue closes with the day; Cancel or Escape with none.
class CustomerReconciliationDateDialog : public QDialog {
    Q_OBJECT
public:
    explicit CustomerReconciliationDateDialog(QWidget* parent = nullptr, const QDate& today = QDate::currentDate());

    // Opens over the parent's window and returns at once; `asked` gets the
    // day once it was confirmed (nothing on a cancel).
    static CustomerReconciliationDateDialog* ask(QWidget* parent, std::function<void(const QDate& day)> asked);

    QDate day() const;
    void setDay(const QDate& day);
    QDateEdit* dayField() const { return _day; }
    void confirm();
    const std::optional<QDate>& chosen() const { return _chosen; }

private:
    QDateEdit* _day = nullptr;
    std::optional<QDate> _chosen;
};
