/*
 * Draws the model's product groups into one of two list widgets, plain rows or grid tiles, inside
 * a stack that also holds a prompt and a "no match" page. The constructor builds the four pages
 * once, and draw then picks the page and fills the list in use. Items carry the product id in
 * UserRole and an in-cart flag in UserRole + 1; draw compares both with the new groups to decide
 * between rebuilding the list and updating single items. A tap reads the id back from its item and
 * leaves as a signal, so the panel itself never changes the model.
 */
#include "returns/ui/returns_desk_products_panel.h"

#include "l10n/app_localizations.h"
#include "returns/returns_desk_model.h"
#include "returns/ui/returns_desk_look.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/module_screen_chrome.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

ReturnsDeskProductsPanel::ReturnsDeskProductsPanel(DocumentSide side, QWidget* parent)
    : QWidget(parent), _side(side) {
    const QColor accent = ModuleScreenChrome::invoiceAccent(side);
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("returnsDeskProducts"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The
    // selector names the object, so the background does not spread to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#returnsDeskProducts{background:%1;}").arg(AppDesign::css(colors.surfaceCard)));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 10, 12, 8);
    v->setSpacing(6);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("warehouse"), accent, 20));
    auto* title = new QLabel(L::rdProductsTitle(), this);
    title->setStyleSheet(QStringLiteral("font-weight:700;"));
    _viewToggle = new QToolButton(this);
    _viewToggle->setObjectName(QStringLiteral("returnsDeskViewToggle"));
    _viewToggle->setAutoRaise(true);
    connect(_viewToggle, &QToolButton::clicked, this, &ReturnsDeskProductsPanel::viewTogglePressed);
    _hide = new QToolButton(this);
    _hide->setObjectName(QStringLiteral("returnsDeskHideProducts"));
    _hide->setAutoRaise(true);
    _hide->setIcon(KitIcons::icon(QStringLiteral("chevron_right"), colors.textMuted, 20));
    _hide->setToolTip(L::rdHideProducts());
    connect(_hide, &QToolButton::clicked, this, &ReturnsDeskProductsPanel::hidePressed);
    head->addWidget(icon);
    head->addWidget(title, 1);
    head->addWidget(_viewToggle);
    head->addWidget(_hide);
    v->addLayout(head);
    _count = new QLabel(this);
    _count->setObjectName(QStringLiteral("returnsDeskProductsCount"));
    _count->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
    v->addWidget(_count);

    // The order of adding fixes the page numbers draw uses: 0 prompt, 1 no match, 2 list, 3 grid.
    // The stack must exist before the builders run, as they take it as parent.
    _stack = new QStackedWidget(this);
    _stack->addWidget(buildPrompt());
    auto* none = ReturnsDeskLook::mutedLabel(L::rdNoMatching(), _stack);
    none->setObjectName(QStringLiteral("returnsDeskNoMatching"));
    _stack->addWidget(none);
    _stack->addWidget(buildList());
    _stack->addWidget(buildGrid());
    // buildList and buildGrid have set both pointers by now, so one handler serves both views.
    for (QListWidget* list : {_list, _grid}) {
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            // The id is copied out here because the item may be gone by the time the queued call
            // runs.
            const QString product = item->data(Qt::UserRole).toString();
            QMetaObject::invokeMethod(this, [this, product] { emit productTapped(product); }, Qt::QueuedConnection);
        });
    }
    v->addWidget(_stack, 1);
}

QWidget* ReturnsDeskProductsPanel::buildPrompt() {
    auto* prompt = new QWidget(_stack);
    auto* pl = new QVBoxLayout(prompt);
    pl->addStretch(1);
    auto* big = new QLabel(prompt);
    QColor faded = ModuleScreenChrome::invoiceAccent(_side);
    faded.setAlphaF(0.7);
    big->setPixmap(KitIcons::pixmap(QStringLiteral("warehouse"), faded, 64));
    big->setAlignment(Qt::AlignCenter);
    // The text stays empty until draw, which is where the partner word arrives.
    _prompt = ReturnsDeskLook::mutedLabel(QString(), prompt);
    _prompt->setObjectName(QStringLiteral("returnsDeskProductsPrompt"));
    pl->addWidget(big);
    pl->addWidget(_prompt);
    pl->addStretch(1);
    return prompt;
}

