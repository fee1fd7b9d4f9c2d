/*
 * Edits the prices of one price list, one text field per product, and saves them with a single
 * catalogue call. A load reads the stored prices and the products to show, builds the fields in a
 * hidden pool, and lets the rows on screen borrow them; a field must be back in the pool before
 * its row is deleted. Typed texts are remembered apart from the fields, because every load,
 * including those started by a search, deletes and rebuilds them. A load's number and the closed
 * flag decide whether its result may still be applied. Save stays disabled while a load or a save
 * is under way.
 */
#include "catalog/ui/edit_price_list_items_dialog.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"

#include "l10n/app_localizations.h"
#include "catalog/ui/master_data_dialog.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"

#include <QAction>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

using L = AppLocalizations;

namespace {
const AppStyleColors& priceListColors() { return AppTheme::instance().colors(); }
// A dense text field: white, thin border, small inset.
QString denseFieldStyle() {
    // The colours are put into the string when it is built, so a field keeps the theme it was
    // created under until its style is set again.
    return QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 8px; padding: 5px 8px; }"
                          "QLineEdit:focus { border: 1.4px solid %3; }")
        .arg(AppDesign::css(priceListColors().fieldBackground), AppDesign::css(priceListColors().fieldLine),
             AppDesign::css(priceListColors().catalogAccent));
}
constexpr int kBaseColumnWidth = 110;
constexpr int kListColumnWidth = 120;
constexpr int kColumnGap = 12;
// Comes to 820 - 32 - 110 - 120 - 24 - 24 = 510 pixels. It only sets where _showRows cuts long
// names; the name column itself stretches with the dialog.
constexpr int kNameColumnWidth = 820 - 2 * 16 - kBaseColumnWidth - kListColumnWidth - 2 * kColumnGap - 24;

QLabel* heading(const QString& label, QWidget* parent) {
    auto* h = new QLabel(label, parent);
    QFont f = h->font();
    f.setBold(true);
    h->setFont(f);
    return h;
}
} // namespace

