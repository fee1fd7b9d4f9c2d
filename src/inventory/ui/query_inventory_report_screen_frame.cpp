// The screen's frame: its title bar and header card, and its texts made
// again when the interface language changes while it is open.
#include "inventory/ui/query_inventory_report_screen.h"

#include "inventory/ui/inventory_report_table_model.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/figure_columns.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStackedWidget>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

// Builds the bar without its title or tooltips: _retellTexts sets these, so it has to run after
// this method for the bar to read properly. _back is created only when the screen is embedded with
// a close callback, which is why _retellTexts tests the pointer before using it.
QWidget* QueryInventoryReportScreen::_buildTitleBar() {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* bar = new QFrame(this);
    // The style sheet below selects the bar by this object name, so the two must change together
    // or the background is lost.
    bar->setObjectName(QStringLiteral("inventoryReportTitleBar"));
    bar->setFixedHeight(52);
    bar->setStyleSheet(QStringLiteral("#inventoryReportTitleBar { background: %1; } QLabel { color: %2; font-size: 16px; "
                                      "font-weight: 800; } QToolButton { border: none; padding: 6px; }")
                           .arg(AppDesign::css(AppTheme::instance().seedDark()), AppDesign::css(c.onAccent)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(10, 0, 10, 0);
    if (_options.onEmbeddedClose) {
        _back = new QToolButton(bar);
        _back->setObjectName(QStringLiteral("inventoryReportBack"));
        DialogTitleBand::makeBack(_back, c.onAccent);
        connect(_back, &QToolButton::clicked, this, [this] {
            // The lambda looks at _options at the moment of the click, not at a copy taken when
            // the bar was built, so a callback cleared in the meantime is not called.
            if (_options.onEmbeddedClose) {
                _options.onEmbeddedClose();
            }
        });
        row->addWidget(_back);
    }
    _titleLabel = new QLabel(bar);
    _titleLabel->setObjectName(QStringLiteral("inventoryReportTitle"));
    // The stretch of 1 gives the title all the width the buttons leave, which keeps the PDF button
    // at the trailing edge.
    row->addWidget(_titleLabel, 1);
    _pdf = new QToolButton(bar);
    _pdf->setObjectName(QStringLiteral("inventoryReportPdf"));
    _pdf->setIcon(KitIcons::icon(QStringLiteral("picture_as_pdf"), c.onAccent, 22));
    _pdf->setIconSize(QSize(22, 22));
    connect(_pdf, &QToolButton::clicked, this, &QueryInventoryReportScreen::printPdf);
    row->addWidget(_pdf);
    return bar;
}

// Builds the card from two rows, the period chips above the warehouse and product controls. Like
// the title bar, it leaves the warehouse caption empty for _retellTexts to set.
QWidget* QueryInventoryReportScreen::_buildHeader() {
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("inventoryReportHeader"));
    card->setStyleSheet(QStringLiteral("#inventoryReportHeader { background: %1; border: 1px solid %2; border-radius: 12px; }")
                            .arg(AppDesign::css(c.surfaceCard), AppDesign::css(c.lineCard)));
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 10, 12, 10);
    col->setSpacing(8);
    auto* periodRow = new QHBoxLayout;
    periodRow->setSpacing(8);
    const QString chipCss = QStringLiteral("QToolButton { background: %1; border: 1px solid %2; border-radius: 14px; "
                                           "padding: 5px 12px; color: %3; font-weight: 600; } QToolButton:disabled { color: %4; }")
                                .arg(AppDesign::css(c.surfaceSubtle), AppDesign::css(c.lineCard),
                                     AppDesign::css(c.textStrong), AppDesign::css(c.textMuted));
    _fromChip = new QToolButton(card);
    _fromChip->setObjectName(QStringLiteral("inventoryReportFrom"));
    _toChip = new QToolButton(card);
    _toChip->setObjectName(QStringLiteral("inventoryReportTo"));
    for (QToolButton* chip : {_fromChip, _toChip}) {
        chip->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        chip->setIcon(KitIcons::icon(QStringLiteral("calendar"), c.textSecondary, 16));
        chip->setStyleSheet(chipCss);
        periodRow->addWidget(chip);
    }
    // Both chips share one handler; the flag tells it which end of the period is being picked,
    // true for the start and false for the end.
    connect(_fromChip, &QToolButton::clicked, this, [this] { onPickPeriodDate(true); });
    connect(_toChip, &QToolButton::clicked, this, [this] { onPickPeriodDate(false); });
    periodRow->addStretch(1);
    col->addLayout(periodRow);

    auto* whRow = new QHBoxLayout;
    whRow->setSpacing(10);
    auto* whCol = new QVBoxLayout;
    whCol->setSpacing(0);
    _warehouseCaption = new QLabel(card);
    _warehouseCaption->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(AppDesign::css(c.textMuted)));
    _warehouseName = new QLabel(card);
    _warehouseName->setObjectName(QStringLiteral("inventoryReportWarehouseName"));
    _warehouseName->setStyleSheet(QStringLiteral("color: %1; font-weight: 800;").arg(AppDesign::css(c.textStrong)));
    whCol->addWidget(_warehouseCaption);
    whCol->addWidget(_warehouseName);
    whRow->addLayout(whCol);
    // The list and, while it loads, a small bar in its place: one slot as
    // big as the list, so the header keeps its shape when the list comes.
    _warehouseSlot = new QStackedWidget(card);
    // The busy page is added before the list, so it has index 0 and is the one the stack shows
    // until another page is made current.
    auto* busy = new QWidget(_warehouseSlot);
    auto* busyRow = new QHBoxLayout(busy);
    busyRow->setContentsMargins(0, 0, 0, 0);
    _warehouseBusy = new QProgressBar(busy);
    // A range of 0 to 0 puts QProgressBar in its busy state, moving without a percentage, since
    // the time the list takes is not known.
    _warehouseBusy->setRange(0, 0);
    _warehouseBusy->setFixedSize(60, 4);
    _warehouseBusy->setTextVisible(false);
    busyRow->addWidget(_warehouseBusy, 0, Qt::AlignVCenter | Qt::AlignLeading);
    busyRow->addStretch(1);
    _warehouseSlot->addWidget(busy);
    _warehouses = new QComboBox(_warehouseSlot);
    _warehouses->setObjectName(QStringLiteral("inventoryReportWarehouses"));
    _warehouses->setMinimumWidth(200);
    _warehouses->setMinimumHeight(34);
    // QComboBox emits activated only when the user picks an entry, not when code fills the list or
    // sets its index. With currentIndexChanged, refilling the list could itself count as a choice
    // and call onWarehouseSelected.
    connect(_warehouses, &QComboBox::activated, this, [this](int index) {
        onWarehouseSelected(_warehouses->itemData(index).toString());
    });
    _warehouseSlot->addWidget(_warehouses);
    _warehouseSlot->setSizePolicy(_warehouses->sizePolicy()); // as tall as the list, centred
    whRow->addWidget(_warehouseSlot);
    whRow->addStretch(1);
    // Kinds of report that do not work on chosen products get no button, and _products is not
    // assigned for them; code that uses the pointer has to allow for that.
    if (InventoryReportOpening::needsProducts(_kind)) {
        _products = new QPushButton(card);
        _products->setObjectName(QStringLiteral("inventoryReportProducts"));
        _products->setIcon(KitIcons::icon(QStringLiteral("sell"), c.onAccent, 16));
        _products->setMinimumHeight(34);
        UiStyleTokens::applyPrimaryButtonStyle(_products);
        connect(_products, &QPushButton::clicked, this, &QueryInventoryReportScreen::onPickProducts);
        whRow->addWidget(_products);
    }
    col->addLayout(whRow);
    // Comes last, when the stack, the busy bar and the list it works with have been created.
    _fillWarehouses();
    return card;
}