QListWidget* ReturnsDeskProductsPanel::buildList() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    _list = new QListWidget(_stack);
    _list->setObjectName(QStringLiteral("returnsDeskProductList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setIconSize(QSize(44, 44));
    _list->setStyleSheet(QStringLiteral("QListWidget::item{border-bottom:1px solid %1;padding:2px;}"
                                        "QListWidget::item:selected{background:%2;color:%3;}")
                             .arg(AppDesign::css(colors.lineSoft),
                                  AppDesign::css(ModuleScreenChrome::invoiceSoftTint(_side)),
                                  AppDesign::css(colors.textStrong)));
    // Clicks are still reported without selection, and no row stays highlighted after a tap, so
    // the tint is left to mark products in the cart.
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    return _list;
}

QListWidget* ReturnsDeskProductsPanel::buildGrid() {
    _grid = new QListWidget(_stack);
    _grid->setObjectName(QStringLiteral("returnsDeskProductGrid"));
    _grid->setViewMode(QListView::IconMode);
    _grid->setResizeMode(QListView::Adjust);
    // Icon mode would otherwise let the user drag tiles about; Static keeps them in the order of
    // the groups.
    _grid->setMovement(QListView::Static);
    _grid->setIconSize(QSize(48, 48));
    _grid->setGridSize(QSize(150, 150));
    _grid->setWordWrap(true);
    _grid->setFrameShape(QFrame::NoFrame);
    _grid->setSelectionMode(QAbstractItemView::NoSelection);
    return _grid;
}

QIcon ReturnsDeskProductsPanel::productIcon(const QString& imagePath, int size) {
    // The size is part of the key because the list asks for 44 and the grid for 48, so one picture
    // can have two entries. Products without a picture share one placeholder entry per size.
    const QString key = imagePath + QLatin1Char('#') + QString::number(size);
    const auto it = _iconCache.constFind(key);
    if (it != _iconCache.constEnd()) {
        return it.value();
    }
    QIcon icon;
    QPixmap pix;
    if (!imagePath.isEmpty() && pix.load(imagePath)) {
        // Expanding makes the shorter side equal to the size: a 200 by 100 picture at 48 becomes
        // 96 by 48.
        icon = QIcon(pix.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    } else {
        icon = KitIcons::icon(QStringLiteral("image"), AppTheme::instance().colors().textFaint, size);
    }
    // The placeholder is stored too, so a path that failed to load is not read from disk again
    // while the panel lives.
    _iconCache.insert(key, icon);
    return icon;
}

// Brings the whole panel in line with the model and can be called after any change. Without a
// context it only hides the controls and shows the prompt; otherwise it reuses the rows when the
// products are the same and rebuilds them when they are not.
void ReturnsDeskProductsPanel::draw(const ReturnsDeskModel& model, const QString& partnerWord) {
    const bool context = model.hasContext();
    const QColor accent = ModuleScreenChrome::invoiceAccent(_side);
    _viewToggle->setVisible(context);
    _hide->setVisible(context);
    _count->setVisible(context);
    // The button shows the view it leads to, not the current one.
    _viewToggle->setIcon(KitIcons::icon(_gridView ? QStringLiteral("description") : QStringLiteral("store"), accent, 20));
    _viewToggle->setToolTip(_gridView ? L::rdShowList() : L::rdShowGrid());
    if (!context) {
        _prompt->setText(L::rdProductsPrompt(partnerWord));
        _stack->setCurrentIndex(0);
        _list->clear();
        _grid->clear();
        return;
    }
    const std::vector<ReturnsDeskProductGroup> groups = model.productGroups();
    _count->setText(L::rdGroupCount(static_cast<qint64>(groups.size())));
    // The view not in use is emptied, so after a toggle the other one starts at 0 items and is
    // built afresh from the groups.
    QListWidget* list = _gridView ? _grid : _list;
    (_gridView ? _list : _grid)->clear();
    // The same products in the same order (a scan, a tap, a quantity
    // change): their rows are brought up to date where they changed, and
    // the list keeps its items and its layout.
    bool sameRows = list->count() == int(groups.size());
    // Rows are reused only when the ids match in number and order: A, B, C against A, C, B fails
    // at the second row. Two empty lists count as the same.
    for (int i = 0; sameRows && i < list->count(); ++i) {
        sameRows = list->item(i)->data(Qt::UserRole).toString() == groups[size_t(i)].productId;
    }
    if (!sameRows) {
        // Painting is held back while the rows are replaced and must be turned on again after the
        // loop.
        list->setUpdatesEnabled(false);
        list->clear();
    }
    const QIcon check = _gridView ? KitIcons::icon(QStringLiteral("check_circle"), accent, 40) : QIcon();
    for (size_t g = 0; g < groups.size(); ++g) {
        const ReturnsDeskProductGroup& group = groups[g];
        const double inCart = group.inCart;
        // A group needs at least one line. Its first line supplies the name, the picture and the
        // id stored on the item.
        const ReturnableLine& first = *group.lines.front();
        // A missing or blank name shows as "-", which also keeps the first line of the text from
        // being empty.
        const QString name = first.productName.value_or(QString()).trimmed().isEmpty() ? QStringLiteral("-")
                                                                                         : *first.productName;
        QString text;
        // A tile gets a third line only when there is something to say: several invoices, a
        // quantity in the cart, or both joined by a dot. A product from one invoice with nothing
        // in the cart has two lines.
        if (_gridView) {
            QStringList parts;
            if (group.lines.size() > 1) {
                parts << L::rdGridInvoices(static_cast<qint64>(group.lines.size()));
            }
            if (inCart > 0) {
                parts << L::rdGridReturned(inCart);
            }
            text = name + QLatin1Char('\n') + L::rdRemaining(group.remaining);
            if (!parts.isEmpty()) {
                text += QLatin1Char('\n') + parts.join(QStringLiteral(" · "));
            }
        } else {
            text = name + QLatin1Char('\n') + L::rdRemaining(group.remaining) +
                   (inCart > 0 ? QLatin1Char(' ') + L::rdInLines(inCart) : QString());
        }
        QListWidgetItem* item = sameRows ? list->item(int(g)) : nullptr;
        // The flag is compared as well as the text because it decides the check mark in the grid
        // and the tint and bold type in the list.
        if (item && item->text() == text && item->data(Qt::UserRole + 1).toBool() == (inCart > 0)) {
            continue; // unchanged
        }
        if (!item) {
            // Constructing the item with the list appends it, so the rows follow the order of the
            // groups, which the comparison above depends on.
            item = new QListWidgetItem(list);
            item->setData(Qt::UserRole, first.productId);
            item->setToolTip(name);
            if (_gridView) {
                item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
            }
        }
        item->setData(Qt::UserRole + 1, inCart > 0);
        if (_gridView) {
            item->setIcon(inCart > 0 ? check : productIcon(first.imagePath, 48));
        } else {
            // A row keeps its picture whatever the cart holds, so it is set once. A tile swaps its
            // picture for the check mark and back, so its icon is set on every update.
            if (item->icon().isNull()) {
                item->setIcon(productIcon(first.imagePath, 44));
            }
            // The empty brush takes the tint off again when the product leaves the cart.
            item->setBackground(inCart > 0 ? QBrush(ModuleScreenChrome::invoiceSoftTint(_side)) : QBrush());
            QFont f = list->font();
            f.setBold(inCart > 0);
            item->setFont(f);
        }
        item->setText(text);
    }
    if (!sameRows) {
        list->setUpdatesEnabled(true);
        // Lay the rows out now: a list laid out only on its next turn of the
        // event loop paints empty when it is drawn before then.
        list->doItemsLayout();
    }
    _stack->setCurrentIndex(groups.empty() ? 1 : (_gridView ? 3 : 2));
}
