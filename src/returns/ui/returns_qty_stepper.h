#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;
class QToolButton;

// The quantity of one returns-desk line: minus, the number field and plus,
// 128 wide. Minus is offered while the quantity is above 0, plus while it
// is below the maximum. A typed quantity is taken on Enter and when the
// field loses the focus (so a number typed and left is never dropped);
// "," counts as the decimal point and a text that is no number counts as 0.
// The stepper only asks: the desk stores the quantity it allows.
class ReturnsQtyStepper : public QWidget {
    Q_OBJECT
public:
    ReturnsQtyStepper(double quantity, double maximum, QWidget* parent = nullptr);

    void setQuantity(double quantity, double maximum);
    double quantity() const { return _quantity; }
    QLineEdit* field() const { return _field; }
    QToolButton* minusButton() const { return _minus; }
    QToolButton* plusButton() const { return _plus; }

    // "0" at or below 0, else 4 decimals at most without trailing zeros.
    static QString formatQuantity(double quantity);
    // Trimmed, "," → ".", a decimal number; 0 when unreadable.
    static double readQuantity(const QString& text);

Q_SIGNALS:
    void quantityChosen(double quantity);

private:
    void commitTyped();

    double _quantity = 0;
    double _maximum = 0;
    QLineEdit* _field = nullptr;
    QToolButton* _minus = nullptr;
    QToolButton* _plus = nullptr;
};
