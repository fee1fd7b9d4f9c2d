/*
 * Shows one inventory report as a strip of figures, a search field, a table and PDF output, for
 * the kind it was made with. The chosen warehouse, products and period sit in _live beside the
 * rows; a handler copies them with _params(), changes the copy, puts it back with _apply() and
 * calls _reloadLiveData(). The read itself happens in _runReload(), which either takes over the
 * new rows or returns to the parameters of the old ones. A paged report searches and sorts in its
 * query and grows page by page, while the others work on the rows in memory. _refresh() brings the
 * widgets in line with that state.
 */
#include "inventory/ui/query_inventory_report_screen.h"

#include "inventory/ui/warehouse_stock_pdf_job.h"
#include "ui_kit/interface_calendar.h"
#include "reports/reports_service.h"

#include "l10n/amount_text.h"

#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "inventory/ui/inventory_report_product_pick_dialog.h"
#include "inventory/ui/inventory_report_table_model.h"
#include "l10n/app_localizations.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "reports/query_report_formatters.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/figure_columns.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/language_followed_text.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"
#include "platform/process_memory_policy.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using L = AppLocalizations;

namespace {

// Rounds to a whole number, takes the magnitude and puts a comma before each group of three digits
// counted from the right. For 1234567 there are 7 digits, so commas go in before index 1 (6 left)
// and index 4 (3 left), giving "1,234,567".
QString groupedCount(double v) {
    const QString digits = QString::number(std::llabs(std::llround(v)));
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Without the test for i > 0, a number such as 123 would begin with a comma, because three
        // digits are left at index 0 as well.
        if (i > 0 && (n - i) % 3 == 0) {
            out += QLatin1Char(',');
        }
        out += digits.at(i);
    }
    return out;
}

// The default date picker. OK and activating a day in the calendar both accept the dialog; the
// answer then holds the selected day, and any other way of closing gives an empty optional. The
// answer arrives through the callback, so callers must not expect a date when this returns.
void calendarPick(QWidget* parent, const QDate& initial, std::function<void(const std::optional<QDate>&)> picked) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("inventoryReportDatePicker"));
    dialog->setLayoutDirection(InterfaceCalendar::direction());
    auto* col = new QVBoxLayout(dialog);
    auto* calendar = new QCalendarWidget(dialog);
    InterfaceCalendar::dress(calendar);
    calendar->setMinimumDate(QDate(2020, 1, 1));
    calendar->setMaximumDate(QDate(2100, 1, 1));
    calendar->setSelectedDate(initial);
    col->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    col->addWidget(buttons);
    // The calendar is a child of the dialog and is captured as a plain pointer, so the selected
    // day has to be read while the dialog still exists.
    WindowModal::open(dialog, [calendar, picked = std::move(picked)](int result) {
        picked(result == QDialog::Accepted ? std::optional<QDate>(calendar->selectedDate()) : std::nullopt);
    });
}

QueryInventoryReportScreen::PdfOutput previewPdf() {
    return [](QWidget* parent, const QByteArray& pdf, const QString& title) {
        ReportPdfPreviewDialog::previewReport(parent, pdf, title);
    };
}

} // namespace

// Returns a reference to one process-wide function, created on the first call. Assigning to it
// changes the output of every screen of this class, not just one. The date and product pickers
// below work the same way.
QueryInventoryReportScreen::PdfOutput& QueryInventoryReportScreen::pdfOutput() {
    static PdfOutput out = previewPdf();
    return out;
}

QueryInventoryReportScreen::DatePicker& QueryInventoryReportScreen::datePicker() {
    static DatePicker picker = calendarPick;
    return picker;
}

QueryInventoryReportScreen::ProductPicker& QueryInventoryReportScreen::productPicker() {
    static ProductPicker picker = [](QWidget* parent, AccountingService& service, const QStringList& initial,
                                     std::function<void(const std::vector<InventoryReportOpening::Picked>&)> picked) {
        showInventoryProductMultiPick(service, parent, initial, std::move(picked));
    };
    return picker;
}

// The value the warehouse box carries for "all warehouses". Inside _live the same choice is an id
// that is not set; selectedWarehouseValue() translates one way and onWarehouseSelected() the
// other, so this text must never be passed on as a warehouse id.
QString QueryInventoryReportScreen::allWarehousesValue() { return QStringLiteral("__all__"); }

QString QueryInventoryReportScreen::formatPeriodDay(const QDate& day) { return day.toString(QStringLiteral("yyyy/MM/dd")); }

