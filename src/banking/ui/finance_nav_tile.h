#pragma once

#include "banking/ui/finance_hub_tab.h"

#include <QWidget>

class QVariantAnimation;

// One tile of the finance hub's navigation strip, 76 pixels wide (wider when
// its label needs it, so the label is never cut): a rounded square with the
// tab's icon above its label. Chosen: a blue square with a
// white icon and a bold dark label; otherwise the tab's colour at 10 % with
// the icon in that colour and a grey label. The change is animated.
class FinanceNavTile : public QWidget {
    Q_OBJECT
public:
    FinanceNavTile(const FinanceHubTab& tab, bool selected, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    const FinanceHubTab& tab() const { return _tab; }
    void tap();

    QSize sizeHint() const override;
    static constexpr int kMinWidth = 76;
    // Room kept at each side of the label.
    static constexpr int kLabelPad = 4;
    // The label's font: 11 points of a 12-point base, bold on the chosen tile.
    QFont labelFont(bool bold) const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int tileWidth() const;

    FinanceHubTab _tab;
    bool _selected;
    std::function<void()> _onTap;
    // 0 = not chosen, 1 = chosen; animated in between.
    double _look;
    QVariantAnimation* _animation = nullptr;
};
