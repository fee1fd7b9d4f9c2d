#pragma once

#include "banking/finance_money_format.h"
#include "printing/partner_voucher_pdf_input.h"
#include "settings/store_settings_bundle.h"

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
    // The store's country, address, phone and other phone that are not
    // blank, each after its Arabic label (in both languages).
    static QStringList storeLinesOf(const StoreSettingsBundle& store);
    // A value as a money cell: none gives "-", a number or a numeric text
    // the money format, any other text unchanged.
    QString formatCell(const QVariant& value) const;
    // A partner voucher with the amount (in figures and in words), the
    // party, the day, the number and notes, in the interface language, under
    // the store's header; the caller adds its direction, title and footer.
    PartnerVoucherPdfInput voucher(double amount, const QString& partyLine, const QDateTime& date,
                                   const QString& voucherNumber, const QString& notes) const;
};