QColor QueryInventoryReportScreen::accentOf(InventoryReportKind kind) {
    const AppStyleColors& c = AppTheme::instance().colors();
    switch (kind) {
    case InventoryReportKind::expiry:
        return c.invReportExpiryAccent;
    case InventoryReportKind::damaged:
        return c.invReportDamagedAccent;
    case InventoryReportKind::productMovement:
        return c.invReportMovementAccent;
    default:
        return c.invReportStockAccent;
    }
}

QString QueryInventoryReportScreen::searchHintOf(InventoryReportKind kind) {
    switch (kind) {
    case InventoryReportKind::byCategory:
        return L::invRepSearchCategory();
    case InventoryReportKind::expiry:
        return L::invRepSearchExpiry();
    case InventoryReportKind::damaged:
        return L::invRepSearchDamaged();
    case InventoryReportKind::productMovement:
        return L::invRepSearchMovement();
    default:
        return L::invRepSearchItem();
    }
}

// Picks the figures and their order for each kind. Money is formatted by the function passed in,
// so the caller decides the currency, while counts go through groupedCount() and quantities
// through the report formatter.
QList<InventoryFigureStrip::Figure> QueryInventoryReportScreen::figuresOf(InventoryReportKind kind,
                                                                          const InventoryReportStats& s,
                                                                          const std::function<QString(double)>& money) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor accent = accentOf(kind);
    const auto qty = [](double v) { return QueryReportFormatters::formatQty(v); };
    QList<InventoryFigureStrip::Figure> out;
    switch (kind) {
    case InventoryReportKind::stock:
        out << InventoryFigureStrip::Figure{QStringLiteral("warehouse"), L::invRepStatItems(), groupedCount(s.count), accent}
            << InventoryFigureStrip::Figure{QStringLiteral("bar_chart"), L::invRepStatTotalQty(), qty(s.qty), c.invReportFigureBlue}
            << InventoryFigureStrip::Figure{QStringLiteral("payments"), L::invRepStatStockValue(), money(s.value), c.invReportFigureGreen};
        // The stock strip has three figures, and a fourth in red when at least one item is counted
        // in s.low; at zero it is left out rather than shown as 0.
        if (s.low > 0) {
            out << InventoryFigureStrip::Figure{QStringLiteral("warning"), L::invRepStatNoBalance(), groupedCount(s.low),
                                                c.invReportFigureRed};
        }
        break;
    case InventoryReportKind::byCategory:
    case InventoryReportKind::singleProduct:
        // Both kinds share these figures and differ in the first label alone. The quantity comes
        // from totalQty here, where the stock, expiry and damaged kinds read qty.
        out << InventoryFigureStrip::Figure{QStringLiteral("folder"),
                                            kind == InventoryReportKind::byCategory ? L::invRepStatCategories()
                                                                                    : L::invRepStatItems(),
                                            groupedCount(s.count), accent}
            << InventoryFigureStrip::Figure{QStringLiteral("bar_chart"), L::invRepStatTotalQty(), qty(s.totalQty), c.invReportFigureBlue}
            << InventoryFigureStrip::Figure{QStringLiteral("payments"), L::invRepStatTotalCost(), money(s.value), c.invReportFigureGreen};
        break;
    case InventoryReportKind::expiry:
        out << InventoryFigureStrip::Figure{QStringLiteral("warehouse"), L::invRepStatItems(), groupedCount(s.count), accent}
            << InventoryFigureStrip::Figure{QStringLiteral("bar_chart"), L::invRepStatTotalQty(), qty(s.qty), c.invReportFigureBlue}
            << InventoryFigureStrip::Figure{QStringLiteral("calendar"), L::invRepStatExpired(), groupedCount(s.expired),
                                            c.invReportFigureRed};
        break;
    case InventoryReportKind::damaged:
        out << InventoryFigureStrip::Figure{QStringLiteral("receipt"), L::invRepStatEntries(), groupedCount(s.count), accent}
            << InventoryFigureStrip::Figure{QStringLiteral("error"), L::invRepStatDamagedQty(), qty(s.qty), c.invReportFigureBlue};
        break;
    case InventoryReportKind::productMovement:
        out << InventoryFigureStrip::Figure{QStringLiteral("receipt"), L::invRepStatEntries(), groupedCount(s.count), accent}
            << InventoryFigureStrip::Figure{QStringLiteral("call_received"), L::invRepStatTotalIn(), qty(s.qtyIn), c.invReportFigureGreen}
            << InventoryFigureStrip::Figure{QStringLiteral("call_made"), L::invRepStatTotalOut(), qty(s.qtyOut), c.invReportFigureRed};
        break;
    }
    return out;
}

