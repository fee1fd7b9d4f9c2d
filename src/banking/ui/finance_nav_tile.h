#pragma once

#include "banking/ui/finance_hub_tab.h"

#include <QWidget>

class QVariantAnimation;

// One tile of the finance hub's navigation strip, 76 pixels wide: a rounded
// square with the tab's icon above its label. Chosen: a blue square with a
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    FinanceHubTab _tab;
    bool _selected;
    std::function<void()> _onTap;
    // 0 = not chosen, 1 = chosen; animated in between.
    double _look;
    QVariantAnimation* _animation = nullptr;
};
