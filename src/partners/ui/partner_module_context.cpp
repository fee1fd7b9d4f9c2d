/*
 * Gathers the store's settings once into a plain value that partner screens pass around, and
 * formats money cells and vouchers from it. The settings are read only in fromStoreSettings, so a
 * context made earlier keeps the currency, name and header lines it was built with. The formatting
 * methods are const and use those kept values.
 */
#include "partners/ui/partner_module_context.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "printing/money_amount_words.h"
#include "settings/held_store_settings.h"
#include "core/domain_context.h"

#include <QDateTime>
#include <QVariant>
#include <algorithm>
#include <cmath>

// Only a pointer to the service is kept, so the service must outlive the context and its copies.
PartnerModuleContext PartnerModuleContext::fromStoreSettings(AccountingService& service) {
    PartnerModuleContext c;
    c.service = &service;
    StoreSettingsBundle store;
    try {
        // If this throws, the assignment never happens and the bundle keeps its default values for
        // everything below.
        store = service.context().storeSettings().bundle();
    } catch (const std::exception&) {
        // The defaults serve when the settings file cannot be read.
    }
    c.money = FinanceMoneyFormat::fromStore(store);
    c.currencyCode = store.baseCurrencyCode.trimmed();
    // Clamped as a 64-bit number before narrowing, so a huge value cannot wrap: 3 stays 3, 7
    // becomes 5 and -1 becomes 0.
    c.decimals = int(std::clamp<qint64>(store.currencyParts, 0, 5));
    c.storeName = store.storeName;
    c.storeLines = storeLinesOf(store);
    return c;
}

QStringList PartnerModuleContext::storeLinesOf(const StoreSettingsBundle& store) {
    using HL = AppLocalizationsHome;
    QStringList lines;
    // Takes the label function along with the value, so a blank value leaves no bare label behind.
    const auto add = [&lines](const QString& value, QString (*line)(const QString&)) {
        if (!value.trimmed().isEmpty()) {
            lines << line(value.trimmed());
        }
    };
    add(store.storeCountry, &HL::storeLineCountry);
    add(store.storeAddress, &HL::storeLineAddress);
    add(store.storePhone, &HL::storeLinePhone);
    add(store.storePhoneAlt, &HL::storeLinePhoneAlt);
    return lines;
}

QString PartnerModuleContext::formatCell(const QVariant& value) const {
    if (!value.isValid() || value.isNull()) {
        return QStringLiteral("-");
    }
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong || type == QMetaType::Float) {
        return money.format(value.toDouble());
    }
    const QString text = value.toString();
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (ok && std::isfinite(v)) {
        return money.format(v);
    }
    return text;
}

PartnerVoucherPdfInput PartnerModuleContext::voucher(double amount, const QString& partyLine, const QDateTime& date,
                                                     const QString& voucherNumber, const QString& notes) const {
    const bool english = AppLocalizations::isEnglish();
    PartnerVoucherPdfInput v;
    v.amountText = money.format(amount);
    v.amountInWords = MoneyAmountWords::formatUiLine(!english, amount, currencyCode);
    v.partyLine = partyLine;
    v.dateText = date.toString(QStringLiteral("yyyy-MM-dd"));
    v.rtl = !english;
    v.notes = notes;
    v.storeMetaLines = storeLines;
    v.storeName = storeName;
    v.voucherNumber = voucherNumber;
    return v;
}