QueryInventoryReportScreen::QueryInventoryReportScreen(AccountingService& service, InventoryReportKind kind,
                                                       QString title, QString description, InventoryReportLive live,
                                                       Options options, QWidget* parent)
    : QWidget(parent), _service(service), _kind(kind), _title(std::move(title)),
      _descriptionText(std::move(description)), _live(std::move(live)), _options(std::move(options)) {
    ProcessMemoryPolicy::giveBackWhenDestroyed(this);
    setObjectName(QStringLiteral("queryInventoryReportScreen"));
    setLayoutDirection(Qt::RightToLeft);
    // _shown holds the parameters that the rows on screen were read for. It starts equal to the
    // opening ones, and a failed reload falls back to it.
    _shown = _params();
    const AppStyleColors& c = AppTheme::instance().colors();
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#queryInventoryReportScreen { background: %1; }").arg(AppDesign::css(c.surfaceMuted)));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    if (!_options.embeddedHideAppBar) {
        root->addWidget(_buildTitleBar());
    }
    auto* content = new QWidget(this);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(10);
    col->addWidget(_buildHeader());

    _strip = new InventoryFigureStrip(content);
    col->addWidget(_strip);
    _description = new QLabel(content);
    _description->setObjectName(QStringLiteral("inventoryReportDescription"));
    _description->setAlignment(Qt::AlignCenter);
    _description->setWordWrap(true);
    _description->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(c.textMuted)));
    col->addWidget(_description);

    _errorBanner = new QFrame(content);
    _errorBanner->setObjectName(QStringLiteral("inventoryReportError"));
    _errorBanner->setStyleSheet(QStringLiteral("#inventoryReportError { background: %1; border-radius: 10px; }")
                                    .arg(AppDesign::css(c.invReportFigureRed, 0.10)));
    auto* errRow = new QHBoxLayout(_errorBanner);
    errRow->setContentsMargins(12, 8, 12, 8);
    _errorLabel = new QLabel(_errorBanner);
    _errorLabel->setWordWrap(true);
    _errorLabel->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(AppDesign::css(c.invReportFigureRed)));
    errRow->addWidget(_errorLabel, 1);
    _retry = new QPushButton(_errorBanner);
    _retry->setObjectName(QStringLiteral("inventoryReportRetry"));
    connect(_retry, &QPushButton::clicked, this, &QueryInventoryReportScreen::retry);
    errRow->addWidget(_retry);
    _errorBanner->hide();
    col->addWidget(_errorBanner);

    _search = new QLineEdit(content);
    _search->setObjectName(QStringLiteral("inventoryReportSearch"));
    _search->setMinimumHeight(38);
    _search->addAction(KitIcons::icon(QStringLiteral("search"), c.textSecondary, 18), QLineEdit::LeadingPosition);
    _clearSearch = _search->addAction(KitIcons::icon(QStringLiteral("close"), c.textSecondary, 16),
                                      QLineEdit::TrailingPosition);
    _clearSearch->setVisible(false);
    connect(_clearSearch, &QAction::triggered, _search, &QLineEdit::clear);
    // Also runs when the clear icon empties the field. A paged report reads at once and without
    // the busy page, and the new ticket makes a reload that is still waiting for its turn drop
    // out. The other kinds just filter the rows they already hold.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& t) {
        _clearSearch->setVisible(!t.isEmpty());
        if (_paged()) {
            // The stock report searches in SQL: its first page again.
            _runReload(_loads.begin());
            return;
        }
        _refresh();
    });
    col->addWidget(_search);

    _body = new QStackedWidget(content);
    auto* busy = new QWidget(_body);
    auto* busyCol = new QVBoxLayout(busy);
    auto* spinner = new QProgressBar(busy);
    spinner->setObjectName(QStringLiteral("inventoryReportBusy"));
    spinner->setRange(0, 0);
    spinner->setMaximumWidth(220);
    spinner->setTextVisible(false);
    busyCol->addStretch();
    busyCol->addWidget(spinner, 0, Qt::AlignCenter);
    busyCol->addStretch();
    // The pages are chosen by index in _refresh(): 0 while loading, 1 for the rows, 2 when there
    // are none. Adding or reordering pages means changing those numbers too.
    _body->addWidget(busy);
    _empty = new QLabel(_body);
    _empty->setObjectName(QStringLiteral("inventoryReportEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(AppDesign::css(c.textMuted)));
    _body->addWidget(_empty);
    col->addWidget(_body, 1);
    root->addWidget(content, 1);

    // Figures that came with the opening are taken as they are, which saves a query before the
    // first drawing. Without an opening they are read here, and a failure is kept as text so that
    // the screen is still built.
    if (_paged() && _options.opening) {
        _stockFigures = _options.opening->stats;
    } else if (_paged()) {
        // The opened rows are the first page; the figures are those of all.
        try {
            _stockFigures = _service.reports().inventoryStockFigures(_stockQuery(true));
        } catch (const std::exception& e) {
            _failure = UserErrorText::printable(e);
        }
    }
    // The frame is shown first, with the figures when they came with the
    // rows; the rows and the warehouses follow once it was drawn. The
    // texts are made again whenever the interface language changes.
    _retellTexts();
    LanguageFollowedText::onChange(this, [this] { _retell(); });
    if (_options.opening) {
        _strip->setFigures(figuresOf(_kind, _options.opening->stats, [this](double v) { return moneyText(v); }));
    }
    _errorLabel->setText(_error);
    _errorBanner->setVisible(!_error.isEmpty());
    _body->setCurrentIndex(0);
    // Has to be set before _refreshHeader(), which uses it to choose the page of the warehouse
    // slot. That call also writes to the period chips and the warehouse box without a null check,
    // so the header must have been built by now.
    _loadingWarehouses = true;
    _refreshHeader();
    if (_options.opening) {
        // Read elsewhere while the caller waited: the frame is drawn first;
        // the table, the warehouses and the rows come a turn after (a timer
        // rather than a queued call: it comes once what that drawing posted
        // is done), or a while after it was made when it is not shown.
        QTimer::singleShot(kFillUnshownMs, this, &QueryInventoryReportScreen::_fill);
        return;
    }
    // Made with its rows at hand: the table at once, the warehouses a turn
    // later.
    _filled = true;
    // _refresh() writes to the table's model and returns early while _filled is false, so the flag
    // comes first, then the table, then the rows.
    _buildTable();
    _refresh();
    QTimer::singleShot(0, this, &QueryInventoryReportScreen::_loadWarehouses);
}

// The first paint of an unfilled screen starts the fill a moment later, after the frame has been
// drawn. _fillDue keeps further paints from starting more timers before that one fires.
void QueryInventoryReportScreen::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    if (!_filled && !_fillDue) {
        _fillDue = true;
        QTimer::singleShot(1, Qt::PreciseTimer, this, &QueryInventoryReportScreen::_fill);
    }
}

