#include "importing/excel_import_run.h"

#include "cash/cash_service.h"
#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "foundation/zorv_payment_types.h"
#include "importing/importing_messages.h"
#include "invoicing/invoicing_service.h"
#include "partners/partner_service.h"
#include "storage/user_error_text.h"

namespace {

template <class... Ts>
struct Visitor : Ts... {
    using Ts::operator()...;
};
template <class... Ts>
Visitor(Ts...) -> Visitor<Ts...>;

std::optional<QString> noneIfEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

ExcelImportRun::ExcelImportRun(AccountingService& service, ExcelImportKind kind, std::vector<ExcelImportItem> items)
    : _service(service), _kind(kind), _items(std::move(items)) {}

bool ExcelImportRun::runNext() {
    if (finished()) {
        return false;
    }
    const ExcelImportItem& item = _items[_next++];
    std::visit(Visitor{
                   [this](const ExcelImportSkip&) { ++_result.skipped; },
                   [this](const ExcelImportRowError& e) {
                       ++_result.skipped;
                       _result.errors << e.text;
                   },
                   [this](const ExcelProductRow& r) { writeProduct(r); },
                   [this](const ExcelPartnerRow& r) { writePartner(r); },
                   [this](const ExcelExpenseRow& r) { writeExpense(r); },
                   [this](const ExcelInvoiceDraft& d) { writeInvoice(d); },
               },
               item);
    return true;
}

void ExcelImportRun::runAll() {
    while (runNext()) {
    }
}

void ExcelImportRun::writeProduct(const ExcelProductRow& row) {
    try {
        _service.catalog().upsertProductByName(row.name, row.costPrice, row.salePrice, row.quantity, row.barcode,
                                               row.unitName);
        ++_result.imported;
    } catch (const std::exception& e) {
        ++_result.skipped;
        _result.errors << ImportingMessages::rowFailed(row.rowNumber, UserErrorText::printable(e));
    }
}

void ExcelImportRun::writePartner(const ExcelPartnerRow& row) {
    try {
        PartnerService& partners = _service.partners();
        if (_kind == ExcelImportKind::Customers) {
            partners.upsertCustomerByName(row.name, noneIfEmpty(row.phone), noneIfEmpty(row.address),
                                          noneIfEmpty(row.partnerNumber), row.creditLimit);
        } else {
            partners.upsertSupplierByName(row.name, noneIfEmpty(row.phone), noneIfEmpty(row.address),
                                          noneIfEmpty(row.partnerNumber), row.creditLimit);
        }
        ++_result.imported;
    } catch (const std::exception& e) {
        ++_result.skipped;
        _result.errors << ImportingMessages::rowFailed(row.rowNumber, UserErrorText::printable(e));
    }
}

void ExcelImportRun::writeExpense(const ExcelExpenseRow& row) {
    try {
        ExpenseInput input;
        input.title = row.title;
        input.amount = row.amount;
        input.expenseDate = row.date;
        input.notes = row.notes;
        input.recordCash = false; // imports are history: the cash box is left alone
        input.paymentType = ZorvPaymentTypes::cash;
        _service.cash().addExpense(input);
        ++_result.imported;
    } catch (const std::exception& e) {
        ++_result.skipped;
        _result.errors << ImportingMessages::rowFailed(row.rowNumber, UserErrorText::printable(e));
    }
}

void ExcelImportRun::writeInvoice(const ExcelInvoiceDraft& draft) {
    const bool purchase = _kind == ExcelImportKind::Purchases;
    try {
        CatalogService& catalog = _service.catalog();
        InvoiceCreateInput input;
        for (const ExcelInvoiceLineDraft& line : draft.lines) {
            std::optional<QString> productId = catalog.productIdByName(line.productName);
            if (!productId) {
                catalog.upsertProductByName(line.productName, line.unitPrice, line.unitPrice, 0);
                productId = catalog.productIdByName(line.productName);
            }
            if (!productId) {
                throw ServiceException(ImportingMessages::productCreateFailed(line.productName));
            }
            InvoiceLineInput l;
            l.productId = *productId;
            l.quantity = line.quantity;
            l.unitPrice = line.unitPrice;
            l.entryFactor = 1;
            input.lines.push_back(l);
        }
        if (!draft.partnerName.isEmpty()) {
            input.partnerId = purchase ? _service.partners().upsertSupplierByName(draft.partnerName)
                                       : _service.partners().upsertCustomerByName(draft.partnerName);
        }
        input.invoiceDate = draft.invoiceDate;
        input.paymentType = draft.paymentType;
        input.recordCashBoxMovement = false;
        // A deferred invoice was not paid when it was written: nothing is
        // taken as paid (the service's default would be the whole total).
        if (ZorvPaymentTypes::isDeferred(draft.paymentType)) {
            input.paidAmount = 0.0;
        }
        if (purchase) {
            _service.invoicing().createPurchase(input);
        } else {
            _service.invoicing().createSale(input);
        }
        ++_result.imported;
    } catch (const std::exception& e) {
        ++_result.skipped;
        const QString label = draft.invoiceNumber.isEmpty() ? draft.partnerName : draft.invoiceNumber;
        _result.errors << ImportingMessages::invoiceFailed(label, UserErrorText::printable(e));
    }
}
