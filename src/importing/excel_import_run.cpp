/*
 * Writes planned import steps to the books in committed groups. runGroup opens one transaction,
 * lets runNext dispatch each step to the write method for its type, stores the progress in the
 * journal if there is one, and commits. The write methods catch their own failures and turn them
 * into counts and error texts, so one bad row does not end the group. _next, _lastRow and _result
 * are shared by all of this: runNext and the write methods move them forward, and a failed group
 * puts _result back. keepProgressIn has to come before the first group to take up earlier
 * progress.
 */
#include "importing/excel_import_run.h"

#include "cash/cash_service.h"
#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "foundation/zorv_payment_types.h"
#include "importing/importing_messages.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/lines_below_zero.h"
#include "partners/partner_service.h"
#include "storage/growing_write_statistics.h"
#include "storage/sql_transaction.h"
#include "storage/storage_messages.h"
#include "storage/user_error_text.h"
#include "core/domain_context.h"

#include <QElapsedTimer>
#include <QHash>
#include <algorithm>

namespace {

// Joins several lambdas into one callable for std::visit. A plain lambda for a type wins over a
// generic one, so a trailing `const auto&` handler catches only the types not named.
template <class... Ts>
struct Visitor : Ts... {
    using Ts::operator()...;
};
// Deduces the base types from the lambdas in the braces, whose types cannot be written out.
template <class... Ts>
Visitor(Ts...) -> Visitor<Ts...>;

// Only a truly empty text becomes an absent value; nothing is trimmed here, so a text of spaces
// stays a value.
std::optional<QString> noneIfEmpty(const QString& text) {
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// The sentence a row or invoice error gives for a failure: the posting's
// codes ("insufficient_stock:<id>", "line subtotal below zero", …) become
// the program's words naming the product; a refusal shows its own message
// and an engine failure the program's sentence for it.
// productNames maps the product ids of the record to their names.
QString importFailureText(const std::exception& e, const QHash<QString, QString>& productNames,
                          const QString& negativeLineProduct) {
    // Tested by type before any text is compared: the caller supplies the product name, so nothing
    // has to be read out of the message.
    if (dynamic_cast<const LinesBelowZero*>(&e)) {
        return ImportingMessages::lineTotalBelowZero(negativeLineProduct);
    }
    QString code;
    if (const auto* refusal = dynamic_cast<const ServiceException*>(&e)) {
        code = refusal->message();
    } else {
        // Exceptions other than ServiceException carry only what(), which is read as UTF-8.
        code = QString::fromUtf8(e.what());
    }
    code = code.trimmed();
    // An id missing from the map is shown as it is. With 42 mapped to Rice, "insufficient_stock:
    // 42" names Rice; without that entry it names 42.
    const auto nameOf = [&](const QString& id) { return productNames.value(id.trimmed(), id.trimmed()); };
    for (const QLatin1String prefix : {QLatin1String("insufficient_stock:"), QLatin1String("product_not_found:")}) {
        if (code.startsWith(prefix)) {
            const QString name = nameOf(code.mid(prefix.size()));
            return prefix == QLatin1String("insufficient_stock:") ? ImportingMessages::insufficientStock(name)
                                                                  : ImportingMessages::productMissing(name);
        }
    }
    // Compares the end only, so the code is still recognised with other words in front of it.
    if (code.endsWith(QLatin1String("line subtotal below zero"))) {
        return ImportingMessages::lineTotalBelowZero(negativeLineProduct);
    }
    return UserErrorText::of(e);
}

} // namespace

// Takes over the planned steps and writes nothing yet. The service is held by reference and must
// outlive the run. The order of _items must stay fixed, because _next and the journal's step count
// are positions in it.
ExcelImportRun::ExcelImportRun(AccountingService& service, ExcelImportKind kind, std::vector<ExcelImportItem> items)
    : _service(service), _kind(kind), _items(std::move(items)) {}

ExcelImportRun::~ExcelImportRun() = default;

void ExcelImportRun::keepProgressIn(std::unique_ptr<ExcelImportJournal> journal) {
    _journal = std::move(journal);
    _resumedFrom.reset();
    // Earlier progress is taken up only while no step has run; later, moving _next would skip or
    // repeat steps. The journal itself stays in place and records the groups that follow.
    if (!_journal || _next > 0) {
        return;
    }
    const std::optional<ExcelImportProgress> earlier = _journal->interrupted();
    // The same bytes give the same steps; a record that does not fit them
    // (another program version's plan) is started over.
    if (earlier && earlier->totalSteps == total() && earlier->stepsDone > 0 && earlier->stepsDone <= total()) {
        _resumedFrom = earlier;
        // Steps count from one and positions from zero, so 500 steps done means going on at
        // _items[500], the 501st step.
        _next = size_t(earlier->stepsDone);
        _lastRow = earlier->lastRow;
        // The earlier counts are carried on, so the final result covers the whole file. The
        // earlier run's error texts are not restored.
        _result.imported = earlier->imported;
        _result.skipped = earlier->skipped;
        if (finished()) {
            // Cut off between its last commit and the end: nothing is left.
            QSqlDatabase db = _service.context().database();
            _journal->clear(db);
        }
    }
}

// The values are matched to the fields of ExcelImportProgress by position, so their order here
// must follow that type.
ExcelImportProgress ExcelImportRun::progress() const {
    return {int(_next), total(), _lastRow, _result.imported, _result.skipped};
}

// _next moves on before the step is written, so a refused row counts as done and is not tried
// again. The first visit notes the sheet row; skips, row errors and invoices leave _lastRow
// unchanged. The second does the work and has no catch-all, so a new step type without a handler
// here does not compile.
void ExcelImportRun::runNext() {
    const ExcelImportItem& item = _items[_next++];
    std::visit(Visitor{
                   [this](const ExcelProductRow& r) { _lastRow = r.rowNumber; },
                   [this](const ExcelPartnerRow& r) { _lastRow = r.rowNumber; },
                   [this](const ExcelExpenseRow& r) { _lastRow = r.rowNumber; },
                   [](const auto&) {},
               },
               item);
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
}

// Runs steps inside one transaction and commits them with their progress. The state before the
// group is kept in start and before, since a rollback in the database does not undo the counters
// in memory.
bool ExcelImportRun::runGroup(int maxItems, qint64 budgetMs) {
    if (finished()) {
        return false;
    }
    QSqlDatabase db = _service.context().database();
    ChangeNotices& notices = _service.context().changes();
    const size_t start = _next;
    const ExcelImportResult before = _result;
    QElapsedTimer clock;
    clock.start();
    bool committed = false;
    // Notices are held from before the first write until the outcome is known, so listeners are
    // not told of rows that may still be undone.
    notices.hold();
    try {
        SqlTransaction group(db);
        // At least one step runs even for a maxItems of 0 or less, so each call moves the run
        // forward.
        for (int n = 0; !finished() && n < std::max(1, maxItems); ++n) {
            // The clock is read from the second step on and between steps only, so a slow step may
            // overrun the budget but is not cut short.
            if (n > 0 && budgetMs >= 0 && clock.elapsed() >= budgetMs) {
                break;
            }
            runNext();
            if (!GrowingWriteStatistics::inTransaction(db)) {
                // The database gave the whole transaction up (it rolls back by
                // itself on a full disk or an I/O error): nothing of the group
                // is kept, and nothing after it may commit row by row.
                throw ServiceException(_result.errors.isEmpty() ? StorageMessages::saveFailed()
                                                                : _result.errors.constLast());
            }
        }
        if (_journal) {
            // The progress commits with the rows it counts.
            if (finished()) {
                _journal->clear(db);
            } else {
                _journal->record(db, progress());
            }
        }
        group.commit();
        committed = true;
    } catch (const std::exception& e) {
        // The counts of the undone group are dropped and every step from its start on is counted
        // as skipped: of 1000 steps, a group starting at 250 adds 750. Setting _next to the end
        // finishes the run. The journal is not cleared here.
        const QString reason = UserErrorText::of(e);
        _result = before;
        _result.skipped += int(_items.size() - start);
        _result.errors << ImportingMessages::groupFailed(reason);
        _next = _items.size();
    }
    notices.release(committed);
    if (committed) {
        // Only committed groups are counted, and the refresh comes after the commit, outside the
        // group's transaction.
        GrowingWriteStatistics::refreshAfterGroup(db, ++_groups);
    }
    // True also after a failed group, since there was something to do; the failure is in result(),
    // and the next call returns false.
    return true;
}

// Ends because each runGroup call either advances _next or, on failure, sets it to the end.
void ExcelImportRun::runAll() {
    while (runGroup()) {
    }
}

// A failure is caught here and costs only this row. The posting's codes name a product by id, so
// the id is looked up again by name to let importFailureText show the name from the sheet.
void ExcelImportRun::writeProduct(const ExcelProductRow& row) {
    try {
        _service.catalog().upsertProductByName(row.name, row.costPrice, row.salePrice, row.quantity, row.barcode,
                                               row.unitName);
        ++_result.imported;
    } catch (const std::exception& e) {
        ++_result.skipped;
        QHash<QString, QString> names;
        try {
            if (const auto id = _service.catalog().productIdByName(row.name)) {
                names.insert(*id, row.name);
            }
        } catch (const std::exception&) {
            // Only the naming of the product is lost; the row's error stands.
        }
        _result.errors << ImportingMessages::rowFailed(row.rowNumber, importFailureText(e, names, row.name));
    }
}

// Every kind other than Customers is written as a supplier. Partner rows involve no product, so
// importFailureText gets no names.
void ExcelImportRun::writePartner(const ExcelPartnerRow& row) {
    try {
        PartnerService& partners = _service.partners();
        if (_kind == ExcelImportKind::Customers) {
            partners.records().upsertCustomerByName(row.name, noneIfEmpty(row.phone),
                                                    noneIfEmpty(row.address), noneIfEmpty(row.partnerNumber),
                                                    row.creditLimit);
        } else {
            partners.records().upsertSupplierByName(row.name, noneIfEmpty(row.phone),
                                                    noneIfEmpty(row.address), noneIfEmpty(row.partnerNumber),
                                                    row.creditLimit);
        }
        ++_result.imported;
    } catch (const std::exception& e) {
        ++_result.skipped;
        _result.errors << ImportingMessages::rowFailed(row.rowNumber, importFailureText(e, {}, QString()));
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
        input.paymentKind = PaymentKind::Cash;
        _service.cash().addExpense(input);
        ++_result.imported;
    } catch (const std::exception& e) {
        ++_result.skipped;
        _result.errors << ImportingMessages::rowFailed(row.rowNumber, importFailureText(e, {}, QString()));
    }
}

// Resolves each line to a product, creating missing ones, then the partner, then posts the
// invoice; the ids must exist before posting. Any failure counts the invoice once as skipped,
// however many lines it has.
void ExcelImportRun::writeInvoice(const ExcelInvoiceDraft& draft) {
    const bool purchase = _kind == ExcelImportKind::Purchases;
    QHash<QString, QString> productNames;
    // The failure does not say which line was negative, so the first one is found beforehand: of 2
    // × 5 and 1 × -3, the second is named. Without one, the first line's product stands in.
    QString negativeLineProduct = draft.lines.empty() ? QString() : draft.lines.front().productName;
    for (const ExcelInvoiceLineDraft& line : draft.lines) {
        if (line.quantity * line.unitPrice < 0) {
            negativeLineProduct = line.productName;
            break;
        }
    }
    try {
        CatalogService& catalog = _service.catalog();
        InvoiceCreateInput input;
        for (const ExcelInvoiceLineDraft& line : draft.lines) {
            std::optional<QString> productId = catalog.productIdByName(line.productName);
            if (!productId) {
                // A new product takes the line's price as both cost and sale price and starts at
                // quantity 0; the line's quantity enters through the invoice.
                catalog.upsertProductByName(line.productName, line.unitPrice, line.unitPrice, 0);
                productId = catalog.productIdByName(line.productName);
            }
            if (!productId) {
                throw ServiceException(ImportingMessages::productCreateFailed(line.productName));
            }
            // Filled before posting, so a code that carries an id can be reported with the sheet's
            // product name.
            productNames.insert(*productId, line.productName);
            InvoiceLineInput l;
            l.productId = *productId;
            l.quantity = line.quantity;
            l.unitPrice = line.unitPrice;
            l.entryFactor = 1;
            input.lines.push_back(l);
        }
        // Without a partner name, partnerId stays unset and no partner is created.
        if (!draft.partnerName.isEmpty()) {
            input.partnerId = purchase
                                  ? _service.partners().records().upsertSupplierByName(draft.partnerName)
                                  : _service.partners().records().upsertCustomerByName(draft.partnerName);
        }
        input.invoiceDate = draft.invoiceDate;
        input.paymentKind = PaymentKinds::fromStored(draft.paymentType);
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
        // An invoice without a number is labelled by its partner in the error text.
        const QString label = draft.invoiceNumber.isEmpty() ? draft.partnerName : draft.invoiceNumber;
        _result.errors << ImportingMessages::invoiceFailed(label, importFailureText(e, productNames, negativeLineProduct));
    }
}
