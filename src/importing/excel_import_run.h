#pragma once

#include "importing/excel_import_item.h"
#include "importing/excel_import_kind.h"
#include "importing/excel_import_result.h"

#include <vector>

class AccountingService;

// One import in progress: the planned steps, each written by its own service
// call (its own transaction) when the run reaches it, so what was written
// stays when a later step fails or the run is stopped.
class ExcelImportRun {
public:
    ExcelImportRun(AccountingService& service, ExcelImportKind kind, std::vector<ExcelImportItem> items);

    ExcelImportKind kind() const { return _kind; }
    int total() const { return int(_items.size()); }
    int done() const { return int(_next); }
    bool finished() const { return _next >= _items.size(); }
    const ExcelImportResult& result() const { return _result; }

    // Runs the next step; false when there was none.
    bool runNext();
    void runAll();

private:
    void writeProduct(const ExcelProductRow& row);
    void writePartner(const ExcelPartnerRow& row);
    void writeExpense(const ExcelExpenseRow& row);
    void writeInvoice(const ExcelInvoiceDraft& draft);

    AccountingService& _service;
    ExcelImportKind _kind;
    std::vector<ExcelImportItem> _items;
    size_t _next = 0;
    ExcelImportResult _result;
};
