/*
 * Places a fixed list of cards in rows of equal columns and reports the height they need. The
 * height, the size hints and the placing all go through _rowHeights, so the height asked for
 * matches the positions used. A new width also makes the parent layout ask again.
 */
#include "banking/ui/finance_kpi_grid.h"

#include "banking/ui/finance_hub_ui.h"

#include <QResizeEvent>
#include <algorithm>

FinanceKpiGrid::FinanceKpiGrid(const QList<QWidget*>& cards, QWidget* parent) : QWidget(parent), _cards(cards) {
    setObjectName(QStringLiteral("financeKpiGrid"));
    for (QWidget* card : _cards) {
        // The grid becomes the owner. setParent hides a widget, which is why _place shows each
        // card.
        card->setParent(this);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int FinanceKpiGrid::columnsAt(int width) const { return FinanceHubUi::kpiColumns(width, int(_cards.size())); }

QList<int> FinanceKpiGrid::_rowHeights(int width, int* cardWidth) const {
    const int cols = columnsAt(width);
    // Four cards at 1000 pixels: (1000 - 30) / 4 gives 242, with the remainder left unused at the
    // end.
    const int w = std::max(1, (width - (cols - 1) * kGap) / cols);
    if (cardWidth) {
        *cardWidth = w;
    }
    QList<int> heights;
    for (int i = 0; i < _cards.size(); ++i) {
        QWidget* card = _cards[i];
        const int h = card->hasHeightForWidth() ? card->heightForWidth(w) : card->sizeHint().height();
        // The first card of a row opens a new height, and the others can only raise it.
        if (i % cols == 0) {
            heights << h;
        } else {
            heights.last() = std::max(heights.last(), h);
        }
    }
    return heights;
}

int FinanceKpiGrid::heightForWidth(int width) const {
    const QList<int> rows = _rowHeights(width, nullptr);
    int total = 0;
    for (int h : rows) {
        total += h;
    }
    return rows.isEmpty() ? 0 : total + int(rows.size() - 1) * kGap;
}

QSize FinanceKpiGrid::sizeHint() const {
    const int w = std::max(width(), 600);
    return QSize(w, heightForWidth(w));
}

QSize FinanceKpiGrid::minimumSizeHint() const { return QSize(200, heightForWidth(std::max(width(), 200))); }

void FinanceKpiGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _place();
    // The needed height depends on the width alone, so a change of height needs no new layout
    // request.
    if (event->oldSize().width() != event->size().width()) {
        updateGeometry();
    }
}

void FinanceKpiGrid::_place() {
    int cardWidth = 0;
    const QList<int> rows = _rowHeights(width(), &cardWidth);
    const int cols = columnsAt(width());
    int y = 0;
    for (int i = 0; i < _cards.size(); ++i) {
        const int row = i / cols;
        const int col = i % cols;
        if (col == 0 && row > 0) {
            y += rows[row - 1] + kGap;
        }
        int x = col * (cardWidth + kGap);
        if (layoutDirection() == Qt::RightToLeft) {
            // Mirrored: at 1000 pixels the first card of 242 starts at 758.
            x = width() - x - cardWidth;
        }
        _cards[i]->setGeometry(x, y, cardWidth, rows[row]);
        _cards[i]->show();
    }
}
