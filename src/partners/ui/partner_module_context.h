#pragma once

#include "banking/finance_money_format.h"

#include <QString>
#include <QStringList>

class AccountingService;

// What a partner module screen hands to its directory, dialogs and
// reports: the service, the money format of the store's currency, the
// store's name and its header lines (country, address, phones).
struct PartnerModuleContext {
    AccountingService* service = nullptr;
    FinanceMoneyFormat money;
    QString currencyCode;
    int decimals = 2;
    QString storeName;
    QStringList storeLines;

    // From the store settings file (defaults when it cannot be read).
    static PartnerModuleContext fromStoreSettings(AccountingService& service);
    // A value as a money cell: none gives "-", a number or a numeric text
    // the money format, any other text unchanged.
    QString formatCell(const QVariant& value) const;
};
