#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Which organization and branch hold the business data of a database.
class OperationalScopeResolver {
public:
    struct Scope {
        QString organizationId;
        QString branchId;
        qint64 productCount = 0;
        qint64 customerCount = 0;
        qint64 invoiceCount = 0;
        qint64 total() const { return productCount + customerCount + invoiceCount; }
        bool isEmpty() const { return total() < 1; }
    };

    static std::optional<Scope> scopeForOrgBranch(QSqlDatabase& db, const QString& organizationId,
                                                  const QString& branchId);
    // Whether the pair (both non-blank) holds any product, customer or sales
    // invoice: one index probe per table, however much history it holds.
    static bool scopeHoldsRows(QSqlDatabase& db, const QString& organizationId, const QString& branchId);
    // The pair (both non-blank once trimmed; ids trimmed before grouping) with
    // the most products, customers and sales invoices together, whatever
    // their status; none when there is none. Ties go to the first pair in
    // text order.
    static std::optional<Scope> findRichestScope(QSqlDatabase& db);
    static bool alignUserScopeIfEmpty(QSqlDatabase& db, const QString& userId);
    static int alignAllUsersWithEmptyOperationalScope(QSqlDatabase& db);
    static bool databaseHasOperationalData(QSqlDatabase& db);
    static std::optional<QString> resolveOperationalOrganizationId(QSqlDatabase& db, const QString& branchId,
                                                                   const QString& organizationId);
    // The richest pair's organization, else the oldest organization's id
    // (trimmed, possibly empty), else none.
    static std::optional<QString> resolvePreferredOrganizationId(QSqlDatabase& db);
};
