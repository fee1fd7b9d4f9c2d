/*
 * Runs the reports hub: a title bar, a toolbar with the period and the report choices, and a body
 * that holds one view at a time. The body starts with the dashboard; the chart, its table or the
 * classic reports replace it through placeBody() and count as inline until closeInlineReport()
 * brings the dashboard back. Embedded views hand their title and print action to
 * applyEmbeddedChrome(), and syncTitle() shows them in the bar. Reports from the menus, the month
 * comparison and the cheques open in windows of their own and leave the body alone.
 */
#include "reports/ui/queries_screen.h"

#include "banking/ui/cheques_screen.h"
#include "domain/accounting_service.h"
#include "reports/dashboard_figures_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"
#include "reports/ui/classic_reports_screen.h"
#include "reports/ui/month_comparison_screen.h"
#include "reports/ui/query_report_result_screen.h"
#include "reports/ui/query_report_smart_dialog.h"
#include "reports/ui/query_report_spec_builder.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "reports/report_catalogue.h"
#include "reports/ui/store_movement_chart_page.h"
#include "reports/ui/store_movement_summary_page.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"
#include "platform/process_memory_policy.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Both places of %1 take the same ink, so text and border match. The menu arrow is hidden, which
// makes the chips with a menu look like the plain ones.
QToolButton* hubChip(QWidget* parent, const QString& name, const QString& text, const QColor& ink) {
    auto* chip = new QToolButton(parent);
    chip->setObjectName(name);
    chip->setText(text);
    chip->setToolTip(text);
    chip->setToolButtonStyle(Qt::ToolButtonTextOnly);
    chip->setStyleSheet(QStringLiteral("QToolButton{color:%1;border:1px solid %1;border-radius:16px;padding:6px 14px;"
                                       "font-size:12px;font-weight:600;} QToolButton::menu-indicator{image:none;}")
                            .arg(AppDesign::css(ink)));
    return chip;
}

QMenu* reportMenu(QWidget* parent, const QList<ReportId>& reports,
                  const std::function<void(ReportId)>& onChoice) {
    auto* menu = new QMenu(parent);
    // Fixed right to left, while the dialog's own direction follows the interface language.
    menu->setLayoutDirection(Qt::RightToLeft);
    menu->setMinimumWidth(200);
    menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:36px;padding:6px 18px;}"));
    for (const ReportId report : reports) {
        QAction* a = menu->addAction(ReportCatalogue::titleOf(report));
        // The button that owns the menu is also the connection's context, so the choices stop with
        // it. Each action keeps its own copy of the report id.
        QObject::connect(a, &QAction::triggered, parent, [onChoice, report] { onChoice(report); });
    }
    return menu;
}
} // namespace

