#pragma once

#include "importing/excel_import_item.h"
#include "importing/excel_import_kind.h"
#include "importing/excel_import_result.h"

#include <vector>

class AccountingService;

// One import in progress: the planned steps, written in committed groups of
// a few hundred. Each record is one service call whose own transaction nests
// inside the group's as a savepoint, so a refused record leaves the others
// of its group; a stopped run keeps the groups it committed, and a run cut
// off mid-group (a killed program) keeps whole records only. The planner's
// statistics are refreshed as the tables grow, so the rate stays flat, and
// change notices go out once per group, after its commit.
class ExcelImportRun {
public:
    static constexpr int kGroupSize = 250;

    ExcelImportRun(AccountingService& service, ExcelImportKind kind, std::vector<ExcelImportItem> items);

    ExcelImportKind kind() const { return _kind; }
    int total() const { return int(_items.size()); }
    int done() const { return int(_next); }
    bool finished() const { return _next >= _items.size(); }
    const ExcelImportResult& result() const { return _result; }

    // Writes the next group: up to maxItems steps, and with a time budget
    // (milliseconds; negative for none) no further step once that much time
    // has gone, so a budget of 0 writes one step. False when nothing was
    // left. A group the database refuses as a whole (a full disk) is undone,
    // and the run ends with that error.
    bool runGroup(int maxItems = kGroupSize, qint64 budgetMs = -1);
    void runAll();
    // The groups committed so far.
    qint64 groupsCommitted() const { return _groups; }

private:
    void runNext();
    void writeProduct(const ExcelProductRow& row);
    void writePartner(const ExcelPartnerRow& row);
    void writeExpense(const ExcelExpenseRow& row);
    void writeInvoice(const ExcelInvoiceDraft& draft);

    AccountingService& _service;
    ExcelImportKind _kind;
    std::vector<ExcelImportItem> _items;
    size_t _next = 0;
    qint64 _groups = 0;
    ExcelImportResult _result;
};