// Builds the table exactly once. It can be reached from the fallback timer, from the timer of the
// first paint and from onSort(); whichever comes first does the work and the others return at the
// guard.
void QueryInventoryReportScreen::_fill() {
    if (_filled) {
        return;
    }
    _filled = true;
    _buildTable();
    _loadWarehouses();
    // Its rows a turn later again: the table is made and the header is
    // whole in one turn, the rows are laid in and drawn in the next.
    _rowsDue = true;
    // While _rowsDue is set, _refresh() updates the header and stops, so a refresh in between does
    // not lay in the rows early. If onSort() has cleared the flag already, this refresh merely
    // sets the current rows again.
    QTimer::singleShot(1, Qt::PreciseTimer, this, [this] {
        _rowsDue = false;
        _refresh();
    });
}

QString QueryInventoryReportScreen::moneyText(double value) const { return moneyTextIn(_options.currencyCode, value); }

QString QueryInventoryReportScreen::moneyTextIn(const QString& currencyCode, double value) {
    // Two decimals and the currency by the program's one rule for money,
    // held as one left-to-right run: in a right-to-left cell it reads as on
    // the rest of the screens ("14.00 SAR", "-14.00 SAR"), not code first.
    return BidiText::leftToRight(AmountText::money(
        value, AmountText::currencyForLanguage(currencyCode.trimmed(), L::isEnglish()), 2, Qt::LeftToRight));
}

// Sets the warehouse and leaves search and sort at their defaults. _stockQuery() starts from this
// too, so the opening and the later reads agree on the warehouse. An id must be present whenever
// allWarehouses() is false, since it is dereferenced here.
InventoryStockQuery QueryInventoryReportScreen::openingStockQuery(const InventoryReportLive& live) {
    InventoryStockQuery q;
    q.warehouseId = live.allWarehouses() ? std::nullopt : std::optional<QString>(live.warehouseId->trimmed());
    return q;
}

// Asks the application for the font by widget class name, so the columns can be measured before a
// table exists.
QFont QueryInventoryReportScreen::tableFont() { return QApplication::font("QTableView"); }

