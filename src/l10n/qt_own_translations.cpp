/*
 * Keeps one Arabic translator for the application and installs or removes it as the interface
 * language changes. The first call of follow loads it and connects the language signal; apply then
 * compares the wanted state with the installed one and acts only on a difference.
 */
#include "l10n/qt_own_translations.h"

#include "l10n/app_locale_state.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QTranslator>

namespace {
QTranslator* g_arabic = nullptr;
bool g_installed = false;
bool g_following = false;
bool g_warned = false;
} // namespace

QString QtOwnTranslations::translationsFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

bool QtOwnTranslations::arabicInstalled() { return g_installed; }

void QtOwnTranslations::follow(QCoreApplication& app) {
    if (!g_arabic) {
        g_arabic = new QTranslator(&app);
        if (!g_arabic->load(QStringLiteral("qtbase_ar"), translationsFolder()) && !g_warned) {
            g_warned = true;
            qWarning().noquote() << "Qt's Arabic translations were not found in" << translationsFolder();
        }
    }
    if (!g_following) {
        g_following = true;
        QObject::connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, &app, &QtOwnTranslations::apply);
        // The translator is a child of the application and dies with it, so the pointer and flags
        // are reset, which lets a later application object be followed afresh.
        QObject::connect(&app, &QObject::destroyed, []() {
            g_arabic = nullptr;
            g_installed = false;
            g_following = false;
        });
    }
    apply();
}

void QtOwnTranslations::apply() {
    if (!g_arabic) {
        return;
    }
    // A catalogue that failed to load is empty and is never installed.
    const bool wantArabic = AppLocaleState::instance().isArabic() && !g_arabic->isEmpty();
    if (wantArabic == g_installed) {
        return;
    }
    if (wantArabic) {
        QCoreApplication::installTranslator(g_arabic);
    } else {
        QCoreApplication::removeTranslator(g_arabic);
    }
    g_installed = wantArabic;
}