// Builds both pages and the buttons, then starts the first load as its last step, since _load and
// _applyLoad use the search field, the stack, the rows layout and the Save button.
EditPriceListItemsDialog::EditPriceListItemsDialog(AccountingService& service, QWidget* messenger, bool isDefault,
                                                   const QString& priceListId, const QString& priceListName)
    : QDialog(messenger), _service(service), _messenger(messenger), _isDefault(isDefault), _priceListId(priceListId),
      _priceListName(priceListName) {
    setObjectName(QStringLiteral("editPriceListItemsDialog"));
    setModal(true);
    const QString title = L::invPriceListEditItemsFor(priceListName);
    setWindowTitle(title);
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);

    // Limits typing to digits and dots, and is shared by all price fields. Whether the text is a
    // number is decided later by parseListPrice; setText bypasses the validator.
    _priceFilter =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), this);
    // Parent of each field that no row is showing. As a child of the dialog it takes its fields
    // along when the dialog is destroyed.
    _fieldPool = new QWidget(this);
    _fieldPool->setObjectName(QStringLiteral("listPriceFieldPool"));
    _fieldPool->hide();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(14);
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("priceListItemsTitle"));
    QFont tf = titleLabel->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.25);
    titleLabel->setFont(tf);
    outer->addWidget(titleLabel);

    _stack = new QStackedWidget(this);
    // Room for a column of names beside the two price columns; the dialog
    // gives way to a smaller window or screen.
    _stack->setMinimumSize(kBaseColumnWidth + kListColumnWidth + 200, 240);
    _stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    outer->addWidget(_stack);

    // Loading: only the ring (and, when the reading failed, its text).
    auto* loadingPage = new QWidget(_stack);
    auto* lp = new QVBoxLayout(loadingPage);
    lp->addStretch(1);
    auto* ring = new ProgressRing(loadingPage);
    ring->setColor(priceListColors().catalogAccent);
    lp->addWidget(ring, 0, Qt::AlignCenter);
    _loadFailure = new QLabel(loadingPage);
    _loadFailure->setObjectName(QStringLiteral("priceListItemsLoadFailure"));
    _loadFailure->setAlignment(Qt::AlignCenter);
    _loadFailure->setWordWrap(true);
    _loadFailure->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(priceListColors().errorText)));
    _loadFailure->hide();
    lp->addWidget(_loadFailure);
    lp->addStretch(1);
    // The order of adding matters: this page becomes index 0 and the list page index 1, the
    // numbers _setLoading switches between.
    _stack->addWidget(loadingPage);

    auto* page = new QWidget(_stack);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    _search = new QLineEdit(page);
    _search->setObjectName(QStringLiteral("priceListItemsSearch"));
    _search->setPlaceholderText(L::invPriceListItemsSearchHint());
    _search->addAction(KitIcons::icon(QStringLiteral("search"), priceListColors().catalogHint, 18),
                       QLineEdit::LeadingPosition);
    _search->setClearButtonEnabled(true);
    _search->setStyleSheet(denseFieldStyle());
    // textChanged also fires when the clear button empties the field, so clearing brings back the
    // unfiltered list.
    connect(_search, &QLineEdit::textChanged, this, &EditPriceListItemsDialog::_onSearchChanged);
    v->addWidget(_search);

    auto* headings = new QHBoxLayout;
    headings->setContentsMargins(12, 4, 12, 0);
    headings->setSpacing(kColumnGap);
    headings->addWidget(heading(L::invProductName(), page), 1);
    auto* baseHeading = heading(L::txPriceListBaseOption(), page);
    baseHeading->setFixedWidth(kBaseColumnWidth);
    baseHeading->setAlignment(Qt::AlignCenter);
    headings->addWidget(baseHeading);
    auto* listHeading = heading(L::invPriceListListPriceCol(), page);
    listHeading->setFixedWidth(kListColumnWidth);
    listHeading->setAlignment(Qt::AlignCenter);
    headings->addWidget(listHeading);
    v->addLayout(headings);

    auto* copyLine = new QHBoxLayout;
    copyLine->setContentsMargins(12, 0, 4, 0);
    auto* hint = new QLabel(L::invPriceListCopyBaseHint(), page);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(priceListColors().catalogHint)));
    copyLine->addWidget(hint, 1);
    _copyBase = new QPushButton(KitIcons::icon(QStringLiteral("content_copy"), priceListColors().catalogAccent, 18),
                                L::invPriceListCopyBaseButton(), page);
    _copyBase->setObjectName(QStringLiteral("priceListCopyBase"));
    _copyBase->setFlat(true);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in the search or
    // a price field would then press one. The Cancel and Save buttons switch it off as well.
    _copyBase->setAutoDefault(false);
    _copyBase->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; padding: 4px 10px; }").arg(AppDesign::css(priceListColors().catalogAccent)));
    connect(_copyBase, &QPushButton::clicked, this, &EditPriceListItemsDialog::_copyBaseForVisible);
    copyLine->addWidget(_copyBase);
    v->addLayout(copyLine);

    _noProducts = new QLabel(L::invNoProducts(), page);
    _noProducts->setObjectName(QStringLiteral("priceListItemsEmpty"));
    _noProducts->setAlignment(Qt::AlignCenter);
    _noProducts->hide();
    v->addWidget(_noProducts, 1);

    auto* box = new QFrame(page);
    box->setObjectName(QStringLiteral("priceListItemsBox"));
    box->setStyleSheet(QStringLiteral("#priceListItemsBox { border: 1px solid %1; border-radius: %2px; }")
                           .arg(AppDesign::css(priceListColors().lineCard))
                           .arg(AppDesign::borderRadiusControl));
    _rowsBox = box;
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(1, 1, 1, 1);
    auto* scroll = new QScrollArea(box);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _rowsHost = new QWidget(scroll);
    _rowsHost->setObjectName(QStringLiteral("priceListItemsRows"));
    _rowsLayout = new QVBoxLayout(_rowsHost);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(0);
    // This stretch keeps the rows at the top and stays the last item for good: _showRows inserts
    // before it and _clearRowWidgets stops when it is the only item left.
    _rowsLayout->addStretch(1);
    scroll->setWidget(_rowsHost);
    boxLayout->addWidget(scroll);
    v->addWidget(box, 1);
    _stack->addWidget(page);

    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    _cancelButton = new QPushButton(L::cancel(), this);
    _cancelButton->setObjectName(QStringLiteral("priceListItemsCancel"));
    _cancelButton->setAutoDefault(false);
    UiStyleTokens::applyOutlinedButtonStyle(_cancelButton);
    // The outcome is set before reject(), because the callback in openEditPriceListItemsDialog
    // reads it when the dialog finishes.
    connect(_cancelButton, &QPushButton::clicked, this, [this] {
        _outcome = false;
        reject();
    });
    _saveButton = new QPushButton(L::save(), this);
    _saveButton->setObjectName(QStringLiteral("priceListItemsSave"));
    _saveButton->setAutoDefault(false);
    _saveButton->setMinimumWidth(96);
    UiStyleTokens::applyPrimaryButtonStyle(_saveButton);
    connect(_saveButton, &QPushButton::clicked, this, &EditPriceListItemsDialog::_save);
    // A child of the button outside any layout, so _setSaving has to place it by hand.
    _saveRing = new ProgressRing(_saveButton, 18, 2);
    _saveRing->setColor(priceListColors().onAccent);
    _saveRing->hide();
    actions->addWidget(_cancelButton);
    actions->addWidget(_saveButton);
    outer->addLayout(actions);

    // Each keystroke restarts the timer, so a burst of typing leads to one load. Three letters
    // typed 100 ms apart are read once, 250 ms after the third.
    _searchTimer.setSingleShot(true);
    _searchTimer.setInterval(250);
    connect(&_searchTimer, &QTimer::timeout, this, [this] {
        if (!_closed)
            _load();
    });
    // finished comes after accept as well as reject. From here on _closed keeps loads, saves and a
    // late timer from touching the widgets.
    connect(this, &QDialog::finished, this, [this] {
        _closed = true;
        _searchTimer.stop();
    });

    DialogFit::fit(this, QSize(868, 660));
    _load();
}

