#include "returns/ui/returns_desk_actions.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/zorv_payment_types.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"
#include "returns/returns_service.h"
#include "returns/ui/return_voucher_printer.h"
#include "returns/ui/returns_desk_dialog.h"
#include "returns/ui/returns_desk_header.h"
#include "returns/ui/returns_desk_partner_search.h"
#include "returns/ui/returns_desk_pick_dialog.h"
#include "returns/ui/returns_desk_products_panel.h"
#include "returns/ui/returns_desk_workspace.h"
#include "storage/user_error_text.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/ui_style_tokens.h"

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
// product, the scanner, the cart, saving, editing and printing.

using L = AppLocalizations;

ReturnsDeskActions::ReturnsDeskActions(AccountingService& service, ReturnsDeskDialog& desk)
    : _service(service), _desk(desk) {}

namespace {
QString displayNumberOf(const std::optional<qint64>& number) {
    return InvoiceDisplayNumber::format(number ? QVariant(*number) : QVariant());
}
} // namespace

// ---- Opening ---------------------------------------------------------

void ReturnsDeskActions::afterOpen(const QString& failure, bool focusAdded) {
    _desk._search->syncPartnerText();
    _desk._search->setPartnerListOpen(false);
    _desk.refreshAll();
    if (!failure.isEmpty()) {
        _desk.snack(failure, true);
        return;
    }
    if (focusAdded) {
        _desk.playPick();
    }
    _desk._header->filterField()->setFocus();
}

void ReturnsDeskActions::openPartner(const QString& id, const QString& name, const QString& focusProductId,
                                     const QString& paymentHint) {
    if (id.trimmed().isEmpty()) {
        return;
    }
    _desk._search->stopPendingSearch();
    const QString failure =
        _desk._model.openPartner(_service.returns(), id, name, paymentHint, focusProductId);
    afterOpen(failure, !focusProductId.isEmpty() && !_desk._model.cart().isEmpty());
}

void ReturnsDeskActions::openInvoice(const ReturnSearchHit& hit, const QString& focusProductId) {
    if ((hit.invoiceId.isEmpty() ? hit.id : hit.invoiceId).trimmed().isEmpty()) {
        return;
    }
    _desk._search->stopPendingSearch();
    const QString failure = _desk._model.openInvoice(_service.returns(), hit, focusProductId);
    afterOpen(failure, !focusProductId.isEmpty() && !_desk._model.cart().isEmpty());
}

void ReturnsDeskActions::handleProductHit(const ReturnSearchHit& hit, bool preferAuto) {
    const QString productId = hit.productId.isEmpty() ? hit.id : hit.productId;
    if (productId.trimmed().isEmpty()) {
        return;
    }
    std::vector<ReturnableLine> rows;
    try {
        rows = _service.returns().listReturnableInvoicesForProduct(_desk._setup.isSale, productId);
    } catch (const std::exception& e) {
        _desk.snack(UserErrorText::printable(e), true);
        return;
    }
    if (rows.empty()) {
        _desk.snack(L::rdNoInvoicesForProduct());
        return;
    }
    QSet<QString> partners;
    for (const ReturnableLine& r : rows) {
        if (!r.partnerId.trimmed().isEmpty()) {
            partners.insert(r.partnerId.trimmed());
        }
    }
    if (partners.size() == 1 || (preferAuto && rows.size() == 1)) {
        const ReturnableLine& first = rows.front();
        if (!first.partnerId.trimmed().isEmpty()) {
            openPartner(first.partnerId, first.partnerName.value_or(QString()), productId, first.paymentType);
        }
        return;
    }
    ReturnsDeskPickDialog::Setup pick;
    pick.title = L::rdChooseInvoice();
    pick.contentSize = QSize(420, 360);
    pick.rowsFor = [rows](const QString&) {
        std::vector<ReturnsDeskPickDialog::Row> out;
        for (size_t i = 0; i < rows.size(); ++i) {
            const ReturnableLine& r = rows[i];
            const QString partner = r.partnerName.value_or(QString()).trimmed();
            out.push_back({QString::number(i), L::rdInvoiceEntry(displayNumberOf(r.invoiceNumber)),
                           L::rdProductInvoiceSubtitle(partner.isEmpty() ? QStringLiteral("-") : partner,
                                                       r.remainingQty),
                           QString()});
        }
        return out;
    };
    QPointer<ReturnsDeskActions> self(this);
    const std::optional<QString> chosen = ReturnsDeskPickDialog::pick(&_desk, pick);
    if (!self || !chosen) {
        return;
    }
    const ReturnableLine& r = rows[static_cast<size_t>(chosen->toInt())];
    ReturnSearchHit inv;
    inv.hitType = QStringLiteral("invoice");
    inv.id = r.invoiceId;
    inv.invoiceId = r.invoiceId;
    inv.invoiceNumber = r.invoiceNumber;
    if (_desk._setup.isSale) {
        inv.customerId = r.partnerId;
    } else {
        inv.supplierId = r.partnerId;
    }
    inv.paymentType = r.paymentType;
    inv.partnerName = r.partnerName;
    openInvoice(inv, productId);
}

