#pragma once

#include "importing/excel_import_item.h"
#include "importing/excel_import_journal.h"
#include "importing/excel_import_kind.h"
#include "importing/excel_import_result.h"

#include <memory>
#include <optional>
#include <vector>

class AccountingService;

// One import in progress: the planned steps, written in committed groups of
// a few hundred. Each record is one service call whose own transaction nests
// inside the group's as a savepoint, so a refused record leaves the others
// of its group; a stopped run keeps the groups it committed, and a run cut
// off mid-group (a killed program) keeps whole records only. The planner's
// statistics are refreshed as the tables grow, so the rate stays flat, and
// change notices go out once per group, after its commit. With a journal
// the run's progress is committed with each group, and a run of a file
// that an earlier run left unfinished starts after that run's last group:
// a retried file leaves what one uninterrupted run would.
class ExcelImportRun {
public:
    static constexpr int kGroupSize = 250;

    ExcelImportRun(AccountingService& service, ExcelImportKind kind, std::vector<ExcelImportItem> items);
    ~ExcelImportRun();

    // Keeps the run's progress in the journal and goes on from what an
    // interrupted run of the same file left (its counts included). Before
    // the first group.
    void keepProgressIn(std::unique_ptr<ExcelImportJournal> journal);
    // Where the interrupted run this one goes on from had stopped; none for
    // a run from the first row.
    const std::optional<ExcelImportProgress>& resumedFrom() const { return _resumedFrom; }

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
    ExcelImportProgress progress() const;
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
    std::unique_ptr<ExcelImportJournal> _journal;
    std::optional<ExcelImportProgress> _resumedFrom;
    int _lastRow = 0;
};
