/*
 * Inserts one expense row by plain SQL, with a new id for each call, so storing the same title
 * twice gives two rows.
 */
#include "support/expense_test_rows.h"

#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "storage/sql.h"
#include "support/banking_test_scope.h"

// `when` is stored as the text LocalTimestamp::format makes of it.
void ExpenseTestRows::store(BankingTestScope& scope, const QString& title, double amount, const QDateTime& when,
                            const QString& notes) {
    QSqlDatabase db = scope.db();
    Sql::exec(db,
              "INSERT INTO expenses (id, organizationId, branchId, title, amount, expenseDate, notes, createdBy) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
              {UuidText::v4(), BankingTestScope::kOrg, BankingTestScope::kBranch, title, amount,
               LocalTimestamp::format(when), notes, "user-1"});
}
