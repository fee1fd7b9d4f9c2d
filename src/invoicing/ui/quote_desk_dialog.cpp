/*
 * Opens the desk in its loading state, fits it to the window behind it and loads products and
 * recent customers once, after the first show. The state lives in members such as _products,
 * _lines, _loading, _saving and _saved, and the refresh methods copy it into the widgets; a change
 * stays unseen until the matching refresh, or refreshAll, has run. The constructor must build both
 * pages before its own refreshAll, which writes to their widgets. Products are found by id through
 * _productIndex, which holds positions in _products, so the two have to change together.
 */
#include "invoicing/ui/quote_desk_dialog.h"

#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "invoicing/quote_desk_optional_text.h"
#include "invoicing/quote_desk_product_filter.h"
#include "invoicing/quote_desk_workflow.h"
#include "invoicing/quote_pdf_builder.h"
#include "invoicing/ui/product_browse_model.h"
#include "invoicing/ui/quote_desk_lines_table.h"
#include "invoicing/ui/quote_desk_product_row.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "settings/held_store_settings.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/snack_bar.h"
#include "core/domain_context.h"

#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// The desk's own window, loading and the drawing of its state; the widgets
// are built in quote_desk_dialog_layout.cpp, the customer field, the lines
// and the saving flows in their own parts.

using L = AppLocalizations;

namespace {
// Compared with the width of the owner window, not of the desk: at 900 the product panel and its
// divider show, at 899 they are hidden.
constexpr int kQuoteDeskCompactWidth = 900;
} // namespace

QuoteDeskDialog::QuoteDeskDialog(AccountingService& service, Setup setup, QWidget* parent)
    : QDialog(parent), _service(service), _setup(std::move(setup)),
      _workflow(std::make_unique<QuoteDeskWorkflow>(service.invoicing())) {
    setObjectName(QStringLiteral("quoteDeskDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(L::qdTitle());
    setModal(true);
    _lines.setRowLookup([this](const QString& id) { return productById(id); });
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    _pages = new QStackedWidget(this);
    // The order of adding fixes the page numbers refreshAll uses: 0 for editing, 1 for success.
    _pages->addWidget(buildEditingPage());
    _pages->addWidget(buildSuccessPage());
    root->addWidget(_pages);

    // A child of the dialog but in no layout, so it floats over the pages and has to be placed
    // again on every resize.
    _overlay = new QFrame(this);
    _overlay->setObjectName(QStringLiteral("quoteDeskCustomerOverlay"));
    _overlay->setFrameShape(QFrame::StyledPanel);
    _overlay->setStyleSheet(QStringLiteral("QFrame#quoteDeskCustomerOverlay{background:palette(base);"
                                           "border:1px solid %1;border-radius:8px;}")
                                .arg(AppDesign::css(AppTheme::instance().colors().lineControl)));
    auto* ol = new QVBoxLayout(_overlay);
    ol->setContentsMargins(2, 2, 2, 2);
    _overlayList = new QListWidget(_overlay);
    _overlayList->setObjectName(QStringLiteral("quoteDeskCustomerOverlayList"));
    _overlayList->setFrameShape(QFrame::NoFrame);
    // Taking the focus from the customer field would start the focus-out timer that closes this
    // overlay.
    _overlayList->setFocusPolicy(Qt::NoFocus);
    ol->addWidget(_overlayList);
    _overlay->hide();
    // A press picks before the customer field loses its focus.
    connect(_overlayList, &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
        const int row = _overlayList->row(item);
        const std::vector<PartnerRow>& rows = customerOverlayRows();
        if (row >= 0 && row < static_cast<int>(rows.size())) {
            // The copy keeps the id and name valid even if the pick changes the overlay's rows.
            const PartnerRow picked = rows[static_cast<size_t>(row)];
            pickCustomer(picked.id, picked.name);
        }
    });

    _customerDebounce = new QTimer(this);
    _customerDebounce->setSingleShot(true);
    // Starting the timer again while it runs begins the 260 ms afresh. The query is read when it
    // fires, so the search uses the latest text.
    _customerDebounce->setInterval(260);
    connect(_customerDebounce, &QTimer::timeout, this, [this] { searchCustomers(_customerQuery); });

    // Takes _filterField, so the editing page must exist by now. Scans stay off until bootstrap
    // has finished loading.
    _scanHost = new HardwareBarcodeScanHost(this, _filterField, [this](const QString& code) {
        applyBarcodeOrSearch(code);
    });
    _scanHost->setEnabled(false);
    refreshAll();
}

// The timer is a child object and is deleted only after this body; stopping it first keeps a
// waiting search from starting while the desk is torn down.
QuoteDeskDialog::~QuoteDeskDialog() {
    if (_customerDebounce) {
        _customerDebounce->stop();
    }
}

// Takes a margin of 8 % off each side, within limits, then clamps the result. A window of 600 by
// 500 has margins of 48 and 40 and gives 504 by 420; one of 1280 by 800 has them cut to 64 and 56
// and gives the largest desk, 1040 by 640. Under the lower limits the desk can be larger than its
// window: 300 by 300 still gives 320 by 380.
QSize QuoteDeskDialog::deskSizeFor(const QSize& window) {
    const int mx = std::clamp(static_cast<int>(window.width() * 0.08), 20, 64);
    const int my = std::clamp(static_cast<int>(window.height() * 0.08), 20, 56);
    return {std::clamp(window.width() - 2 * mx, 320, 1040), std::clamp(window.height() - 2 * my, 380, 640)};
}

// ---- Window ----------------------------------------------------------

void QuoteDeskDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitToWindow();
    // A dialog gets a show event each time it is shown again; the flag keeps the event filter and
    // the load to the first one. The size is fitted every time.
    if (!_bootstrapStarted) {
        _bootstrapStarted = true;
        // The desk follows the size of the window it sits over.
        if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
            owner->installEventFilter(this);
        }
        QPointer<QuoteDeskDialog> self(this);
        // The load blocks this thread, so it waits for the event loop and lets showEvent return
        // first.
        QTimer::singleShot(0, this, [self] {
            if (self) {
                self->bootstrap();
            }
        });
    }
}

void QuoteDeskDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    placeOverlay();
}

void QuoteDeskDialog::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the field that has it (the filter field looks its
    // text up); it never presses a button of the desk.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (_customerOverlayOpen) {
            setOverlayOpen(false);
        }
        // Accepted with or without an open overlay, so that QDialog does not close the desk on
        // Escape.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QuoteDeskDialog::fitToWindow() {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QSize window = owner ? owner->size() : size();
    const QSize desk = deskSizeFor(window);
    resize(desk);
    if (owner) {
        // The desk is a top-level window and moves in screen coordinates, hence the mapping of the
        // owner's centre.
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(desk.width() / 2, desk.height() / 2));
    }
    const bool wide = window.width() >= kQuoteDeskCompactWidth;
    _productPanel->setVisible(wide);
    _divider->setVisible(wide);
}

// isHidden tells whether the panel itself was hidden, so the answer also holds while the desk is
// off screen, where isVisible would be false.
bool QuoteDeskDialog::productPanelShown() const { return _productPanel && !_productPanel->isHidden(); }

// Serves two watched objects, the owner window for its size and the customer field for its focus.
// It only looks on: the events go on to the base class and are not swallowed here.
bool QuoteDeskDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && parentWidget() && watched == parentWidget()->window() && isVisible()) {
        fitToWindow();
    }
    if (watched == _customerField) {
        if (event->type() == QEvent::FocusIn) {
            // A mouse press that brings the focus places the cursor afterwards and would drop a
            // selection made right now, so the text is selected one turn of the event loop later.
            QTimer::singleShot(0, _customerField, [f = QPointer<QLineEdit>(_customerField)] {
                if (f) {
                    f->selectAll();
                }
            });
        } else if (event->type() == QEvent::FocusOut) {
            QPointer<QuoteDeskDialog> self(this);
            // The wait leaves time for a pick from the overlay or a quick return to the field; the
            // overlay closes only if the field is still without focus after 160 ms.
            QTimer::singleShot(160, this, [self] {
                if (self && !self->_customerField->hasFocus() && self->_customerOverlayOpen) {
                    self->setOverlayOpen(false);
                }
            });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Loading ---------------------------------------------------------

void QuoteDeskDialog::bootstrap() {
    try {
        const StoreUiPreferences prefs = _service.context().storeSettings().preferences();
        _soundsEnabled = prefs.enableSounds();
        ProductPickSound::warmUp(_soundsEnabled);
        std::vector<ProductRow> products = _service.catalog().listProducts(true);
        std::vector<PartnerRow> recent =
            _service.partners().search().searchReturnPartners(PartnerKind::Customer, 30, QString());
        // Both members are replaced only after both loads have succeeded. If either throws, the
        // lists stay as they were and the desk still opens, with the error shown.
        _products = std::move(products);
        _recentCustomers = std::move(recent);
    } catch (const std::exception& e) {
        showMessage(UserErrorText::of(e), true);
    }
    // Rebuilt after a failure too, so that it matches whatever _products holds. If an id occurs
    // twice, the later position wins.
    _productIndex.clear();
    for (int i = 0; i < static_cast<int>(_products.size()); ++i) {
        _productIndex.insert(_products[static_cast<size_t>(i)].id, i);
    }
    _loading = false;
    _scanHost->setEnabled(true);
    refreshAll();
    _filterField->setFocus();
}

// Gives null for an unknown id. The pointer leads into _products and must not be kept past a
// change of that vector.
const ProductRow* QuoteDeskDialog::productById(const QString& id) const {
    const auto it = _productIndex.constFind(id);
    return it == _productIndex.constEnd() ? nullptr : &_products[static_cast<size_t>(it.value())];
}

std::vector<ProductRow> QuoteDeskDialog::filteredProducts() const {
    return QuoteDeskProductFilter::shown(_products, _filterField ? _filterField->text() : QString());
}

// ---- Drawing the state -----------------------------------------------

void QuoteDeskDialog::refreshAll() {
    _pages->setCurrentIndex(_showSuccess ? 1 : 0);
    // While loading, the body stays on page 0 without a footer; the refreshes below run all the
    // same, on whatever lists there are.
    _body->setCurrentIndex(_loading ? 0 : 1);
    _footer->setVisible(!_loading);
    refreshHeader();
    refreshProducts();
    refreshLines();
    refreshSuccess();
}

void QuoteDeskDialog::refreshHeader() {
    // The id alone decides between editing and a new quote; the number is just the text shown.
    const bool editing = !QuoteDeskOptionalText::isBlank(_editingQuoteId);
    _editingLine->setVisible(editing);
    _editingLine->setText(editing ? L::qdEditingQuote(QuoteDeskOptionalText::trimmed(_editingQuoteNumber))
                                  : QString());
    _clearCustomerButton->setVisible(!QuoteDeskOptionalText::isBlank(_customerId));
}

void QuoteDeskDialog::refreshProducts() {
    if (!_productModel) {
        return;
    }
    std::vector<ProductRow> rows = filteredProducts();
    // Counted before the rows are moved into the model, as the vector cannot be relied on
    // afterwards.
    const int count = static_cast<int>(rows.size());
    // The label functions capture a copy of the format, so they do not reach back into the desk
    // when the model calls them.
    const EditorMoneyFormat money = _setup.money;
    _productModel->setRows(
        std::move(rows), [money](const ProductRow& r) { return money.format(r.salePrice); },
        [money](const ProductRow& r) {
            return L::qdTileSubtitle(money.format(r.costPrice), QuoteDeskProductRow::stockText(r.stockQty));
        });
    _productsHeader->setText(L::qdProductsHeader(count));
    const QColor accent = AppTheme::instance().seedColor();
    _viewToggle->setIcon(KitIcons::icon(_gridView ? QStringLiteral("receipt") : QStringLiteral("store"), accent, 20));
    _viewToggle->setToolTip(_gridView ? L::qdListTooltip() : L::qdGridTooltip());
    // Page 0 stands for an empty result in either view. _gridView is left alone, so the chosen
    // view returns once the filter finds something.
    _productViews->setCurrentIndex(count == 0 ? 0 : (_gridView ? 2 : 1));
}

void QuoteDeskDialog::refreshLines() {
    _table->showLines(_lines.lines(), _setup.money,
                      [this](const QuoteDeskLine& line) { return _lines.lineCanChangeUnit(line); });
    _linesStack->setCurrentIndex(_lines.isEmpty() ? 0 : 1);
    _linesBadge->setText(L::qdLinesBadge(_lines.count()));
    // The sums and the save button depend on the lines, so the footer is always redrawn with them.
    refreshFooter();
}

void QuoteDeskDialog::refreshFooter() {
    if (_lines.isEmpty()) {
        _footerSummary->setText(L::qdFooterEmpty());
        _footerTax->clear();
        _footerTax->hide();
    } else {
        const QuoteDeskFigures f = _lines.figures(_setup.taxPercent);
        _footerSummary->setText(L::qdFooterSummary(_lines.count(), BidiText::amountUnit(_setup.money.format(f.subtotal))));
        _footerTax->setText(L::qdFooterTax(QuotePdfBuilder::percentText(f.taxPercent), _setup.money.format(f.taxAmount),
                                           _setup.money.format(f.total)));
        _footerTax->show();
    }
    // A running save comes first; otherwise a blank quote id means a new quote and any other an
    // edit.
    _saveButton->setText(_saving ? L::qdSaving()
                                 : (QuoteDeskOptionalText::isBlank(_editingQuoteId) ? L::qdSaveNew()
                                                                                    : L::qdSaveEdits()));
    _saveButton->setIcon(
        _saving ? QIcon()
                : KitIcons::icon(QStringLiteral("save"), AppTheme::instance().colors().onAccent, 18));
    // Off during a save, so a second press cannot start another, and off without lines. It follows
    // _saving only when this method runs, so a change of that flag needs a refresh.
    _saveButton->setEnabled(!_saving && !_lines.isEmpty());
}

void QuoteDeskDialog::refreshSuccess() {
    // Reads the figures kept in _saved, not those of _lines, so later changes to the lines do not
    // alter this page. refreshAll also calls this before any save, while the page is still hidden.
    const QuoteDeskFigures& f = _saved.figures;
    _successNumber->setText(L::qdSavedNumber(_saved.number));
    _successSubtotal->setText(L::qdSavedSubtotal(_setup.money.format(f.subtotal)));
    _successTax->setText(L::qdSavedTax(QuotePdfBuilder::percentText(f.taxPercent), _setup.money.format(f.taxAmount)));
    _successTotal->setText(_setup.money.format(f.total));
}

void QuoteDeskDialog::showMessage(const QString& text, bool error) {
    SnackBar::show(this, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}
