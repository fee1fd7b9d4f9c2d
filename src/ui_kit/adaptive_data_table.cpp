/*
 * Shows one set of rows in the form that suits their number and the window: nothing, a list of
 * cards, a table laid out at full size inside a scroll view, or a table that scrolls itself. The
 * rows live in a model, and `relayout` is the single place where a form is chosen and its view
 * replaced; construction, new rows, resizing and showing lead there. Rebuilding is skipped while
 * the chosen form stays the same, so whoever changes the model must clear `_built` first. With
 * `buildWhenShown` set, no view exists until a turn of the event loop after the first show.
 */
#include "ui_kit/adaptive_data_table.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/adaptive_card_delegate.h"
#include "ui_kit/dual_axis_scroll_view.h"
#include "ui_kit/figure_columns.h"
#include "ui_kit/layout_breakpoints.h"

#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

AdaptiveDataTable::AdaptiveDataTable(QList<AdaptiveTableColumn> columns, QList<AdaptiveTableRow> rows, Options options,
                                     QWidget* parent)
    : QWidget(parent), _columns(std::move(columns)), _options(std::move(options)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setLayoutDirection(Qt::RightToLeft);
    _model = new AdaptiveTableModel(_columns, std::move(rows), _options.formatter, this);
    relayout();
}

// With `buildWhenShown` the row count is not asked for here; the first show event starts the
// build.
AdaptiveDataTable::AdaptiveDataTable(QList<AdaptiveTableColumn> columns, std::shared_ptr<const AdaptiveTableSource> source,
                                     Options options, QWidget* parent)
    : QWidget(parent), _columns(std::move(columns)), _options(std::move(options)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setLayoutDirection(Qt::RightToLeft);
    _model = new AdaptiveTableModel(_columns, std::move(source), _options.formatter, this);
    if (!_options.buildWhenShown) {
        relayout();
    }
}

AdaptiveDataTable::AdaptiveDataTable(QList<AdaptiveTableColumn> columns, QList<AdaptiveTableRow> rows, QWidget* parent)
    : AdaptiveDataTable(std::move(columns), std::move(rows), Options{}, parent) {}

// Columns come from the first row alone: a key found only in later rows gets no column. The first
// key also becomes the card title. Without rows there are no columns either, and the table takes
// its empty form.
AdaptiveDataTable* AdaptiveDataTable::fromRowMaps(const QList<AdaptiveTableRow>& rows, QWidget* parent) {
    QList<AdaptiveTableColumn> columns;
    Options options;
    if (!rows.isEmpty()) {
        for (const QString& key : rows.first().keys()) {
            columns.append({key, key});
        }
        if (!columns.isEmpty()) {
            options.titleKey = columns.first().key;
        }
    }
    return new AdaptiveDataTable(columns, rows.isEmpty() ? QList<AdaptiveTableRow>{} : rows, options, parent);
}

// The order of the tests matters: no rows gives the empty form even in a compact window, and a
// compact window gives cards however many rows there are. Otherwise exactly kPlainTableMaxRows
// rows still get the plain table, and one more gets the virtual one.
AdaptiveDataTable::Presentation AdaptiveDataTable::choosePresentation(int rowCount, bool compact) {
    if (rowCount <= 0) {
        return Presentation::Empty;
    }
    if (compact) {
        return Presentation::Cards;
    }
    return rowCount <= kPlainTableMaxRows ? Presentation::ScrollableTable : Presentation::VirtualTable;
}

QString AdaptiveDataTable::cardTitleKey() const {
    if (_options.titleKey) {
        return *_options.titleKey;
    }
    return _columns.isEmpty() ? QString() : _columns.first().key;
}

void AdaptiveDataTable::setRows(QList<AdaptiveTableRow> rows) {
    auto* old = _model;
    _model = new AdaptiveTableModel(_columns, std::move(rows), _options.formatter, this);
    // Widths measured ahead belonged to the former rows.
    _options.measured.reset();
    // Without this, `relayout` would keep a view of the same form, which still points at the old
    // model.
    _built = false;
    relayout();
    // Deleted last, since the old view uses this model until `relayout` has replaced it.
    old->deleteLater();
}

void AdaptiveDataTable::relayout() {
    if (_options.buildWhenShown && !_built) {
        // Built on the turn after it was first shown: the window's own
        // layout and paint are not held up by it.
        if (isVisible() && !_buildQueued) {
            // Show and resize events both come here before the timer fires; the flag keeps them
            // from queuing a second build.
            _buildQueued = true;
            QTimer::singleShot(0, this, [this] {
                // Cleared before the call, or `relayout` would stop at the same test again and
                // never build.
                _options.buildWhenShown = false;
                relayout();
                Q_EMIT viewBuilt();
            });
        }
        return;
    }
    // The window's size decides, not this widget's own, so a narrow table in a wide window remains
    // a table.
    const bool compact = LayoutBreakpoints::isCompactLayout(LayoutBreakpoints::windowSizeOf(this));
    const Presentation next = choosePresentation(_model->rowCount(), compact);
    if (_built && next == _presentation) {
        return;
    }
    // Recorded before the view is built, so a resize arriving during the build finds the form
    // already settled and returns above.
    _presentation = next;
    _built = true;
    if (_view != nullptr) {
        layout()->removeWidget(_view);
        // Hidden at once because `deleteLater` leaves the widget alive until the event loop runs,
        // and it would show along with its successor.
        _view->hide();
        _view->deleteLater();
        _view = nullptr;
    }
    switch (_presentation) {
    case Presentation::Empty:
        break;
    case Presentation::Cards:
        _view = buildCards();
        break;
    case Presentation::ScrollableTable:
        _view = buildScrollableTable();
        break;
    case Presentation::VirtualTable:
        _view = buildVirtualTable();
        break;
    }
    if (_view != nullptr) {
        layout()->addWidget(_view);
        if (isVisible()) {
            // A form chosen while shown takes the old one's place at once,
            // at the table's size: left to a later turn of the event loop it
            // would show beside the old form at a default size for a while.
            _view->show();
            layout()->activate();
        }
    }
    // The size hint is that of the view, or zero without one, so surrounding layouts have to ask
    // again.
    updateGeometry();
}

