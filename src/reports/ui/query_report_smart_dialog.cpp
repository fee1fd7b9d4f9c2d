#include "reports/ui/query_report_smart_dialog.h"

#include "cash/ui/cash_movement_dialog.h"
#include "cash/ui/expense_smart_report_dialog.h"
#include "domain/accounting_service.h"
#include "inventory/ui/query_inventory_report_screen.h"
#include "l10n/app_localizations.h"
#include "partners/ui/partner_module_context.h"
#include "reports/ui/query_profit_by_product_screen.h"
#include "reports/ui/query_report_result_screen.h"
#include "reports/ui/query_sales_invoices_screen.h"
#include "reports/ui/report_catalogue.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

QueryReportSmartDialog::QueryReportSmartDialog(AccountingService& service, const QueryReportRequest& request,
                                               QWidget* view, QWidget* parent)
    : QDialog(parent), _service(service), _view(view) {
    setObjectName(QStringLiteral("queryReportSmartDialog"));
    setWindowTitle(request.title);
    setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* band = DialogTitleBand::make(
        this, QStringLiteral("smartReportHeader"),
        QStringLiteral("QLabel{font-size:16px;font-weight:700;} QToolButton{color:%1;border:none;padding:6px;"
                       "font-weight:700;}")
            .arg(AppDesign::css(AppTheme::instance().colors().onAccent)));
    band->setFixedHeight(52);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(14, 0, 14, 0);
    _title = new QLabel(request.title, band);
    _title->setObjectName(QStringLiteral("smartReportTitle"));
    _title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    row->addWidget(_title, 1);
    if (auto* result = qobject_cast<QueryReportResultScreen*>(view)) {
        _title->setText(result->spec().title);
        _print = new QToolButton(band);
        _print->setObjectName(QStringLiteral("smartReportPrint"));
        _print->setText(QStringLiteral("PDF"));
        _print->setToolTip(QString::fromUtf8("طباعة PDF"));
        _print->setEnabled(result->canPrint());
        connect(_print, &QToolButton::clicked, result, &QueryReportResultScreen::exportPdf);
        row->addWidget(_print);
    } else if (auto* browser = qobject_cast<QuerySalesInvoicesScreen*>(view)) {
        _title->setText(browser->title());
        _print = new QToolButton(band);
        _print->setObjectName(QStringLiteral("smartReportPrint"));
        _print->setText(QStringLiteral("PDF"));
        _print->setToolTip(L::reportPrintPdfTooltip());
        connect(_print, &QToolButton::clicked, browser, &QuerySalesInvoicesScreen::printPdf);
        row->addWidget(_print);
        auto* excel = new QToolButton(band);
        excel->setObjectName(QStringLiteral("smartReportExcel"));
        excel->setText(L::reportExcelButton());
        excel->setToolTip(L::reportExcelTooltip());
        connect(excel, &QToolButton::clicked, browser, &QuerySalesInvoicesScreen::exportExcel);
        row->addWidget(excel);
    } else if (auto* profit = qobject_cast<QueryProfitByProductScreen*>(view)) {
        _title->setText(QueryProfitByProductScreen::title());
        _print = new QToolButton(band);
        _print->setObjectName(QStringLiteral("smartReportPrint"));
        _print->setText(QStringLiteral("PDF"));
        _print->setToolTip(L::reportPrintPdfTooltip());
        _print->setEnabled(profit->canPrint());
        connect(_print, &QToolButton::clicked, profit, &QueryProfitByProductScreen::printPdf);
        row->addWidget(_print);
        auto* excel = new QToolButton(band);
        excel->setObjectName(QStringLiteral("smartReportExcel"));
        excel->setText(L::reportExcelButton());
        excel->setToolTip(L::reportExcelTooltip());
        excel->setEnabled(profit->canPrint());
        connect(excel, &QToolButton::clicked, profit, &QueryProfitByProductScreen::exportExcel);
        row->addWidget(excel);
    }
    if (auto* inventory = qobject_cast<QueryInventoryReportScreen*>(view)) {
        // The screen shows its own period; the PDF holds every live row.
        _title->setText(inventory->title());
        _print = new QToolButton(band);
        _print->setObjectName(QStringLiteral("smartReportPrint"));
        _print->setText(QStringLiteral("PDF"));
        _print->setToolTip(QString::fromUtf8("طباعة PDF"));
        _print->setEnabled(!inventory->live().rows.isEmpty());
        connect(_print, &QToolButton::clicked, inventory, &QueryInventoryReportScreen::printAllRows);
        connect(inventory, &QueryInventoryReportScreen::rowsChanged, _print,
                [print = _print, inventory] { print->setEnabled(!inventory->live().rows.isEmpty()); });
        row->addWidget(_print);
    }
    auto* close = new QToolButton(band);
    close->setObjectName(QStringLiteral("smartReportClose"));
    close->setText(QStringLiteral("✕"));
    close->setToolTip(L::close());
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    col->addWidget(band);
    view->setParent(this);
    col->addWidget(view, 1);
    DialogFit::fit(this, QSize(1100, 760));
}

QueryReportSmartDialog* QueryReportSmartDialog::create(QWidget* parent, AccountingService& service,
                                                       const QueryReportRequest& request, const Late& late) {
    QueryReportRequest embedded = request;
    embedded.embeddedHideAppBar = true;
    QPointer<QWidget> guard(parent);
    QWidget* view = QueryReportsDispatcher::buildQueryReportWidget(
        parent, service, embedded, [guard, &service, embedded, late](QWidget* lateView) {
            if (!guard || !late) {
                delete lateView;
                return;
            }
            late(new QueryReportSmartDialog(service, embedded, lateView, guard));
        });
    if (!view) {
        return nullptr;
    }
    return new QueryReportSmartDialog(service, embedded, view, parent);
}

bool QueryReportSmartDialog::open(QWidget* parent, AccountingService& service, const QueryReportRequest& request) {
    QPointer<QWidget> guard(parent);
    const bool cash = request.title == ReportCatalogue::cashMovementTitle();
    const std::optional<int> expenseKind = ReportCatalogue::expenseReportKind(request.title);
    if (cash || expenseKind) {
        // The cash and expense windows pass the same gate as the catalogue.
        if (!QueryReportsDispatcher::mayOpenReports(service)) {
            SnackBar::show(parent, QueryReportsDispatcher::refusalText());
            return false;
        }
        const PartnerModuleContext store = PartnerModuleContext::fromStoreSettings(service);
        if (cash) {
            CashMovementDialog::open(service, store.money, parent);
        } else {
            static const ExpenseSmartReportDialog::Kind kinds[] = {ExpenseSmartReportDialog::Kind::Log,
                                                                   ExpenseSmartReportDialog::Kind::ByAccount,
                                                                   ExpenseSmartReportDialog::Kind::ForAccount};
            ExpenseSmartReportDialog::open(service, parent, kinds[*expenseKind], store.money);
        }
        return true;
    }
    const auto show = [](QueryReportSmartDialog* dialog) {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->exec();
    };
    QueryReportSmartDialog* dialog = create(parent, service, request, show);
    if (!dialog) {
        return false;
    }
    show(dialog);
    return true;
}
