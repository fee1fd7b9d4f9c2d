#pragma once

#include "partners/partner_directory_query.h"
#include "partners/partner_directory_row.h"
#include "partners/partner_kind.h"
#include "partners/ui/partner_module_context.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class PartnerDirectoryQueryBar;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QTableWidgetItem;
class QToolButton;
class QVBoxLayout;

// What a customers or suppliers directory has in common: summary cards, a
// search, the filter-and-sort bar, then a wide table (or cards on a compact
// window) of the partners with their ledger sides. Each row opens the
// partner's actions. A failed load keeps the rows already shown and says
// why; with nothing shown yet it offers a retry instead of a spinner. The
// module screen may show a panel of its own in place of the list; the
// search and the query stay as they were meanwhile.
class PartnerDirectoryPage : public QWidget {
    Q_OBJECT
public:
    // The gross sums of a row: its positive ledger rows, its negated
    // negative rows and the net. A row that carries neither sum splits its
    // net instead.
    struct LedgerSides {
        double positive = 0;
        double negative = 0;
        double net = 0;
    };
    enum class Body { Loading, Failed, Empty, Table, Cards };

    // The texts and columns that make one kind's directory.
    struct Setup {
        PartnerKind kind = PartnerKind::Customer;
        QString objectPrefix; // "customers" / "suppliers"
        QStringList columns;
        int nameColumn = 1;
        int actionsColumn = 0;
        int fillColumn = 0; // widened to fill the view
        std::vector<std::pair<PartnerDirectoryView, QString>> cards; // view, icon
        QString loadingText;
        QString emptyText;
        QString noMatchText;
        QString emptyIcon;
    };

    ~PartnerDirectoryPage() override;

    static LedgerSides ledgerSides(const PartnerDirectoryRow& row);
    static std::vector<PartnerDirectoryRow> sortBySerialAsc(std::vector<PartnerDirectoryRow> rows);

    PartnerKind kind() const { return _setup.kind; }
    const PartnerModuleContext& context() const { return _ctx; }
    void reload();
    bool isLoading() const { return _loading; }
    bool loadFailed() const { return _failed; }
    const std::vector<PartnerDirectoryRow>& rows() const { return _rows; }
    std::vector<PartnerDirectoryRow> textFilteredRows() const;
    std::vector<PartnerDirectoryRow> visibleRows() const;
    Body body() const { return _body; }
    bool emptyIsFiltered() const;

    const PartnerDirectoryQuery& query() const { return _query; }
    void setQuery(const PartnerDirectoryQuery& query);
    void tapSummaryCard(PartnerDirectoryView view);
    void setSearchText(const QString& text);
    QString searchText() const;
    void clearFilters();
    QString selectedId() const { return _selectedId; }
    void toggleSelection(const QString& id);

    // Shows the panel in place of the list, with the summary, search and
    // query bar hidden; none brings the list back. A panel once shown is
    // kept (hidden) and deleted with the directory.
    void showPanel(QWidget* panel);
    QWidget* shownPanel() const { return _panel; }

    PartnerDirectoryQueryBar* queryBar() const { return _bar; }
    QTableWidget* table() const { return _table; }

    // Notices; tests answer them here instead of through dialogs.
    void setNoticeHandler(std::function<void(bool isError, const QString&)> handler) { _notice = std::move(handler); }
    void notice(bool isError, const QString& text);
    const PartnerDirectoryRow* rowById(const QString& id) const;

signals:
    void reloaded();

protected:
    PartnerDirectoryPage(Setup setup, PartnerModuleContext context, const QString& searchHint, QWidget* parent);

    // The rows of one load; throws when they cannot be read.
    virtual std::vector<PartnerDirectoryRow> loadRows() = 0;
    virtual QString loadFailedText(const QString& error) const = 0;
    // One summary card's label, value and accent.
    struct CardFace {
        QString label;
        QString value;
        QColor accent;
        bool visible = true;
    };
    virtual CardFace cardFace(PartnerDirectoryView view) const = 0;
    virtual void fillRow(int row, const PartnerDirectoryRow& partner) = 0;
    // The metrics strip of a compact card, and an optional line under it.
    struct Metric {
        QString label;
        QString value;
        QColor color;
    };
    virtual std::vector<Metric> cardMetrics(const PartnerDirectoryRow& partner) const = 0;
    virtual QString cardFootnote(const PartnerDirectoryRow& partner, QColor& color) const = 0;
    virtual void openActions(const PartnerDirectoryRow& partner) = 0;
    // A click on a cell that is neither the name nor the actions column.
    virtual void cellClicked(const PartnerDirectoryRow& partner, int column);

    QTableWidgetItem* putCell(int row, int column, const QString& text, const QColor& color = QColor(),
                              bool bold = false);
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void rebuildSummary();
    void fillTable(const std::vector<PartnerDirectoryRow>& rows);
    void fillCards(const std::vector<PartnerDirectoryRow>& rows);
    void setBody(Body body);
    void showHeader(bool shown);

    Setup _setup;
    PartnerModuleContext _ctx;
    std::vector<PartnerDirectoryRow> _rows;
    bool _loading = true;
    bool _failed = false;
    QString _search;
    PartnerDirectoryQuery _query;
    QString _selectedId;
    Body _body = Body::Loading;
    bool _compact = false;
    std::function<void(bool, const QString&)> _notice;
    QPointer<QWidget> _panel;

    QWidget* _cards = nullptr;
    std::vector<std::pair<PartnerDirectoryView, QPushButton*>> _cardButtons;
    QWidget* _searchRow = nullptr;
    QLineEdit* _searchField = nullptr;
    QToolButton* _clearSearch = nullptr;
    PartnerDirectoryQueryBar* _bar = nullptr;
    QStackedWidget* _stack = nullptr;
    QLabel* _loadingLabel = nullptr;
    QWidget* _failedBox = nullptr;
    QLabel* _failedText = nullptr;
    QWidget* _emptyBox = nullptr;
    QLabel* _emptyIcon = nullptr;
    QLabel* _emptyText = nullptr;
    QPushButton* _clearFilters = nullptr;
    QTableWidget* _table = nullptr;
    QScrollArea* _cardScroll = nullptr;
    QWidget* _cardList = nullptr;
    QVBoxLayout* _cardLayout = nullptr;

protected:
    bool overLimitCardVisible() const;
};
