#pragma once

#include "banking/finance_account_kind.h"

#include <QString>
#include <QVariantMap>
#include <optional>

// One bank account (`banks`), wallet (`wallets`) or payment card
// (`payment_cards`). `number` is the account number, the wallet number or
// the card's last four digits; bankId and bankName belong to cards only.
struct FinanceAccountRow {
    FinanceAccountKind kind = FinanceAccountKind::Bank;
    QString id;
    QString organizationId;
    QString branchId;
    QString name;
    std::optional<QString> logoPath;
    QString number;
    std::optional<QString> bankId;
    QString bankName;
    double openingBalance = 0;
    std::optional<QString> notes;
    bool isActive = true;
    QString createdAt;
    QString updatedAt;

    static FinanceAccountRow fromMap(FinanceAccountKind kind, const QVariantMap& row);
};
