#include "partners/ui/partner_module_context.h"

#include "l10n/app_localizations_home.h"
#include "settings/store_settings_store.h"

#include <QVariant>
#include <algorithm>
#include <cmath>

PartnerModuleContext PartnerModuleContext::fromStoreSettings(AccountingService& service) {
    PartnerModuleContext c;
    c.service = &service;
    StoreSettingsBundle store;
    try {
        store = StoreSettingsStore().loadSettings().bundle;
    } catch (const std::exception&) {
        // The defaults serve when the settings file cannot be read.
    }
    c.money = FinanceMoneyFormat::fromStore(store);
    c.currencyCode = store.baseCurrencyCode.trimmed();
    c.decimals = int(std::clamp<qint64>(store.currencyParts, 0, 5));
    c.storeName = store.storeName;
    using HL = AppLocalizationsHome;
    const auto add = [&c](const QString& value, const QString& line) {
        if (!value.trimmed().isEmpty()) {
            c.storeLines << line;
        }
    };
    add(store.storeCountry, HL::pdfStoreCountry(store.storeCountry.trimmed()));
    add(store.storeAddress, HL::pdfStoreAddress(store.storeAddress.trimmed()));
    add(store.storePhone, HL::pdfStorePhone(store.storePhone.trimmed()));
    add(store.storePhoneAlt, HL::pdfStorePhoneAlt(store.storePhoneAlt.trimmed()));
    return c;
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