QSize AdaptiveDataTable::sizeHint() const {
    if (_view == nullptr) {
        return QSize(0, 0);
    }
    return _view->sizeHint();
}

void AdaptiveDataTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    relayout();
}

void AdaptiveDataTable::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    relayout();
}

QString AdaptiveDataTable::headerStyle() const {
    const AppStyleColors& c = AppTheme::instance().colors();
    return QStringLiteral("QHeaderView::section { background: %1; color: %2; font-weight: 700; padding: 0 7px; border: none; }"
                          " QTableView::item { padding: 0 7px; }")
        .arg(AppDesign::rgba(_options.headingColor.isValid() ? _options.headingColor : c.tableHeading),
             AppDesign::css(c.textStrong));
}

// Widths measured ahead are used only if they stand for this model and this font; otherwise the
// model is measured now. Callers index the result by column, so it needs an entry for each.
QList<int> AdaptiveDataTable::columnWidths(const QTableView* table, int least) const {
    if (_options.measured && _options.measured->standsFor(*_model, table->font())) {
        return FigureColumns::widths(_options.measured->columns, 0, kCellPadding, least);
    }
    return FigureColumns::widths(*_model, table->font(), 0, kCellPadding, least);
}

QWidget* AdaptiveDataTable::buildCards() {
    const AppThemeData theme = AppTheme::instance().themeData();
    auto* list = new QListView(this);
    list->setModel(_model);
    list->setLayoutDirection(Qt::RightToLeft);
    // The list takes one card's size for all, in keeping with `cardHeight`, which depends on the
    // font alone.
    list->setUniformItemSizes(true);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setContentsMargins(4, 4, 4, 12);
    list->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    auto* delegate = new AdaptiveCardDelegate(_model, cardTitleKey(), AppDesign::withOpacity(theme.scheme.outlineVariant, 0.4),
                                              theme.mutedText(), list);
    list->setItemDelegate(delegate);
    if (!_options.ownScroll) {
        // Takes the height of all its cards; the page around it scrolls.
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Ten cards of 92 with a gap of 8 give 10 * 100 + 16 = 1016; the 16 equals the top and
        // bottom margins above (4 + 12). The height is fixed for this row count, so other rows
        // need a new list.
        const int height = _model->rowCount() * (delegate->cardHeight(list->font()) + AdaptiveCardDelegate::kGap) + 16;
        list->setFixedHeight(height);
    } else {
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }
    return list;
}

QWidget* AdaptiveDataTable::buildScrollableTable() {
    auto* table = new QTableView();
    table->setModel(_model);
    table->setLayoutDirection(Qt::RightToLeft);
    table->setStyleSheet(headerStyle());
    table->verticalHeader()->hide();
    table->verticalHeader()->setMinimumSectionSize(kRowHeight);
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    table->horizontalHeader()->setMinimumHeight(kRowHeight);
    table->setTextElideMode(Qt::ElideRight);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    const QList<int> widths = columnWidths(table, 0);
    int width = 2;
    for (int c = 0; c < _model->columnCount(); ++c) {
        table->setColumnWidth(c, widths[c]);
        // Read back from the table, as the header may not grant a width below its minimum section
        // size.
        width += table->columnWidth(c);
    }
    // Names wrap in their column: each row as tall as its lines.
    table->setWordWrap(true);
    // Must follow the column widths, which decide where the names wrap. It measures each row, a
    // cost bounded by kPlainTableMaxRows.
    table->resizeRowsToContents();
    int height = table->horizontalHeader()->height() + 2;
    for (int r = 0; r < _model->rowCount(); ++r) {
        height += table->rowHeight(r);
    }
    // The minimum keeps the table from being squeezed to the window; the scroll view around it
    // moves it instead.
    table->setMinimumSize(width, height);
    table->resize(width, height);
    // Set after the widths are summed: earlier, the last column would already be stretched and
    // distort the total.
    table->horizontalHeader()->setStretchLastSection(true);
    return new DualAxisScrollView(table, true, this);
}

QWidget* AdaptiveDataTable::buildVirtualTable() {
    auto* table = new QTableView(this);
    table->setLayoutDirection(Qt::RightToLeft);
    table->setStyleSheet(headerStyle());
    // The headers are set before the rows come: set after, each row of a
    // long list would be resized (and told) one at a time.
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Names wrap within rows of two lines.
    table->setWordWrap(true);
    // With a line spacing of 18 this gives 2 * 18 + 6 = 42, unless kRowHeight is larger. No row is
    // measured, so longer names are cut.
    table->verticalHeader()->setDefaultSectionSize(std::max(kRowHeight, 2 * table->fontMetrics().lineSpacing() + 6));
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setDefaultSectionSize(kVirtualColumnWidth);
    // A wide window is filled: the last column takes what the fixed ones
    // leave, instead of an empty band beside the table.
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setFixedHeight(kRowHeight);
    table->horizontalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    table->setTextElideMode(Qt::ElideRight);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setModel(_model);
    // The header has no sections to size until the model is set. Fixed mode stops the user's
    // dragging, not these calls.
    const QList<int> widths = columnWidths(table, kVirtualColumnWidth);
    for (int c = 0; c < _model->columnCount(); ++c) {
        table->setColumnWidth(c, widths[c]);
    }
    return table;
}