// Creates the table and its model and puts both into _body, which must therefore exist already: it
// is the table's parent and also the container that receives it at position 1.
void QueryInventoryReportScreen::_buildTable() {
    const AppStyleColors& c = AppTheme::instance().colors();
    _table = new QTableView(_body);
    _table->setObjectName(QStringLiteral("inventoryReportTable"));
    // The table is the model's parent, so the model is deleted with it. Amounts are formatted
    // through a lambda that calls the screen's moneyText each time, so the model holds no currency
    // format taken at construction.
    _model = new InventoryReportTableModel(_kind, accentOf(_kind), [this](double v) { return moneyText(v); }, _table);
    _table->setModel(_model);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setDefaultSectionSize(44);
    _table->verticalHeader()->setMinimumSectionSize(40);
    _table->horizontalHeader()->setFixedHeight(40);
    _table->horizontalHeader()->setMinimumSectionSize(110);
    // Figures, dates and codes as wide as their widest value; names wrap
    // within rows of one height. The columns are measured once per list of
    // rows (on the worker that read the first ones), not at every resize.
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    FigureColumns::keepFitted(_table, 24, FigureColumns::Rows::Uniform);
    if (_options.opening) {
        FigureColumns::offerMeasured(_table, _options.opening->measured);
    }
    // Heading clicks are handled by the connection below and end in onSort. The view's own sorting
    // is not switched on here, so its indicator stays hidden while the sections are made
    // clickable.
    _table->horizontalHeader()->setSortIndicatorShown(false);
    _table->horizontalHeader()->setSectionsClickable(true);
    // One arg call replaces every occurrence of its marker, so the outer border, the grid lines
    // and the line under the headings all take the lineSoft colour from %2.
    _table->setStyleSheet(QStringLiteral("QTableView { background: %1; border: 1px solid %2; border-radius: 10px; "
                                         "gridline-color: %2; } QHeaderView::section { background: %3; color: %4; "
                                         "font-weight: 700; border: none; border-bottom: 1px solid %2; padding: 0 8px; }")
                              .arg(AppDesign::css(c.invReportRowBase), AppDesign::css(c.lineSoft),
                                   AppDesign::css(c.invReportHeading), AppDesign::css(c.invReportInk)));
    connect(_table->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        // A click on the column already sorted turns its direction round; another column starts
        // ascending. With column 2 sorted ascending, clicking 2 asks for descending, while
        // clicking 5 asks for ascending. The lambda only reads the two fields and passes the
        // wanted order to onSort.
        const bool ascending = _sortColumn == column ? !_sortAscending : true;
        onSort(column, ascending);
    });
    _body->insertWidget(1, _table);
}

