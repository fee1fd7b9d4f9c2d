#pragma once

#include "banking/ui/finance_hub_tab.h"

#include <QList>
#include <QWidget>
#include <functional>

class FinanceNavTile;
class QLabel;
class QHBoxLayout;
class QScrollArea;
class QToolButton;

// The frame of the finance hub: a dark blue header (back button when there
// is a page to return to, title and subtitle, the owner's actions and a
// refresh button), a strip of navigation tiles that scrolls sideways when
// it does not fit, and the body with an optional floating button over it.
// The tile at the selected index is shown chosen; extra tabs stand after
// the tile at their position, are never chosen and run their own action.
// Narrow windows get the compact header and strip.
class FinanceHubPage : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString title;
        QString subtitle;
        QList<FinanceHubTab> tabs;
        int selectedIndex = 0;
        std::function<void(int)> onSelect;
        QWidget* body = nullptr;
        std::function<void()> onRefresh;
        QWidget* floatingButton = nullptr;
        QList<QWidget*> headerActions;
        QList<FinanceHubTab> extraTabs;
        // The index of the tab the extra tabs follow (after the last tab
        // when out of range).
        int extraTabsAfter = -1;
        // Shown as a back button when given.
        std::function<void()> onBack;
    };
    explicit FinanceHubPage(const Options& options, QWidget* parent = nullptr);

    // Every tile of the strip in its order (extra tabs included).
    const QList<FinanceNavTile*>& tiles() const { return _tiles; }
    QToolButton* backButton() const { return _back; }
    QToolButton* refreshButton() const { return _refresh; }
    bool isCompact() const { return _compact; }
    int stripHeight() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _applyCompact(bool compact);
    void _placeFloating();

    bool _compact = false;
    QList<FinanceNavTile*> _tiles;
    QWidget* _header = nullptr;
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    QToolButton* _back = nullptr;
    QToolButton* _refresh = nullptr;
    QScrollArea* _strip = nullptr;
    QWidget* _bodyBox = nullptr;
    QWidget* _floating = nullptr;
};
