#pragma once

#include <QWidget>

class FinanceHubPage;

// A developer page that shows every finance control with sample figures in
// the frame of the hub, so the kit can be looked over in one picture. Not
// reachable from the program's menus.
class FinanceKitGallery : public QWidget {
    Q_OBJECT
public:
    explicit FinanceKitGallery(QWidget* parent = nullptr);

    FinanceHubPage* page() const { return _page; }

private:
    FinanceHubPage* _page = nullptr;
};