// Runs the language change in order: first the texts and warehouse names the screen keeps, then
// the model, the warehouse list and the refresh, so the later steps find the names already
// renewed. Before the first rows have arrived only the first step is done.
void QueryInventoryReportScreen::_retell() {
    _retellTexts();
    if (!_filled) {
        return; // the rows are yet to come, told in the language of then
    }
    _model->retell();
    _fillWarehouses();
    _refresh();
}

// Sets every fixed text of the screen in the current language. The title bar's widgets are tested
// first, but the caption, description, search, retry and empty-state widgets are used directly, so
// the whole screen must be built before this is called.
void QueryInventoryReportScreen::_retellTexts() {
    // Title and description come from callables so that they can be asked for again in the new
    // language. When one is not given, the text held so far is kept.
    if (_options.title) {
        _title = _options.title();
    }
    if (_options.description) {
        _descriptionText = _options.description();
    }
    if (_titleLabel) {
        // The visible title is cut with an ellipsis beyond 900 pixels; the tooltip keeps it whole.
        _titleLabel->setText(fontMetrics().elidedText(_title, Qt::ElideRight, 900));
        _titleLabel->setToolTip(_title);
    }
    if (_back) {
        _back->setToolTip(L::invRepBack());
    }
    if (_pdf) {
        _pdf->setToolTip(L::invRepPrintPdf());
    }
    _warehouseCaption->setText(L::invRepWarehouseLabel());
    // The program's own names of a warehouse (all of them, one without a
    // name) in the new language; the stored names stay.
    for (Params* p : {&_shown, _failed ? &*_failed : nullptr}) {
        // When _failed holds nothing, the list carries a null pointer in its place, and this test
        // skips it.
        if (p) {
            p->name = warehouseNameOf(p->warehouseId, p->name);
        }
    }
    _live.name = warehouseNameOf(_live.warehouseId, _live.name);
    _description->setText(_descriptionText);
    _search->setPlaceholderText(searchHintOf(_kind));
    _clearSearch->setToolTip(L::invRepClearSearch());
    _retry->setText(L::invRepRetry());
    _empty->setText(L::invRepNoMatches());
    // The message is made again from the bare cause in _failure, not from the old _error, so the
    // sentence around it changes language and is not wrapped in itself.
    if (!_failure.isEmpty()) {
        _error = L::invRepReloadFailed(_failure);
    }
}

// Finds the name to show for a warehouse id. No id, or a blank one, means all warehouses; a known
// id gives its stored name, or the fallback word when that is empty. An id not among
// _warehouseRows, as when the list has not been loaded, returns the name already shown, so a
// language change does not blank it. The given id is trimmed before comparing: " 7 " finds the row
// whose id is "7".
QString QueryInventoryReportScreen::warehouseNameOf(const std::optional<QString>& warehouseId,
                                                    const QString& shown) const {
    if (!warehouseId || warehouseId->trimmed().isEmpty()) {
        return L::invRepAllWarehouses();
    }
    for (const WarehouseRow& w : _warehouseRows) {
        if (w.id == warehouseId->trimmed()) {
            return w.name.isEmpty() ? L::invRepWarehouseFallback() : w.name;
        }
    }
    return shown;
}
