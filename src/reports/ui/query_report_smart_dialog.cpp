/*
 * Opens a catalogue report from a menu. open() sends cash and expense reports to windows of their
 * own; for the rest it shows a modal notice and calls create() on the next turn of the event loop.
 * create() asks QueryReportsDispatcher for the report's widget and wraps it in this dialog, at
 * once or later through the `late` callback. The constructor chooses the header buttons by the
 * widget's class, and buildSpecBody gives a table report its search field and cards, joined
 * through ReportRowSearch and showSearched. The host may close meanwhile, so the callbacks check a
 * QPointer to it before showing a dialog.
 */
#include "reports/ui/query_report_smart_dialog.h"

#include "cash/ui/cash_movement_dialog.h"
#include "cash/ui/expense_smart_report_dialog.h"
#include "domain/accounting_service.h"
#include "inventory/ui/query_inventory_report_screen.h"
#include "l10n/app_localizations.h"
#include "partners/ui/partner_module_context.h"
#include "reports/report_catalogue.h"
#include "reports/ui/query_profit_by_product_screen.h"
#include "reports/ui/query_report_result_screen.h"
#include "reports/ui/query_sales_invoices_screen.h"
#include "reports/ui/report_row_search.h"
#include "reports/ui/smart_report_cards.h"
#include "storage/user_error_text.h"
#include "ui_kit/reading_direction_style.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/background_task.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
// Right-to-left text around a date could reorder its digits and separators. The isolate pair keeps
// them as one left-to-right run; without the closing mark the isolation would spread over the rest
// of the line.
QString isolated(const QString& text) {
    return BidiText::kLeftToRightIsolate + text + BidiText::kPopDirectionalIsolate;
}

// The days in the form the report's own period line writes them, so the
// window shows one form of date.
QString day(const QDate& date) { return isolated(ReportCatalogue::fmtDay(date)); }

QToolButton* headerButton(QWidget* band, const char* name, const QString& text, const QString& tip) {
    auto* button = new QToolButton(band);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(text);
    button->setToolTip(tip);
    return button;
}

// The modal notice while a report is prepared: neither a click outside nor
// Escape closes it.
class PreparingNotice : public QDialog {
public:
    explicit PreparingNotice(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
        setObjectName(QueryReportSmartDialog::preparingNoticeName());
        setWindowModality(Qt::WindowModal);
        setLayoutDirection(Qt::RightToLeft);
        setAttribute(Qt::WA_DeleteOnClose);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(24, 18, 24, 18);
        row->setSpacing(14);
        row->addWidget(new ProgressRing(this, 28, 3));
        auto* text = new QLabel(L::qrsPreparing(), this);
        text->setObjectName(QStringLiteral("reportPreparingText"));
        row->addWidget(text);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
    // A request to close the window also ends in reject(), and QDialog ignores the close when the
    // window is still visible afterwards, so the empty body blocks that way too. Code that wants
    // the notice gone has to call done().
    void reject() override {}
};
} // namespace