void ReturnsDeskActions::openInvoiceRow(const InvoiceListRow& r) {
    ReturnSearchHit hit;
    hit.hitType = QStringLiteral("invoice");
    hit.id = r.id;
    hit.invoiceId = r.id;
    hit.invoiceNumber = r.invoiceNumber;
    hit.title = r.invoiceNumber ? QString::number(*r.invoiceNumber) : r.id;
    if (_desk._setup.isSale) {
        hit.customerId = r.partnerId;
    } else {
        hit.supplierId = r.partnerId;
    }
    hit.partnerId = r.partnerId.value_or(QString());
    hit.partnerName = r.partnerName;
    hit.paymentType = r.paymentType;
    hit.total = r.total;
    openInvoice(hit);
}

void ReturnsDeskActions::pickInvoiceInPlace() {
    if (!_service.context().permissions().canCreateReturns()) {
        return;
    }
    std::vector<InvoiceListRow> rows;
    try {
        rows = _desk._setup.isSale ? _service.invoicing().listRecentSalesInvoices(100)
                                   : _service.invoicing().listRecentPurchaseInvoices(100);
    } catch (const std::exception& e) {
        _desk.snack(UserErrorText::printable(e), true);
        return;
    }
    if (rows.empty()) {
        _desk.snack(_desk._setup.isSale ? L::rdNoSalesInvoices() : L::rdNoPurchaseInvoices());
        return;
    }
    ReturnsDeskPickDialog::Setup pick;
    pick.title = L::rdPickOriginalTitle();
    pick.contentSize = QSize(480, 460);
    pick.searchHint = _desk._setup.isSale ? L::rdSearchInvoiceSale() : L::rdSearchInvoicePurchase();
    pick.emptyText = L::rdNoInvoiceMatch();
    pick.countText = [](int n) { return n == 0 ? L::rdNoResults() : L::rdInvoiceCount(n); };
    const EditorMoneyFormat money = _desk._setup.money;
    pick.rowsFor = [rows, money](const QString& text) {
        const QString q = text.trimmed().toLower();
        std::vector<ReturnsDeskPickDialog::Row> out;
        for (const InvoiceListRow& r : rows) {
            const QString number = displayNumberOf(r.invoiceNumber);
            const QString raw = r.invoiceNumber ? QString::number(*r.invoiceNumber) : QString();
            const QString partner = r.partnerName.value_or(QString());
            if (!q.isEmpty() && !number.toLower().contains(q) && !raw.contains(q) &&
                !partner.toLower().contains(q)) {
                continue;
            }
            out.push_back({r.id, L::rdInvoiceEntry(number),
                           partner.trimmed().isEmpty() ? QStringLiteral("-") : partner,
                           money.format(r.total)});
        }
        return out;
    };
    QPointer<ReturnsDeskActions> self(this);
    const std::optional<QString> chosen = ReturnsDeskPickDialog::pick(&_desk, pick);
    if (!self || !chosen) {
        return;
    }
    for (const InvoiceListRow& r : rows) {
        if (r.id == *chosen) {
            openInvoiceRow(r);
            return;
        }
    }
}

