/*
 * Fills one common account struct from a row of any of the three account tables. The shared
 * columns are read alike for each kind, while the number comes from a column that depends on the
 * kind. The caller must pass the kind that matches the row, since the row is not checked against
 * it.
 */
#include "banking/finance_account_row.h"

#include "storage/row_columns.h"

FinanceAccountRow FinanceAccountRow::fromMap(FinanceAccountKind kind, const QVariantMap& row) {
    using C = RowColumns;
    FinanceAccountRow r;
    r.kind = kind;
    r.id = C::text(row, QStringLiteral("id"));
    r.organizationId = C::text(row, QStringLiteral("organizationId"));
    r.branchId = C::text(row, QStringLiteral("branchId"));
    r.name = C::text(row, QStringLiteral("name"));
    r.logoPath = C::optionalText(row, QStringLiteral("logoPath"));
    switch (kind) {
    case FinanceAccountKind::Bank:
        r.number = C::text(row, QStringLiteral("accountNumber"));
        break;
    case FinanceAccountKind::Wallet:
        r.number = C::text(row, QStringLiteral("walletNumber"));
        break;
    case FinanceAccountKind::Card:
        // Held as text, so digits stored as "0042" keep their leading zeros.
        r.number = C::text(row, QStringLiteral("last4"));
        // Banks and wallets skip these two reads, which leaves bankId none and bankName empty.
        r.bankId = C::optionalText(row, QStringLiteral("bankId"));
        r.bankName = C::text(row, QStringLiteral("bankName"));
        break;
    }
    r.openingBalance = C::real(row, QStringLiteral("openingBalance"));
    r.notes = C::optionalText(row, QStringLiteral("notes"));
    r.isActive = C::flag(row, QStringLiteral("isActive"), true);
    r.createdAt = C::text(row, QStringLiteral("createdAt"));
    r.updatedAt = C::text(row, QStringLiteral("updatedAt"));
    return r;
}
