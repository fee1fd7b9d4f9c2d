/*
 * Shows the products handed to setContent() as a list or a grid, under a header with switches. The
 * panel does no filtering or switching by itself: its buttons just emit requests, and the look
 * changes when setContent() is called with new values. List and grid share one model, so a row
 * number from either can be turned into a product through rowAt(). setDense() is separate and
 * rearranges the header for a narrow panel.
 */
#include "invoicing/ui/product_browse_panel.h"

#include "banking/ui/finance_line_label.h"
#include "invoicing/ui/product_browse_list_row.h"
#include "invoicing/ui/product_catalog_grid.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
QToolButton* headerButton(QWidget* parent, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    // Clicking a header button leaves the keyboard focus where it was, for example in a field the
    // user is typing in.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumSize(34, 34);
    return b;
}
}  // namespace

ProductBrowsePanel::ProductBrowsePanel(QWidget* parent) : QWidget(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("productBrowsePanel"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // selector names the panel, so the children don't pick the colour up.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#productBrowsePanel{background:%1;}")
                      .arg(AppDesign::css(colors.surfaceCard)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(8, 8, 8, 8);
    root->setSpacing(6);

    auto* header = new QHBoxLayout;
    _icon = new QLabel(this);
    // A narrow panel cuts its title with an ellipsis rather than clipping it.
    _title = new FinanceLineLabel(QString(), this);
    _title->setObjectName(QStringLiteral("browseTitle"));
    QFont bold = _title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 1);
    _title->setFont(bold);
    _view = headerButton(this, QStringLiteral("browseViewToggle"));
    _favorites = headerButton(this, QStringLiteral("browseFavoritesToggle"));
    _close = headerButton(this, QStringLiteral("browseClose"));
    _close->setText(QStringLiteral("✕"));
    _header = header;
    header->addWidget(_icon);
    header->addWidget(_title, 1);
    header->addWidget(_view);
    header->addWidget(_favorites);
    header->addWidget(_close);
    // Empty at first; setDense() moves the icon and title between this row and the header.
    _titleRow = new QHBoxLayout;
    _titleRow->setSpacing(6);
    root->addLayout(_titleRow);
    root->addLayout(header);

    auto* line = new QHBoxLayout;
    _zeroStock = new QPushButton(this);
    _zeroStock->setObjectName(QStringLiteral("browseZeroStockToggle"));
    _zeroStock->setFlat(true);
    _zeroStock->setFocusPolicy(Qt::NoFocus);
    _count = new QLabel(this);
    _count->setObjectName(QStringLiteral("browseCount"));
    _count->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
    line->addWidget(_zeroStock);
    line->addStretch(1);
    line->addWidget(_count);
    root->addLayout(line);

    _model = new ProductBrowseModel(this);
    _body = new QStackedWidget(this);
    _list = new QListView(_body);
    _list->setObjectName(QStringLiteral("productBrowseList"));
    // setItemDelegate() takes no ownership, so the list is made the delegate's parent to have it
    // deleted along with the list.
    auto* rowDelegate = new ProductBrowseListRow(_list);
    _list->setItemDelegate(rowDelegate);
    _list->setModel(_model);
    // Lets the view measure one row for all, which holds because the delegate's size hint doesn't
    // depend on the index.
    _list->setUniformItemSizes(true);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _list->setFrameShape(QFrame::NoFrame);
    // Sends mouse moves with no button held, so the hovered row can follow the pointer.
    _list->setMouseTracking(true);
    _list->setFocusPolicy(Qt::NoFocus);
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _grid = new ProductCatalogGrid(_body);
    _grid->setModel(_model);
    _grid->setFocusPolicy(Qt::NoFocus);
    _empty = new QLabel(_body);
    _empty->setObjectName(QStringLiteral("browseEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setStyleSheet(QStringLiteral("color:%1;font-size:14px;")
                              .arg(AppDesign::css(colors.textMuted)));
    _loading = new QLabel(QStringLiteral("…"), _body);
    _loading->setAlignment(Qt::AlignCenter);
    _body->addWidget(_list);
    _body->addWidget(_grid);
    _body->addWidget(_empty);
    _body->addWidget(_loading);
    root->addWidget(_body, 1);

    connect(rowDelegate, &ProductBrowseListRow::tapped, this, &ProductBrowsePanel::tapRow);
    connect(_grid, &ProductCatalogGrid::tapped, this, &ProductBrowsePanel::tapRow);
    connect(_grid, &ProductCatalogGrid::favoriteClicked, this, [this](int row) {
        // A row number the model no longer has is ignored.
        if (const ProductRow* r = _model->rowAt(row)) {
            Q_EMIT favoriteToggleRequested(*r);
        }
    });
    connect(_view, &QToolButton::clicked, this, &ProductBrowsePanel::gridViewToggleRequested);
    connect(_favorites, &QToolButton::clicked, this, &ProductBrowsePanel::favoritesFilterToggleRequested);
    connect(_close, &QToolButton::clicked, this, &ProductBrowsePanel::closeRequested);
    connect(_zeroStock, &QPushButton::clicked, this, &ProductBrowsePanel::zeroStockToggleRequested);
    _close->setToolTip(L::txHideProductBrowsePanel());
    _favorites->setToolTip(L::txFavoriteProductsTitle());
}

void ProductBrowsePanel::tapRow(int row) {
    if (const ProductRow* r = _model->rowAt(row)) {
        // A receiver may answer by calling setContent(), which replaces the model's rows and
        // leaves `r` dangling, so the signal carries a copy.
        const ProductRow copy = *r;
        Q_EMIT productTapped(copy);
    }
}

// Tells which page is up, not which view is switched on: with the empty or loading page showing it
// is false in grid mode too.
bool ProductBrowsePanel::gridShown() const { return _body->currentWidget() == _grid; }

void ProductBrowsePanel::setDense(bool dense) {
    _grid->setDense(dense);
    // The dense header's buttons are smaller, leaving the title its room.
    const int side = dense ? 30 : 34;
    for (QToolButton* b : {_view, _favorites, _close}) {
        b->setMinimumSize(side, side);
    }
    _header->setSpacing(dense ? 2 : 6);
    // A dense panel is too narrow for the title beside the three buttons:
    // the title takes a line of its own above them instead of being cut.
    if (dense == _titleOnOwnRow) {
        // Calling again with the same value must stop here, or a second setDense(true) would put
        // another stretch into the header.
        return;
    }
    _titleOnOwnRow = dense;
    // Removing a widget from a layout that doesn't hold it does nothing, so both rows are cleared
    // without asking where the two are.
    _header->removeWidget(_icon);
    _header->removeWidget(_title);
    _titleRow->removeWidget(_icon);
    _titleRow->removeWidget(_title);
    if (dense) {
        _titleRow->addWidget(_icon);
        _titleRow->addWidget(_title, 1);
        // Fills the place the title had, so the three buttons stay at the end of the header.
        _header->insertStretch(0, 1);
    } else {
        // With icon and title taken out, the stretch added for the dense form is the first item.
        // The spacer test keeps a button's layout item from being deleted in its place, and
        // takeAt() hands over ownership, hence the delete.
        if (QLayoutItem* stretch = _header->itemAt(0); stretch && stretch->spacerItem()) {
            delete _header->takeAt(0);
        }
        _header->insertWidget(0, _icon);
        _header->insertWidget(1, _title, 1);
    }
}

// Takes the content by value so that the rows and callbacks can be moved into the model. The
// header, the count and the model are updated first, and the page to show is picked last.
void ProductBrowsePanel::setContent(Content c) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // The header changes with the two switches only; a style sheet costs a
    // polish, so it is set again only when they change (not per keystroke).
    if (_headerState != std::make_pair(c.favoritesOnly, c.gridView)) {
        _headerState = std::make_pair(c.favoritesOnly, c.gridView);
        _title->setText(c.favoritesOnly ? L::txFavoriteProductsTitle() : L::invBrowseTitle());
        _icon->setText(c.favoritesOnly ? QStringLiteral("★") : QStringLiteral("▦"));
        _icon->setStyleSheet(c.favoritesOnly ? QStringLiteral("color:%1;font-size:18px;")
                                                   .arg(AppDesign::css(colors.favouriteStar))
                                             : QStringLiteral("font-size:18px;"));
        // The button shows the view a click would lead to, so in grid view it carries the list
        // sign; the star below shows the present state instead.
        _view->setText(c.gridView ? QStringLiteral("☰") : QStringLiteral("▦"));
        _view->setToolTip(c.gridView ? L::txProductBrowseListView() : L::txProductBrowseGridView());
        _favorites->setText(c.favoritesOnly ? QStringLiteral("★") : QStringLiteral("☆"));
        _favorites->setStyleSheet(
            c.favoritesOnly ? QStringLiteral("QToolButton{color:%1;background:%2;border-radius:8px;}")
                                  .arg(AppDesign::css(colors.favouriteStar),
                                       AppDesign::css(colors.favouriteFill))
                            : QStringLiteral("QToolButton{color:%1;}")
                                  .arg(AppDesign::css(colors.favouriteStar)));
    }
    // An empty text is how the caller hides this switch.
    _zeroStock->setVisible(!c.zeroStockToggleText.isEmpty());
    _zeroStock->setText(c.zeroStockToggleText);
    // Counted before the rows are moved away, because c.rows can't be relied on after that and the
    // number is needed again below. With 12 rows and a total of 340 the label reads "12 / 340".
    const qint64 shown = static_cast<qint64>(c.rows.size());
    _count->setText(QString::number(shown) + QStringLiteral(" / ") + QString::number(c.total));
    _model->setRows(std::move(c.rows), std::move(c.priceLabelFor), std::move(c.subtitleFor));
    if (shown == 0) {
        _empty->setText(c.emptyText);
        // The loading page appears only when there are no rows; rows that arrive with `loading`
        // set are shown as usual.
        _body->setCurrentWidget(c.loading ? _loading : _empty);
    } else {
        // The casts give both branches of the choice the same pointer type.
        _body->setCurrentWidget(c.gridView ? static_cast<QWidget*>(_grid) : static_cast<QWidget*>(_list));
    }
}
