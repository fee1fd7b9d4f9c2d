#pragma once

#include <QDialog>
#include <QString>

// The blocking notice of a sale price below cost: what was refused, the
// price and the cost, and where the store can allow it. It only informs.
class SellBelowCostDialog : public QDialog {
    Q_OBJECT
public:
    // Prices with 2 decimals.
    SellBelowCostDialog(QWidget* parent, const QString& productName, double costPrice, double unitPrice);

    QString messageText() const { return _message; }
    QString detailText() const { return _detail; }

    // Opens it over the parent's window and returns at once; nothing when
    // the parent is hidden.
    static void showSellBelowCostBlockedDialog(QWidget* parent, const QString& productName, double costPrice,
                                               double unitPrice);

private:
    QString _message;
    QString _detail;
};
