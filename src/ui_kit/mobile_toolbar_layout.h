#pragma once

#include <QWidget>

class QScrollArea;

// The layout of a module screen's toolbar items: one centred row in a
// sideways scroll on wide windows when asked for, otherwise wrapped lines
// (8 apart both ways, each line aligned as given, items centred vertically).
class MobileToolbarLayout : public QWidget {
    Q_OBJECT
public:
    MobileToolbarLayout(QList<QWidget*> items, Qt::Alignment wrapAlignment, bool scrollRowOnWide,
                        QWidget* parent = nullptr);

    static constexpr int kGap = 8;
    bool isScrollingRow() const { return _scrollRow; }
    // Item positions inside a wrapped layout of the given width (for layout
    // and for tests).
    static QList<QRect> wrapPositions(const QList<QSize>& sizes, int width, Qt::Alignment alignment,
                                      Qt::LayoutDirection direction);
    // Number of gaps between n items: none for one item, n - 1 otherwise.
    static int gapCount(int items) { return items <= 1 ? 0 : items - 1; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return !_scrollRow; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    QList<QWidget*> _items;
    Qt::Alignment _alignment;
    bool _wantScroll;
    bool _scrollRow = false;
    bool _built = false;
    QScrollArea* _scroll = nullptr;
    QWidget* _wrapHost = nullptr;
};
