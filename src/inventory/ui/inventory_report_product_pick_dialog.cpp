/*
 * Lets the user tick products for a report and hands back the ticked ones.
 * showInventoryProductMultiPick reads the products, opens the dialog over the calling widget and
 * passes the selection on through a callback. Inside the dialog the product list stays fixed after
 * construction, and the search only changes which indexes into it the list model shows. The ticks
 * are kept apart from that, so they survive a change of the search text. Both setQuery and toggle
 * update the model first and then call _refresh, which brings the count, the button and the empty
 * notice in line.
 */
#include "inventory/ui/inventory_report_product_pick_dialog.h"

#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "inventory/ui/inventory_embedded_chrome.h"
#include "l10n/app_localizations.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/window_modal.h"

#include <QAbstractListModel>
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

// The shown products with their check boxes.
class InventoryReportProductListModel : public QAbstractListModel {
public:
    // Keeps references to the dialog and its product vector and copies neither. The vector must
    // not be reordered or shortened while _shown holds indexes into it.
    explicit InventoryReportProductListModel(InventoryReportProductPickDialog& dialog,
                                             const std::vector<InventoryReportProductPickDialog::Product>& products)
        : _dialog(dialog), _products(products) {}

    // The rows are swapped inside a model reset, as a new query may add, drop and shift many of
    // them at once.
    void setShown(std::vector<int> shown) {
        beginResetModel();
        _shown = std::move(shown);
        endResetModel();
    }
    const std::vector<int>& shown() const { return _shown; }
    // The ticks live in the dialog, so the model has to be told when they change. It reports all
    // shown rows instead of looking up the one that was toggled; with no rows there is no valid
    // index to report.
    void selectionChanged() {
        if (!_shown.empty()) {
            emit dataChanged(index(0), index(int(_shown.size()) - 1), {Qt::CheckStateRole});
        }
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(_shown.size()); }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // A click anywhere on the row (its box included) ticks it: the box
        // only shows the state.
        return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(_shown.size())) {
            return {};
        }
        // The row number is turned into a product index through _shown: with _shown holding 2 and
        // 5, row 1 reads _products[5].
        const auto& p = _products[size_t(_shown[size_t(index.row())])];
        switch (role) {
        case Qt::DisplayRole: {
            QString t = p.name.isEmpty() ? QStringLiteral("-") : p.name;
            if (!p.barcode.trimmed().isEmpty()) {
                t += QLatin1Char('\n') + p.barcode.trimmed();
            }
            return t;
        }
        case Qt::CheckStateRole: {
            // selection() returns a copy, so it is taken once: begin and end from two separate
            // calls would belong to different vectors.
            const auto sel = _dialog.selection();
            const bool on = std::any_of(sel.begin(), sel.end(), [&](const auto& s) { return s.id == p.id; });
            return on ? Qt::Checked : Qt::Unchecked;
        }
        case Qt::UserRole:
            return p.id;
        default:
            return {};
        }
    }
private:
    InventoryReportProductPickDialog& _dialog;
    const std::vector<InventoryReportProductPickDialog::Product>& _products;
    std::vector<int> _shown;
};

// The query " MIL " becomes "mil" and finds the name "Milk". A query of blanks becomes empty and
// matches every product. The indexes come out ascending, so the product order is kept.
std::vector<int> InventoryReportProductPickDialog::matching(const std::vector<Product>& products, const QString& query) {
    const QString q = query.trimmed().toLower();
    std::vector<int> out;
    out.reserve(products.size());
    for (int i = 0; i < int(products.size()); ++i) {
        const Product& p = products[size_t(i)];
        if (q.isEmpty() || p.name.toLower().contains(q) || p.barcode.toLower().contains(q)) {
            out.push_back(i);
        }
    }
    return out;
}

