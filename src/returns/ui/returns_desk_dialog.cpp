/*
 * Builds one modal window for returns and keeps it in step with its ReturnsDeskModel. User input
 * leaves the parts as signals, goes through connectParts to the actions or the partner search, and
 * comes back as calls on the ReturnsDeskView side, whose draw methods read the model again. The
 * constructor creates the parts before it connects and draws them, because both steps dereference
 * them. The first show finishes the start-up by loading the recent partners and opening an initial
 * invoice, and from then on the desk's size follows its owner window.
 */
#include "returns/ui/returns_desk_dialog.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "returns/ui/return_voucher_printer.h"
#include "returns/ui/returns_desk_footer.h"
#include "returns/ui/returns_desk_header.h"
#include "returns/ui/returns_desk_lines_panel.h"
#include "returns/ui/returns_desk_linked_dialogs.h"
#include "returns/ui/returns_desk_look.h"
#include "returns/ui/returns_desk_partner_overlay.h"
#include "returns/ui/returns_desk_products_panel.h"
#include "returns/ui/returns_desk_success_page.h"
#include "returns/ui/returns_desk_workspace.h"
#include "returns/ui/returns_dialog_chrome.h"
#include "settings/held_store_settings.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/product_pick_sound.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// The desk's window: its parts put together, what they say passed on to
// ReturnsDeskActions and ReturnsDeskPartnerSearch, and the model drawn
// through them.

using L = AppLocalizations;

