#pragma once

#include "partners/ui/partner_module_context.h"

#include <QPointer>
#include <QStackedWidget>

class PartnerBalancesCheckScreen;
class SupplierDeferredBalancesPage;
class SupplierOutstandingPage;

// What the body of the suppliers directory shows: the directory's own list,
// the deferred balances, the balances check or the outstanding suppliers, or
// an inline report (with its progress while it is built) over the directory
// list. Every panel change drops the inline report; a page is built afresh,
// and so loads its rows, each time its panel is shown.
class SupplierScreenPanels : public QStackedWidget {
    Q_OBJECT
public:
    enum class Panel { directory, deferredBalances, balancesCheck, outstanding };

    SupplierScreenPanels(const PartnerModuleContext& ctx, QWidget* directoryBody, QWidget* parent = nullptr);

    Panel current() const { return _current; }
    void showPanel(Panel panel);
    // The chip and the menu item: their panel, or back to the list when it
    // is already shown.
    void toggleDeferredBalances();
    void toggleOutstanding();
    void toggleBalancesCheck();

    // An inline report: its progress while it is built, then the report,
    // both in place of the directory list.
    void showInlineLoading();
    void showInlineReport(QWidget* report);
    void clearInlineReport();
    bool inlineLoading() const { return _inlineLoading; }
    QWidget* inlineReport() const { return _inline; }

    SupplierDeferredBalancesPage* deferredBalancesPage() const;
    SupplierOutstandingPage* outstandingPage() const;
    PartnerBalancesCheckScreen* balancesCheckScreen() const;

signals:
    // The directory's header (summary, search, query bar) shows only with
    // the directory panel.
    void panelChanged(SupplierScreenPanels::Panel panel);

private:
    void dropPage();

    PartnerModuleContext _ctx;
    QWidget* _directoryBody = nullptr;
    QWidget* _progress = nullptr;
    QPointer<QWidget> _page;
    QPointer<QWidget> _inline;
    Panel _current = Panel::directory;
    bool _inlineLoading = false;
};
