#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class DomainContext;
class IdentityService;

// What a factory reset could not delete; the reset itself went through.
struct FactoryResetReport {
    QStringList notDeleted;

    // The success notice, naming what is left on disk.
    QString noticeText(bool english) const;
};

// The two destructive operations of the administration menu: clearing the
// working branch's business history, and the factory reset.
class DataResetService {
public:
    DataResetService(DomainContext& context, IdentityService& identity);

    // Deletes the working branch's invoices, returns, payment splits,
    // partner ledger, stock movements, cash rows, expenses and audit rows in
    // one transaction, keeping master data and stock quantities: each
    // quantity kept gets one opening movement (carriedStockReference, the
    // branch's id as reference), so stock stays the sum of its movements.
    // Then writes the "Cleared operational data" audit row. Refused for a
    // guest and without the store-settings right.
    void clearOperationalData();
    static QString carriedStockReference();

    // Deletes the rows of table whose column is one of ids, in statements of
    // at most kIdsPerStatement bound ids; nothing for an empty list.
    static void deleteByIds(QSqlDatabase& db, const QString& column, const QStringList& ids, const QString& table);
    static constexpr int kIdsPerStatement = 500;

    // Erases the program's data on this computer and starts over in guest
    // mode on a new database with the first-start rows. Only for a guest or
    // the owner.
    FactoryResetReport factoryResetAllData();

private:
    DomainContext& _context;
    IdentityService& _identity;
};
