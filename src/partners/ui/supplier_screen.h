#pragma once

#include "foundation/report_id.h"
#include "partners/ui/partner_module_context.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>

class AccountingService;
class KitFlowLayout;
class SuppliersDirectoryPage;
struct PartnerDirectoryRow;

// What the body of the supplier screen shows, in this order. The
// directory is the list with its summary, search and query bar; the
// others are panels shown in the list's place.
enum class SupplierMainPanel { directory, deferredBalances, balancesCheck, outstanding };

// The suppliers module: an app bar, a toolbar (new supplier and whatever
// the panels and reports add) and the suppliers directory, whose list the
// screen can swap for one of its panels. It owns the money format the
// directory, its actions and its reports use.
class SupplierScreen : public QDialog {
    Q_OBJECT
public:
    using PanelFactory = std::function<QWidget*(SupplierScreen& screen)>;
    using ReportRunner = std::function<void(SupplierScreen& screen, ReportId report, const QString& supplierId)>;

    SupplierScreen(AccountingService& service, bool openAdd = false, QWidget* parent = nullptr);

    SuppliersDirectoryPage* directory() const { return _directory; }
    const PartnerModuleContext& context() const { return _ctx; }
    KitFlowLayout* toolbar() const { return _toolbar; }

    void openAddSupplierPage();
    void openOpeningBalance(const PartnerDirectoryRow& supplier);

    // Panels: a factory makes the panel the first time it is shown; the
    // directory keeps it from then on. Showing the directory brings the
    // list back; toggling a shown panel does the same.
    void setPanelFactory(SupplierMainPanel panel, PanelFactory factory);
    bool hasPanel(SupplierMainPanel panel) const;
    void showPanel(SupplierMainPanel panel);
    void togglePanel(SupplierMainPanel panel);
    SupplierMainPanel currentPanel() const { return _current; }

    // The supplier reports a directory row offers run through this (by
    // default the supplier report dialog); with none set the rows offer no
    // reports.
    void setReportRunner(ReportRunner runner);

signals:
    void panelChanged(SupplierMainPanel panel);

private:
    PartnerModuleContext _ctx;
    SuppliersDirectoryPage* _directory = nullptr;
    KitFlowLayout* _toolbar = nullptr;
    SupplierMainPanel _current = SupplierMainPanel::directory;
    std::map<SupplierMainPanel, PanelFactory> _factories;
    std::map<SupplierMainPanel, QPointer<QWidget>> _panels;
    ReportRunner _reportRunner;
};
