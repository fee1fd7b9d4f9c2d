// Qt's own texts follow the interface language: standard buttons and the
// file dialog read Arabic in Arabic, English in English, and an open dialog
// turns with a language change.
#include "l10n/app_locale_state.h"
#include "l10n/qt_own_translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QPushButton>
#include <QtTest>

using Lang = AppLocaleState::Language;

// Attaches QtOwnTranslations to the running application once, then changes the language through
// the shared AppLocaleState and reads back what Qt shows. That state outlives each test function,
// so both tests set the language they need before reading a text, and it is reset at the start and
// the end. The button test runs once per data row; the file dialog test looks its text up in Qt's
// translation context and opens no dialog.
class TestQtOwnTranslations : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        // A failure here ends initTestCase, and Qt Test then skips the test functions, so a
        // missing catalog gives one clear message.
        QVERIFY2(QFileInfo::exists(QtOwnTranslations::translationsFolder() + "/qtbase_ar.qm"),
                 "Qt's translations (qt6-translations-l10n) are not installed");
        AppLocaleState::instance().resetForTesting();
        QtOwnTranslations::follow(*qApp);
    }
    void cleanupTestCase() { AppLocaleState::instance().resetForTesting(); }

    void standardButtonsFollowTheLanguage_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("english");
        QTest::newRow("cancel") << int(QDialogButtonBox::Cancel) << "Cancel";
        QTest::newRow("ok") << int(QDialogButtonBox::Ok) << "OK";
        QTest::newRow("save") << int(QDialogButtonBox::Save) << "Save";
        QTest::newRow("yes") << int(QDialogButtonBox::Yes) << "&Yes";
    }
    void standardButtonsFollowTheLanguage() {
        QFETCH(int, button);
        QFETCH(QString, english);
        const auto which = QDialogButtonBox::StandardButton(button);
        AppLocaleState::instance().setLanguage(Lang::Arabic);
        QVERIFY(QtOwnTranslations::arabicInstalled());
        QDialogButtonBox box(which);
        box.show();
        const QString arabic = box.button(which)->text();
        // Being different from the English is not enough: at least one character must lie in the
        // Arabic block.
        QVERIFY2(arabic != english && arabic.contains(QRegularExpression("[\u0600-\u06FF]")), qPrintable(arabic));

        // The open box turns with the language, and back.
        AppLocaleState::instance().setLanguage(Lang::English);
        QVERIFY(!QtOwnTranslations::arabicInstalled());
        // Retries while events are processed, since the new text may arrive through a posted
        // event.
        QTRY_COMPARE(box.button(which)->text(), english);
        AppLocaleState::instance().setLanguage(Lang::Arabic);
        QTRY_COMPARE(box.button(which)->text(), arabic);
    }

    void fileDialogTextsAreArabic() {
        AppLocaleState::instance().setLanguage(Lang::Arabic);
        const QString open = QCoreApplication::translate("QFileDialog", "Open");
        // translate() hands back the source text when it finds no translation.
        QVERIFY2(open != QLatin1String("Open"), qPrintable(open));
        AppLocaleState::instance().setLanguage(Lang::English);
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Open"), QStringLiteral("Open"));
    }
};

QTEST_MAIN(TestQtOwnTranslations)
#include "tst_qt_own_translations.moc"