QueryInventoryReportScreen::Opening QueryInventoryReportScreen::openingOf(InventoryReportKind kind,
                                                                         const InventoryReportLive& live,
                                                                         const InventoryReportStats& stockFigures,
                                                                         const QString& currencyCode,
                                                                         const QFont& font) {
    // The model the table first shows: the rows unsearched and unsorted,
    // their totals below (texts only: no colours are asked for).
    Opening opening;
    // Stock rows are one page of a longer list, so their totals must be handed in; summing the
    // page would give too little. The other kinds hold all their rows, which are filtered with no
    // search and no sort and then summed here.
    if (kind == InventoryReportKind::stock) {
        opening.shown = live.rows;
        opening.stats = stockFigures;
    } else {
        opening.shown = InventoryReportTable::filtered(kind, live.rows, QString(), std::nullopt, false);
        opening.stats = InventoryReportTable::stats(kind, opening.shown);
    }
    // This temporary model exists for measuring. It formats money with moneyTextIn(), as the
    // screen does, so the measured widths belong to the texts that will be drawn. The invalid
    // colour does no harm because widths need text alone.
    InventoryReportTableModel model(kind, QColor(), [currencyCode](double v) { return moneyTextIn(currencyCode, v); });
    model.setRows(opening.shown, opening.stats);
    opening.measured = FigureColumns::measure(model, font);
    return opening;
}

QString QueryInventoryReportScreen::warehouseTitle() const {
    const QString n = _live.name.trimmed();
    return n.isEmpty() ? L::invRepAllWarehouses() : n;
}

QString QueryInventoryReportScreen::selectedWarehouseValue() const {
    return _live.allWarehouses() ? allWarehousesValue() : _live.warehouseId->trimmed();
}

// A copy of what the user can choose, without the rows or the page cursor. This lets a failed
// reload return to the old choice while the rows stay where they are.
QueryInventoryReportScreen::Params QueryInventoryReportScreen::_params() const {
    return {_live.warehouseId, _live.name, _live.productIds, _live.productName, _live.from, _live.to};
}

// Changes the selection and nothing else: no read and no redraw. The caller has to follow it with
// a reload or a refresh.
void QueryInventoryReportScreen::_apply(const Params& p) {
    _live.warehouseId = p.warehouseId;
    _live.name = p.name;
    _live.productIds = p.productIds;
    _live.productName = p.productName;
    _live.from = p.from;
    _live.to = p.to;
}

void QueryInventoryReportScreen::_loadWarehouses() {
    std::vector<WarehouseRow> rows;
    try {
        rows = _service.inventory().listWarehouses(true);
    } catch (const std::exception&) {
        rows.clear(); // only "كل المخازن" stays
    }
    _warehouseRows = std::move(rows);
    // Cleared after a failure as well, so the header does not stay in its waiting state when the
    // list could not be read.
    _loadingWarehouses = false;
    _fillWarehouses();
    _refreshHeader();
}

void QueryInventoryReportScreen::_fillWarehouses() {
    if (!_warehouses) {
        return;
    }
    // Clearing and filling the box moves its current index. Blocking the signals keeps those moves
    // from being taken for a choice by the user, which would start a reload.
    _warehouses->blockSignals(true);
    _warehouses->clear();
    _warehouses->addItem(L::invRepAllWarehouses(), allWarehousesValue());
    for (const WarehouseRow& w : _warehouseRows) {
        _warehouses->addItem(w.name.isEmpty() ? L::invRepWarehouseFallback() : w.name, w.id);
    }
    const int at = _warehouses->findData(selectedWarehouseValue());
    // findData() answers -1 for an id that the list does not hold, and the box then rests on its
    // first entry, all warehouses.
    _warehouses->setCurrentIndex(at < 0 ? 0 : at);
    _warehouses->blockSignals(false);
}

// Choices made during a reload are ignored, because the parameters in _live may yet be rolled
// back. Products and period are carried over unchanged through the copy from _params().
void QueryInventoryReportScreen::onWarehouseSelected(const QString& value) {
    if (value.isEmpty() || _loading) {
        return;
    }
    Params p = _params();
    if (value == allWarehousesValue()) {
        p.warehouseId.reset();
    } else {
        p.warehouseId = value;
    }
    // A warehouse the list does not hold reads as all of them.
    p.name = warehouseNameOf(p.warehouseId, L::invRepAllWarehouses());
    _apply(p);
    _reloadLiveData();
}

void QueryInventoryReportScreen::onPickPeriodDate(bool start) {
    if (_loading) {
        return;
    }
    const QDate from = _live.from;
    const QDate to = _live.to;
    // The answer may come long after this returns, so the screen is held by a QPointer and the
    // period is captured as it stood when the picker opened.
    datePicker()(this, start ? from : to, [self = QPointer<QueryInventoryReportScreen>(this), start, from, to](
                                              const std::optional<QDate>& picked) {
        if (self) {
            self->_applyPickedDate(start, from, to, picked);
        }
    });
}