void ReturnsDeskActions::showPartnersPicker() {
    std::vector<ReturnPartnerRow> first = _desk._search->recentPartners();
    if (first.size() > 40) {
        first.resize(40);
    }
    try {
        if (first.empty()) {
            first = _service.returns().searchReturnPartners(_desk._setup.isSale, 60, QString());
        }
    } catch (const std::exception& e) {
        _desk.snack(UserErrorText::printable(e), true);
        return;
    }
    auto shown = std::make_shared<std::vector<ReturnPartnerRow>>();
    ReturnsDeskPickDialog::Setup pick;
    pick.title = L::rdPickPartnerTitle(_desk.partnerWord());
    pick.contentSize = QSize(440, 460);
    pick.searchHint = L::rdSearchNamePhone();
    pick.emptyText = L::rdNoResults();
    pick.personMark = true;
    AccountingService* service = &_service;
    const bool sale = _desk._setup.isSale;
    pick.rowsFor = [first, shown, service, sale](const QString& text) {
        *shown = text.isEmpty() ? first : service->returns().searchReturnPartners(sale, 60, text);
        std::vector<ReturnsDeskPickDialog::Row> out;
        for (size_t i = 0; i < shown->size(); ++i) {
            const ReturnPartnerRow& r = (*shown)[i];
            out.push_back({QString::number(i), r.name.trimmed().isEmpty() ? QStringLiteral("-") : r.name,
                           r.phone, QString()});
        }
        return out;
    };
    QPointer<ReturnsDeskActions> self(this);
    const std::optional<QString> chosen = ReturnsDeskPickDialog::pick(&_desk, pick);
    if (!self || !chosen) {
        return;
    }
    const ReturnPartnerRow r = (*shown)[static_cast<size_t>(chosen->toInt())];
    openPartner(r.id, r.name);
}

// ---- Scanner ---------------------------------------------------------

void ReturnsDeskActions::onHardwareScan(const QString& rawCode) {
    const QString code = rawCode.trimmed();
    if (code.isEmpty()) {
        return;
    }
    const ReturnsDeskScanResult result = _desk._model.scan(code);
    if (result.kind == ReturnsDeskScanResult::Kind::SearchStore) {
        // Nothing is open: the code is looked for in the whole store.
        _desk._model.setFilterText(QString());
        _desk._search->syncFilterText();
        _desk._header->setPartnerText(code);
        _desk.runSearch(code);
        return;
    }
    _desk._search->syncFilterText();
    _desk.refreshProducts();
    _desk.refreshLines();
    if (result.kind == ReturnsDeskScanResult::Kind::AddedToCart) {
        _desk.playPick();
        _desk.snack(result.message);
    } else if (result.kind == ReturnsDeskScanResult::Kind::NotFound) {
        _desk.snack(result.message, true);
    }
}

// ---- Cart ------------------------------------------------------------

void ReturnsDeskActions::tapProduct(const QString& productId) {
    std::vector<const ReturnableLine*> rows;
    for (const ReturnsDeskProductGroup& group : _desk._model.productGroups()) {
        if (group.productId == productId) {
            rows = group.lines;
            break;
        }
    }
    if (rows.empty()) {
        return;
    }
    const ReturnableLine* chosen = rows.front();
    if (rows.size() > 1) {
        ReturnsDeskPickDialog::Setup pick;
        const QString name = rows.front()->productName.value_or(QString()).trimmed();
        pick.title = name.isEmpty() ? L::rdChooseInvoice() : name;
        pick.contentSize = QSize(420, 320);
        const EditorMoneyFormat money = _desk._setup.money;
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
        QPointer<ReturnsDeskActions> self(this);
        const std::optional<QString> picked = ReturnsDeskPickDialog::pick(&_desk, pick);
        if (!self || !picked) {
            return;
        }
        // The lines may have changed meanwhile: look the chosen one up again.
        chosen = _desk._model.lineByKey(
            ReturnsDeskCart::keyOf(copies[static_cast<size_t>(picked->toInt())], _desk._model.invoiceId()));
        if (!chosen) {
            return;
        }
    }
    _desk._model.bump(*chosen);
    _desk.playPick();
    _desk.refreshProducts();
    _desk.refreshLines();
}

void ReturnsDeskActions::setLineQuantity(const QString& lineKey, double quantity) {
    _desk._model.setLineQuantity(lineKey, quantity);
    _desk.refreshProducts();
    _desk.refreshLines();
}

void ReturnsDeskActions::removeLine(const QString& lineKey) {
    _desk._model.cart().remove(lineKey);
    _desk.refreshProducts();
    _desk.refreshLines();
}

void ReturnsDeskActions::fillAllRemaining() {
    _desk._model.fillAllRemaining();
    _desk.playPick();
    _desk.refreshProducts();
    _desk.refreshLines();
}