QueriesScreen::QueriesScreen(AccountingService& service, Inputs inputs, QWidget* parent)
    : QDialog(parent), _service(service), _inputs(std::move(inputs)) {
    setObjectName(QStringLiteral("queriesScreen"));
    ProcessMemoryPolicy::giveBackWhenDestroyed(this);
    // The period starts as today alone, with both ends on the same day.
    _from = QDate::currentDate();
    _to = _from;
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    // The request is filled when a report is chosen, with the days passed in and the invoice
    // callbacks of the caller, so a report opened from the menus can lead back to an invoice.
    _openReport = [this](ReportId report, const QDate& from, const QDate& to) {
        QueryReportRequest request{report, from, to, _inputs.taxPercent, _inputs.currencyCode};
        request.onOpenSaleInvoiceForEdit = _inputs.onOpenSaleInvoice;
        request.onOpenPurchaseInvoiceForEdit = _inputs.onOpenPurchaseInvoice;
        QueryReportSmartDialog::open(this, _service, request);
    };
    _pickDay = [](QWidget* parent, const QDate& current, std::function<void(const QDate&)> picked) {
        ChequesScreen::pickDate(parent, current, std::move(picked));
    };
    _showMonth = [](QWidget* caller, const MonthOverMonth& figures) { MonthComparisonScreen::open(caller, figures); };

    const AppStyleColors& c = AppTheme::instance().colors();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("queriesAppBar"));
    bar->setAttribute(Qt::WA_StyledBackground, true);
    bar->setFixedHeight(56);
    bar->setStyleSheet(QStringLiteral("#queriesAppBar{background:%1;} QLabel{color:%2;font-weight:700;}"
                                      "QToolButton{color:%2;border:none;padding:6px;font-weight:700;}")
                           .arg(AppDesign::css(AppTheme::instance().seedDark()), AppDesign::css(c.onAccent)));
    auto* barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(10, 0, 10, 0);
    _back = new QToolButton(bar);
    _back->setObjectName(QStringLiteral("queriesBack"));
    DialogTitleBand::makeBack(_back, c.onAccent);
    _back->setToolTip(L::close());
    // One button with two meanings: over an inline report it returns to the dashboard, and on the
    // dashboard it closes the whole dialog.
    connect(_back, &QToolButton::clicked, this, [this] {
        if (_inline) {
            closeInlineReport();
        } else {
            reject();
        }
    });
    barRow->addWidget(_back);
    _title = new QLabel(bar);
    _title->setObjectName(QStringLiteral("queriesTitle"));
    _title->setAlignment(Qt::AlignCenter);
    _title->setWordWrap(true);
    barRow->addWidget(_title, 1);
    _pdf = new QToolButton(bar);
    _pdf->setObjectName(QStringLiteral("queriesPdf"));
    _pdf->setText(QStringLiteral("PDF"));
    _pdf->setToolTip(L::reportPrintPdfTooltip());
    _pdf->hide();
    connect(_pdf, &QToolButton::clicked, this, [this] {
        // Both are looked at again on the click, because the embedded view can replace or withdraw
        // its print action at any time.
        if (_chromePrint && _chromeCanPrint) {
            _chromePrint();
        }
    });
    barRow->addWidget(_pdf);
    root->addWidget(bar);

    // The order matters from here on: the toolbar must exist before it is added, and the title,
    // the PDF button and the body before syncTitle() and showDashboard() use them.
    buildToolbar();
    root->addWidget(_toolbar);
    auto* bodyFrame = new QWidget(this);
    auto* bodyCol = new QVBoxLayout(bodyFrame);
    bodyCol->setContentsMargins(16, 8, 16, 12);
    _body = new QStackedWidget(bodyFrame);
    bodyCol->addWidget(_body);
    root->addWidget(bodyFrame, 1);
    syncTitle();
    showDashboard();
    DialogFit::fit(this, QSize(1400, 900));
    // Done last, so the classic reports replace a finished dashboard and closing them leads back
    // to it.
    if (_inputs.openClassicReportsOnStart) {
        showClassicReports();
    }
}

QDialog* QueriesScreen::open(AccountingService& service, const Inputs& inputs, QWidget* parent,
                             std::function<void()> closed) {
    // The result code is ignored: the callback runs however the dialog was closed.
    return WindowModal::open(new QueriesScreen(service, inputs, parent), [closed = std::move(closed)](int) {
        if (closed) {
            closed();
        }
    });
}

