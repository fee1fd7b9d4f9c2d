#pragma once

#include "foundation/latest_request_gate.h"
#include "home/quick_search_hit.h"

#include <QDialog>
#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QTimer;

// The home screen's quick search (Ctrl+K): a field that searches 280 ms
// after the last keystroke, the hits grouped by kind, and the hit the user
// picks as the answer. Every search carries a number; an answer that
// arrives after a newer search has started is dropped, so an older, slower
// search never replaces newer hits.
class GlobalSearchDialog : public QDialog {
    Q_OBJECT
public:
    using Hits = std::vector<QuickSearchHit>;
    // Runs one search and reports its hits through `done` (at once or
    // later); a failure is reported by throwing or by never calling done.
    using Searcher = std::function<void(const QString& text, std::function<void(Hits)> done)>;
    static constexpr int kDebounceMs = 280;

    GlobalSearchDialog(Searcher searcher, QWidget* parent = nullptr);
    ~GlobalSearchDialog() override;

    QLineEdit* field() const { return _field; }
    QListWidget* list() const { return _list; }
    QString emptyText() const;
    bool busy() const { return _busy; }
    const Hits& hits() const { return _hits; }
    std::optional<QuickSearchHit> chosen() const { return _chosen; }
    // Runs the search of the field's text now (what the timer does).
    void runSearch(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void schedule(const QString& text);
    void showHits();

    Searcher _searcher;
    QLineEdit* _field = nullptr;
    QProgressBar* _busyBar = nullptr;
    QListWidget* _list = nullptr;
    QLabel* _empty = nullptr;
    QTimer* _debounce = nullptr;
    QString _pending;
    Hits _hits;
    bool _busy = false;
    LatestRequestGate _searches;
    std::shared_ptr<bool> _alive;
    std::optional<QuickSearchHit> _chosen;
};
