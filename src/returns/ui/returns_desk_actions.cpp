/*
 * Carries out the user's actions at the returns desk: an action changes the model reached through
 * the view, then has the affected part redrawn. Partner, invoice and product choices end in
 * openPartner() or openInvoice(), which both finish in afterOpen(). Pick dialogs answer later
 * through callbacks, so they work on copied rows and not on references to local data. Saving runs
 * from submit(), through a question when returns repeat, to save(), which checks again because
 * time may have passed. _saving blocks a second save during the first, and _voucher keeps the
 * voucher of the last successful one.
 */
#include "returns/ui/returns_desk_actions.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/payment_kind.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"
#include "returns/returns_desk_model.h"
#include "returns/returns_service.h"
#include "returns/ui/returns_desk_header.h"
#include "returns/ui/returns_desk_partner_search.h"
#include "returns/ui/returns_desk_pick_dialog.h"
#include "returns/ui/returns_desk_view.h"
#include "storage/user_error_text.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <memory>

// What the desk's controls do: opening a partner, an invoice or a
// product, the scanner, the cart, saving and editing.

using L = AppLocalizations;

ReturnsDeskActions::ReturnsDeskActions(AccountingService& service, ReturnsDeskView& view,
                                       ReturnsDeskPartnerSearch& search, EditorMoneyFormat money)
    : _service(service), _view(view), _search(search), _money(std::move(money)) {}

// Asked of the model each time and not stored here, so the captions and service calls follow the
// side the model is on.
DocumentSide ReturnsDeskActions::side() const {
    return _view.model().side();
}

QString ReturnsDeskActions::walkInCaption() const {
    return side() == DocumentSide::Sale ? L::rpCashCustomer() : L::rpCashSupplier();
}

namespace {
QString displayNumberOf(const std::optional<qint64>& number) {
    // A missing number is passed on as an invalid QVariant, which keeps it distinct from a number
    // of 0.
    return InvoiceDisplayNumber::format(number ? QVariant(*number) : QVariant());
}
} // namespace

// ---- Opening ---------------------------------------------------------

void ReturnsDeskActions::afterOpen(const QString& failure, bool focusAdded) {
    // Runs after a failed opening too, so that the fields and the drawing match whatever the model
    // holds after the attempt. A failure then stops at its message and does not move the focus to
    // the filter.
    _search.syncPartnerText();
    _search.setPartnerListOpen(false);
    _view.drawAll();
    if (!failure.isEmpty()) {
        _view.snack(failure, true);
        return;
    }
    if (focusAdded) {
        _view.playPick();
    }
    _view.header().filterField()->setFocus();
}

void ReturnsDeskActions::openPartner(const QString& id, const QString& name, const QString& focusProductId,
                                     std::optional<PaymentKind> paymentHint) {
    if (id.trimmed().isEmpty()) {
        return;
    }
    _search.stopPendingSearch();
    const QString failure =
        _view.model().openPartner(_service.returns(), id, name, paymentHint, focusProductId);
    // The pick effect needs both a requested product and a cart with something in it, so an
    // opening that put nothing in the cart does not play it.
    afterOpen(failure, !focusProductId.isEmpty() && !_view.model().cart().isEmpty());
}

void ReturnsDeskActions::openInvoice(const ReturnSearchHit& hit, const QString& focusProductId) {
    // The hit may carry the invoice in invoiceId or just in id, and invoiceId wins when it is
    // filled. With invoiceId empty and id "A7" the opening goes ahead; a blank result is ignored.
    if ((hit.invoiceId.isEmpty() ? hit.id : hit.invoiceId).trimmed().isEmpty()) {
        return;
    }
    _search.stopPendingSearch();
    const QString failure = _view.model().openInvoice(_service.returns(), hit, focusProductId);
    afterOpen(failure, !focusProductId.isEmpty() && !_view.model().cart().isEmpty());
}