void QueriesScreen::buildToolbar() {
    const AppStyleColors& c = AppTheme::instance().colors();
    const AppThemeData theme = AppTheme::instance().themeData();
    _toolbar = new QWidget(this);
    _toolbar->setObjectName(QStringLiteral("queriesToolbar"));
    _toolbar->setAttribute(Qt::WA_StyledBackground, true);
    _toolbar->setStyleSheet(QStringLiteral("#queriesToolbar{border-top:1px solid %1;border-bottom:1px solid %1;}")
                                .arg(AppDesign::css(theme.scheme.outlineVariant)));
    auto* flow = new KitFlowLayout(10, Qt::AlignHCenter, _toolbar);
    flow->setContentsMargins(12, 8, 12, 8);
    auto* header = new QLabel(L::reportsPeriodCardTitle(), _toolbar);
    header->setObjectName(QStringLiteral("queriesPeriodHeader"));
    header->setStyleSheet(QStringLiteral("font-weight:700;"));
    flow->addWidget(header);
    _dateStrip = new QWidget(_toolbar);
    // From, then to, in the reading order of the language.
    auto* strip = new QHBoxLayout(_dateStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(6);
    const QString pillStyle = QStringLiteral("QPushButton{border:1px solid %1;border-radius:14px;padding:5px 12px;}")
                                  .arg(AppDesign::css(theme.scheme.outline));
    // The order on screen comes from the addWidget calls below, not from the order in which the
    // pills are made.
    _toPill = new QPushButton(_dateStrip);
    _toPill->setObjectName(QStringLiteral("queriesToPill"));
    _toPill->setStyleSheet(pillStyle);
    connect(_toPill, &QPushButton::clicked, this, &QueriesScreen::pickTo);
    _fromPill = new QPushButton(_dateStrip);
    _fromPill->setObjectName(QStringLiteral("queriesFromPill"));
    _fromPill->setStyleSheet(pillStyle);
    connect(_fromPill, &QPushButton::clicked, this, &QueriesScreen::pickFrom);
    strip->addWidget(_fromPill);
    strip->addWidget(_toPill);
    flow->addWidget(_dateStrip);
    // Needs both pills, since it writes the two texts together.
    syncPills();

    _sales = hubChip(_toolbar, QStringLiteral("queriesSalesMenu"), L::queriesHubSalesMenu(),
                     c.blue600);
    _sales->setPopupMode(QToolButton::InstantPopup);
    // The menu is built once and passes on only the report id; the days are read when a report is
    // chosen, so a changed period needs no new menu.
    _sales->setMenu(
        reportMenu(_sales, ReportCatalogue::salesMenu(), [this](ReportId r) { openReportFromToolbar(r); }));
    flow->addWidget(_sales);
    _purchases = hubChip(_toolbar, QStringLiteral("queriesPurchasesMenu"),
                         L::queriesHubPurchasesMenu(), c.orange600);
    _purchases->setPopupMode(QToolButton::InstantPopup);
    _purchases->setMenu(reportMenu(_purchases, ReportCatalogue::purchasesMenu(),
                                   [this](ReportId r) { openReportFromToolbar(r); }));
    flow->addWidget(_purchases);
    const QColor seed = AppTheme::instance().seedColor();
    QToolButton* month = hubChip(_toolbar, QStringLiteral("queriesMonthComparison"), L::menuMonthCompare(), seed);
    connect(month, &QToolButton::clicked, this, &QueriesScreen::openMonthComparison);
    flow->addWidget(month);
    QToolButton* cheques = hubChip(_toolbar, QStringLiteral("queriesCheques"), L::queriesToolbarCheques(), seed);
    cheques->setProperty("reportTitle", ReportCatalogue::titleOf(ReportId::Cheques));
    connect(cheques, &QToolButton::clicked, this, &QueriesScreen::openCheques);
    flow->addWidget(cheques);
    QToolButton* chart = hubChip(_toolbar, QStringLiteral("queriesChart"), L::queriesToolbarOpenChart(), seed);
    chart->setProperty("reportTitle", ReportCatalogue::titleOf(ReportId::StoreMovementChart));
    connect(chart, &QToolButton::clicked, this, &QueriesScreen::showEmbeddedStoreChart);
    flow->addWidget(chart);
}

QMenu* QueriesScreen::salesMenu() const { return _sales->menu(); }
QMenu* QueriesScreen::purchasesMenu() const { return _purchases->menu(); }

// Picks the title size for the new width. The bar's style sheet sets colour and weight but no
// size, so the pixel size set here takes effect.
void QueriesScreen::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    _compact = LayoutBreakpoints::isCompactLayout(QSizeF(event->size()));
    QFont f = _title->font();
    f.setPixelSize(_compact ? 17 : 20);
    _title->setFont(f);
}

// An extra title of spaces alone counts as none, so no dangling slash appears. An embedded title
// \"Stock\" gives the hub's name followed by \" / Stock\".
QString QueriesScreen::appBarTitle() const {
    QString title = L::navQueries();
    const QString extra = _chromeTitle.value_or(QString()).trimmed();
    if (!extra.isEmpty()) {
        title += QStringLiteral(" / ") + extra;
    }
    return title;
}

void QueriesScreen::syncTitle() {
    _title->setText(appBarTitle());
    // The button shows as soon as a print action exists and is greyed while the view cannot print,
    // for example before its rows are there.
    _pdf->setVisible(bool(_chromePrint));
    _pdf->setEnabled(_chromeCanPrint);
}

void QueriesScreen::syncPills() {
    // The days as the program writes dates.
    const auto day = [](const QDate& d) { return BidiText::unit(UiDateTimeFormat::formatCalendarDate(d.startOfDay())); };
    _fromPill->setText(L::reportsDateFromShort() + QStringLiteral("  ") + day(_from));
    _toPill->setText(L::reportsDateToShort() + QStringLiteral("  ") + day(_to));
}

