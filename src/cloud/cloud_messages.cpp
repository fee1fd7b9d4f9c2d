#include "cloud/cloud_messages.h"

QString CloudMessages::accountIdsSaveFailed() { return QStringLiteral("تعذر حفظ معرّفات الحساب السحابي"); }

QString CloudMessages::installIdSaveFailed() {
    return QStringLiteral("تعذر حفظ معرّف التثبيت في ملف بيانات البرنامج");
}