void ReturnsDeskActions::handleProductHit(const ReturnSearchHit& hit, bool preferAuto) {
    // The same fallback as for invoices: a hit without productId is taken to be the product
    // itself, so its own id is used.
    const QString productId = hit.productId.isEmpty() ? hit.id : hit.productId;
    if (productId.trimmed().isEmpty()) {
        return;
    }
    std::vector<ReturnableLine> rows;
    try {
        rows = _service.returns().listReturnableInvoicesForProduct(side(), productId);
    } catch (const std::exception& e) {
        _view.snack(UserErrorText::printable(e), true);
        return;
    }
    if (rows.empty()) {
        _view.snack(L::rdNoInvoicesForProduct());
        return;
    }
    // Counts distinct partners, with ids trimmed so that stray spaces do not split one in two.
    // Rows for "A", "A " and "B" give two partners.
    QSet<QString> partners;
    for (const ReturnableLine& r : rows) {
        if (!r.partnerId.trimmed().isEmpty()) {
            partners.insert(r.partnerId.trimmed());
        }
    }
    // Rows that all belong to one partner need no question: three invoices of the same partner
    // open that partner with the product in focus and the payment kind of the first row. Otherwise
    // the user chooses an invoice below.
    if (partners.size() == 1 || (preferAuto && rows.size() == 1)) {
        const ReturnableLine& first = rows.front();
        if (!first.partnerId.trimmed().isEmpty()) {
            openPartner(first.partnerId, first.partnerName.value_or(QString()), productId, first.paymentKind);
        }
        return;
    }
    ReturnsDeskPickDialog::Setup pick;
    pick.title = L::rdChooseInvoice();
    pick.contentSize = QSize(420, 360);
    const QString walkIn = walkInCaption();
    // The rows are captured by value because the dialog can ask for them after this method has
    // returned. The key is the row's index as text, and the search text is ignored, so the order
    // stays that of rows.
    pick.rowsFor = [rows, walkIn](const QString&) {
        std::vector<ReturnsDeskPickDialog::Row> out;
        for (size_t i = 0; i < rows.size(); ++i) {
            const ReturnableLine& r = rows[i];
            const QString partner = r.partnerName.value_or(QString()).trimmed();
            out.push_back({QString::number(i), L::rdInvoiceEntry(displayNumberOf(r.invoiceNumber)),
                           L::rdProductInvoiceSubtitle(partner.isEmpty() ? walkIn : partner, r.remainingQty),
                           QString()});
        }
        return out;
    };
    // The list goes with the desk, and so do these actions: its answer
    // finds them standing.
    ReturnsDeskPickDialog::pick(&_view.host(), pick, [this, rows, productId](const QString& chosen) {
        // Key "2" means rows[2]. This holds because both callbacks captured copies of the same
        // vector in the same order.
        openChosenInvoice(rows[static_cast<size_t>(chosen.toInt())], productId);
    });
}

// Rebuilds a search hit from the returnable line, so that this choice takes the same path as an
// invoice found by searching. The partner id goes into the customer or supplier field according to
// the side.
void ReturnsDeskActions::openChosenInvoice(const ReturnableLine& r, const QString& productId) {
    ReturnSearchHit inv;
    inv.hitType = QStringLiteral("invoice");
    inv.id = r.invoiceId;
    inv.invoiceId = r.invoiceId;
    inv.invoiceNumber = r.invoiceNumber;
    if (side() == DocumentSide::Sale) {
        inv.customerId = r.partnerId;
    } else {
        inv.supplierId = r.partnerId;
    }
    inv.paymentKind = r.paymentKind;
    inv.partnerName = r.partnerName;
    openInvoice(inv, productId);
}

void ReturnsDeskActions::openInvoiceRow(const InvoiceListRow& r) {
    ReturnSearchHit hit;
    hit.hitType = QStringLiteral("invoice");
    hit.id = r.id;
    hit.invoiceId = r.id;
    hit.invoiceNumber = r.invoiceNumber;
    // An invoice without a number is titled by its id.
    hit.title = r.invoiceNumber ? QString::number(*r.invoiceNumber) : r.id;
    if (side() == DocumentSide::Sale) {
        hit.customerId = r.partnerId;
    } else {
        hit.supplierId = r.partnerId;
    }
    hit.partnerId = r.partnerId.value_or(QString());
    hit.partnerName = r.partnerName;
    hit.paymentKind = r.paymentKind;
    hit.total = r.total;
    // No product is passed, so the invoice opens without a pick effect.
    openInvoice(hit);
}

