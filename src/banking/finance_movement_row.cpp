/*
 * Turns a stored map into one typed movement; the kind comes from the caller and decides which
 * account column is read.
 */
#include "banking/finance_movement_row.h"

#include "storage/row_columns.h"

FinanceMovementRow FinanceMovementRow::fromMap(FinanceAccountKind kind, const QVariantMap& row) {
    using C = RowColumns;
    FinanceMovementRow r;
    r.kind = kind;
    r.id = C::text(row, QStringLiteral("id"));
    // Presence of the key decides, not its value: a row that has instrumentId never falls back to
    // the kind's own column, even when the text is empty. Without the key, a Wallet row reads
    // walletId, a Card row cardId and a Bank row bankId.
    if (row.contains(QStringLiteral("instrumentId"))) {
        r.instrumentId = C::text(row, QStringLiteral("instrumentId"));
    } else {
        const QString column = kind == FinanceAccountKind::Wallet ? QStringLiteral("walletId")
                               : kind == FinanceAccountKind::Card ? QStringLiteral("cardId")
                                                                  : QStringLiteral("bankId");
        r.instrumentId = C::text(row, column);
    }
    r.movementType = C::text(row, QStringLiteral("movementType"));
    r.amount = C::real(row, QStringLiteral("amount"));
    r.feeAmount = C::real(row, QStringLiteral("feeAmount"));
    // Kept optional, unlike amount and feeAmount, so that a row without balances can be told from
    // one whose balance is 0.
    r.balanceBefore = C::optionalReal(row, QStringLiteral("balanceBefore"));
    r.balanceAfter = C::optionalReal(row, QStringLiteral("balanceAfter"));
    r.movementDate = C::text(row, QStringLiteral("movementDate"));
    r.reason = C::text(row, QStringLiteral("reason"));
    r.notes = C::optionalText(row, QStringLiteral("notes"));
    r.referenceType = C::optionalText(row, QStringLiteral("referenceType"));
    r.referenceId = C::optionalText(row, QStringLiteral("referenceId"));
    r.referenceNumber = C::optionalText(row, QStringLiteral("referenceNumber"));
    r.partnerKind = C::optionalText(row, QStringLiteral("partnerKind"));
    r.partnerId = C::optionalText(row, QStringLiteral("partnerId"));
    r.partnerName = C::optionalText(row, QStringLiteral("partnerName"));
    r.chequeId = C::optionalText(row, QStringLiteral("chequeId"));
    r.chequeNumber = C::optionalText(row, QStringLiteral("chequeNumber"));
    r.drawerName = C::optionalText(row, QStringLiteral("drawerName"));
    r.createdBy = C::optionalText(row, QStringLiteral("createdBy"));
    r.createdAt = C::text(row, QStringLiteral("createdAt"));
    // Only the presence of the column is tested; its text is not compared with the kind passed in.
    r.acrossAccounts = row.contains(QStringLiteral("kind"));
    return r;
}