// The member order in the class matters here: _setup is filled before _model reads its side and
// money, and _search exists before _actions takes a reference to it. The model's formatter holds
// its own copy of the money format. The search and the actions receive the view while _header and
// _overlay are still null, so neither may draw from its constructor.
ReturnsDeskDialog::ReturnsDeskDialog(AccountingService& service, Setup setup, QWidget* parent)
    : QDialog(parent), _service(service), _setup(std::move(setup)),
      _model(_setup.side, {}, [money = _setup.money](double v) { return money.format(v); }),
      _search(std::make_unique<ReturnsDeskPartnerSearch>(service, static_cast<ReturnsDeskView&>(*this))),
      _actions(std::make_unique<ReturnsDeskActions>(service, static_cast<ReturnsDeskView&>(*this), *_search,
                                                    _setup.money)) {
    setObjectName(QStringLiteral("returnsDeskDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setWindowTitle(title());
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    // The desk takes the size the window leaves it, also below what its
    // contents would ask for.
    root->setSizeConstraint(QLayout::SetNoConstraint);
    // The order of adding sets the page numbers drawAll relies on: 0 is the catalog, 1 the success
    // page.
    _pages = new QStackedWidget(this);
    _pages->addWidget(buildCatalogPage());
    _success = new ReturnsDeskSuccessPage(this);
    _pages->addWidget(_success);
    root->addWidget(_pages);
    _overlay = new ReturnsDeskPartnerOverlay(this);
    // Needs the header, workspace, footer, success page and overlay, all of which exist by now.
    connectParts();

    // Scans go the same way as Enter in the filter field, to onHardwareScan. The host must exist
    // before drawAll, which switches it on and off.
    _scanHost = ReturnsDialogChrome::wrapHardwareBarcode(this, _header->filterField(), true,
                                                         [this](const QString& code) { onHardwareScan(code); });
    _header->setPartnerText(_model.partnerPlaceholder());
    // The header's buttons open the saved returns and the insights of this
    // side, unless the caller brings its own.
    _savedReturnsOpener = [this](ReturnsDeskDialog& desk) {
        ReturnsDeskLinkedDialogs::openSavedReturns(_service, desk);
    };
    _insightsOpener = [this](ReturnsDeskDialog& desk) { ReturnsDeskLinkedDialogs::openInsights(_service, desk); };
    // The setting is read once, so a change made while the desk is open reaches the next desk, not
    // this one. If reading it throws, _soundsEnabled keeps its initial true; if only the warm-up
    // throws, the value just read stays.
    try {
        _soundsEnabled = _service.context().storeSettings().preferences().enableSounds();
        ProductPickSound::warmUp(_soundsEnabled);
    } catch (const std::exception&) {
        // Sounds stay on; nothing on screen depends on it.
    }
    drawAll();
}

// The member objects go first, then the child widgets, which Qt deletes in the base class
// destructors. The search and the actions therefore end while the widgets they draw on still
// exist.
ReturnsDeskDialog::~ReturnsDeskDialog() = default;

// Creates the catalog page and, on the way, sets _header, _body, _workspace and _footer. It must
// run before anything that uses them.
QWidget* ReturnsDeskDialog::buildCatalogPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("returnsDeskCatalog"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    _header = new ReturnsDeskHeader(_setup.side, _model.partnerPlaceholder(), page);
    v->addWidget(_header);
    v->addWidget(ReturnsDeskLook::hairline(page, false));
    _body = new QStackedWidget(page);
    QWidget* loading = ProgressRing::loadingPage(_body);
    _workspace = new ReturnsDeskWorkspace(_setup.side, _setup.money, _body);
    // Index 0 is the loading page and index 1 the workspace; drawAll picks between them by these
    // numbers.
    _body->addWidget(loading);
    _body->addWidget(_workspace);
    // The stretch gives all spare height to the body, so the header and the footer keep their own.
    v->addWidget(_body, 1);
    _footer = new ReturnsDeskFooter(_setup.side, _setup.money, page);
    v->addWidget(_footer);
    return page;
}

void ReturnsDeskDialog::connectParts() {
    ReturnsDeskHeader* header = _header;
    // The desk always has both openers (its own, or the caller's).
    connect(header, &ReturnsDeskHeader::savedReturnsPressed, this, [this] {
        if (_savedReturnsOpener) {
            _savedReturnsOpener(*this);
        }
    });
    connect(header, &ReturnsDeskHeader::insightsPressed, this, [this] {
        if (_insightsOpener) {
            _insightsOpener(*this);
        }
    });
    connect(header, &ReturnsDeskHeader::closePressed, this, &QDialog::reject);
    connect(header, &ReturnsDeskHeader::partnersPickerPressed, this, &ReturnsDeskDialog::showPartnersPicker);
    connect(header, &ReturnsDeskHeader::partnerTextEdited, _search.get(),
            &ReturnsDeskPartnerSearch::onPartnerTextEdited);
    // Leaving the field closes the list of matches, and nothing is called when it was already
    // closed.
    connect(header, &ReturnsDeskHeader::partnerFieldLeft, this, [this] {
        if (_search->partnerListOpen()) {
            _search->setPartnerListOpen(false);
        }
    });
    connect(header, &ReturnsDeskHeader::fromInvoicePressed, this, &ReturnsDeskDialog::pickInvoiceInPlace);
    // Typing changes just the filter in the model and redraws the products; the cart and the
    // footer are left as they are.
    connect(header, &ReturnsDeskHeader::filterEdited, this, [this](const QString& text) {
        _model.setFilterText(text);
        drawProducts();
    });
    // Enter treats the typed text as a scanned code, but only once the model has a context to look
    // in.
    connect(header, &ReturnsDeskHeader::filterEntered, this, [this](const QString& text) {
        if (_model.hasContext()) {
            onHardwareScan(text);
        }
    });
    connect(header, &ReturnsDeskHeader::scanPressed, this, [this] { drawProducts(); });
    connect(header, &ReturnsDeskHeader::invoiceChipRemoved, this, [this] { resetSession(false); });

    ReturnsDeskProductsPanel& products = _workspace->products();
    connect(&products, &ReturnsDeskProductsPanel::productTapped, this, &ReturnsDeskDialog::tapProduct);
    connect(&products, &ReturnsDeskProductsPanel::viewTogglePressed, this, [this] { setGridView(!gridView()); });
    connect(&products, &ReturnsDeskProductsPanel::hidePressed, this, [this] { setProductsPanelShown(false); });

    ReturnsDeskLinesPanel& lines = _workspace->lines();
    connect(&lines, &ReturnsDeskLinesPanel::showProductsPressed, this, [this] { setProductsPanelShown(true); });
    connect(&lines, &ReturnsDeskLinesPanel::fillAllPressed, this, &ReturnsDeskDialog::fillAllRemaining);
    connect(&lines, &ReturnsDeskLinesPanel::emptyCartPressed, this, &ReturnsDeskDialog::emptyCart);
    connect(&lines, &ReturnsDeskLinesPanel::quantityChosen, this, &ReturnsDeskDialog::setLineQuantity);
    connect(&lines, &ReturnsDeskLinesPanel::removePressed, this, &ReturnsDeskDialog::removeLine);

    connect(_footer, &ReturnsDeskFooter::reasonChosen, this, &ReturnsDeskDialog::setReason);
    connect(_footer, &ReturnsDeskFooter::refundChosen, this, &ReturnsDeskDialog::setRefundToAccount);
    connect(_footer, &ReturnsDeskFooter::savePressed, this, &ReturnsDeskDialog::submit);

    connect(_success, &ReturnsDeskSuccessPage::printPressed, this, &ReturnsDeskDialog::printVoucher);
    connect(_success, &ReturnsDeskSuccessPage::newReturnPressed, this, [this] { resetSession(true); });
    connect(_success, &ReturnsDeskSuccessPage::closePressed, this, &QDialog::reject);

    connect(_overlay, &ReturnsDeskPartnerOverlay::rowPressed, this, &ReturnsDeskDialog::pickPartnerFromOverlay);

    ReturnsDeskPartnerSearch* search = _search.get();
    ReturnsDeskActions* actions = _actions.get();
    // The actions hold a reference to the search, and the search answers through signals, so it
    // needs no knowledge of the actions. With the actions as context object, Qt drops these
    // connections when the actions are destroyed, which happens before the search goes.
    connect(search, &ReturnsDeskPartnerSearch::invoiceFound, actions,
            [actions](const ReturnSearchHit& hit) { actions->openInvoice(hit); });
    // A product found from the partner field is passed with preferAuto set to true.
    connect(search, &ReturnsDeskPartnerSearch::productFound, actions,
            [actions](const ReturnSearchHit& hit) { actions->handleProductHit(hit, true); });
    connect(search, &ReturnsDeskPartnerSearch::partnerPicked, actions,
            [actions](const QString& id, const QString& name) { actions->openPartner(id, name); });
    connect(actions, &ReturnsDeskActions::saved, this, [this] {
        // The callback is optional, and calling an empty std::function would throw.
        if (_setup.onSaved) {
            _setup.onSaved();
        }
    });
}

// A window of 1366 × 768 gives 1318 × 720, clamped to 1280 × 720. The lower bounds win over the
// margin: a window 340 wide would leave 292 but still gets a desk 320 wide.
QSize ReturnsDeskDialog::deskSizeFor(const QSize& window) {
    return {std::clamp(window.width() - 48, 320, 1280), std::clamp(window.height() - 48, 380, 800)};
}

QString ReturnsDeskDialog::partnerWord() const {
    return _setup.side == DocumentSide::Sale ? L::rdPartnerWordSale() : L::rdPartnerWordPurchase();
}

QString ReturnsDeskDialog::title() const {
    // An edit has the same title on both sides, so the side is asked only for a new return.
    if (_model.isEditing()) {
        return L::rdEditTitle(QStringLiteral("-")).trimmed();
    }
    return _setup.side == DocumentSide::Sale ? L::rdTitleSale() : L::rdTitlePurchase();
}

// Whether the products are shown, and as a grid or not, is kept by the workspace and its products
// panel. The dialog holds no copy that could drift from them.
bool ReturnsDeskDialog::productsPanelShown() const { return _workspace->productsShown(); }
bool ReturnsDeskDialog::gridView() const { return _workspace->products().gridView(); }
QLineEdit* ReturnsDeskDialog::partnerField() const { return _header->partnerField(); }
QLineEdit* ReturnsDeskDialog::filterField() const { return _header->filterField(); }
QPushButton* ReturnsDeskDialog::saveButton() const { return _footer->saveButton(); }
QLabel* ReturnsDeskDialog::footerSummary() const { return _footer->summary(); }
QTableWidget* ReturnsDeskDialog::linesTable() const { return _workspace->lines().table(); }
QListWidget* ReturnsDeskDialog::productList() const { return _workspace->products().productList(); }
QLabel* ReturnsDeskDialog::productsCount() const { return _workspace->products().countLabel(); }
QWidget* ReturnsDeskDialog::productsPanel() const { return &_workspace->products(); }
QLabel* ReturnsDeskDialog::successLine() const { return _success->successLine(); }
QList<QPushButton*> ReturnsDeskDialog::reasonChips() const { return _footer->reasonChips(); }

// ---- The panels and the voucher --------------------------------------

void ReturnsDeskDialog::setProductsPanelShown(bool shown) {
    // The workspace must know the new state first, because arranging it and drawing the lines both
    // come after and drawLines passes productsShown on to the lines panel.
    _workspace->setProductsShown(shown);
    arrangeWorkspace();
    drawLines();
}

void ReturnsDeskDialog::setGridView(bool grid) {
    _workspace->products().setGridView(grid);
    drawProducts();
}

// Prints what the actions recorded at the last save, not the present cart. The presenter is handed
// on unchecked, also when none was set.
void ReturnsDeskDialog::printVoucher() { ReturnVoucherPrinter::print(this, _actions->lastVoucher(), _presenter); }

// ---- Window ----------------------------------------------------------

void ReturnsDeskDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs at every show, since the owner may have changed size while the desk was hidden. What
    // follows the _started check runs once, however often the desk is shown again.
    fitToWindow();
    if (_started) {
        return;
    }
    _started = true;
    // Lets eventFilter see the owner window's resizes. Without a parent there is no window to
    // follow.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr) {
        owner->installEventFilter(this);
    }
    // The zero timer puts this off until control is back in the event loop, so the show event
    // isn't held up by service calls. The recent partners are loaded before the initial invoice is
    // opened.
    QPointer<ReturnsDeskDialog> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) {
            return;
        }
        self->_search->loadRecentPartners();
        if (self->_setup.initialInvoice) {
            self->openInvoiceRow(*self->_setup.initialInvoice);
        }
    });
}

void ReturnsDeskDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    arrangeWorkspace();
    // The overlay sits in no layout, so it has to be placed again by hand after each resize. The
    // check covers a resize that arrives before the constructor has created it.
    if (_overlay) {
        _search->placeOverlay();
    }
}

void ReturnsDeskDialog::keyPressEvent(QKeyEvent* event) {
    // Enter belongs to the field that has it; Escape closes the list of
    // matches, never the desk.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // QDialog would press its default button on Enter and reject on Escape. A line edit lets
        // Enter travel on to the dialog after emitting returnPressed, so without this an entered
        // filter text could also press a button.
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        _search->setPartnerListOpen(false);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Sizes the desk from its owner window and centres it there. Without an owner, 48 is added to the
// desk's own size so that deskSizeFor takes it off again: 900 × 600 becomes 948 × 648 and comes
// back as 900 × 600, as long as it is within the limits.
void ReturnsDeskDialog::fitToWindow() {
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    const QSize window = owner ? owner->size() : size() + QSize(48, 48);
    // The success page is smaller, at most 600 wide and 400 high. A window 500 wide gives 452 ×
    // 400.
    const QSize desk = _model.showsSuccess() ? QSize(std::min(600, deskSizeFor(window).width()), 400)
                                             : deskSizeFor(window);
    // Judged by the window, not the desk: a window 900 wide is side by side although the desk gets
    // 852. It is set before resize because resizeEvent arranges the workspace with it.
    _wide = isWideWindow(window.width());
    resize(desk);
    if (owner) {
        // A dialog is a window of its own, so move takes screen coordinates and the owner's centre
        // has to be mapped to them.
        const QPoint centre = owner->mapToGlobal(owner->rect().center());
        move(centre - QPoint(desk.width() / 2, desk.height() / 2));
    }
    // Qt sends no resize event when the size stays the same, yet _wide may have changed. On the
    // success page, windows 880 and 920 wide both give 600 × 400.
    arrangeWorkspace();
}

void ReturnsDeskDialog::arrangeWorkspace() {
    // Guards a resize that comes before buildCatalogPage has made the workspace.
    if (_workspace) {
        _workspace->arrange(_wide);
    }
}

bool ReturnsDeskDialog::eventFilter(QObject* watched, QEvent* event) {
    // A hidden desk is skipped, as showEvent fits it at the next show. The event is not swallowed;
    // it goes on to the base class, so the owner still handles its own resize.
    if (event->type() == QEvent::Resize && parentWidget() && watched == parentWidget()->window() && isVisible()) {
        fitToWindow();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Drawing the model -----------------------------------------------

void ReturnsDeskDialog::drawAll() {
    // Redraws the whole desk from the model. Scanning is off on the success page, so a stray scan
    // cannot touch a return that is already finished, and the footer is hidden while loading. The
    // overlay is placed last, once the header and the pages are in their new state.
    const bool success = _model.showsSuccess();
    _pages->setCurrentIndex(success ? 1 : 0);
    _scanHost->setEnabled(!success);
    _body->setCurrentIndex(_model.isLoading() ? 0 : 1);
    _footer->setVisible(!_model.isLoading());
    drawHeader();
    drawProducts();
    drawLines();
    drawSuccess();
    _search->placeOverlay();
}

void ReturnsDeskDialog::drawHeader() {
    // Set on each draw because the title changes when the model starts or ends an edit.
    setWindowTitle(title());
    _header->draw(_model, title(), _model.isEditing() ? L::rdEditSubtitle() : L::rdSubtitle(partnerWord()));
}

void ReturnsDeskDialog::drawProducts() { _workspace->products().draw(_model, partnerWord()); }

void ReturnsDeskDialog::drawLines() {
    // The footer is drawn along with the lines, so a change to the lines can't leave an old
    // summary below them.
    _workspace->lines().draw(_model, _workspace->productsShown(), partnerWord());
    drawFooter();
}

void ReturnsDeskDialog::drawCart() {
    // Covers the products, the lines and, through drawLines, the footer; a caller that changed the
    // cart needs no other draw call.
    drawProducts();
    drawLines();
}

// The saving flag belongs to the actions, not the model, so it is passed separately and the footer
// must be drawn again whenever it changes.
void ReturnsDeskDialog::drawFooter() { _footer->draw(_model, _actions->isSaving()); }

// Part of every drawAll, also before the first save, when the voucher is still as it was
// constructed.
void ReturnsDeskDialog::drawSuccess() { _success->draw(_model.successLine(), _actions->lastVoucher()); }

void ReturnsDeskDialog::snack(const QString& text, bool error) {
    // An empty text shows nothing, so callers can pass on a message without checking it first.
    if (!text.isEmpty()) {
        SnackBar::show(this, text, error ? SnackBar::Kind::Error : SnackBar::Kind::Info);
    }
}

void ReturnsDeskDialog::playPick() { ProductPickSound::playIfEnabled(_soundsEnabled); }