// Keeps the period in order by moving the other end when the picked day passes it. With 2024/03/01
// to 2024/03/31, picking 2024/04/10 as the start gives 2024/04/10 for both ends, and picking
// 2024/02/15 as the end gives 2024/02/15 for both.
void QueryInventoryReportScreen::_applyPickedDate(bool start, const QDate& from, const QDate& to,
                                                  const std::optional<QDate>& picked) {
    // _loading is tested again because a reload can have begun while the picker was open. An empty
    // answer means the user cancelled.
    if (_loading || !picked || !picked->isValid()) {
        return;
    }
    Params p = _params();
    if (start) {
        p.from = *picked;
        p.to = to < *picked ? *picked : to;
    } else {
        p.to = *picked;
        p.from = from > *picked ? *picked : from;
    }
    _apply(p);
    _reloadLiveData();
}

void QueryInventoryReportScreen::onPickProducts() {
    if (!InventoryReportOpening::needsProducts(_kind) || _loading) {
        return;
    }
    QPointer<QueryInventoryReportScreen> self(this);
    productPicker()(this, _service, _live.productIds,
                    [self](const std::vector<InventoryReportOpening::Picked>& picked) {
                        if (self) {
                            self->productsPicked(picked);
                        }
                    });
}

// Replaces the earlier choice as a whole instead of adding to it. Ids and names are collected in
// the same order, and the joined names become the product name of the report.
void QueryInventoryReportScreen::productsPicked(const std::vector<InventoryReportOpening::Picked>& picked) {
    Params p = _params();
    p.productIds.clear();
    QStringList names;
    for (const InventoryReportOpening::Picked& item : picked) {
        p.productIds << item.id;
        names << item.name;
    }
    p.productName = names.join(QStringLiteral("، "));
    _apply(p);
    _reloadLiveData();
}

void QueryInventoryReportScreen::_reloadLiveData() {
    _options.opening.reset(); // its rows are about to go
    _loading = true;
    // The ticket is taken now and not when the timer fires, so anything that starts a newer load
    // in between makes this one stale before it has read a row.
    const qint64 ticket = _loads.begin();
    _refresh();
    QPointer<QueryInventoryReportScreen> self(this);
    // The query runs once the busy state has been drawn.
    QTimer::singleShot(0, this, [self, ticket] {
        if (self) {
            self->_runReload(ticket);
        }
    });
}

// Reads into local variables first, so an exception halfway leaves the rows, cursor and figures in
// _live untouched. Page and figures come from the same query object and therefore describe the
// same search and warehouse.
void QueryInventoryReportScreen::_runReload(qint64 ticket) {
    if (!_loads.isLatest(ticket)) {
        return;
    }
    QList<ReportRow> rows;
    std::optional<InventoryPageCursor> next;
    InventoryReportStats figures;
    QString failure;
    try {
        if (_paged()) {
            const InventoryStockQuery query = _stockQuery(true);
            InventoryStockPage page = _service.reports().inventoryStockPage(query);
            rows = std::move(page.rows);
            next = page.next;
            figures = _service.reports().inventoryStockFigures(query);
        } else {
            rows = InventoryReportTable::query(_service.reports(), _kind, _live);
        }
    } catch (const std::exception& e) {
        failure = UserErrorText::printable(e);
    }
    // Checked a second time after the read: a result that has been overtaken must change neither
    // the state nor the busy flag, which now belong to the newer load.
    if (!_loads.isLatest(ticket)) {
        return;
    }
    _loading = false;
    if (!failure.isEmpty()) {
        // The rows stay; so do the parameters they were read for.
        _failed = _params();
        // Must come after the parameters were saved in _failed. If the rows belong to warehouse A
        // and reading B fails, _failed keeps B for retry() and _live returns to A. Search text and
        // sort are not part of Params, so a retry uses them as they are at that time.
        _apply(_shown);
        _failure = failure;
        _error = L::invRepReloadFailed(failure);
        // Puts the box back on the restored warehouse; it would otherwise go on showing the one
        // that could not be read.
        _fillWarehouses();
        _refresh();
        return;
    }
    _failed.reset();
    _failure.clear();
    _error.clear();
    _options.opening.reset();
    _live.rows = std::move(rows);
    _live.next = next;
    _stockFigures = figures;
    // Updated on success alone, so _shown and the rows in _live keep belonging together.
    _shown = _params();
    _fillWarehouses();
    _refresh();
    // Sent last, when rows, figures, parameters and widgets already agree, so a receiver can query
    // the screen directly.
    emit rowsChanged();
}

// _failed is set by a failed reload and stays until one succeeds. The saved choice is applied
// again and takes the normal reload path, so another failure can be retried too.
void QueryInventoryReportScreen::retry() {
    if (!_failed || _loading) {
        return;
    }
    _apply(*_failed);
    _reloadLiveData();
}

QString QueryInventoryReportScreen::errorText() const { return _error; }

