#pragma once

#include <QString>

class QCoreApplication;
class QTranslator;

// Qt's own texts (standard dialog buttons, file dialogs, context menus of
// text fields) in the interface language. Arabic loads Qt's Arabic catalogue
// from the Qt installation's translations folder; English needs none. The
// catalogue follows AppLocaleState::languageChanged, and Qt then retranslates
// its open dialogs itself.
class QtOwnTranslations {
public:
    // Installs the catalogue for the current language on `app` and keeps it
    // in step with later language changes.
    static void follow(QCoreApplication& app);

    // The catalogue in force is the Arabic one.
    static bool arabicInstalled();
    // Where Qt's catalogues are looked for.
    static QString translationsFolder();

private:
    static void apply();
};
