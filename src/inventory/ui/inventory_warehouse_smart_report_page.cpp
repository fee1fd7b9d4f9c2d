/*
 * Shows the stock of one warehouse or of all in a table that can be filtered, searched and sorted,
 * and turns the same query into a PDF. Each change of these choices takes a ticket from _loads and
 * ends in _runLoad(), which reads the first page and the figures, stores them and calls _show() to
 * pick the busy, table or message view. A read whose ticket is no longer the latest is dropped.
 * Scrolling on calls fetchNextPage(), which like the PDF continues from _loadedQuery, not from the
 * controls. Saving, previewing and sharing go through the replaceable functions of handlers().
 */
#include "inventory/ui/inventory_warehouse_smart_report_page.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/ui/inventory_embedded_chrome.h"
#include "inventory/ui/inventory_figure_strip.h"
#include "inventory/ui/inventory_pdf_save_picker.h"
#include "inventory/ui/warehouse_stock_table_model.h"
#include "inventory/ui/warehouse_stock_pdf_job.h"
#include "inventory/ui/warehouse_stock_table_view.h"
#include "l10n/amount_text.h"
#include "l10n/app_localizations.h"
#include "platform/desktop_url_opener.h"
#include "printing/desktop_pdf_share.h"
#include "printing/ui/report_file_export.h"
#include "printing/report_export_helper.h"
#include "printing/ui/report_pdf_preview_dialog.h"
#include "reports/query_report_formatters.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/language_followed_text.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/snack_bar.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <numeric>

using L = AppLocalizations;

namespace {

// Rounds to a whole number, drops the sign and sets a comma before each group of three digits
// counted from the right. 1234567.4 gives "1234567"; commas go in at i = 1 (six digits left) and i
// = 4 (three left), making "1,234,567".
QString countText(double v) {
    const QString digits = QString::number(std::llabs(std::llround(v)));
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            out += QLatin1Char(',');
        }
        out += digits.at(i);
    }
    return out;
}

// The scroll area takes ownership of the row. _buildWarehouseChips() casts the returned widget
// back to QScrollArea to reach that row, so the return value has to stay the scroll area itself.
QWidget* chipScroller(QWidget* row, QWidget* parent) {
    auto* scroll = new QScrollArea(parent);
    scroll->setWidget(row);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFixedHeight(46);
    return scroll;
}

// The palette is read at the call and written into the text, so a chip keeps the colours of the
// moment it was styled.
QString chipCss() {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    return QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 15px; padding: 5px 12px; "
                          "color: %3; font-weight: 600; } QToolButton:checked { background: %4; border-color: %5; "
                          "color: %5; }")
        .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard), AppDesign::css(c.textStrong),
             AppDesign::css(seed, 0.12), AppDesign::css(seed));
}

} // namespace

InventoryWarehouseSmartReportPage::Handlers& InventoryWarehouseSmartReportPage::handlers() {
    // Made once, at the first call, and handed out by reference: replacing a function here changes
    // it for all pages of the process from then on.
    static Handlers h{
        [](QWidget* parent, const QString& fileName, std::function<void(const std::optional<QString>&)> chosen) {
            InventoryPdfSavePicker::choose(parent, L::invWarehouseReportTitle(), fileName, std::move(chosen));
        },
        [](QWidget* parent, const QByteArray& pdf, const QString& title) {
            ReportPdfPreviewDialog::previewReport(parent, pdf, title);
        },
        [](QWidget* parent, const QString& path, const QString& text) {
            // No share sheet on the desktop: the text goes with the file's
            // folder opened beside it. A file that cannot be read is told.
            DesktopPdfShare share(DesktopUrlOpener::instance());
            const PdfShareService::Result shared = ReportFileExport::sharePdfFile(parent, path, text, share);
            // Where the file went is said in both languages, also when no
            // program opened its folder.
            SnackBar::show(parent, ReportFileExport::sharedNotice(shared, path));
        }};
    return h;
}

