#pragma once

#include "foundation/document_side.h"
#include "foundation/latest_request_gate.h"
#include "invoicing/editor_money_format.h"
#include "invoicing/invoice_list_row.h"
#include "invoicing/recent_invoices_kind.h"

#include <QFrame>
#include <QList>
#include <QPointer>
#include <vector>

class AccountingService;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedWidget;
class RecentInvoiceCard;
class RowActions;

// The strip of the newest saved documents under the invoice editor's
// toolbar: sales invoices, price quotes or purchase invoices as cards in
// list order, or one line when there are none. The rows are replaced whole
// by each load; the strip keeps them while it is hidden, so it shows them
// up to date when it is shown again.
class RecentInvoicesRibbon : public QFrame {
    Q_OBJECT
public:
    static constexpr int kCardSpacing = 10;

    RecentInvoicesRibbon(AccountingService& service, RecentInvoicesKind kind, QWidget* parent = nullptr);

    RecentInvoicesKind kind() const { return _kind; }
    // A new kind empties the strip until the next load.
    void setKind(RecentInvoicesKind kind);
    DocumentSide side() const {
        return _kind == RecentInvoicesKind::purchases ? DocumentSide::Purchase : DocumentSide::Sale;
    }
    // The stored sales limit (kept within 3..100 when fetched).
    void setStoredSaleLimit(qint64 limit) { _storedSaleLimit = limit; }
    void setMoneyFormat(const EditorMoneyFormat& money);

    // Fetches the rows of the kind and replaces them; a failure is thrown
    // and the rows stay as they were.
    void refresh();
    // The first load, started without being awaited: the rows are emptied
    // at once, and a failure is logged and leaves them as they are.
    void loadDeferred();
    int loadRuns() const { return _loadRuns; }

    const std::vector<InvoiceListRow>& rows() const { return _rows; }
    QList<RecentInvoiceCard*> cards() const;
    bool showsEmptyText() const;
    QString emptyText() const;
    bool isDense() const { return _dense; }
    // The row height of the cards: 104 px dense, 108 px otherwise.
    static int rowHeight(bool dense) { return dense ? 104 : 108; }

Q_SIGNALS:
    // A card was tapped; the row has an id.
    void invoiceTapped(const InvoiceListRow& row, DocumentSide side);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyLook();
    void applyDensity();
    // Rebuilds the cards now, or after the card's action that asked has returned.
    void rebuildCards();
    void rebuildCardsNow();
    void followWindowSize();

    AccountingService& _service;
    RecentInvoicesKind _kind;
    qint64 _storedSaleLimit = 10;
    EditorMoneyFormat _money;
    std::vector<InvoiceListRow> _rows;
    bool _dense = false;
    int _loadRuns = 0;
    LatestRequestGate _loads;
    QPointer<QWidget> _window;
    QStackedWidget* _stack = nullptr;
    QLabel* _empty = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _cardsHost = nullptr;
    QHBoxLayout* _cardsRow = nullptr;
    RowActions* _rowActions = nullptr;
};
