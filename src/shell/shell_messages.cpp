#include "shell/shell_messages.h"

QString ShellMessages::installedVersionUnreadable(const QString& version) {
    return QStringLiteral("تعذر قراءة رقم الإصدار المثبّت: ") + version;
}

QString ShellMessages::installersNotSupported() {
    return QStringLiteral("لا يشغّل البرنامج ملفات الإعداد على هذا النظام.");
}

QString ShellMessages::setupFileMissing(const QString& path) {
    return QStringLiteral("ملف الإعداد غير موجود: ") + path;
}

QString ShellMessages::setupFileStartFailed(const QString& path) {
    return QStringLiteral("تعذر تشغيل ملف الإعداد: ") + path;
}