// The decimals are held to 0 to 5, so 7 becomes 5 and -1 becomes 0. The page starts on all
// warehouses.
InventoryWarehouseSmartReportPage::InventoryWarehouseSmartReportPage(AccountingService& service, QString currencyCode,
                                                                     int currencyDecimals, std::function<void()> onClose,
                                                                     QWidget* parent)
    : QWidget(parent), _service(service), _currencyCode(std::move(currencyCode)),
      _decimals(std::clamp(currencyDecimals, 0, 5)), _onClose(std::move(onClose)),
      _selected(WarehouseStockReport::allWarehousesId()) {
    setObjectName(QStringLiteral("inventoryWarehouseSmartReport"));
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);

    const auto action = [&](const QString& name, const QString& icon) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setIcon(KitIcons::icon(icon, c.onAccent, 22));
        b->setIconSize(QSize(22, 22));
        b->setAutoRaise(true);
        return b;
    };
    _exportPdf = action(QStringLiteral("warehouseReportExport"), QStringLiteral("picture_as_pdf"));
    _sharePdf = action(QStringLiteral("warehouseReportShare"), QStringLiteral("send"));
    _print = action(QStringLiteral("warehouseReportPrint"), QStringLiteral("receipt"));
    _refresh = action(QStringLiteral("warehouseReportRefresh"), QStringLiteral("refresh"));
    connect(_exportPdf, &QToolButton::clicked, this, &InventoryWarehouseSmartReportPage::exportPdf);
    connect(_sharePdf, &QToolButton::clicked, this, &InventoryWarehouseSmartReportPage::sharePdf);
    connect(_print, &QToolButton::clicked, this, &InventoryWarehouseSmartReportPage::printPdf);
    connect(_refresh, &QToolButton::clicked, this, &InventoryWarehouseSmartReportPage::load);

    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(8);
    _strip = new InventoryFigureStrip(body);
    col->addWidget(_strip);
    auto* whRow = new QWidget;
    auto* whLayout = new QHBoxLayout(whRow);
    whLayout->setContentsMargins(0, 0, 0, 0);
    whLayout->setSpacing(8);
    // This stretch must stay the last item of the row: _buildWarehouseChips() inserts each chip at
    // count() - 1, just before it.
    whLayout->addStretch(1);
    _warehouseChips = chipScroller(whRow, body);
    _warehouseChips->setObjectName(QStringLiteral("warehouseReportWarehouseChips"));
    col->addWidget(_warehouseChips);
    _caption = new QLabel(body);
    _caption->setObjectName(QStringLiteral("warehouseReportCaption"));
    _caption->setAlignment(Qt::AlignCenter);
    _caption->setWordWrap(true);
    _caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(c.textMuted)));
    col->addWidget(_caption);
    auto* filterRow = new QWidget;
    auto* filterLayout = new QHBoxLayout(filterRow);
    filterLayout->setContentsMargins(0, 0, 0, 0);
    filterLayout->setSpacing(8);
    // The order here has to match the numeric values of the filters. setFilter() compares a chip's
    // position with int(filter), and _retell() casts the position back to a filter to find its
    // label.
    for (WarehouseStockFilter f : {WarehouseStockFilter::all, WarehouseStockFilter::stock, WarehouseStockFilter::service,
                                   WarehouseStockFilter::low, WarehouseStockFilter::hidden}) {
        auto* chip = new QToolButton(filterRow);
        chip->setObjectName(QStringLiteral("warehouseReportFilter%1").arg(int(f)));
        chip->setCheckable(true);
        chip->setChecked(f == _filter);
        chip->setStyleSheet(chipCss());
        connect(chip, &QToolButton::clicked, this, [this, f] { setFilter(f); });
        filterLayout->addWidget(chip);
        _filterButtons << chip;
    }
    filterLayout->addStretch(1);
    _filterRow = chipScroller(filterRow, body);
    col->addWidget(_filterRow);
    _search = new QLineEdit(body);
    _search->setObjectName(QStringLiteral("warehouseReportSearch"));
    _search->setMinimumHeight(38);
    _search->setClearButtonEnabled(true);
    _search->addAction(KitIcons::icon(QStringLiteral("search"), c.textSecondary, 18), QLineEdit::LeadingPosition);
    // The search reads the first page again once the typing pauses.
    _searchPause = new QTimer(this);
    _searchPause->setSingleShot(true);
    _searchPause->setInterval(250);
    // The ticket is taken when the pause ends, not at the key press. _runLoad() is called directly
    // and not through load(), which would hide the search field while the user is still in it.
    connect(_searchPause, &QTimer::timeout, this, [this] { _runLoad(_loads.begin()); });
    // Starting a running timer begins its 250 ms anew: three letters typed 100 ms apart cause one
    // read, 250 ms after the last.
    connect(_search, &QLineEdit::textChanged, this, [this] { _searchPause->start(); });
    col->addWidget(_search);

    _stack = new QStackedWidget(body);
    _busy = new QWidget(_stack);
    auto* busyCol = new QVBoxLayout(_busy);
    auto* spinner = new QProgressBar(_busy);
    // An empty range makes the bar run without a percentage, as the length of the read is not
    // known.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(220);
    busyCol->addStretch();
    busyCol->addWidget(spinner, 0, Qt::AlignCenter);
    busyCol->addStretch();
    // The stack's order matters: busy is 0, the table 1 and the message view 2, which _show()
    // selects by that number.
    _stack->addWidget(_busy);
    _table = new WarehouseStockTableView(_stack);
    // Money texts are asked from the page when they are needed, so after a language change they
    // come out with the currency in its new form.
    _model = new WarehouseStockTableModel([this](double v) { return moneyText(v); }, _table);
    _table->setModel(_model);
    _table->setStyleSheet(QStringLiteral("QTableView { background: %1; border: 1px solid %2; border-radius: 10px; "
                                         "gridline-color: %2; } QHeaderView::section { background: %3; color: %4; "
                                         "font-weight: 700; border: none; border-bottom: 1px solid %2; padding: 0 8px; }")
                              .arg(AppDesign::css(c.invReportRowBase), AppDesign::css(c.lineSoft),
                                   AppDesign::css(c.invReportHeading), AppDesign::css(c.invReportInk)));
    _table->horizontalHeader()->resizeSection(WarehouseStockTableModel::NameColumn, 220);
    _table->horizontalHeader()->resizeSection(WarehouseStockTableModel::WarehousesColumn, 220);
    connect(_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!WarehouseStockTableModel::sortable(column)) {
            return;
        }
        // A click on the sorted column turns its direction round; a click on another column starts
        // it ascending.
        onSort(column, column == _sortColumn ? !_sortAscending : true);
    });
    _stack->addWidget(_table);
    auto* state = new QWidget(_stack);
    auto* stateCol = new QVBoxLayout(state);
    stateCol->addStretch();
    _state = new QLabel(state);
    _state->setObjectName(QStringLiteral("warehouseReportState"));
    _state->setAlignment(Qt::AlignCenter);
    _state->setWordWrap(true);
    _state->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(AppDesign::css(c.textMuted)));
    stateCol->addWidget(_state);
    _retry = new QPushButton(state);
    _retry->setObjectName(QStringLiteral("warehouseReportRetry"));
    connect(_retry, &QPushButton::clicked, this, &InventoryWarehouseSmartReportPage::load);
    stateCol->addWidget(_retry, 0, Qt::AlignCenter);
    stateCol->addStretch();
    _stack->addWidget(state);
    col->addWidget(_stack, 1);

    _chrome = new InventoryEmbeddedChrome(QString(), [this] {
        if (_onClose) {
            _onClose();
        }
    }, body, {_exportPdf, _sharePdf, _print, _refresh}, this);
    root->addWidget(_chrome);
    // Its texts and direction follow the interface language while open.
    _retell();
    LanguageFollowedText::onChange(this, [this] { _retell(); });
    // Comes last because _show(), called at once by load(), touches the controls made above. The
    // read itself waits for the event loop.
    load();
}

