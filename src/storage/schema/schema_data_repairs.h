#pragma once

#include <QSqlDatabase>
#include <QString>

// The data repairs that single upgrade steps run once over stored rows
// (the steps that only change tables stay with the upgrade chain).
namespace SchemaDataRepairs {
// Every user e-mail ending in `from` ends in `to` instead.
void renameEmailSuffix(QSqlDatabase& db, const QString& from, const QString& to);
void backfillTeamSubscriptionEmail(QSqlDatabase& db);
void fixPurchaseSign(QSqlDatabase& db);
void fixSupplierOpeningBalance(QSqlDatabase& db);
void bookPurchaseOverpayments(QSqlDatabase& db);
void dropWalkInSupplierOverpayments(QSqlDatabase& db);
void splitSalesOnAccount(QSqlDatabase& db);
} // namespace SchemaDataRepairs