// Whole numbers lose their decimals, others get the fewest digits that read back to the same
// value: 12.0 gives "12", 12.50 gives "12.5". The 'f' format avoids exponents, which
// parseListPrice would refuse.
QString EditPriceListItemsDialog::formatPrice(double value) {
    if (std::isfinite(value) && value == std::round(value))
        return QString::number(value, 'f', 0);
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Gives no value for anything that is not a plain non-negative number. "3,5" becomes "3.5" and
// yields 3.5, "0" is a valid price, while "", "-1" and "1.2.3" yield nothing.
std::optional<double> EditPriceListItemsDialog::parseListPrice(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression number(QStringLiteral("^(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)$"));
    if (!number.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(t, &ok);
    // Catches digit runs too large for a double, which do match the pattern.
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

// Walks every field in creation order, not just the rows on screen, so a search in progress
// doesn't drop the prices it hides. Fields without a valid price are left out: texts "10", "" and
// "2.5" give two items.
std::vector<PriceListItemInput> EditPriceListItemsDialog::buildItemsPayload() const {
    std::vector<PriceListItemInput> items;
    for (const QString& id : _fieldOrder) {
        const QLineEdit* field = _fields.value(id);
        if (!field)
            continue;
        const std::optional<double> price = parseListPrice(field->text());
        if (!price)
            continue;
        items.push_back({id, *price});
    }
    return items;
}

// Loads at once instead of waiting for the search pause. The timer is stopped first so that a
// pending search doesn't load the same thing a second time.
void EditPriceListItemsDialog::reloadNow() {
    _searchTimer.stop();
    if (!_closed)
        _load();
}

// A search text of blanks only counts as no search and reads the plain product page.
std::vector<ProductRow> EditPriceListItemsDialog::_fetchVisibleProducts() const {
    const QString query = _searchText.trimmed();
    if (!query.isEmpty())
        return _service.catalog().searchProducts(query, 200, false, false);
    return _service.catalog().listProductsPage(false, 200, false, 0);
}

// Only reads: it changes no member and no widget, so an exception halfway leaves the editor's
// fields and rows as they were.
EditPriceListItemsDialog::LoadResult EditPriceListItemsDialog::_readLoad() const {
    LoadResult result;
    for (const PriceListItemRow& item : _service.catalog().listPriceListItems(_priceListId)) {
        if (item.productId.isEmpty())
            continue;
        // The id list keeps the order and holds each product once, while the price map is
        // overwritten. Two entries for one product with 5 and then 7 give one id with price 7.
        if (!result.storedPrices.contains(item.productId))
            result.storedIds.append(item.productId);
        result.storedPrices.insert(item.productId, item.salePrice);
    }
    result.rows = _fetchVisibleProducts();
    // Ids already in the result. It keeps a product from being added twice when it is on the page,
    // in the stored list and among the typed prices.
    QSet<QString> shown;
    for (const ProductRow& row : result.rows)
        shown.insert(row.id);
    // A list's prices are always loaded, also for products the search or
    // the first page leaves out, and so are the prices typed and not yet
    // saved; prices of products gone are not shown.
    for (const QStringList& ids : {result.storedIds, _typedOrder}) {
        for (const QString& productId : ids) {
            if (shown.contains(productId))
                continue;
            // A product that can't be found gets no row and therefore no field, so
            // buildItemsPayload won't include it.
            if (const auto product = _service.catalog().getProductById(productId)) {
                result.rows.push_back(*product);
                shown.insert(productId);
            }
        }
    }
    return result;
}

// Takes a number before reading, so that _applyLoad can tell whether a newer load has begun. The
// focus flag is only raised here and cleared once a load is applied; a dropped load thus leaves
// the focus request to the one that replaces it.
void EditPriceListItemsDialog::_load() {
    const qint64 sequence = _loads.begin();
    // The search field hides while loading; it gets the focus back after.
    if (_search->hasFocus())
        _restoreSearchFocus = true;
    _setLoading(true);
    LoadResult result;
    try {
        result = _readLoad();
    } catch (const std::exception& e) {
        // Stays loading (Save disabled, Cancel available); the reason shows
        // under the ring.
        if (!_closed && _loads.isLatest(sequence)) {
            _loadFailure->setText(MasterDataDialog::failureText(e));
            _loadFailure->show();
        }
        return;
    }
    // The hook runs between reading and applying. It may destroy the dialog, hence the QPointer
    // test before any member is used again; if it starts another load, _applyLoad drops this one
    // by its number.
    if (_loadReadHook) {
        QPointer<EditPriceListItemsDialog> self(this);
        _loadReadHook(quint64(sequence));
        if (!self)
            return;
    }
    _applyLoad(sequence, std::move(result));
}

// Replaces all fields and rows with those of the result and tells whether it did. The fields must
// exist before prices are set, and _rows must be in place before _showRows filters it.
bool EditPriceListItemsDialog::_applyLoad(qint64 sequence, LoadResult result) {
    // A later load has started, or the editor has closed: this one is
    // dropped and touches nothing.
    if (_closed || !_loads.isLatest(sequence))
        return false;
    _clearRowWidgets();
    _disposeListPriceFields();
    for (const ProductRow& row : result.rows)
        _ensureProductRow(row);
    for (const QString& productId : result.storedIds) {
        if (QLineEdit* field = _fields.value(productId))
            field->setText(formatPrice(result.storedPrices.value(productId)));
    }
    // Runs after the stored prices so that typed text wins: stored 5 and typed "7" shows "7", and
    // a field the user emptied stays empty. setText doesn't emit textEdited, so neither loop
    // records anything as typed.
    for (const QString& productId : std::as_const(_typedOrder)) {
        if (QLineEdit* field = _fields.value(productId))
            field->setText(_typedPrices.value(productId));
    }
    _rows = std::move(result.rows);
    _loadFailure->hide();
    _setLoading(false);
    _showRows();
    if (_restoreSearchFocus) {
        _restoreSearchFocus = false;
        _search->setFocus();
    }
    return true;
}

// Makes the base price and the field for one product. For a repeated id the first row counts; a
// row without an id gets no field, and _showRows leaves a gap in its place.
void EditPriceListItemsDialog::_ensureProductRow(const ProductRow& row) {
    const QString id = row.id;
    if (id.isEmpty())
        return;
    if (!_basePrices.contains(id))
        _basePrices.insert(id, row.salePrice);
    if (_fields.contains(id))
        return;
    auto* field = new QLineEdit(_fieldPool);
    field->setObjectName(QStringLiteral("listPriceField"));
    field->setProperty("productId", id);
    field->setPlaceholderText(QStringLiteral("—"));
    field->setValidator(_priceFilter);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
    field->setAlignment(Qt::AlignCenter);
    field->setFixedWidth(kListColumnWidth);
    field->setStyleSheet(denseFieldStyle());
    // textEdited reports the user's edits only, not setText. The id is captured by value because
    // row belongs to a load result that is soon gone.
    connect(field, &QLineEdit::textEdited, this, [this, id](const QString& text) { _rememberTyped(id, text); });
    _fields.insert(id, field);
    _fieldOrder.append(id);
}

// Keeps the latest text per product, even an empty one, and lists each id once in the order of
// first typing. _readLoad uses that list to fetch products the search leaves out.
void EditPriceListItemsDialog::_rememberTyped(const QString& productId, const QString& text) {
    if (!_typedPrices.contains(productId))
        _typedOrder.append(productId);
    _typedPrices.insert(productId, text);
}

// The three containers describe the same products and are emptied together; a pointer left in
// _fields would dangle. _ensureProductRow has to fill them again before rows are shown.
void EditPriceListItemsDialog::_disposeListPriceFields() {
    for (QLineEdit* field : std::as_const(_fields))
        delete field;
    _fields.clear();
    _fieldOrder.clear();
    _basePrices.clear();
}

// Filters the loaded rows once more, because _readLoad adds products with stored or typed prices
// whether or not they match the search. With "tea" searched, a stored "Coffee" stays in _rows and
// keeps its field but gets no line.
std::vector<ProductRow> EditPriceListItemsDialog::_filtered() const {
    const QString needle = _searchText.trimmed().toLower();
    if (needle.isEmpty())
        return _rows;
    std::vector<ProductRow> out;
    for (const ProductRow& row : _rows) {
        if (row.name.toLower().contains(needle) || row.barcode.value_or(QString()).toLower().contains(needle))
            out.push_back(row);
    }
    return out;
}

void EditPriceListItemsDialog::_clearRowWidgets() {
    // The fields go back to the pool before their rows are deleted.
    for (QLineEdit* field : std::as_const(_fields)) {
        // A row owns its child widgets, so a field still inside would be deleted with it and leave
        // a dangling pointer in _fields.
        if (field->parentWidget() != _fieldPool) {
            field->hide();
            field->setParent(_fieldPool);
        }
    }
    // Stops at the trailing stretch. takeAt hands over the layout item but doesn't delete its
    // widget, so both are deleted here.
    while (_rowsLayout->count() > 1) {
        QLayoutItem* item = _rowsLayout->takeAt(0);
        delete item->widget();
        delete item;
    }
    _visibleIds.clear();
}

// Rebuilds the lines from the filtered rows. The counter at is a layout position and counts
// dividers too: three products fill positions 0 to 4, with lines at 0, 2 and 4 and the stretch
// after them.
void EditPriceListItemsDialog::_showRows() {
    _clearRowWidgets();
    const std::vector<ProductRow> visible = _filtered();
    const QFontMetrics metrics(font());
    int at = 0;
    for (const ProductRow& row : visible) {
        const QString id = row.id;
        if (at > 0) {
            auto* divider = new QFrame(_rowsHost);
            divider->setFrameShape(QFrame::HLine);
            divider->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(priceListColors().catalogDivider)));
            _rowsLayout->insertWidget(at++, divider);
            divider->show();
        }
        auto* line = new QWidget(_rowsHost);
        line->setObjectName(QStringLiteral("priceListItemRow"));
        line->setProperty("productId", id);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(12, 6, 12, 6);
        h->setSpacing(kColumnGap);
        // At most two lines, cut with an ellipsis.
        const QString name = row.name;
        // Cuts the text at twice the name column less 40 pixels, 510 * 2 - 40 = 980; the tooltip
        // keeps the full name.
        auto* nameLabel = new QLabel(metrics.elidedText(name, Qt::ElideRight, kNameColumnWidth * 2 - 40), line);
        nameLabel->setObjectName(QStringLiteral("priceListItemName"));
        nameLabel->setToolTip(name);
        // Names keep to the start side whatever their script.
        nameLabel->setAlignment(Qt::AlignVCenter | BidiText::startEdge(layoutDirection()));
        nameLabel->setWordWrap(true);
        nameLabel->setMaximumHeight(metrics.lineSpacing() * 2 + 2);
        h->addWidget(nameLabel, 1);
        auto* base = new QLabel(formatPrice(_basePrices.value(id, 0.0)), line);
        base->setObjectName(QStringLiteral("priceListItemBase"));
        base->setFixedWidth(kBaseColumnWidth);
        base->setAlignment(Qt::AlignCenter);
        h->addWidget(base);
        if (QLineEdit* field = _fields.value(id)) {
            // Takes the field out of the pool. Changing the parent hides a widget, so show() has
            // to follow.
            field->setParent(line);
            h->addWidget(field);
            field->show();
        } else {
            // Holds the width of the missing field so that the base price stays under its heading.
            h->addSpacing(kListColumnWidth);
        }
        _rowsLayout->insertWidget(at++, line);
        line->show();
        if (!id.isEmpty())
            _visibleIds.append(id);
    }
    _noProducts->setVisible(_rows.empty());
    _rowsBox->setVisible(!_rows.empty());
    // Copying works on the shown lines, so the button follows the filtered rows rather than all
    // loaded ones.
    _copyBase->setEnabled(!visible.empty());
}

// Only notes the text and restarts the pause; reading and filtering happen in the load that
// follows.
void EditPriceListItemsDialog::_onSearchChanged(const QString& value) {
    _searchText = value;
    _searchTimer.start();
}

// Overwrites the price in each shown row and leaves products hidden by the search alone. setText
// doesn't emit textEdited, so the copied price is remembered explicitly; otherwise the next load
// would put the stored price back.
void EditPriceListItemsDialog::_copyBaseForVisible() {
    for (const QString& id : std::as_const(_visibleIds)) {
        if (QLineEdit* field = _fields.value(id)) {
            field->setText(formatPrice(_basePrices.value(id, 0.0)));
            _rememberTyped(id, field->text());
        }
    }
}

void EditPriceListItemsDialog::_save() {
    // One save at a time: a second click while saving, or after the save
    // has closed the editor, does nothing.
    if (_saving || _loading || _closed)
        return;
    const std::vector<PriceListItemInput> items = buildItemsPayload();
    _setSaving(true);
    try {
        _service.catalog().updatePriceList(_isDefault, items, _priceListName, _priceListId);
    } catch (const std::exception& e) {
        // A failed save keeps the dialog open with all texts in place and enables the buttons
        // again, so the user can retry or cancel.
        if (!_closed) {
            _report(MasterDataDialog::failureText(e), true);
            _setSaving(false);
        }
        return;
    }
    if (_closed)
        return;
    // Set before accept() for the same reason as in the Cancel handler: the closing callback reads
    // it.
    _outcome = true;
    accept();
    _report(L::invPriceListItemsSaved(), false);
}

// Both this and _setSaving work out the Save button from the two flags together, so the end of one
// activity can't enable it while the other still runs.
void EditPriceListItemsDialog::_setLoading(bool loading) {
    _loading = loading;
    _stack->setCurrentIndex(loading ? 0 : 1);
    _saveButton->setEnabled(!_loading && !_saving);
}

// Cancel is blocked too while saving. The label is emptied to make room for the ring, and showing
// it again restores the text.
void EditPriceListItemsDialog::_setSaving(bool saving) {
    _saving = saving;
    _saveButton->setEnabled(!_loading && !_saving);
    _cancelButton->setEnabled(!saving);
    _saveButton->setText(saving ? QString() : L::save());
    if (saving) {
        // Centred anew at each save, as the button's size comes from the layout. A ring 18 wide in
        // a button 96 wide would sit at x = 39.
        _saveRing->move((_saveButton->width() - _saveRing->width()) / 2,
                        (_saveButton->height() - _saveRing->height()) / 2);
    }
    _saveRing->setVisible(saving);
}

// Messages go to the widget that opened the dialog, which is still there after a successful save
// has closed it. If that widget is gone, the dialog itself is used.
void EditPriceListItemsDialog::_report(const QString& message, bool isError) {
    QWidget* context = _messenger ? _messenger.data() : this;
    SnackBar::show(context, message, isError ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}

// Opens the editor and passes its outcome to closed: true after a save, false after the Cancel
// button. The dialog's own result code is ignored, and an empty closed is allowed.
void openEditPriceListItemsDialog(AccountingService& service, QWidget* parent, bool isDefault,
                                  const QString& priceListId, const QString& priceListName,
                                  std::function<void(std::optional<bool> saved)> closed) {
    auto* dialog = new EditPriceListItemsDialog(service, parent, isDefault, priceListId, priceListName);
    WindowModal::open(dialog, [dialog, closed = std::move(closed)](int) {
        if (closed) {
            closed(dialog->outcome());
        }
    });
}
