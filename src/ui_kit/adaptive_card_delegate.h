#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class AdaptiveTableModel;

// Paints one row of an adaptive table as a card: the title column's text in
// bold, then one line per other column with its label (two fifths of the
// width) and its text (three fifths), laid out right to left.
class AdaptiveCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    AdaptiveCardDelegate(const AdaptiveTableModel* model, QString titleKey, QColor borderColor, QColor mutedColor,
                         QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    int cardHeight(const QFont& font) const;

    static constexpr int kGap = 8;

private:
    const AdaptiveTableModel* _model;
    QString _titleKey;
    QColor _border;
    QColor _muted;
};