QString InventoryWarehouseSmartReportPage::moneyText(double value) const {
    // One left-to-right run, so a right-to-left cell does not put the code
    // before the number.
    return BidiText::leftToRight(AmountText::money(
        value, AmountText::currencyForLanguage(_currencyCode, L::isEnglish()), _decimals, Qt::LeftToRight));
}

// Switches to the busy view and puts the read off by one zero timer. The read runs on this same
// thread, so without the delay the busy view would get no chance to be painted.
void InventoryWarehouseSmartReportPage::load() {
    _loading = true;
    // Taken before the delay, so any choice made in between gets a later ticket and this read
    // gives up.
    const qint64 ticket = _loads.begin();
    _show();
    QPointer<InventoryWarehouseSmartReportPage> self(this);
    QTimer::singleShot(0, this, [self, ticket] {
        if (self) {
            self->_runLoad(ticket);
        }
    });
}

// A snapshot of the controls. _runLoad() keeps the one it used as _loadedQuery, so later pages and
// the PDF belong to the rows on screen even when the controls have moved on.
WarehouseStockQuery InventoryWarehouseSmartReportPage::_query() const {
    WarehouseStockQuery q;
    q.warehouseId = _selected;
    q.filter = _filter;
    q.search = _search ? _search->text() : QString();
    q.sortColumn = _sortColumn;
    q.ascending = _sortAscending;
    return q;
}

