#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"

#include <QIcon>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class ReturnsDeskModel;

// The returns desk's lines: the cart as a table (number, product, unit,
// invoice, price, the quantity stepper, remaining, total, delete) under a
// bar with "show the products", "all that remains" and "empty the cart",
// or a prompt while the cart is empty. The amounts' columns are as wide as
// the widest of them, the product takes what the others leave and each row
// is as tall as its wrapped name.
class ReturnsDeskLinesPanel : public QWidget {
    Q_OBJECT
public:
    ReturnsDeskLinesPanel(DocumentSide side, EditorMoneyFormat money, QWidget* parent);

    // Rows before the first changed line keep their widgets: a scan that
    // adds a line builds that row alone.
    void draw(const ReturnsDeskModel& model, bool productsShown, const QString& partnerWord);
    QTableWidget* table() const { return _table; }

Q_SIGNALS:
    void showProductsPressed();
    void fillAllPressed();
    void emptyCartPressed();
    // Sent once the stepper's or the button's event is over, since the
    // answer redraws the table that holds them.
    void quantityChosen(const QString& lineKey, double quantity);
    void removePressed(const QString& lineKey);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildBar();
    QWidget* buildEmpty();
    QTableWidget* buildTable();
    void rebuildTable(const ReturnsDeskModel& model);
    void fitColumns();

    const DocumentSide _side;
    const EditorMoneyFormat _money;
    QStringList _tableKeys;
    QIcon _removeIcon;
    QPushButton* _showProducts = nullptr;
    QPushButton* _fillAll = nullptr;
    QPushButton* _emptyCart = nullptr;
    QStackedWidget* _stack = nullptr;
    QLabel* _empty = nullptr;
    QTableWidget* _table = nullptr;
};