void ReturnsDeskActions::emptyCart() {
    _desk._model.cart().clear();
    _desk.refreshProducts();
    _desk.refreshLines();
}

void ReturnsDeskActions::setReason(const QString& reason) {
    _desk._model.setReason(reason);
    _desk.refreshFooter();
}

void ReturnsDeskActions::setRefundToAccount(bool toAccount) {
    _desk._model.setRefundToAccount(toAccount);
    _desk.refreshFooter();
}

void ReturnsDeskActions::setProductsPanelShown(bool shown) {
    _desk._workspace->setProductsShown(shown);
    _desk.arrangeWorkspace();
    _desk.refreshLines();
}

void ReturnsDeskActions::setGridView(bool grid) {
    _desk._workspace->products().setGridView(grid);
    _desk.refreshProducts();
}

// ---- Saving ----------------------------------------------------------

void ReturnsDeskActions::submit() {
    if (_saving || _desk._model.cart().isEmpty()) {
        return;
    }
    const QString refusal = _desk._model.saveRefusal();
    if (!refusal.isEmpty()) {
        _desk.snack(refusal, true);
        return;
    }
    QPointer<ReturnsDeskActions> self(this);
    if (!_desk._model.partnerId().trimmed().isEmpty()) {
        std::optional<QString> question;
        try {
            question = ReturnsDeskModel::repeatedReturnQuestion(_service.returns().listReturnAnomalies(
                _desk._setup.isSale, 30, _desk._model.partnerId(), _desk._model.firstCartProductId()));
        } catch (const std::exception&) {
            // The check is advice only: saving goes on.
        }
        if (question) {
            QMessageBox box(QMessageBox::Warning, L::rdWarnTitle(), *question, QMessageBox::NoButton, &_desk);
            box.setObjectName(QStringLiteral("returnsDeskRepeatQuestion"));
            box.setLayoutDirection(Qt::RightToLeft);
            QPushButton* cancel = box.addButton(L::rdCancel(), QMessageBox::RejectRole);
            QPushButton* go = box.addButton(L::rdContinue(), QMessageBox::AcceptRole);
            go->setObjectName(QStringLiteral("returnsDeskRepeatContinue"));
            cancel->setObjectName(QStringLiteral("returnsDeskRepeatCancel"));
            UiStyleTokens::applyPrimaryButtonStyle(go);
            box.setDefaultButton(cancel);
            box.exec();
            if (!self || box.clickedButton() != go) {
                return;
            }
        }
    }
    _saving = true;
    _desk.refreshFooter();
    const ReturnVoucherInput voucher = _desk._model.voucherInput();
    const ReturnsDeskSaveResult result = _desk._model.save(_service.returns());
    if (!self) {
        return;
    }
    _saving = false;
    if (!result.saved) {
        _desk.refreshAll();
        _desk.snack(result.message, true);
        return;
    }
    _voucher = voucher;
    _desk.fitToWindow();
    _desk.refreshAll();
    if (_desk._setup.onSaved) {
        _desk._setup.onSaved();
    }
}

void ReturnsDeskActions::loadReturnForEdit(const QString& returnId) {
    if (returnId.trimmed().isEmpty()) {
        return;
    }
    const QString failure = _desk._model.loadReturnForEdit(_service.returns(), returnId);
    if (!failure.isEmpty()) {
        _desk.refreshAll();
        _desk.snack(failure, true);
        return;
    }
    _desk._search->syncPartnerText();
    _desk._search->setPartnerListOpen(false);
    _desk.fitToWindow();
    _desk.refreshAll();
    _desk.snack(_desk._model.loadedForEditMessage());
}

void ReturnsDeskActions::printVoucher() {
    ReturnVoucherPrinter::print(&_desk, _voucher, _desk._presenter);
}

void ReturnsDeskActions::resetSession(bool keepFocus) {
    _desk._search->stopPendingSearch();
    _desk._model.reset();
    _desk._search->closeOnRecentPartners();
    _desk._header->setPartnerText(_desk._model.partnerPlaceholder());
    _desk._search->syncFilterText();
    _desk.fitToWindow();
    _desk.refreshAll();
    if (keepFocus) {
        _desk._header->partnerField()->setFocus();
    }
    _desk._search->loadRecentPartners();
}
