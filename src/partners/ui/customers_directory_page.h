#pragma once

#include "partners/partner_directory_query.h"
#include "partners/partner_directory_row.h"
#include "partners/ui/partner_module_context.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CustomerRowActions;
class PartnerDirectoryQueryBar;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class QVBoxLayout;

// Every customer of the working branch with its ledger balance: summary
// cards, a search, the filter-and-sort bar, then a wide table (or cards on
// a compact window). Each row opens the customer's actions. A failed load
// keeps the rows already shown and says why; with nothing shown yet it
// offers a retry instead of a spinner.
class CustomersDirectoryPage : public QWidget {
    Q_OBJECT
public:
    struct Sides {
        double credit = 0;
        double due = 0;
        double net = 0;
    };
    struct Summary {
        int count = 0;
        double credit = 0;
        double due = 0;
        int overLimit = 0;
    };
    enum class Body { Loading, Failed, Empty, Table, Cards };

    CustomersDirectoryPage(PartnerModuleContext context, const QString& searchHint, QWidget* parent = nullptr);
    ~CustomersDirectoryPage() override;

    static Sides customerSides(const PartnerDirectoryRow& row);
    static std::vector<PartnerDirectoryRow> sortBySerialAsc(std::vector<PartnerDirectoryRow> rows);

    const PartnerModuleContext& context() const { return _ctx; }
    void reload();
    bool isLoading() const { return _loading; }
    bool loadFailed() const { return _failed; }
    const std::vector<PartnerDirectoryRow>& rows() const { return _rows; }
    std::vector<PartnerDirectoryRow> textFilteredRows() const;
    std::vector<PartnerDirectoryRow> visibleRows() const;
    Summary summary() const;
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
    bool overLimitCardShown() const;

    CustomerRowActions& actions() { return *_actions; }
    PartnerDirectoryQueryBar* queryBar() const { return _bar; }
    QTableWidget* table() const { return _table; }

    // Notices; tests answer them here instead of through dialogs.
    void setNoticeHandler(std::function<void(bool isError, const QString&)> handler) { _notice = std::move(handler); }
    void notice(bool isError, const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void rebuildSummary(const Summary& s);
    void fillTable(const std::vector<PartnerDirectoryRow>& rows);
    void fillCards(const std::vector<PartnerDirectoryRow>& rows);
    void setBody(Body body);
    const PartnerDirectoryRow* rowById(const QString& id) const;

    PartnerModuleContext _ctx;
    std::unique_ptr<CustomerRowActions> _actions;
    std::vector<PartnerDirectoryRow> _rows;
    bool _loading = true;
    bool _failed = false;
    QString _search;
    PartnerDirectoryQuery _query;
    QString _selectedId;
    Body _body = Body::Loading;
    bool _compact = false;
    std::function<void(bool, const QString&)> _notice;

    QWidget* _cards = nullptr;
    std::vector<std::pair<PartnerDirectoryView, QPushButton*>> _cardButtons;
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
};
