#pragma once

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QRect>
#include <QStaticText>
#include <QStyledItemDelegate>

class ProductBrowseTableModel;
struct ProductRow;

// Paints the browse rows: in the table, the name cell (thumbnail, favourite
// star, name, barcode line, service and frozen marks) and the actions cell
// (trash and "more" icons); as cards on a compact window, one card per row.
// The hit areas are public so the page can tell what a click meant.
class ProductBrowseItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    enum class Mode { Table, Card };
    enum class Hit { Row, Thumbnail, Trash, More };
    static constexpr int kTableThumb = 44;
    static constexpr int kCardThumb = 48;
    static constexpr int kIcon = 22;

    ProductBrowseItemDelegate(Mode mode, const ProductBrowseTableModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The painted trash and "more" icons name what they do.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    // What a click at the point (view coordinates) inside the cell means.
    Hit hitAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& point) const;
    // The tooltip of the icon at the point, or empty where no icon is.
    QString tooltipAt(const QStyleOptionViewItem& option, const QModelIndex& index, const QPoint& point) const;

    // Row heights of the table: at least 52 with thumbnails, 44 without,
    // more for a barcode line, at most 76.
    static int tableRowHeight(bool showImages, bool showBarcode);

private:
    QRect _thumbRect(const QStyleOptionViewItem& option) const;
    QRect _trashRect(const QStyleOptionViewItem& option) const;
    QRect _moreRect(const QStyleOptionViewItem& option) const;
    void _paintName(QPainter* p, const QStyleOptionViewItem& option, const ProductRow& row) const;
    void _paintActions(QPainter* p, const QStyleOptionViewItem& option) const;
    void _paintCard(QPainter* p, const QStyleOptionViewItem& option, const ProductRow& row) const;

    QPixmap _icon(const QString& name, const QColor& color, int size) const;
    // Draws the text in the box (aligned as in a left-to-right layout,
    // mirrored for the direction); answers the size it took.
    QSizeF _text(QPainter* p, const QRect& box, const QString& text, const QFont& font, Qt::Alignment align, bool wrap,
                 Qt::LayoutDirection direction) const;

    Mode _mode;
    const ProductBrowseTableModel* _model;
    QFont _mono;
    mutable QHash<QString, QPixmap> _icons;
    mutable QHash<QString, QStaticText> _texts;
};