// Reads the first page, the figures and the total for the current choices, then replaces the shown
// state in one go. On failure the report, figures and query of the last good read are left as they
// were.
void InventoryWarehouseSmartReportPage::_runLoad(qint64 ticket) {
    if (!_loads.isLatest(ticket)) {
        return;
    }
    // This read already takes the current search text, so a pause still running would only repeat
    // it.
    _searchPause->stop();
    QString failure;
    const WarehouseStockQuery query = _query();
    WarehouseStockPage page;
    WarehouseStockStats figures;
    qint64 total = 0;
    try {
        DomainContext& context = _service.context();
        // No cursor means the first page; fetchNextPage() passes the one that came back with the
        // page before.
        page = WarehouseStockPages::page(context, query, std::nullopt);
        figures = WarehouseStockPages::figures(context, query);
        // Without a filter or search the matches are the whole stock, so their count serves as the
        // total and a second count is saved. Otherwise the total is counted by warehouse alone: a
        // search may match 12 products of 340, giving a count of 12 and a total of 340.
        const bool everything = query.filter == WarehouseStockFilter::all && query.search.trimmed().isEmpty();
        total = everything ? qint64(std::llround(figures.count)) : WarehouseStockPages::total(context, query.warehouseId);
    } catch (const std::exception& e) {
        failure = UserErrorText::printable(e);
    }
    // Checked again after the read, so a result overtaken by a newer ticket changes nothing, not
    // even the busy state.
    if (!_loads.isLatest(ticket)) {
        return;
    }
    // Whichever read is latest ends the busy state, also when load() began it. If the search pause
    // ends while a load() is waiting, the search's read clears the flag and the waiting one is
    // dropped as stale.
    _loading = false;
    if (!failure.isEmpty()) {
        // The page leaves its busy state and offers the same load again.
        _failure = failure;
        // The bare reason stays in _failure beside the finished sentence, so that _retell() can
        // put the same reason into the other language.
        _error = L::invWhLoadFailed(failure);
        _show();
        return;
    }
    _failure.clear();
    _error.clear();
    // Has to be compared before the new report is moved into _report, as the old number of
    // warehouses is lost after that.
    const bool chipsChanged = !_loadedOnce || page.report.warehouses.size() != _report.warehouses.size();
    _loadedOnce = true;
    _report = std::move(page.report);
    _next = page.next;
    _loadedQuery = query;
    _figures = figures;
    _total = total;
    if (chipsChanged || _warehouseButtons.isEmpty()) {
        _buildWarehouseChips();
    }
    _show();
}