void ReturnsDeskActions::pickInvoiceInPlace() {
    if (!_service.context().permissions().canCreateReturns()) {
        return;
    }
    std::vector<InvoiceListRow> rows;
    try {
        // The dialog's search filters these rows and does not ask the service again, so 100 is
        // also the reach of the search.
        rows = side() == DocumentSide::Sale ? _service.invoicing().listRecentSalesInvoices(100)
                                            : _service.invoicing().listRecentPurchaseInvoices(100);
    } catch (const std::exception& e) {
        _view.snack(UserErrorText::printable(e), true);
        return;
    }
    if (rows.empty()) {
        _view.snack(side() == DocumentSide::Sale ? L::rdNoSalesInvoices() : L::rdNoPurchaseInvoices());
        return;
    }
    ReturnsDeskPickDialog::Setup pick;
    pick.title = L::rdPickOriginalTitle();
    pick.contentSize = QSize(480, 460);
    pick.searchHint = side() == DocumentSide::Sale ? L::rdSearchInvoiceSale() : L::rdSearchInvoicePurchase();
    pick.emptyText = L::rdNoInvoiceMatch();
    pick.countText = [](int n) { return n == 0 ? L::rdNoResults() : L::rdInvoiceCount(n); };
    const EditorMoneyFormat money = _money;
    const QString walkIn = walkInCaption();
    pick.rowsFor = [rows, money, walkIn](const QString& text) {
        const QString q = text.trimmed().toLower();
        std::vector<ReturnsDeskPickDialog::Row> out;
        for (const InvoiceListRow& r : rows) {
            const QString number = displayNumberOf(r.invoiceNumber);
            // The plain digits are matched beside the display form, so typing digits works however
            // the number is formatted. A query of " 12 " is trimmed to "12" and finds both 112 and
            // 120.
            const QString raw = r.invoiceNumber ? QString::number(*r.invoiceNumber) : QString();
            const QString partner = r.partnerName.value_or(QString());
            if (!q.isEmpty() && !number.toLower().contains(q) && !raw.contains(q) &&
                !partner.toLower().contains(q)) {
                continue;
            }
            // The invoice id is the key here, not an index: filtering drops rows, so a position in
            // the filtered list would not be a position in rows.
            out.push_back({r.id, L::rdInvoiceEntry(number),
                           partner.trimmed().isEmpty() ? walkIn : partner, money.format(r.total)});
        }
        return out;
    };
    ReturnsDeskPickDialog::pick(&_view.host(), pick, [this, rows](const QString& chosen) {
        for (const InvoiceListRow& r : rows) {
            if (r.id == chosen) {
                openInvoiceRow(r);
                return;
            }
        }
    });
}

void ReturnsDeskActions::showPartnersPicker() {
    // Recent partners come first, cut to 40. The service is asked for up to 60 just when there are
    // none.
    std::vector<ReturnPartnerRow> first = _search.recentPartners();
    if (first.size() > 40) {
        first.resize(40);
    }
    try {
        if (first.empty()) {
            first = _service.returns().searchReturnPartners(side(), 60, QString());
        }
    } catch (const std::exception& e) {
        _view.snack(UserErrorText::printable(e), true);
        return;
    }
    // Shared by the two callbacks below: one stores the rows it last listed, the other looks up
    // the answer in them. The shared pointer keeps the vector alive after this method returns.
    auto shown = std::make_shared<std::vector<ReturnPartnerRow>>();
    ReturnsDeskPickDialog::Setup pick;
    pick.title = L::rdPickPartnerTitle(_view.partnerWord());
    pick.contentSize = QSize(440, 460);
    pick.searchHint = L::rdSearchNamePhone();
    pick.emptyText = L::rdNoResults();
    pick.personMark = true;
    AccountingService* service = &_service;
    const DocumentSide side = this->side();
    // Empty text gives back the rows loaded at the start, other text searches in the service. Keys
    // are indexes into the latest result, so *shown has to be replaced before the rows are built.
    pick.rowsFor = [first, shown, service, side](const QString& text) {
        *shown = text.isEmpty() ? first : service->returns().searchReturnPartners(side, 60, text);
        std::vector<ReturnsDeskPickDialog::Row> out;
        for (size_t i = 0; i < shown->size(); ++i) {
            const ReturnPartnerRow& r = (*shown)[i];
            out.push_back({QString::number(i), r.name.trimmed().isEmpty() ? QStringLiteral("-") : r.name,
                           r.phone, QString()});
        }
        return out;
    };
    ReturnsDeskPickDialog::pick(&_view.host(), pick, [this, shown](const QString& chosen) {
        const auto at = static_cast<size_t>(chosen.toInt());
        // The list changes with each search, so the index is tested against its current size. A
        // negative number becomes a huge size_t and fails the same test.
        if (at < shown->size()) {
            const ReturnPartnerRow r = (*shown)[at];
            openPartner(r.id, r.name);
        }
    });
}

// ---- Scanner ---------------------------------------------------------