// Brings the dashboard up for the current period, or the refusal text in its place. The right is
// checked on each call, so a right withdrawn meanwhile takes effect at the next change of day or
// closed report.
void QueriesScreen::showDashboard() {
    if (!QueryReportsDispatcher::mayOpenReports(_service)) {
        auto* refused = new QLabel(QueryReportsDispatcher::refusalText());
        refused->setAlignment(Qt::AlignCenter);
        placeBody(refused);
        return;
    }
    StoreMovementSummaryPage::Config config;
    config.from = _from.startOfDay();
    config.to = _to.startOfDay();
    config.taxPercent = _inputs.taxPercent;
    config.currencyCode = _inputs.currencyCode;
    config.openRelated = [this](ReportId report, const QDate& from, const QDate& to,
                                const std::optional<QString>& paymentType) {
        openRelatedReport(report, from, to, paymentType);
    };
    // True only while the dashboard is the view on screen, because placeBody() clears the pointer
    // whenever another view comes in.
    if (_dashboardPage && _bodyView == _dashboardPage) {
        // The same page takes the new period; it reloads only for other days.
        _dashboardPage->setConfig(std::move(config));
        return;
    }
    auto* page = new StoreMovementSummaryPage(_service, std::move(config));
    page->setProperty("reportTitle", ReportCatalogue::titleOf(ReportId::StoreMovement));
    placeBody(page);
    // Set after placeBody(), which has just cleared it; set earlier, the page would be forgotten
    // and built anew at each change of day.
    _dashboardPage = page;
}

// Swaps the body's single view and takes over the new one. Callers that keep a page pointer must
// set it afterwards, as both pointers are cleared here.
void QueriesScreen::placeBody(QWidget* view) {
    if (_bodyView) {
        _body->removeWidget(_bodyView);
        // Deleted later, not at once: the call can come from a callback of the very view being
        // replaced, such as the chart handing over its table or the classic reports closing.
        _bodyView->deleteLater();
    }
    _dashboardPage = nullptr;
    _chartPage = nullptr;
    _bodyView = view;
    _body->addWidget(view);
    _body->setCurrentWidget(view);
}

// Opens a report from a dashboard figure, with the days and the payment type that figure covers,
// which need not be the toolbar's period.
void QueriesScreen::openRelatedReport(ReportId report, const QDate& from, const QDate& to,
                                      const std::optional<QString>& paymentType) {
    QueryReportRequest request{report, from, to, _inputs.taxPercent, _inputs.currencyCode};
    request.paymentTypeFilter = paymentType;
    QueryReportSmartDialog::open(this, _service, request);
}

void QueriesScreen::openReportFromToolbar(ReportId report) {
    _openReport(report, _from, _to);
}

// Keeps the first day no later than the last by moving the other end. With 1 to 5 March shown,
// choosing 10 March as the first day gives 10 to 10 March. An open inline report is closed,
// because it was made for the old days, and the dashboard takes the new ones.
void QueriesScreen::setFromDay(const QDate& day) {
    _from = day;
    if (_to < _from) {
        _to = _from;
    }
    syncPills();
    closeInlineReport();
}

// The mirror case: with 10 to 20 March shown, choosing 5 March as the last day gives 5 to 5 March.
void QueriesScreen::setToDay(const QDate& day) {
    _to = day;
    if (_from > _to) {
        _from = _to;
    }
    syncPills();
    closeInlineReport();
}

void QueriesScreen::pickFrom() {
    // The answer comes through a callback, so the screen is held weakly and a day picked after it
    // has gone is dropped.
    _pickDay(this, _from, [self = QPointer<QueriesScreen>(this)](const QDate& day) {
        if (self) {
            self->setFromDay(day);
        }
    });
}

void QueriesScreen::pickTo() {
    _pickDay(this, _to, [self = QPointer<QueriesScreen>(this)](const QDate& day) {
        if (self) {
            self->setToDay(day);
        }
    });
}

