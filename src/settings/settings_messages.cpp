#include "settings/settings_messages.h"

QString SettingsMessages::storeSettingsReadFailed() {
    return QStringLiteral("تعذّرت قراءة ملف إعدادات المتجر.");
}
