#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QLineEdit;

// The desk's number dialog for a line's quantity or price: one field with
// the start value (no decimals when whole, else two), "إلغاء" and "تطبيق".
// Enter applies; "," is read as the decimal mark; text that is not a
// number gives no value.
class QuoteDeskNumberDialog : public QDialog {
    Q_OBJECT
public:
    QuoteDeskNumberDialog(QWidget* parent, const QString& title, const QString& label, double start);

    QLineEdit* field() const { return _field; }
    // The value the dialog closed with, or none.
    std::optional<double> value() const { return _value; }

    // Opens the dialog over the parent and returns at once; `applied` runs
    // with the number once it closed with one.
    static QuoteDeskNumberDialog* ask(QWidget* parent, const QString& title, const QString& label, double start,
                                      std::function<void(double value)> applied);

private:
    void apply();

    QLineEdit* _field = nullptr;
    std::optional<double> _value;
};
