/*
 * Lets the user collect products by search, click or barcode and hands the collection to a
 * callback. `pick` opens this widget inside an `InventorySizedDialog`. `reload` and
 * `selectFromBarcode` query the catalog and fill `_rows`, `_showRows` draws them, and `toggle`
 * changes the selection that `confirm` finally sends. The selection is separate from `_rows`, so
 * products stay chosen when a new search no longer lists them. Queries run directly in the calling
 * thread.
 */
#include "inventory/ui/inventory_product_multi_pick_dialog.h"

#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "inventory/ui/inventory_embedded_chrome.h"
#include "inventory/ui/inventory_sized_dialog.h"
#include "invoicing/barcode_scan_match.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using L = AppLocalizations;

// `service` is kept as a reference and must outlive the widget. `onDone` receives the chosen rows
// on confirm and no value when the close button is pressed.
InventoryProductMultiPickDialog::InventoryProductMultiPickDialog(
    AccountingService& service, QString title, bool sounds,
    std::function<void(std::optional<std::vector<ProductRow>>)> onDone, QWidget* parent)
    : QWidget(parent), _service(service), _sounds(sounds), _onDone(std::move(onDone)) {
    setObjectName(QStringLiteral("inventoryMultiPick"));
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // Created without a parent, because the chrome further down takes it over.
    auto* body = new QWidget;
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    auto* band = new QFrame(body);
    band->setObjectName(QStringLiteral("multiPickSearchBand"));
    band->setStyleSheet(QStringLiteral("#multiPickSearchBand { background: %1; }").arg(AppDesign::css(c.surfaceSubtle)));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(12, 10, 12, 10);
    _search = new QLineEdit(band);
    _search->setObjectName(QStringLiteral("multiPickSearch"));
    _search->setPlaceholderText(L::invDeletePickHint());
    _search->setMinimumHeight(38);
    _search->addAction(KitIcons::icon(QStringLiteral("qr_scanner"), c.textSecondary, 20), QLineEdit::LeadingPosition);
    _clear = new QToolButton(_search);
    _clear->setObjectName(QStringLiteral("multiPickClear"));
    _clear->setToolTip(L::priceEditClearTooltip());
    _clear->setIcon(KitIcons::icon(QStringLiteral("close"), c.textSecondary, 16));
    _clear->setAutoRaise(true);
    _clear->setVisible(false);
    bandRow->addWidget(_search, 1);
    bandRow->addWidget(_clear);
    col->addWidget(band);
    _progress = new QProgressBar(body);
    // An empty range turns the bar into a busy indicator without a percentage.
    _progress->setRange(0, 0);
    _progress->setFixedHeight(2);
    _progress->setTextVisible(false);
    col->addWidget(_progress);
    // The count line keeps its room while hidden, so ticking the first row
    // never moves the rows under the pointer.
    auto* countRow = new QWidget(body);
    countRow->setFixedHeight(30);
    auto* countLayout = new QHBoxLayout(countRow);
    countLayout->setContentsMargins(16, 4, 16, 2);
    _count = new QLabel(countRow);
    _count->setObjectName(QStringLiteral("multiPickCount"));
    _count->setStyleSheet(QStringLiteral("color: %1; font-weight: 700;").arg(AppDesign::css(AppTheme::instance().seedColor())));
    countLayout->addWidget(_count);
    countLayout->addStretch();
    col->addWidget(countRow);
    _list = new QListWidget(body);
    _list->setObjectName(QStringLiteral("multiPickList"));
    _list->setFrameShape(QFrame::NoFrame);
    _list->setStyleSheet(QStringLiteral("QListWidget::item { border-bottom: 1px solid %1; padding: 6px; }")
                             .arg(AppDesign::css(c.lineSoft)));
    col->addWidget(_list, 1);
    _empty = new QLabel(L::invMultiPickNoMatches(), body);
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(c.textMuted)));
    // List and label share the same space; `_showRows` makes exactly one of them visible.
    col->addWidget(_empty, 1);
    auto* bottom = new QFrame(body);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setContentsMargins(12, 10, 12, 12);
    _continue = new QPushButton(body);
    _continue->setObjectName(QStringLiteral("multiPickContinue"));
    _continue->setIcon(KitIcons::icon(QStringLiteral("check"), c.onAccent, 18));
    _continue->setMinimumHeight(42);
    // Inside a dialog Return would otherwise press this button as well, and in the search field
    // Return has to look up a barcode without confirming.
    _continue->setAutoDefault(false);
    UiStyleTokens::applyPrimaryButtonStyle(_continue);
    bottomRow->addWidget(_continue);
    col->addWidget(bottom);

    auto* chrome = new InventoryEmbeddedChrome(title, [this] {
        if (_onDone) {
            _onDone(std::nullopt);
        }
    }, body, {}, this);
    chrome->closeButton()->setToolTip(L::close());
    root->addWidget(chrome);

    _debounce = new QTimer(this);
    _debounce->setSingleShot(true);
    _debounce->setInterval(kDebounceMs);
    connect(_debounce, &QTimer::timeout, this, &InventoryProductMultiPickDialog::reload);
    // Each change restarts the single-shot timer, so the search runs once, 220 ms after the last
    // keystroke.
    connect(_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        _clear->setVisible(!text.trimmed().isEmpty());
        _debounce->start();
    });
    connect(_search, &QLineEdit::returnPressed, this, [this] { selectFromBarcode(_search->text()); });
    connect(_clear, &QToolButton::clicked, this, [this] {
        // With signals blocked, clearing doesn't start the timer. The handler therefore hides the
        // button itself, stops a search still waiting and reloads at once.
        _search->blockSignals(true);
        _search->clear();
        _search->blockSignals(false);
        _clear->setVisible(false);
        _debounce->stop();
        reload();
    });
    connect(_continue, &QPushButton::clicked, this, &InventoryProductMultiPickDialog::confirm);
    // The view may already have flipped the check box when this arrives. `toggle` sets the marks
    // again from the selection, so clicking the box and clicking the text end the same way.
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const int i = item->data(Qt::UserRole).toInt();
        if (i >= 0 && i < static_cast<int>(_rows.size())) {
            toggle(_rows[static_cast<size_t>(i)]);
        }
    });
    // The `QPointer` turns a scan that arrives after the widget is destroyed into a no-op.
    _scanHost = new HardwareBarcodeScanHost(this, _search, [self = QPointer(this)](const QString& code) {
        if (self) {
            self->selectFromBarcode(code);
        }
    });
    reload();
    _updateSelectionUi();
    // Focus is set a little later, and only if the widget is still there and visible by then.
    QTimer::singleShot(250, this, [self = QPointer(this)] {
        if (self && self->isVisible()) {
            self->_search->setFocus();
        }
    });
}

