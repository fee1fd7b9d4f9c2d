#pragma once

#include <QStyledItemDelegate>

// One tile of the product catalog grid: a placeholder picture with an
// optional star badge at its top end corner, the name on two lines (one
// when dense), the price label and the subtitle. A click on the star
// toggles the favourite; anywhere else on the tile it is a tap. A pointer
// resting on the star says what it does.
class ProductCatalogGridTile : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ProductCatalogGridTile(QObject* parent = nullptr);

    void setDense(bool dense) { _dense = dense; }
    bool dense() const { return _dense; }
    void setShowBadge(bool on) { _showBadge = on; }
    QSize tileSize() const { return _dense ? QSize(118, 166) : QSize(152, 202); }
    int imageSize() const { return _dense ? 68 : 96; }
    QRect badgeRect(const QRect& tile, bool rightToLeft) const;
    // The tooltip at a point of a tile (its option rect): empty off the star.
    QString tooltipAt(const QRect& optionRect, const QPoint& pos, bool rightToLeft) const;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

Q_SIGNALS:
    void favoriteClicked(int row);
    void tapped(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    bool _dense = false;
    bool _showBadge = true;
};