// `view` must not be null: it is reparented to this dialog, which then owns it. The casts below
// are tried in turn, and a view that matches none gets a title, a period and a close button but no
// PDF action. The window title stays the catalogue's even where the heading takes the view's own.
QueryReportSmartDialog::QueryReportSmartDialog(AccountingService& service, const QueryReportRequest& request,
                                               QWidget* view, QWidget* parent)
    : QDialog(parent), _service(service), _view(view) {
    setObjectName(QStringLiteral("queryReportSmartDialog"));
    const QString title = ReportCatalogue::titleOf(request.report);
    setWindowTitle(title);
    setLayoutDirection(Qt::RightToLeft);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* band = DialogTitleBand::make(
        this, QStringLiteral("smartReportHeader"),
        QStringLiteral("QLabel{font-size:16px;font-weight:700;} QLabel#smartReportPeriod{font-size:12px;"
                       "font-weight:400;} QToolButton{color:%1;border:none;padding:6px;font-weight:700;}")
            .arg(AppDesign::css(AppTheme::instance().colors().onAccent)));
    band->setMinimumHeight(56);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(14, 4, 14, 4);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(0);
    _title = new QLabel(title, band);
    _title->setObjectName(QStringLiteral("smartReportTitle"));
    _title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    heading->addWidget(_title);
    // Cast ahead of the other classes because the heading needs the answer before the buttons are
    // chosen; _period stays null for an inventory report.
    auto* inventory = qobject_cast<QueryInventoryReportScreen*>(view);
    if (!inventory) {
        // An inventory report shows its own period.
        _period = new QLabel(L::qrsPeriodLine(day(request.from), day(request.to)), band);
        _period->setObjectName(QStringLiteral("smartReportPeriod"));
        _period->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        heading->addWidget(_period);
    }
    row->addLayout(heading, 1);
    _result = qobject_cast<QueryReportResultScreen*>(view);
    if (_result) {
        _title->setText(QueryReportResultScreen::shownText(_result->spec().title));
        _print = headerButton(band, "smartReportPrint", QStringLiteral("PDF"), L::reportPrintPdfTooltip());
        _print->setEnabled(_result->canPrint());
        // The rows the search keeps.
        connect(_print, &QToolButton::clicked, this, [this] { _result->exportPdfOf(filteredRows()); });
        row->addWidget(_print);
    } else if (auto* browser = qobject_cast<QuerySalesInvoicesScreen*>(view)) {
        _title->setText(browser->title());
        _print = headerButton(band, "smartReportPrint", QStringLiteral("PDF"), L::reportPrintPdfTooltip());
        connect(_print, &QToolButton::clicked, browser, &QuerySalesInvoicesScreen::printPdf);
        row->addWidget(_print);
        auto* excel = headerButton(band, "smartReportExcel", L::reportExcelButton(), L::reportExcelTooltip());
        connect(excel, &QToolButton::clicked, browser, &QuerySalesInvoicesScreen::exportExcel);
        row->addWidget(excel);
    } else if (auto* profit = qobject_cast<QueryProfitByProductScreen*>(view)) {
        _title->setText(QueryProfitByProductScreen::title());
        _print = headerButton(band, "smartReportPrint", QStringLiteral("PDF"), L::reportPrintPdfTooltip());
        _print->setEnabled(profit->canPrint());
        connect(_print, &QToolButton::clicked, profit, &QueryProfitByProductScreen::printPdf);
        row->addWidget(_print);
        auto* excel = headerButton(band, "smartReportExcel", L::reportExcelButton(), L::reportExcelTooltip());
        excel->setEnabled(profit->canPrint());
        connect(excel, &QToolButton::clicked, profit, &QueryProfitByProductScreen::exportExcel);
        row->addWidget(excel);
    } else if (inventory) {
        // The PDF holds every live row.
        _title->setText(inventory->title());
        _print = headerButton(band, "smartReportPrint", QStringLiteral("PDF"), L::reportPrintPdfTooltip());
        _print->setEnabled(!inventory->live().rows.isEmpty());
        connect(_print, &QToolButton::clicked, inventory, &QueryInventoryReportScreen::printAllRows);
        // Inventory rows can change while the dialog is open, so this button follows them, whereas
        // the profit buttons are set once. With _print as the context object the connection ends
        // when the button is destroyed.
        connect(inventory, &QueryInventoryReportScreen::rowsChanged, _print,
                [print = _print, inventory] { print->setEnabled(!inventory->live().rows.isEmpty()); });
        row->addWidget(_print);
    }
    auto* close = headerButton(band, "smartReportClose", QStringLiteral("✕"), L::close());
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(close);
    col->addWidget(band);
    // setParent hides the widget, but a child that was not hidden explicitly appears again with
    // its parent. Hence the separate hide() for the table view below: it is in no layout and would
    // otherwise show unplaced inside the dialog.
    view->setParent(this);
    if (_result) {
        // The table report reads as searchable cards; its own view stays
        // behind them for its report and its PDF.
        view->hide();
        buildSpecBody(col, _result);
    } else {
        col->addWidget(view, 1);
    }
    DialogFit::fit(this, QSize(1100, 760));
}