// A failed count is treated like an empty catalog: the message is shown if the view is visible, no
// dialog opens and `picked` isn't called.
void InventoryProductMultiPickDialog::pick(AccountingService& service, QWidget* view, bool sounds, const QString& title,
                                           std::function<void(const std::vector<ProductRow>&)> picked) {
    qint64 count = 0;
    try {
        count = service.catalog().countProducts(false);
    } catch (const std::exception&) {
        count = 0;
    }
    if (count == 0) {
        if (view && view->isVisible()) {
            SnackBar::show(view, L::invNoProducts());
        }
        return;
    }
    // The choice is kept until the dialog has closed, then handed on.
    auto result = std::make_shared<std::vector<ProductRow>>();
    // The two callbacks share `result` because both can run after this function has returned.
    // `title` is captured by reference, so the builder has to run while the caller's string still
    // exists.
    InventorySizedDialog::run(
        view,
        [&service, &title, sounds, result](InventorySizedDialog& dialog) {
            dialog.setObjectName(QStringLiteral("inventoryMultiPickDialog"));
            return new InventoryProductMultiPickDialog(service, title, sounds,
                                                       [&dialog, result](std::optional<std::vector<ProductRow>> rows) {
                                                           // The rows are stored before `accept()`, so the
                                                           // closing callback finds them there.
                                                           if (rows) {
                                                               *result = std::move(*rows);
                                                               dialog.accept();
                                                           } else {
                                                               dialog.reject();
                                                           }
                                                       });
        },
        [result, picked = std::move(picked)](int answer) {
            if (answer == QDialog::Accepted && !result->empty() && picked) {
                picked(*result);
            }
        },
        InventorySizedDialog::multiPickRule());
}

// Lists the first 80 products when the trimmed search text is empty and up to 80 matches
// otherwise. A failed query leaves an empty list, which shows the no-matches label. The selection
// isn't touched.
void InventoryProductMultiPickDialog::reload() {
    const QString text = _search->text().trimmed();
    (text.isEmpty() ? _loading : _searching) = true;
    _progress->setVisible(true);
    std::vector<ProductRow> rows;
    bool ok = true;
    try {
        rows = text.isEmpty() ? _service.catalog().listProductsPage(false, kListLimit, false, 0)
                              : _service.catalog().searchProducts(text, kListLimit, false, false);
    } catch (const std::exception&) {
        ok = false;
    }
    // Leaving here keeps the old rows and the busy flag, so the progress bar stays visible until a
    // later reload finishes.
    if (_search->text().trimmed() != text && ok) {
        return; // a newer text is on its way
    }
    _rows = ok ? std::move(rows) : std::vector<ProductRow>{};
    _loading = false;
    _searching = false;
    _showRows();
}