void QueryInventoryReportScreen::onSort(int column, bool ascending) {
    _fill(); // the table first, when asked before it came
    _rowsDue = false;
    _sortColumn = column;
    _sortAscending = ascending;
    _table->horizontalHeader()->setSortIndicatorShown(true);
    _table->horizontalHeader()->setSortIndicator(column, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    if (_paged()) {
        // Sorting in memory would order just the pages read so far and miss rows that belong
        // before them.
        _runReload(_loads.begin()); // sorted in SQL: the first page again
        return;
    }
    _refresh();
}

// The one place where search and sort enter the stock query, so pages, figures and PDF follow the
// same rules. With searched false the text is left out but the sort is kept. The search field is
// tested for null as it is created partway through the constructor.
InventoryStockQuery QueryInventoryReportScreen::_stockQuery(bool searched) const {
    InventoryStockQuery q = openingStockQuery(_live);
    q.search = searched && _search ? _search->text() : QString();
    q.sortColumn = _sortColumn;
    q.ascending = _sortAscending;
    return q;
}

// Reads the next page synchronously and adds it to both _live and the model. It is refused during
// a reload, when _live may already hold new parameters while the cursor still belongs to the old
// rows.
void QueryInventoryReportScreen::fetchNextPage() {
    if (!_paged() || !_live.next || _loading) {
        return;
    }
    try {
        InventoryStockPage page = _service.reports().inventoryStockPage(_stockQuery(true), _live.next);
        // The opening holds the first rows alone. If it were kept, the next _refresh() without
        // search or sort would show those again and drop the page added here.
        _options.opening.reset();
        _live.next = page.next;
        _live.rows += page.rows;
        _model->appendRows(page.rows);
    } catch (const std::exception& e) {
        // The rows read stay; a reload reads them again.
        _live.next.reset();
        SnackBar::show(this, L::invRepReloadFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
    }
    // Runs after a failure as well. The cursor is empty then, so the model is told that there is
    // nothing more to fetch and does not repeat the failing read.
    _model->setMore(_live.next.has_value(), [this] { fetchNextPage(); });
}

QList<ReportRow> QueryInventoryReportScreen::filteredRows() const {
    if (_paged()) {
        return _live.rows;
    }
    return InventoryReportTable::filtered(_kind, _live.rows, _search ? _search->text() : QString(), _sortColumn,
                                          _sortAscending);
}

// For a paged report these totals cover every listed row, not just those read: with 100 of 450
// products loaded, the count is still 450.
InventoryReportStats QueryInventoryReportScreen::stats() const {
    return _paged() ? _stockFigures : InventoryReportTable::stats(_kind, filteredRows());
}

void QueryInventoryReportScreen::_refreshHeader() {
    _fromChip->setText(L::invRepPeriodFrom() + QLatin1Char(' ') + formatPeriodDay(_live.from));
    _toChip->setText(L::invRepPeriodTo() + QLatin1Char(' ') + formatPeriodDay(_live.to));
    _fromChip->setEnabled(!_loading);
    _toChip->setEnabled(!_loading);
    _warehouseName->setText(warehouseTitle());
    _warehouseSlot->setCurrentIndex(_loadingWarehouses ? 0 : 1);
    _warehouses->setEnabled(!_loading);
    if (_products) {
        _products->setText(InventoryReportTable::productsButtonText(_kind, _live));
        _products->setEnabled(!_loading);
    }
}

void QueryInventoryReportScreen::_refresh() {
    _refreshHeader();
    // The header is already up to date at this point. Going on would use a table that is not built
    // yet, or lay in the rows before their turn.
    if (!_filled || _rowsDue) {
        return; // the table comes with the rows
    }
    QList<ReportRow> shown;
    InventoryReportStats s;
    // The prepared rows match the unsearched and unsorted state alone, so any text or sort column
    // leads to the other branch.
    if (_options.opening && !_loading && _search->text().isEmpty() && !_sortColumn) {
        // The rows as they first read, sorted and summed on the worker.
        shown = _options.opening->shown;
        s = _options.opening->stats;
    } else {
        shown = filteredRows();
        s = _paged() ? _stockFigures : InventoryReportTable::stats(_kind, shown);
    }
    _strip->setFigures(figuresOf(_kind, s, [this](double v) { return moneyText(v); }));
    _model->setRows(shown, s);
    _model->setMore(_paged() && _live.next.has_value(), [this] { fetchNextPage(); });
    if (_pdf) {
        // Depends on the rows read and not on those left by the search, so a search without a
        // match does not disable the button. The button is optional, hence the null check.
        _pdf->setEnabled(!_live.rows.isEmpty());
    }
    _errorLabel->setText(_error);
    _errorBanner->setVisible(!_error.isEmpty());
    _retry->setEnabled(!_loading);
    // While loading, the busy page covers the table, which still holds the earlier rows
    // underneath.
    _body->setCurrentIndex(_loading ? 0 : (shown.isEmpty() ? 2 : 1));
}

QString QueryInventoryReportScreen::pdfTitle() const { return InventoryReportTable::pdfTitle(_kind, _title, _live); }

QString QueryInventoryReportScreen::pdfSubtitle(bool english) const {
    return InventoryReportTable::pdfSubtitle(english, _live);
}

// An empty list that is passed in is exported as empty; the rows in _live stand in only when no
// list is given at all.
QList<ReportRow> QueryInventoryReportScreen::rowsForExport(const std::optional<QList<ReportRow>>& rows) const {
    return InventoryReportTable::rowsForExport(_kind, rows ? *rows : _live.rows);
}

std::optional<QStringList> QueryInventoryReportScreen::pdfSummaryRows(const std::optional<QList<ReportRow>>& rows) const {
    return InventoryReportTable::pdfSummaryRow(_kind, rows ? *rows : _live.rows);
}

void QueryInventoryReportScreen::_showPdf(const QList<ReportRow>& rows) {
    QPointer<QueryInventoryReportScreen> self(this);
    try {
        const QByteArray pdf = InventoryReportTable::pdfBytes(_kind, _title, _live, rows, L::isEnglish());
        pdfOutput()(this, pdf, pdfTitle());
    } catch (const std::exception& e) {
        // self has to be tested first. The output function may run for a while and the screen can
        // be gone afterwards, in which case isVisible() must not be called.
        if (self && isVisible()) {
            SnackBar::show(this, L::invRepPrintFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        }
    }
}

// Reads all rows of the query again on a worker, because the screen may hold just some of the
// pages. The worker gets the database passed to it and copies of the settings, and does not touch
// the widget.
void QueryInventoryReportScreen::_showStockPdf(bool searched) {
    QPointer<QueryInventoryReportScreen> self(this);
    try {
        const ReportsService::ReaderScope scope = _service.reports().readerScope();
        const InventoryStockQuery query = _stockQuery(searched);
        // Copies the parameters without the rows, so the job does not keep the loaded pages alive.
        // The rows for the PDF are passed separately once the worker has read them.
        const InventoryReportLive live = [this] {
            InventoryReportLive l = _live;
            l.rows.clear();
            return l;
        }();
        // These local copies matter: the worker closure captures by value, and naming _kind or
        // _title inside it would capture this instead.
        const InventoryReportKind kind = _kind;
        const QString title = _title;
        const bool english = L::isEnglish();
        // _stockFigures counts the rows of the current search, so it gives a total for the
        // searched PDF alone; otherwise 0 stands for unknown. Progress takes the larger of rows
        // read and expected: 100 read of 300 reports 100 of 300, while 100 read with 0 expected
        // reports 100 of 100.
        const qint64 expected = qint64(std::llround(searched ? _stockFigures.count : 0));
        WarehouseStockPdfJob::runWithProgress(
            this, scope.databasePath, expected,
            [=](QSqlDatabase& db, const WarehouseStockPdfJob::Progress& progress, const std::atomic_bool& cancel) {
                WarehouseStockPdfJob::Built built;
                const auto rows = InventoryStockPages::allOn(
                    db, scope.organizationId, scope.branchId, query,
                    [&](qint64 read) { progress(read, std::max(read, expected)); }, cancel);
                // No list means the read was cancelled, which differs from an empty list: that one
                // still becomes a PDF without rows.
                if (!rows) {
                    built.cancelled = true;
                    return built;
                }
                built.rows = rows->size();
                built.bytes = InventoryReportTable::pdfBytes(kind, title, live, *rows, english);
                return built;
            },
            [self](const QByteArray& pdf) {
                // The screen may have been closed while the worker was busy; the finished PDF is
                // then dropped.
                if (self) {
                    pdfOutput()(self, pdf, self->pdfTitle());
                }
            });
    } catch (const std::exception& e) {
        if (self && isVisible()) {
            SnackBar::show(this, L::invRepPrintFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        }
    }
}

// Prints what the search leaves, in the chosen order. For a paged report that includes rows which
// have not been scrolled into view yet.
void QueryInventoryReportScreen::printPdf() {
    if (_paged()) {
        _showStockPdf(true);
        return;
    }
    _showPdf(filteredRows());
}

// Ignores the search. A paged report keeps the chosen sort, as _stockQuery() always sets it, while
// the other kinds print their rows in the order they were read.
void QueryInventoryReportScreen::printAllRows() {
    if (_paged()) {
        _showStockPdf(false);
        return;
    }
    _showPdf(_live.rows);
}
