#pragma once

#include "foundation/document_side.h"
#include "invoicing/editor_money_format.h"

#include <QWidget>

class QBoxLayout;
class QFrame;
class ReturnsDeskLinesPanel;
class ReturnsDeskProductsPanel;

// The returns desk's working area: the products panel and the lines with
// a hairline between them, side by side (the products at the reading
// start, 4 to 6) or stacked (5 to 5); the products panel may be hidden.
class ReturnsDeskWorkspace : public QWidget {
    Q_OBJECT
public:
    ReturnsDeskWorkspace(DocumentSide side, const EditorMoneyFormat& money, QWidget* parent);

    ReturnsDeskProductsPanel& products() const { return *_products; }
    ReturnsDeskLinesPanel& lines() const { return *_lines; }
    bool productsShown() const { return _productsShown; }
    // Takes effect at the next arrange.
    void setProductsShown(bool shown) { _productsShown = shown; }
    void arrange(bool wide);

private:
    bool _productsShown = true;
    QBoxLayout* _layout = nullptr;
    ReturnsDeskProductsPanel* _products = nullptr;
    QFrame* _divider = nullptr;
    ReturnsDeskLinesPanel* _lines = nullptr;
};
