#pragma once

#include "foundation/latest_request_gate.h"

#include <QStackedWidget>
#include <functional>
#include <vector>

class QLabel;
class QVBoxLayout;
class VoidRowCard;

// The list area of a voiding page: a centred progress indicator while a
// load runs, a centred text when there are no rows, else the row cards 8
// pixels apart in a scrolling column.
class VoidListArea : public QStackedWidget {
    Q_OBJECT
public:
    explicit VoidListArea(QWidget* parent = nullptr);

    void showLoading();
    void showEmpty(const QString& text);
    // Replaces the cards; the area takes them over.
    void showCards(const std::vector<VoidRowCard*>& cards);

    // Shows the progress indicator, then, once it is drawn, runs read (the
    // service call that keeps the page's rows) and done (which shows them
    // and the page's controls). A newer load drops an older one that has not
    // run yet; a failure keeps the rows read before, runs done and shows its
    // text. The area counts as loading from its making until the first load
    // has finished: a page starts its first load when it opens.
    void load(std::function<void()> read, std::function<void()> done);
    bool isLoading() const { return _loadRunning; }

    bool isLoadingShown() const;
    QString emptyText() const;
    std::vector<VoidRowCard*> cards() const;

private:
    QWidget* _loading = nullptr;
    QLabel* _empty = nullptr;
    QWidget* _column = nullptr;
    QVBoxLayout* _columnLayout = nullptr;
    bool _loadRunning = true;
    LatestRequestGate _loads;
};