// Adds the page after the rows already read. It asks with _loadedQuery because the cursor belongs
// to that query; the search field may already hold text whose pause has not ended.
void InventoryWarehouseSmartReportPage::fetchNextPage() {
    if (!_next || _loading) {
        return;
    }
    try {
        WarehouseStockPage page = WarehouseStockPages::page(_service.context(), _loadedQuery, _next);
        // The model was given the address of _report in _show(), so the rows go in there first and
        // the model is then told where the new ones begin. With 100 rows held and 50 read, first
        // is 100.
        const int first = int(_report.rows.size());
        for (WarehouseStockReportRow& row : page.report.rows) {
            _report.rows.push_back(std::move(row));
        }
        _next = page.next;
        _model->appendRows(first);
    } catch (const std::exception& e) {
        // The rows read stay; the refresh reads them again.
        _next.reset();
        SnackBar::show(this, L::invWhLoadFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
    }
    // Reached after success and failure alike, since the model has to learn each time whether it
    // may ask again.
    _model->setMore(_next.has_value(), [this] { fetchNextPage(); });
}

void InventoryWarehouseSmartReportPage::_buildWarehouseChips() {
    auto* row = static_cast<QScrollArea*>(_warehouseChips)->widget();
    auto* layout = static_cast<QHBoxLayout*>(row->layout());
    for (QToolButton* b : _warehouseButtons) {
        // The old chips go when control returns to the event loop, so they may still be in the
        // layout while the new ones are added. The stretch is last either way, which keeps count()
        // - 1 the right place.
        b->deleteLater();
    }
    _warehouseButtons.clear();
    const AppStyleColors& c = AppTheme::instance().colors();
    const bool all = WarehouseStockReport::isAllWarehouses(_selected);
    const auto add = [&](const QString& id, const QString& label, bool on, bool icon) {
        auto* chip = new QToolButton(row);
        chip->setObjectName(QStringLiteral("warehouseReportChip"));
        // selectWarehouse() and _retell() recognise a chip by this property, as its text may be a
        // translated label or a dash for a nameless warehouse.
        chip->setProperty("warehouseId", id);
        chip->setText(label);
        chip->setCheckable(true);
        chip->setChecked(on);
        chip->setStyleSheet(chipCss());
        if (icon) {
            chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            chip->setIcon(KitIcons::icon(QStringLiteral("warehouse"), c.textSecondary, 16));
        }
        connect(chip, &QToolButton::clicked, this, [this, id, chip] {
            // A click unchecks a checkable button that was on. selectWarehouse() returns early for
            // the warehouse already selected and would leave its chip unchecked, so it is set
            // again here.
            chip->setChecked(true);
            selectWarehouse(id);
        });
        layout->insertWidget(layout->count() - 1, chip);
        _warehouseButtons << chip;
    };
    add(WarehouseStockReport::allWarehousesId(), L::invWhAllWarehouses(), all, true);
    for (const WarehouseRow& w : _report.warehouses) {
        add(w.id, w.name.isEmpty() ? QStringLiteral("—") : w.name, !all && w.id == _selected.trimmed(), false);
    }
}

// Does nothing when the choice stays the same. Each form of "all warehouses" is stored as the one
// id of allWarehousesId(), so that the chips can be compared with it.
void InventoryWarehouseSmartReportPage::selectWarehouse(const QString& warehouseId) {
    const bool wantAll = WarehouseStockReport::isAllWarehouses(warehouseId);
    if (wantAll && WarehouseStockReport::isAllWarehouses(_selected)) {
        return;
    }
    if (!wantAll && warehouseId == _selected) {
        return;
    }
    _selected = wantAll ? WarehouseStockReport::allWarehousesId() : warehouseId;
    for (QToolButton* b : _warehouseButtons) {
        const QString id = b->property("warehouseId").toString();
        b->setChecked(wantAll ? id == WarehouseStockReport::allWarehousesId() : id == _selected);
    }
    // Goes through the busy view, unlike setFilter() and onSort(), which read at once and leave
    // the controls in place.
    load();
}

void InventoryWarehouseSmartReportPage::setFilter(WarehouseStockFilter filter) {
    _filter = filter;
    for (qsizetype i = 0; i < _filterButtons.size(); ++i) {
        // Set for each chip, also when the filter is unchanged: the click has just unchecked the
        // active one.
        _filterButtons[i]->setChecked(int(i) == int(filter));
    }
    _runLoad(_loads.begin());
}

// Sorting is part of the query and starts again from the first page. Ordering only the rows in
// memory would leave out the pages not read yet.
void InventoryWarehouseSmartReportPage::onSort(int column, bool ascending) {
    _sortColumn = column;
    _sortAscending = ascending;
    _runLoad(_loads.begin());
}

// Search, filter and order are already applied by the query, so the rows are shown as they were
// read: three rows give 0, 1, 2.
std::vector<int> InventoryWarehouseSmartReportPage::sortedFiltered() const {
    std::vector<int> shown(_report.rows.size());
    std::iota(shown.begin(), shown.end(), 0);
    return shown;
}

QString InventoryWarehouseSmartReportPage::caption() const {
    if (WarehouseStockReport::isAllWarehouses(_selected)) {
        return L::invWhCaptionAll();
    }
    return L::invWhCaptionOne(_report.warehouseLabel);
}

QString InventoryWarehouseSmartReportPage::searchHint() const {
    const qsizetype shown = qsizetype(std::llround(_figures.count));
    const qsizetype total = qsizetype(_total);
    // The counts are named only when something is left out: 12 matches of 340 give the hint with
    // both numbers, 340 of 340 the plain one.
    return shown == total ? L::invWhSearchHint() : L::invWhSearchHintCount(shown, total);
}

// Brings all controls in line with the stored state and picks one view, testing busy first, then
// failure, then an empty stock, then the rows. It reads no data, so the members must be up to date
// before the call.
void InventoryWarehouseSmartReportPage::_show() {
    // Judged by the total and not by the matches. A search that finds nothing therefore keeps the
    // search field and filters visible, and the user can undo it.
    const bool hasRows = !_loading && _error.isEmpty() && _total > 0;
    const bool manyWarehouses = _loadedOnce && _report.warehouses.size() > 1;
    for (QToolButton* b : {_exportPdf, _sharePdf, _print}) {
        b->setVisible(hasRows);
    }
    _refresh->setEnabled(!_loading);
    _strip->setVisible(hasRows);
    // The chips stay while there is more than one active warehouse, so an
    // empty warehouse never traps the user.
    _warehouseChips->setVisible(!_loading && manyWarehouses);
    _caption->setVisible(hasRows);
    _filterRow->setVisible(hasRows);
    _search->setVisible(hasRows);
    _retry->setVisible(!_error.isEmpty() && !_loading);
    if (_loading) {
        _stack->setCurrentWidget(_busy);
        return;
    }
    if (!_error.isEmpty()) {
        _state->setText(_error);
        // The message view also serves the empty states; its retry button was made visible above
        // only for a failure.
        _stack->setCurrentIndex(2);
        return;
    }
    if (_total == 0) {
        _state->setText(L::invWhNoProducts());
        _stack->setCurrentIndex(2);
        return;
    }
    std::vector<int> shown = sortedFiltered();
    _showFigures();
    _table->horizontalHeader()->setSortIndicatorShown(true);
    // Only draws the arrow. Sorting hangs on sectionClicked, which this call does not emit, so no
    // new read follows.
    _table->horizontalHeader()->setSortIndicator(_sortColumn, _sortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Noted now, because the list is moved into the model on the next line and says nothing
    // reliable afterwards.
    const bool none = shown.empty();
    _model->setRows(&_report, std::move(shown), _figures);
    _model->setMore(_next.has_value(), [this] { fetchNextPage(); });
    if (none) {
        _state->setText(L::invWhNoMatches());
        _stack->setCurrentIndex(2);
    } else {
        _stack->setCurrentWidget(_table);
    }
}

// Refreshes all texts that depend on the figures: the strip, the caption and the search hint with
// its counts. _show() calls it after a read and _retell() after a language change.
void InventoryWarehouseSmartReportPage::_showFigures() {
    const WarehouseStockStats s = _figures;
    const AppStyleColors& c = AppTheme::instance().colors();
    QList<InventoryFigureStrip::Figure> figures{
        {QStringLiteral("warehouse"), L::invWhStatItems(), countText(s.count), c.invWhValue},
        {QStringLiteral("bar_chart"), L::invWhStatTotalQty(), QueryReportFormatters::formatQty(s.qty), c.invWhService},
        {QStringLiteral("payments"), L::invWhStatStockValue(), moneyText(s.value), c.invReportFigureGreen}};
    // The card for products without stock appears only when there are some.
    if (s.low > 0) {
        figures << InventoryFigureStrip::Figure{QStringLiteral("warning"), L::invWhStatNoStock(), countText(s.low),
                                                c.invReportFigureRed};
    }
    _strip->setFigures(figures);
    _caption->setText(caption());
    _search->setPlaceholderText(searchHint());
}

// Puts the page into the current interface language without reading any data or switching the
// view.
void InventoryWarehouseSmartReportPage::_retell() {
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    _chrome->titleLabel()->setText(L::invWhReportTitle());
    _exportPdf->setToolTip(L::invExportPdfAction());
    _sharePdf->setToolTip(L::invShareReport());
    _print->setToolTip(L::txInvoiceSavedPrint());
    _refresh->setToolTip(L::executiveRefreshTooltip());
    for (QToolButton* chip : _filterButtons) {
        chip->setText(WarehouseStockReport::filterLabel(WarehouseStockFilter(_filterButtons.indexOf(chip))));
    }
    for (QToolButton* chip : _warehouseButtons) {
        // The other chips carry warehouse names or a dash, which have no translation.
        if (chip->property("warehouseId").toString() == WarehouseStockReport::allWarehousesId()) {
            chip->setText(L::invWhAllWarehouses());
        }
    }
    _retry->setText(L::invRepRetry());
    if (!_failure.isEmpty()) {
        _error = L::invWhLoadFailed(_failure);
    }
    if (!_loadedOnce && _error.isEmpty()) {
        return; // nothing read yet: the first load tells the rest
    }
    // The rows read stay where they are scrolled to: only their texts and
    // the headings are told again.
    _model->retell();
    // The latest read ends in _show(), which writes the remaining texts in the new language.
    if (_loading) {
        return;
    }
    if (!_error.isEmpty()) {
        _state->setText(_error);
    } else if (_total == 0) {
        _state->setText(L::invWhNoProducts());
    } else {
        _showFigures();
        // The message view may be the one showing, so its text is renewed for a search without
        // matches too.
        if (_model->shownCount() == 0) {
            _state->setText(L::invWhNoMatches());
        }
    }
}

// Fills the job's input from the last successful read, so the PDF follows the query behind the
// table and not a choice still waiting to be read. An exception thrown here reaches the caller,
// which tells the user.
void InventoryWarehouseSmartReportPage::buildPdf(const std::function<void(const QByteArray&)>& done) {
    WarehouseStockPdfJob::Input input;
    DomainContext& context = _service.context();
    input.databasePath = context.database().databaseName();
    input.scope = WarehouseStockPages::scopeOf(context);
    input.warehouses = _report.warehouses;
    input.query = _loadedQuery;
    input.currencyCode = _currencyCode;
    input.decimals = _decimals;
    // The count of all matches, not of the rows scrolled into view so far: with 1200 matches and
    // one page read it is still 1200.
    input.expected = qint64(std::llround(_figures.count));
    WarehouseStockPdfJob::buildWithProgress(this, input, done);
}

void InventoryWarehouseSmartReportPage::printPdf() {
    QPointer<InventoryWarehouseSmartReportPage> self(this);
    try {
        buildPdf([self](const QByteArray& pdf) {
            // The bytes may arrive after the page was closed; nothing is previewed then.
            if (self) {
                handlers().preview(self, pdf, L::invWarehouseReportTitle());
            }
        });
    } catch (const std::exception& e) {
        // The pointer is tested first, as isVisible() must not be called on a page that was
        // destroyed during the call.
        if (self && isVisible()) {
            SnackBar::show(this, L::invWhActionFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        }
    }
}

// Shared by exporting and sharing: asks for the place, then leaves the building and writing to
// _writePdf(). `saved` runs only once a file has been written.
void InventoryWarehouseSmartReportPage::_savePdf(const std::function<void(const QString& path)>& saved) {
    const QString name = ReportExportHelper::exportPdfFileName(QStringLiteral("inventory"));
    QPointer<InventoryWarehouseSmartReportPage> self(this);
    handlers().chooseSavePath(this, name, [self, name, saved](const std::optional<QString>& chosen) {
        if (self) {
            self->_writePdf(chosen, name, saved);
        }
    });
}

void InventoryWarehouseSmartReportPage::_writePdf(const std::optional<QString>& chosen, const QString& name,
                                                  const std::function<void(const QString& path)>& saved) {
    QPointer<InventoryWarehouseSmartReportPage> self(this);
    // No value means the choice was cancelled, so `saved` is not called.
    if (!chosen) {
        if (isVisible()) {
            SnackBar::show(this, L::exportSaveCancelled());
        }
        return;
    }
    // The place first, then the rows: a cancelled choice reads nothing.
    buildPdf([self, chosen, name, saved](const QByteArray& pdf) {
        if (!self) {
            return;
        }
        // This runs as a callback, possibly after exportPdf() or sharePdf() has returned and left
        // its own try block, so failures in writing are caught and told here.
        try {
            // `saved` gets the path the writer reports, not the chosen one. An empty path means
            // there is no file to announce or share, and the step is skipped.
            const QString path = ReportExportHelper::writeExportBytes(pdf, chosen, name, QStringLiteral("pdf")).path;
            if (!path.isEmpty()) {
                saved(path);
            }
        } catch (const std::exception& e) {
            if (self && self->isVisible()) {
                SnackBar::show(self, L::invWhActionFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
            }
        }
    });
}

void InventoryWarehouseSmartReportPage::exportPdf() {
    QPointer<InventoryWarehouseSmartReportPage> self(this);
    // Covers what is thrown before _savePdf() returns; a later failure in writing is told by
    // _writePdf().
    try {
        _savePdf([self](const QString& path) {
            if (self && self->isVisible()) {
                SnackBar::show(self, L::invWhExportDone(path), SnackBar::Kind::Success);
            }
        });
    } catch (const std::exception& e) {
        if (self && isVisible()) {
            SnackBar::show(this, L::invWhActionFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        }
    }
}

// Sharing needs a file on disk, so it asks for a place and saves just as exporting does, then
// hands the written path to the share handler. A cancelled choice shares nothing.
void InventoryWarehouseSmartReportPage::sharePdf() {
    QPointer<InventoryWarehouseSmartReportPage> self(this);
    try {
        _savePdf([self](const QString& path) {
            if (self) {
                handlers().share(self, path, L::invWarehouseReportTitle());
            }
        });
    } catch (const std::exception& e) {
        if (self && isVisible()) {
            SnackBar::show(this, L::invWhActionFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        }
    }
}