// Reads the figures first and opens the window only when that worked; a failure is told in a snack
// bar. No days are passed on, so the toolbar's period plays no part in the comparison.
void QueriesScreen::openMonthComparison() {
    QPointer<QueriesScreen> self(this);
    MonthOverMonth figures;
    try {
        figures = DashboardFiguresService(_service.context(), _service.reports(), _service.inventory()).dashboardMonthOverMonth();
    } catch (const std::exception& e) {
        if (self) {
            SnackBar::show(self, L::smdMonthLoadFailed(UserErrorText::of(e)));
        }
        return;
    }
    if (self && _showMonth) {
        _showMonth(this, figures);
    }
}

void QueriesScreen::openCheques() {
    // A dialog of its own above the hub: the body and any inline report in it stay as they are.
    auto* page = new QDialog(this);
    page->setObjectName(QStringLiteral("queriesChequesPage"));
    page->setWindowTitle(L::queriesToolbarCheques());
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new ChequesScreen(_service, false, page));
    DialogFit::fit(page, QSize(1200, 860));
    WindowModal::open(page);
}

void QueriesScreen::showEmbeddedStoreChart() {
    // A refusal is told in a snack bar and leaves the current view in place, unlike
    // showDashboard(), which puts the text in the body.
    if (!QueryReportsDispatcher::mayOpenReports(_service)) {
        SnackBar::show(this, QueryReportsDispatcher::refusalText());
        return;
    }
    QPointer<QueriesScreen> self(this);
    // The callback runs when the chart hands over its detail table, which may be long after this
    // method has returned, hence the weak pointer.
    auto* page = new StoreMovementChartPage(_service, _from, _to, [self](QueryReportSpec spec,
                                                                        std::optional<FigureColumns::Measured> measured) {
        if (!self) {
            return;
        }
        // The table replaces the chart in place, under its own title.
        QueryReportResultScreen::Options options;
        options.embedded = true;
        // The table hides its own bar, so its title and print action have to reach the hub's bar
        // through the callback below.
        options.embeddedHideAppBar = true;
        options.measured = std::move(measured);
        options.onEmbeddedChrome = [self](const QueriesEmbeddedChrome& chrome) {
            if (self) {
                self->applyEmbeddedChrome(chrome);
            }
        };
        self->placeBody(new QueryReportResultScreen(std::move(spec), self->_service, options));
        self->_inline = true;
    });
    placeBody(page);
    // Set only now, since placeBody() clears this pointer too.
    _chartPage = page;
    _inline = true;
    // The chart hands over no title or print action here, so the hub sets the title itself and
    // drops the print action of the view before it.
    _chromeTitle = L::storeMovementChartScreenTitle();
    _chromePrint = nullptr;
    _chromeCanPrint = false;
    syncTitle();
}

// Takes the title and print action of the embedded view as one set, so the bar does not mix those
// of two views. They stay until the next set arrives or the inline view is closed.
void QueriesScreen::applyEmbeddedChrome(const QueriesEmbeddedChrome& chrome) {
    _chromeTitle = chrome.title;
    _chromePrint = chrome.onPrintPdf;
    _chromeCanPrint = chrome.canPrint;
    syncTitle();
}

// Also called with no inline report open, after each change of day; then it only passes the new
// period to the dashboard.
void QueriesScreen::closeInlineReport() {
    _inline = false;
    _chromeTitle.reset();
    // Dropped before showDashboard() replaces the view, so the PDF button cannot call into a view
    // that is about to be deleted.
    _chromePrint = nullptr;
    _chromeCanPrint = false;
    syncTitle();
    showDashboard();
}

void QueriesScreen::showClassicReports() {
    if (!QueryReportsDispatcher::mayOpenReports(_service)) {
        SnackBar::show(this, QueryReportsDispatcher::refusalText());
        return;
    }
    ClassicReportsScreen::Inputs inputs;
    // Both days are always given, so the cash section covers the hub's period instead of the
    // newest rows of all time.
    inputs.from = _from;
    inputs.to = _to;
    inputs.embedded = true;
    inputs.hideHeader = true;
    // The view lives in this dialog's body, so the plain pointer to the dialog is enough for both
    // callbacks.
    inputs.onClose = [this] { closeInlineReport(); };
    inputs.onEmbeddedChrome = [this](const QueriesEmbeddedChrome& chrome) { applyEmbeddedChrome(chrome); };
    // Placed as every other view, so the dashboard it replaces is no longer
    // named as the body's page once it is deleted.
    placeBody(new ClassicReportsScreen(_service, inputs));
    // From now on the back button returns to the dashboard instead of closing the dialog.
    _inline = true;
}
