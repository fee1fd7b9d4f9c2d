#pragma once

#include <QColor>
#include <QStyledItemDelegate>

// Paints the settings rail's rows. With labels it paints as the list's style
// does; without labels (the narrow rail) it draws the section's icon in the
// middle of its row and the chosen row's highlight evenly around it, inset
// from the row's edges so its rounded corners are never cut, whatever
// margins the style keeps around icons and texts.
class SettingsRailDelegate : public QStyledItemDelegate {
public:
    explicit SettingsRailDelegate(QObject* parent = nullptr);

    void setIconsOnly(bool iconsOnly) { _iconsOnly = iconsOnly; }
    bool iconsOnly() const { return _iconsOnly; }
    void setHighlight(const QColor& selected, const QColor& hovered);

    // The highlight of a row of the narrow rail: centred on the row and
    // kept at least kInset inside it.
    static QRectF iconsOnlyHighlight(const QRect& row, const QSize& icon);
    static constexpr int kInset = 3;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool _iconsOnly = false;
    QColor _selected;
    QColor _hovered;
};