// Rebuilds the list from `_rows`. Each item stores its index into `_rows`, so any code that
// replaces `_rows` must call this afterwards, or clicks would reach the wrong product.
void InventoryProductMultiPickDialog::_showRows() {
    _progress->setVisible(_loading || _searching);
    _list->clear();
    int i = 0;
    for (const ProductRow& row : _rows) {
        QString text = row.name.isEmpty() ? QStringLiteral("-") : row.name;
        const QString barcode = row.barcode.value_or(QString()).trimmed();
        if (!barcode.isEmpty()) {
            text += QLatin1Char('\n') + barcode;
        }
        auto* item = new QListWidgetItem(text, _list);
        item->setData(Qt::UserRole, i++);
        // Without the selectable flag a click leaves no highlight; the tick alone shows that a row
        // is chosen.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(_selectedOrder.contains(row.id) ? Qt::Checked : Qt::Unchecked);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
    }
    _list->setVisible(!_rows.empty());
    _empty->setVisible(_rows.empty());
}

// A click adds or removes the product, while a scan only adds, so scanning the same item twice
// doesn't drop it. Rows with a blank id are ignored.
void InventoryProductMultiPickDialog::toggle(const ProductRow& row, bool fromScan) {
    const QString id = row.id.trimmed();
    if (id.isEmpty()) {
        return;
    }
    // `_selectedOrder` and `_selected` run in parallel, so one index serves both and they must
    // change together. With A, B, C chosen, clicking B removes index 1 from each and leaves A, C;
    // clicking B again appends it, giving A, C, B.
    const int at = int(_selectedOrder.indexOf(id));
    if (at < 0) {
        _selectedOrder << id;
        _selected.push_back(row);
        if (fromScan) {
            ProductPickSound::playIfEnabled(_sounds);
        }
    } else if (!fromScan) {
        _selectedOrder.removeAt(at);
        _selected.erase(_selected.begin() + at);
    }
    _searching = false;
    _updateSelectionUi();
    // Only the marks are refreshed, not the items, so the list keeps its scroll position.
    for (int r = 0; r < _list->count(); ++r) {
        QListWidgetItem* item = _list->item(r);
        const int idx = item->data(Qt::UserRole).toInt();
        if (idx >= 0 && idx < static_cast<int>(_rows.size())) {
            item->setCheckState(_selectedOrder.contains(_rows[static_cast<size_t>(idx)].id) ? Qt::Checked : Qt::Unchecked);
        }
    }
    if (fromScan) {
        // Confirms a scan with the product's name, or with the number selected when it has none.
        SnackBar::show(this, row.name.isEmpty() ? L::invDeleteSelectedCount(_selectedOrder.size()) : row.name,
                       SnackBar::Kind::Info, 900);
    }
}

// Serves both the scanner and Return in the search field. One clear hit is added to the selection;
// anything else is listed for the user to tick by hand.
void InventoryProductMultiPickDialog::selectFromBarcode(const QString& code) {
    const QString c = code.trimmed();
    if (c.isEmpty()) {
        return;
    }
    // A search still waiting would replace the outcome of this lookup, so the timer is stopped,
    // and the blocked signals keep `setText` from starting it again.
    _debounce->stop();
    _search->blockSignals(true);
    _search->setText(c);
    _search->blockSignals(false);
    _searching = true;
    std::vector<ProductRow> rows;
    try {
        rows = _service.catalog().searchProducts(c, kScanLimit, false, false);
    } catch (const std::exception&) {
        _searching = false;
        _showRows();
        return;
    }
    const BarcodeScanMatch match = BarcodeScanMatch::matchProducts(rows, c);
    std::optional<ProductRow> product;
    // A single exact match wins even among several rows; failing that, a lone row is accepted.
    // Five rows with one exact match select that one, whereas three rows with two exact matches
    // select nothing.
    if (match.exact.size() == 1) {
        product = match.exact.front();
    } else if (rows.size() == 1) {
        product = rows.front();
    }
    if (!product) {
        // The code stays in the field and the rows found, possibly none, replace the list.
        _rows = std::move(rows);
        _searching = false;
        _showRows();
        SnackBar::show(this, L::invBarcodeNotFound());
        _search->setFocus();
        return;
    }
    // `product` is a copy, so the reload below can replace `_rows` freely. Selecting first means
    // the reloaded list already shows the new tick.
    toggle(*product, true);
    _search->blockSignals(true);
    _search->clear();
    _search->blockSignals(false);
    _clear->setVisible(false);
    reload();
    _search->setFocus();
}

// Does nothing for an empty selection, even when called directly and not through the button. The
// callback gets a copy, so the selection here stays as it was.
void InventoryProductMultiPickDialog::confirm() {
    if (_selected.empty() || !_onDone) {
        return;
    }
    _onDone(_selected);
}

std::vector<ProductRow> InventoryProductMultiPickDialog::selection() const { return _selected; }

// Has to follow each change of the selection. At zero the count is hidden and the continue button
// disabled.
void InventoryProductMultiPickDialog::_updateSelectionUi() {
    const qint64 n = _selectedOrder.size();
    _count->setVisible(n > 0);
    _count->setText(L::invDeleteSelectedCount(n));
    _continue->setText(L::invMultiPickContinue(n));
    _continue->setEnabled(n > 0);
}