InventoryReportProductPickDialog::InventoryReportProductPickDialog(std::vector<Product> products,
                                                                   const QStringList& initiallySelected,
                                                                   QWidget* parent)
    : QDialog(parent), _products(std::move(products)) {
    setObjectName(QStringLiteral("inventoryReportProductPick"));
    setWindowTitle(L::invPickTitle());
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    // Walking the products and not the given ids drops any id that is not in the list.
    for (const Product& p : _products) {
        if (initiallySelected.contains(p.id)) {
            _selection.push_back({p.id, p.name});
        }
    }
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget(this);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(14, 10, 14, 12);
    col->setSpacing(8);
    _count = new QLabel(body);
    _count->setObjectName(QStringLiteral("inventoryPickCount"));
    _count->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(AppDesign::css(AppTheme::instance().seedColor())));
    col->addWidget(_count);
    _search = new QLineEdit(body);
    _search->setObjectName(QStringLiteral("inventoryPickSearch"));
    _search->setPlaceholderText(L::invPickSearchHint());
    _search->setMinimumHeight(38);
    _search->addAction(KitIcons::icon(QStringLiteral("search"), c.textSecondary, 18), QLineEdit::LeadingPosition);
    auto* clear = _search->addAction(KitIcons::icon(QStringLiteral("close"), c.textSecondary, 16), QLineEdit::TrailingPosition);
    clear->setVisible(false);
    connect(clear, &QAction::triggered, _search, &QLineEdit::clear);
    // Typing, the clear action and a setQuery call with new text all arrive here, so the filter
    // follows the field whichever way it was changed.
    connect(_search, &QLineEdit::textChanged, this, [this, clear](const QString& t) {
        clear->setVisible(!t.isEmpty());
        setQuery(t);
    });
    col->addWidget(_search);
    _model = new InventoryReportProductListModel(*this, _products);
    // QListView does not take ownership of its model, so the dialog becomes the parent that
    // deletes it.
    _model->setParent(this);
    _list = new QListView(body);
    _list->setObjectName(QStringLiteral("inventoryPickList"));
    _list->setModel(_model);
    _list->setUniformItemSizes(true);
    _list->setStyleSheet(QStringLiteral("QListView { border: 1px solid %1; border-radius: 8px; } QListView::item { "
                                        "border-bottom: 1px solid %1; padding: 6px; }")
                             .arg(AppDesign::css(c.lineSoft)));
    // The click is passed on as a product id, because the same row number stands for different
    // products as the search changes.
    connect(_list, &QListView::clicked, this, [this](const QModelIndex& index) {
        toggle(index.data(Qt::UserRole).toString());
    });
    col->addWidget(_list, 1);
    // Takes the place of the list when nothing matches; _refresh shows only one of the two.
    _empty = new QLabel(L::invPickNoMatches(), body);
    _empty->setObjectName(QStringLiteral("inventoryPickEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(c.textMuted)));
    col->addWidget(_empty, 1);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    auto* cancel = new QPushButton(L::invPickCancel(), body);
    cancel->setObjectName(QStringLiteral("inventoryPickCancel"));
    // Push buttons in a QDialog are auto-default, so Enter in the search field would press one of
    // them. Turning this off here and on the show button keeps Enter from cancelling the pick or
    // ending it early.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(cancel);
    _show = new QPushButton(L::invPickShowReport(), body);
    _show->setObjectName(QStringLiteral("inventoryPickShow"));
    _show->setAutoDefault(false);
    UiStyleTokens::applyPrimaryButtonStyle(_show);
    connect(_show, &QPushButton::clicked, this, [this] {
        // _refresh already disables the button while nothing is ticked; this holds the same rule
        // at the point of accepting.
        if (!_selection.empty()) {
            accept();
        }
    });
    actions->addWidget(_show);
    col->addLayout(actions);
    auto* chrome = new InventoryEmbeddedChrome(L::invPickTitle(), [this] { reject(); }, body, {}, this);
    root->addWidget(chrome);
    setMinimumSize(460, 460);
    DialogFit::fit(this, QSize(460, 520));
    // The field is already empty, so no textChanged would arrive. This call fills the model
    // directly and sets the first count and button state, and it must come after the widgets that
    // _refresh touches were created.
    setQuery(QString());
    // Focus is requested when the event loop next runs, after the constructor has finished. With
    // _search as the context object the call is dropped if the field is deleted first.
    QTimer::singleShot(0, _search, qOverload<>(&QWidget::setFocus));
}

InventoryReportProductPickDialog::~InventoryReportProductPickDialog() = default;

// New text is only written to the field; its signal calls back with the same text, and that second
// call does the filtering. This keeps field and list in step and filters once per change.
void InventoryReportProductPickDialog::setQuery(const QString& text) {
    if (_search->text() != text) {
        _search->setText(text); // comes back through textChanged
        return;
    }
    _model->setShown(matching(_products, text));
    _refresh();
}

std::vector<int> InventoryReportProductPickDialog::shown() const { return _model->shown(); }

// Ticking appends and unticking removes, so the order of ticking is kept: with A, B and C ticked,
// toggling A twice gives B, C, A. An id that matches no product leaves the selection as it was.
void InventoryReportProductPickDialog::toggle(const QString& productId) {
    const auto at = std::find_if(_selection.begin(), _selection.end(), [&](const Picked& p) { return p.id == productId; });
    if (at != _selection.end()) {
        _selection.erase(at);
    } else {
        for (const Product& p : _products) {
            if (p.id == productId) {
                _selection.push_back({p.id, p.name});
                break;
            }
        }
    }
    _model->selectionChanged();
    _refresh();
}

// The count and the button go by the whole selection, including ticked products that the search
// hides, while the list and the notice go by the shown rows. With two products ticked and a query
// without matches, the count stays at 2 and the button enabled, though the notice replaces the
// list.
void InventoryReportProductPickDialog::_refresh() {
    const qint64 n = qint64(_selection.size());
    _count->setText(L::invPickSelectedCount(n));
    _show->setEnabled(n > 0);
    const bool none = _model->shown().empty();
    _list->setVisible(!none);
    _empty->setVisible(none);
}

InventoryReportProductPickDialog* showInventoryProductMultiPick(
    AccountingService& service, QWidget* context, const QStringList& initiallySelected,
    std::function<void(const std::vector<InventoryReportOpening::Picked>&)> picked) {
    QPointer<QWidget> guard(context);
    std::vector<InventoryReportProductPickDialog::Product> products;
    try {
        for (const ProductRow& row : service.catalog().listProducts(true, false)) {
            products.push_back({row.id, row.name, row.barcode.value_or(QString())});
        }
    } catch (const std::exception& e) {
        if (guard && guard->isVisible()) {
            SnackBar::show(guard, L::invPickLoadFailed(UserErrorText::printable(e)), SnackBar::Kind::Error);
        }
        return nullptr;
    }
    // A null context is allowed and gives a dialog without a parent. Only a context that was given
    // and has since gone stops the pick here.
    if (context && !guard) {
        return nullptr;
    }
    // This has to be tested before the vector is moved into the dialog below.
    if (products.empty()) {
        if (guard && guard->isVisible()) {
            SnackBar::show(guard, L::invPickNoProducts(), SnackBar::Kind::Info, 4000);
        }
        return nullptr;
    }
    auto* dialog = new InventoryReportProductPickDialog(std::move(products), initiallySelected, context);
    // The selection is read when the callback runs, not when the dialog opens, so it holds the
    // ticks made by then.
    WindowModal::ask(dialog, [dialog, picked = std::move(picked)] {
        if (!dialog->selection().empty() && picked) {
            picked(dialog->selection());
        }
    });
    return dialog;
}