void ReturnsDeskActions::onHardwareScan(const QString& rawCode) {
    const QString code = rawCode.trimmed();
    if (code.isEmpty()) {
        return;
    }
    // The model decides what a code means in its present state, and the result kind says what to
    // show for it.
    const ReturnsDeskScanResult result = _view.model().scan(code);
    if (result.kind == ReturnsDeskScanResult::Kind::SearchStore) {
        // Nothing is open: the code is looked for in the whole store.
        _view.model().setFilterText(QString());
        // The filter was just cleared in the model, so its field is brought in line before the
        // code goes to the partner field and is searched there.
        _search.syncFilterText();
        _view.header().setPartnerText(code);
        _search.runSearch(code);
        return;
    }
    // The filter field and cart are redrawn for the remaining kinds too, before a message appears;
    // a kind other than the two below gives no message.
    _search.syncFilterText();
    _view.drawCart();
    if (result.kind == ReturnsDeskScanResult::Kind::AddedToCart) {
        _view.playPick();
        _view.snack(result.message);
    } else if (result.kind == ReturnsDeskScanResult::Kind::NotFound) {
        _view.snack(result.message, true);
    }
}

// ---- Cart ------------------------------------------------------------

void ReturnsDeskActions::tapProduct(const QString& productId) {
    // These pointers are used only until this method returns. The dialog, which answers later,
    // gets copies of the lines instead.
    std::vector<const ReturnableLine*> rows;
    for (const ReturnsDeskProductGroup& group : _view.model().productGroups()) {
        if (group.productId == productId) {
            rows = group.lines;
            break;
        }
    }
    if (rows.empty()) {
        return;
    }
    const ReturnableLine* chosen = rows.front();
    // A product with a single line goes straight to the cart. With several, the user chooses the
    // line by its invoice number, remaining quantity and price.
    if (rows.size() > 1) {
        ReturnsDeskPickDialog::Setup pick;
        const QString name = rows.front()->productName.value_or(QString()).trimmed();
        pick.title = name.isEmpty() ? L::rdChooseInvoice() : name;
        pick.contentSize = QSize(420, 320);
        const EditorMoneyFormat money = _money;
        std::vector<ReturnableLine> copies;
        for (const ReturnableLine* r : rows) {
            copies.push_back(*r);
        }
        pick.rowsFor = [copies, money](const QString&) {
            std::vector<ReturnsDeskPickDialog::Row> out;
            for (size_t i = 0; i < copies.size(); ++i) {
                const ReturnableLine& r = copies[i];
                out.push_back({QString::number(i), L::rdInvoiceEntry(displayNumberOf(r.invoiceNumber)),
                               L::rdChoiceSubtitle(r.remainingQty, BidiText::amountUnit(money.format(r.unitPrice))), QString()});
            }
            return out;
        };
        // The line is found again by its cart key, built with the invoice open at that moment. If
        // no such line exists any more, nothing is added.
        ReturnsDeskPickDialog::pick(&_view.host(), pick, [this, copies](const QString& picked) {
            // The lines may have changed meanwhile: look the chosen one up again.
            if (const ReturnableLine* line = _view.model().lineByKey(ReturnsDeskCart::keyOf(
                    copies[static_cast<size_t>(picked.toInt())], _view.model().invoiceId()))) {
                addOne(*line);
            }
        });
        return;
    }
    addOne(*chosen);
}

void ReturnsDeskActions::addOne(const ReturnableLine& line) {
    _view.model().bump(line);
    _view.playPick();
    _view.drawCart();
}

void ReturnsDeskActions::setLineQuantity(const QString& lineKey, double quantity) {
    _view.model().setLineQuantity(lineKey, quantity);
    // Redrawn after the model has taken the change, so the cart shows the quantity the model holds
    // and not simply the one typed.
    _view.drawCart();
}

void ReturnsDeskActions::removeLine(const QString& lineKey) {
    _view.model().cart().remove(lineKey);
    _view.drawCart();
}

void ReturnsDeskActions::fillAllRemaining() {
    _view.model().fillAllRemaining();
    _view.playPick();
    _view.drawCart();
}

void ReturnsDeskActions::emptyCart() {
    _view.model().cart().clear();
    _view.drawCart();
}

void ReturnsDeskActions::setReason(const QString& reason) {
    _view.model().setReason(reason);
    // The reason does not change the cart lines, so redrawing the footer is enough; the refund
    // choice below works the same way.
    _view.drawFooter();
}

void ReturnsDeskActions::setRefundToAccount(bool toAccount) {
    _view.model().setRefundToAccount(toAccount);
    _view.drawFooter();
}

// ---- Saving ----------------------------------------------------------

