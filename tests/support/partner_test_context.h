#pragma once

#include "banking/finance_money_format.h"
#include "partners/ui/partner_module_context.h"

class AccountingService;

// The partner screens' context the partner tests share: dollars with two
// decimals and a store header of one line.
inline PartnerModuleContext partnerTestContext(AccountingService& service) {
    PartnerModuleContext c;
    c.service = &service;
    c.money = FinanceMoneyFormat(QStringLiteral("USD"), 2);
    c.currencyCode = QStringLiteral("USD");
    c.decimals = 2;
    c.storeName = QStringLiteral("Test Store");
    c.storeLines = {QStringLiteral("Phone: 0599")};
    return c;
}
