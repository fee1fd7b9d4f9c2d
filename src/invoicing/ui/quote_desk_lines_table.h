#pragma once

#include "invoicing/editor_money_format.h"
#include "invoicing/quote_desk_line.h"

#include <QTableWidget>
#include <functional>
#include <vector>

class QPropertyAnimation;

// The desk's lines table: "#", product, unit chip, cost, price chip,
// quantity stepper, line total and delete, one 52 px row per line in the
// lines' order, the latest line highlighted. It shows what it is given and
// reports taps by row.
class QuoteDeskLinesTable : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 52;

    explicit QuoteDeskLinesTable(QWidget* parent = nullptr);

    // canChangeUnit(line) decides whether the unit chip reacts.
    void showLines(const std::vector<QuoteDeskLine>& lines, const EditorMoneyFormat& money,
                   const std::function<bool(const QuoteDeskLine&)>& canChangeUnit);
    // Scrolls smoothly (280 ms, ease-out) to the end or to a row.
    void scrollToLatest();
    void scrollToLine(int row);

Q_SIGNALS:
    void unitTapped(int row);
    void priceTapped(int row);
    void quantityTapped(int row);
    void bumpRequested(int row, double step);
    void removeRequested(int row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutColumns();
    void animateTo(int value);

    QPropertyAnimation* _scroll = nullptr;
};
