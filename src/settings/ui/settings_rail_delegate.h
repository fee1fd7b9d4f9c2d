#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Paints the settings rail's rows. On the extended rail it paints as the
// list's style does (the icon with the name beside it). On the narrow rail
// each row stacks the section's icon over its name: the icon in the middle
// of the row with the chosen row's highlight evenly around it, inset from
// the row's edges so its rounded corners are never cut, and the name under
// it, centred, on at most two lines.
class SettingsRailDelegate : public QStyledItemDelegate {
public:
    explicit SettingsRailDelegate(QObject* parent = nullptr);

    void setNarrow(bool narrow) { _narrow = narrow; }
    bool narrow() const { return _narrow; }
    void setHighlight(const QColor& selected, const QColor& hovered);
    // The name's colours on the narrow rail: the chosen row's and the others'.
    void setLabelColours(const QColor& selected, const QColor& other);

    // The highlight around the icon of a row of the narrow rail: centred
    // across the row, at its top, and kept at least kInset inside it.
    static QRectF narrowHighlight(const QRect& row, const QSize& icon);
    // Where the name stands under it.
    static QRect narrowLabelRect(const QRect& row, const QSize& icon);
    static constexpr int kInset = 3;
    static constexpr int kLabelPixelSize = 11;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool _narrow = false;
    QColor _selected;
    QColor _hovered;
    QColor _labelSelected;
    QColor _labelOther;
};
