#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

// Adds a product to the invoice with a quantity and a price: "إضافة: …",
// the unit the quantity is entered in (when the product has sale units),
// the quantity and the price of one base unit. The editor checks what was
// typed; the dialog only collects it.
class AddLineDialog : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        QString productName;
        // choices[0] is the base unit marker; the others are sale unit names.
        QStringList choices;
        QString baseChoiceLabel;  // the product's unit name, else the fallback
        QString baseUnitName;     // empty when the product has none
        QString current;          // the choice the dialog starts on
        QString priceLabel;
        bool priceEditable = true;
        // The price of one base unit when the quantity is entered in a choice.
        std::function<double(const QString& choice)> basePriceOf;
    };

    explicit AddLineDialog(Setup setup, QWidget* parent = nullptr);

    QString choice() const { return _choice; }
    // Trimmed, with "," read as ".".
    QString quantityText() const;
    QString priceText() const;

    QComboBox* unitBox() const { return _unit; }
    QLineEdit* quantityField() const { return _quantity; }
    QLineEdit* priceField() const { return _price; }
    QString quantityLabelText() const;
    QString quantityHelpText() const;
    QString unitHintText() const;

    void chooseUnit(const QString& choice);

private:
    void refreshTexts();

    Setup _setup;
    QString _choice;
    QComboBox* _unit = nullptr;
    QLabel* _unitHint = nullptr;
    QLabel* _quantityLabel = nullptr;
    QLabel* _quantityHelp = nullptr;
    QLineEdit* _quantity = nullptr;
    QLineEdit* _price = nullptr;
};