void ReturnsDeskActions::submit() {
    if (_saving || _view.model().cart().isEmpty()) {
        return;
    }
    // Tested before the question, so the user is not asked to confirm a return that would be
    // refused anyway.
    const QString refusal = _view.model().saveRefusal();
    if (!refusal.isEmpty()) {
        _view.snack(refusal, true);
        return;
    }
    std::optional<QString> question;
    // A walk-in return has no partner id to look up, so it is saved without this check.
    if (!_view.model().partnerId().trimmed().isEmpty()) {
        try {
            // Only the first product in the cart is passed on, so a repeat that concerns another
            // product does not raise the question here.
            question = ReturnsDeskModel::repeatedReturnQuestion(_service.returns().listReturnAnomalies(
                side(), 30, _view.model().partnerId(), _view.model().firstCartProductId()));
        } catch (const std::exception&) {
            // The check is advice only: saving goes on.
        }
    }
    if (!question) {
        save();
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, L::rdWarnTitle(), *question, QMessageBox::NoButton,
                                &_view.host());
    box->setObjectName(QStringLiteral("returnsDeskRepeatQuestion"));
    box->setLayoutDirection(Qt::RightToLeft);
    QPushButton* cancel = box->addButton(L::rdCancel(), QMessageBox::RejectRole);
    QPushButton* go = box->addButton(L::rdContinue(), QMessageBox::AcceptRole);
    go->setObjectName(QStringLiteral("returnsDeskRepeatContinue"));
    cancel->setObjectName(QStringLiteral("returnsDeskRepeatCancel"));
    UiStyleTokens::applyPrimaryButtonStyle(go);
    // Cancel is the default, so pressing Enter by habit does not save the return.
    box->setDefaultButton(cancel);
    // The question goes with the desk; its answer finds these actions
    // standing. The cart is read again when it is saved.
    WindowModal::open(box, [this, box, go](int) {
        // The clicked button is compared because custom buttons do not give a standard result
        // code. Closing the box in another way leaves the cart as it is.
        if (box->clickedButton() == go) {
            save();
        }
    });
}

void ReturnsDeskActions::save() {
    // Repeats the test from submit(), since the question may have been answered after the cart was
    // emptied or another save had begun.
    if (_saving || _view.model().cart().isEmpty()) {
        return;
    }
    // The cart may have changed while the question was open.
    if (const QString refusal = _view.model().saveRefusal(); !refusal.isEmpty()) {
        _view.snack(refusal, true);
        return;
    }
    // These actions may be deleted while the model saves. The pointer is tested straight after the
    // call, before any member is touched.
    QPointer<ReturnsDeskActions> self(this);
    _saving = true;
    _view.drawFooter();
    // Taken before saving, while the cart still holds the lines being returned, and kept in
    // _voucher only if the save succeeds.
    const ReturnVoucherInput voucher = _view.model().voucherInput();
    const ReturnsDeskSaveResult result = _view.model().save(_service.returns());
    if (!self) {
        return;
    }
    _saving = false;
    // A failed save leaves the previous _voucher in place and does not emit saved().
    if (!result.saved) {
        _view.drawAll();
        _view.snack(result.message, true);
        return;
    }
    _voucher = voucher;
    _view.fitToWindow();
    _view.drawAll();
    // Emitted last, so connected slots find _saving cleared, the new voucher stored and the desk
    // redrawn.
    Q_EMIT saved();
}

void ReturnsDeskActions::loadReturnForEdit(const QString& returnId) {
    if (returnId.trimmed().isEmpty()) {
        return;
    }
    // A failure is drawn and reported without touching the partner field or the open list. Success
    // does not go through afterOpen(), as it also refits the window and reports what was loaded.
    const QString failure = _view.model().loadReturnForEdit(_service.returns(), returnId);
    if (!failure.isEmpty()) {
        _view.drawAll();
        _view.snack(failure, true);
        return;
    }
    _search.syncPartnerText();
    _search.setPartnerListOpen(false);
    _view.fitToWindow();
    _view.drawAll();
    _view.snack(_view.model().loadedForEditMessage());
}

void ReturnsDeskActions::resetSession(bool keepFocus) {
    _search.stopPendingSearch();
    // The model is reset before the texts and the drawing, which read from it; in another order
    // they would show the old session.
    _view.model().reset();
    _search.closeOnRecentPartners();
    _view.header().setPartnerText(_view.model().partnerPlaceholder());
    _search.syncFilterText();
    _view.fitToWindow();
    _view.drawAll();
    // The focus moves after the redraw, and just when the caller asks for it.
    if (keepFocus) {
        _view.header().partnerField()->setFocus();
    }
    _search.loadRecentPartners();
}
