#pragma once

#include <QFrame>

class QLabel;
class QLineEdit;
class QToolButton;

// One invoice line as a card on a compact window: delete, the product name
// with its unit chip, the line number; under them the quantity, the price
// and the line total. The fields hand their text over on Enter or when they
// lose the focus, only when the user changed it.
class InvoiceLineCard : public QFrame {
    Q_OBJECT
public:
    struct Values {
        int index = 0;
        QString productName;
        QString unit;
        bool canChangeUnit = false;
        QString quantityText;
        QString priceText;
        bool priceEditable = true;
        QString totalText;
    };
    InvoiceLineCard(const Values& values, QWidget* parent = nullptr);

    QLineEdit* quantityField() const { return _qty; }
    QLineEdit* priceField() const { return _price; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void deleteRequested(int index);
    void unitRequested(int index);
    void quantityCommitted(int index, const QString& text);
    void priceCommitted(int index, const QString& text);

private:
    int _index = 0;
    QLabel* _name = nullptr;
    QLineEdit* _qty = nullptr;
    QLineEdit* _price = nullptr;
};