// Runs for a table report alone, so _search, _empty, _cards and _rowSearch stay null for other
// views. filteredRows(), shownCards() and searchSettled() check for that; showSearched() relies on
// this method having set them.
void QueryReportSmartDialog::buildSpecBody(QVBoxLayout* column, QueryReportResultScreen* result) {
    const AppThemeData theme = AppTheme::instance().themeData();
    const QueryReportSpec& spec = result->spec();
    // Judged by the host, since this dialog gets its own size from DialogFit after the body is
    // built. The answer is taken once.
    const bool compact = LayoutBreakpoints::isCompactLayout(parentWidget());
    auto* body = new QWidget(this);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(compact ? 10 : 16, 10, compact ? 10 : 16, 10);
    col->setSpacing(8);
    _search = new QLineEdit(body);
    _search->setObjectName(QStringLiteral("smartReportSearch"));
    _search->setPlaceholderText(L::qrsSearchHint());
    _search->setClearButtonEnabled(true);
    _search->addAction(KitIcons::icon(QStringLiteral("search"), theme.mutedText(), 18), QLineEdit::LeadingPosition);
    col->addWidget(_search);
    if (spec.summary && !spec.summary->isEmpty()) {
        auto* chips = new QWidget(body);
        auto* flow = new KitFlowLayout(8, Qt::AlignHCenter, chips);
        for (const auto& [label, value] : *spec.summary) {
            auto* chip = new QLabel(L::qrsLabelValue(label, value.toString()), chips);
            chip->setObjectName(QStringLiteral("smartReportSummaryChip"));
            chip->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border-radius:10px;padding:6px 12px;"
                                               "font-weight:700;}")
                                    .arg(AppDesign::css(theme.scheme.surfaceContainerHigh),
                                         AppDesign::css(theme.scheme.onSurface)));
            flow->addWidget(chip);
        }
        col->addWidget(chips);
    }
    if (!spec.subtitle.trimmed().isEmpty()) {
        // An Arabic subtitle reads right to left whatever it starts with, an
        // English one left to right.
        const QString shown = QueryReportResultScreen::shownText(spec.subtitle);
        auto* subtitle = new QLabel(
            BidiText::paragraphs(shown, ReadingDirectionStyle::paragraphDirection(shown, Qt::RightToLeft)), body);
        subtitle->setObjectName(QStringLiteral("smartReportSubtitle"));
        subtitle->setWordWrap(true);
        subtitle->setAlignment(Qt::AlignCenter);
        subtitle->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(AppDesign::css(theme.mutedText())));
        col->addWidget(subtitle);
    }
    // The notice and the cards both get stretch 1, and showSearched() leaves one of them visible,
    // which then fills the rest of the body.
    _empty = new QLabel(L::qrsNoDataInPeriod(), body);
    _empty->setObjectName(QStringLiteral("smartReportEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    col->addWidget(_empty, 1);
    _cards = new SmartReportCards(spec, compact, body);
    col->addWidget(_cards, 1);
    column->addWidget(body, 1);
    // A long report is searched on a worker: the cards change once its
    // answer is in, and only for the newest text.
    _rowSearch = new ReportRowSearch(spec.rows, this);
    connect(_rowSearch, &ReportRowSearch::shown, this, &QueryReportSmartDialog::showSearched);
    connect(_search, &QLineEdit::textChanged, _rowSearch, &ReportRowSearch::search);
    // Nothing has been typed yet, so this first call fills the cards and settles whether they or
    // the empty notice shows. It uses _cards, _empty and _rowSearch, so it has to come after them.
    showSearched();
}

// Works from the text in the field at the moment of the call, not from the cards on screen, so a
// PDF asked for during a running search holds the rows of the newest text. _search needs no check,
// as buildSpecBody sets it before _rowSearch.
QList<ReportRow> QueryReportSmartDialog::filteredRows() const {
    if (!_result || !_rowSearch) {
        return {};
    }
    return _rowSearch->rowsFor(_search->text());
}

int QueryReportSmartDialog::shownCards() const { return _cards ? _cards->shownCount() : 0; }

bool QueryReportSmartDialog::searchSettled() const { return !_rowSearch || _rowSearch->settled(); }

// The count is read after showPlaces(), because it decides what is visible: a count of 3 shows the
// cards and hides the notice, a count of 0 does the reverse.
void QueryReportSmartDialog::showSearched() {
    _cards->showPlaces(_rowSearch->shownPlaces());
    const bool none = _cards->shownCount() == 0;
    _empty->setVisible(none);
    _cards->setVisible(!none);
}

// The callback holds `service` by reference, so it must outlive a picker or a read still under
// way; the request and `late` are copied.
QueryReportSmartDialog* QueryReportSmartDialog::create(QWidget* parent, AccountingService& service,
                                                       const QueryReportRequest& request, const Late& late) {
    // The flag travels on to the report's own screen; the band of this dialog already carries the
    // title and the close button.
    QueryReportRequest embedded = request;
    embedded.embeddedHideAppBar = true;
    QPointer<QWidget> guard(parent);
    QWidget* view = QueryReportsDispatcher::buildQueryReportWidget(
        parent, service, embedded, [guard, &service, embedded, late](QWidget* lateView) {
            // Ownership of lateView arrives with the call, so without a host or a taker it has to
            // be deleted here.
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

InventoryReportOpeners::SmartReportOpener QueryReportSmartDialog::inventoryReportOpener() {
    // Five fields are carried over; the others, such as the preselected partner ids and the tax
    // percent, keep the defaults of QueryReportRequest.
    return [](QWidget* host, AccountingService& service, const InventoryReportOpeners::Request& request) {
        QueryReportRequest report;
        report.report = request.report;
        report.from = request.from;
        report.to = request.to;
        report.currencyCode = request.currencyCode;
        report.initialWarehouseId = request.initialWarehouseId;
        return open(host, service, report);
    };
}

// closeNotice can run more than once from here: when a progress window comes up and again when the
// reads end. It must bear repeated calls, which the one from open() does by checking its QPointer.
void QueryReportSmartDialog::handOverWhileReading(QWidget* parent, const std::function<void()>& closeNotice) {
    // The rows are read on a worker (none: a picker asks first, or the
    // report led to a notice or a message). The notice stays until the
    // read's own progress window comes up, or the read ended, so something
    // always says the report is on its way.
    const QList<BackgroundTask*> reading = BackgroundTask::runningOf(parent);
    if (reading.isEmpty()) {
        closeNotice();
        return;
    }
    for (BackgroundTask* task : reading) {
        if (task->dialog() && task->dialog()->isVisible()) {
            closeNotice();
            return;
        }
        connect(task, &BackgroundTask::windowShown, task, closeNotice);
    }
    // Covers a read that finishes without its window having come up; otherwise the notice, which
    // the user cannot close, would stay.
    QueryReportsDispatcher::whenReadsEnd(parent, closeNotice);
}

// True says that something was started, not that a report is on screen: behind the notice, a
// refusal, a failure or a cancelled picker turns up after this has returned. False means a refused
// cash or expense window, or a host that is missing or hidden.
bool QueryReportSmartDialog::open(QWidget* parent, AccountingService& service, const QueryReportRequest& request) {
    QPointer<QWidget> guard(parent);
    const ReportCatalogue::Route route = ReportCatalogue::routeOf(request.report);
    // These routes do not pass through the dispatcher's resolveAtOnce(), where the other reports
    // meet the gate, so the check is made here.
    if (route == ReportCatalogue::Route::CashMovementWindow || route == ReportCatalogue::Route::ExpenseReportWindow) {
        // The cash and expense windows pass the same gate as the catalogue.
        if (!QueryReportsDispatcher::mayOpenReports(service)) {
            SnackBar::show(parent, QueryReportsDispatcher::refusalText());
            return false;
        }
        const PartnerModuleContext store = PartnerModuleContext::fromStoreSettings(service);
        if (route == ReportCatalogue::Route::CashMovementWindow) {
            CashMovementDialog::open(service, store.money, parent);
        } else {
            // The catalogue's answer is used as the index, so the order of this list matters: 0
            // opens Log, 1 ByAccount and 2 ForAccount. A report routed to ExpenseReportWindow must
            // have such an answer, since it is dereferenced unchecked.
            static const ExpenseSmartReportDialog::Kind kinds[] = {ExpenseSmartReportDialog::Kind::Log,
                                                                   ExpenseSmartReportDialog::Kind::ByAccount,
                                                                   ExpenseSmartReportDialog::Kind::ForAccount};
            ExpenseSmartReportDialog::open(
                service, parent, kinds[*ReportCatalogue::expenseReportKind(request.report)], store.money);
        }
        return true;
    }
    if (!parent || !parent->isVisible()) {
        return false;
    }
    QPointer<PreparingNotice> notice(new PreparingNotice(parent));
    notice->show();
    // Dialogs that are ready at once and those that come late both end here. Delete-on-close frees
    // the dialog together with the report view it owns.
    const auto show = [](QueryReportSmartDialog* dialog) {
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->show();
    };
    // Uses done() because the notice's reject() does nothing. The notice may already be gone with
    // its host, hence the check.
    const auto closeNotice = [notice] {
        if (notice) {
            notice->done(QDialog::Accepted);
            notice->deleteLater();
        }
    };
    // The notice paints first; the report is prepared on the next turn.
    QTimer::singleShot(0, parent, [guard, notice, &service, request, show, closeNotice] {
        // With `parent` as the timer's context this does not run once the host is destroyed. A
        // host can also have been hidden meanwhile, so visibility is checked again below.
        QueryReportSmartDialog* dialog = nullptr;
        try {
            // The dialog of a report that asked first or was read on a worker arrives here. The
            // notice is closed before the check, so it goes even when the dialog is dropped.
            dialog = create(guard, service, request, [guard, show, closeNotice](QueryReportSmartDialog* late) {
                closeNotice();
                if (!guard || !guard->isVisible()) {
                    delete late;
                    return;
                }
                show(late);
            });
        } catch (const std::exception& e) {
            const QString title = ReportCatalogue::titleOf(request.report);
            qWarning().noquote() << "report" << title << "could not be prepared:" << e.what();
            closeNotice();
            if (guard && guard->isVisible()) {
                SnackBar::show(guard, L::qrsPrepareFailed(UserErrorText::of(e)), SnackBar::Kind::Error);
            }
            return;
        }
        if (!guard || !guard->isVisible()) {
            // The caller closed meanwhile: the late result is dropped.
            closeNotice();
            delete dialog;
            return;
        }
        if (dialog) {
            closeNotice();
            show(dialog);
            return;
        }
        // No dialog came back. With a picker open or a message shown no read is running, and the
        // notice closes at once; with a read under way it waits for the read's window or its end.
        handOverWhileReading(guard, closeNotice);
    });
    return true;
}
