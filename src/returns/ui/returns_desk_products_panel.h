#pragma once

#include "foundation/document_side.h"
#include <QHash>
#include <QIcon>
#include <QWidget>

class QLabel;
class QListWidget;
class QStackedWidget;
class QToolButton;
class ReturnsDeskModel;

// The returns desk's products panel: the open partner's or invoice's
// products under the filter, one row per product (or one tile in the grid
// view) with what remains and what is in the cart, the count of products,
// the view toggle and the hide button; a prompt while nothing is open and
// a line when the filter keeps nothing.
class ReturnsDeskProductsPanel : public QWidget {
    Q_OBJECT
public:
    ReturnsDeskProductsPanel(DocumentSide side, QWidget* parent);

    void draw(const ReturnsDeskModel& model, const QString& partnerWord);
    bool gridView() const { return _gridView; }
    // Takes effect at the next draw.
    void setGridView(bool grid) { _gridView = grid; }

    QListWidget* productList() const { return _list; }
    QLabel* countLabel() const { return _count; }

Q_SIGNALS:
    // A product tapped; sent once the tap is over, since taking it redraws
    // the list that holds it.
    void productTapped(const QString& productId);
    void viewTogglePressed();
    void hidePressed();

private:
    QWidget* buildPrompt();
    QListWidget* buildList();
    QListWidget* buildGrid();
    QIcon productIcon(const QString& imagePath, int size);

    const DocumentSide _side;
    bool _gridView = false;
    QHash<QString, QIcon> _iconCache;
    QToolButton* _viewToggle = nullptr;
    QToolButton* _hide = nullptr;
    QLabel* _count = nullptr;
    QStackedWidget* _stack = nullptr;
    QLabel* _prompt = nullptr;
    QListWidget* _list = nullptr;
    QListWidget* _grid = nullptr;
};
