#include "partners/ui/supplier_screen_reports.h"

#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/supplier_payment_reports.h"
#include "partners/supplier_smart_report.h"
#include "partners/ui/supplier_chooser_dialog.h"
#include "partners/ui/supplier_inline_report_view.h"
#include "partners/ui/supplier_report_dialog.h"
#include "partners/ui/supplier_report_menu.h"
#include "partners/ui/supplier_report_period_dialog.h"
#include "partners/ui/supplier_screen_panels.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"

using L = AppLocalizations;

SupplierScreenReports::SupplierScreenReports(const PartnerModuleContext& ctx, SupplierScreenPanels& panels,
                                             QWidget& host, const QDate& today)
    : QObject(&host), _ctx(ctx), _panels(panels), _host(&host) {
    const QDate day = today.isValid() ? today : LocalTimestamp::currentDateTime().date();
    _from = QDate(day.year(), day.month(), 1);
    _to = day;
}

std::optional<PartnerRow> SupplierScreenReports::supplierFor(const QString& supplierId) {
    std::vector<PartnerRow> suppliers;
    try {
        suppliers = _ctx.service->partners().listMaster(PartnerKind::Supplier);
    } catch (const std::exception& e) {
        SnackBar::show(_host, UserErrorText::of(e), SnackBar::Kind::Error);
        return std::nullopt;
    }
    if (!supplierId.isEmpty()) {
        for (const PartnerRow& r : suppliers) {
            if (r.id == supplierId) return r;
        }
    }
    if (!_host) return std::nullopt;
    if (suppliers.empty()) {
        SnackBar::show(_host, L::suppliersNoSuppliersAddFirst());
        return std::nullopt;
    }
    return SupplierChooserDialog::choose(_host, std::move(suppliers));
}

void SupplierScreenReports::run(const QString& title, const QString& supplierId) {
    if (!_host) return;
    if (title == SupplierReportMenu::kOutstanding) {
        _panels.toggleOutstanding();
        return;
    }
    if (title == SupplierReportMenu::kBalancesCheck) {
        _panels.toggleBalancesCheck();
        return;
    }
    const bool statement = title == L::supplierStatementMenuTitle();
    if (statement || SupplierSmartReport::kindFromMenu(title)) {
        const std::optional<PartnerRow> supplier = supplierFor(supplierId);
        if (!supplier || !_host) return;
        if (statement) {
            if (_statement) _statement(_host, *supplier);
            return;
        }
        SupplierReportDialog::open(_ctx, _host, supplier->id, supplier->name, title);
        return;
    }
    if (confirmPeriod(title) && _host) openInlineReport(title);
}

bool SupplierScreenReports::confirmPeriod(const QString& title) {
    const std::optional<PartnerReportPeriod> period = SupplierReportPeriodDialog::ask(_host, title, _from, _to);
    if (!period || !_host) return false;
    _from = period->from();
    _to = period->to();
    _panels.clearInlineReport();
    return true;
}

void SupplierScreenReports::openInlineReport(const QString& title) {
    _panels.showInlineLoading();
    const FinanceMoneyFormat money = _ctx.money;
    try {
        const std::optional<SupplierPaymentReports::Table> table = SupplierPaymentReports::build(
            _ctx.service->partners(), title, _from, _to, L::isEnglish(), [money](double v) { return money.format(v); });
        if (!table) {
            _panels.clearInlineReport();
            return;
        }
        _panels.showInlineReport(new SupplierInlineReportView(*table));
    } catch (const std::exception& e) {
        // Back to the list, with the reason.
        _panels.clearInlineReport();
        SnackBar::show(_host, UserErrorText::of(e), SnackBar::Kind::Error);
    }
}
