/*
 * Places fixed-height cards in a grid by hand, without a QLayout. heightForWidth() and _place()
 * both take their columns from geometryFor(), so the height asked for matches the rows laid out; a
 * different rule in either would cut cards off or leave gaps.
 */
#include "banking/ui/finance_account_grid.h"

#include <QResizeEvent>
#include <algorithm>

FinanceAccountGrid::FinanceAccountGrid(const QList<QWidget*>& cards, QWidget* parent) : QWidget(parent), _cards(cards) {
    setObjectName(QStringLiteral("financeAccountGrid"));
    for (QWidget* c : _cards) {
        c->setParent(this);
    }
    QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Layouts consult heightForWidth() only when the policy carries this flag.
    p.setHeightForWidth(true);
    setSizePolicy(p);
}

FinanceAccountGrid::Geometry FinanceAccountGrid::geometryFor(int width, int cards) {
    Geometry g;
    g.columns = std::clamp(width / 260, 1, 4);
    if (cards < g.columns) {
        g.columns = std::clamp(cards, 1, 4);
    }
    // Width 560 with five cards gives 2 columns of (560 - 10) / 2 = 275. Width 900 gives 3, where
    // 293 is capped to 280.
    g.cardWidth = g.columns > 1 ? std::min(280, (width - (g.columns - 1) * kGap) / g.columns) : width;
    return g;
}

int FinanceAccountGrid::heightForWidth(int width) const {
    if (_cards.isEmpty()) {
        return 0;
    }
    const Geometry g = geometryFor(width, int(_cards.size()));
    // Rounds up: five cards in 2 columns make 3 rows, 3 * 72 + 2 * 10 = 236 pixels.
    const int rows = (int(_cards.size()) + g.columns - 1) / g.columns;
    return rows * kCardHeight + (rows - 1) * kGap;
}

QSize FinanceAccountGrid::sizeHint() const { return QSize(560, heightForWidth(560)); }

QSize FinanceAccountGrid::minimumSizeHint() const { return QSize(200, heightForWidth(std::max(width(), 200))); }

void FinanceAccountGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
}

void FinanceAccountGrid::_place() {
    const int w = width();
    const Geometry g = geometryFor(w, int(_cards.size()));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < _cards.size(); ++i) {
        const int col = i % g.columns;
        const int row = i / g.columns;
        const int x = col * (g.cardWidth + kGap);
        const int left = rtl ? w - x - g.cardWidth : x;
        _cards[i]->setGeometry(left, row * (kCardHeight + kGap), g.cardWidth, kCardHeight);
    }
    // Asks for a new height only on a mismatch, so requests stop once it fits.
    if (height() != heightForWidth(w)) {
        updateGeometry();
    }
}
