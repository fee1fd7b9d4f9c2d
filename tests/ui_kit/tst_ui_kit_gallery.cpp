/*
 * Builds the gallery once for each pairing of language and theme, saves its picture and checks
 * what can be judged without an eye: reading direction, background lightness and the digits of its
 * dates. Each row first sets the language and the theme on shared state, then applies the design
 * to the application, and only then creates the screen. That state is put back once, after the
 * last row.
 */
#include "foundation/bundled_fonts.h"
#include "l10n/app_locale_state.h"
#include "shell/ui/ui_kit_gallery_screen.h"
#include "support/test_app_data.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

// Renders the developer gallery in both languages and both themes and keeps
// the pictures in the temporary folder for a person to look over.
class TestUiKitGallery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(BundledFonts::ensureLoaded()); }

    void rendersEveryControl_data() {
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<bool>("dark");
        QTest::newRow("ar-light") << true << false;
        QTest::newRow("ar-dark") << true << true;
        QTest::newRow("en-light") << false << false;
        QTest::newRow("en-dark") << false << true;
    }
    void rendersEveryControl() {
        QFETCH(bool, arabic);
        QFETCH(bool, dark);
        TestAppData data;
        AppLocaleState::instance().setLanguage(arabic ? AppLocaleState::Language::Arabic : AppLocaleState::Language::English);
        AppTheme::instance().apply(dark, QStringLiteral("blue"));
        AppDesign::applyTo(*qApp, AppTheme::instance().themeData());
        // Nothing in this test sets the direction by hand, so this proves that the steps above
        // carried the language over to the application.
        QCOMPARE(qApp->layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);

        UiKitGalleryScreen gallery;
        gallery.resize(1880, 1100);
        gallery.show();
        QVERIFY(QTest::qWaitForWindowExposed(&gallery));
        QCOMPARE(gallery.layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        const QPixmap shot = gallery.grab();
        QVERIFY(!shot.isNull());
        const QString name = QStringLiteral("/tmp/ruzidov_gallery_%1_%2.png")
                                 .arg(arabic ? QStringLiteral("ar") : QStringLiteral("en"),
                                      dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QVERIFY(shot.save(name));
        // The page background follows the theme.
        const QColor corner = shot.toImage().pixelColor(2, 2);
        // Lightness runs from 0 to 255. Anything from 60 to 200 fails in both themes, so a
        // half-applied theme is caught too.
        QVERIFY2(dark ? corner.lightness() < 60 : corner.lightness() > 200, qPrintable(corner.name()));
        // Dates on the page use Western digits in both languages.
        bool sawDate = false;
        for (QLabel* label : gallery.findChildren<QLabel*>()) {
            if (label->text().contains(QStringLiteral("2024/03/07"))) {
                sawDate = true;
                for (const QChar c : label->text()) {
                    // This range holds the ten Arabic-Indic digits.
                    QVERIFY(!(c.unicode() >= 0x0660 && c.unicode() <= 0x0669));
                }
            }
        }
        // Without this the loop would also pass on a page that shows no such date at all.
        QVERIFY(sawDate);
    }
    void cleanupTestCase() {
        AppTheme::instance().resetForTesting();
        AppLocaleState::instance().resetForTesting();
    }
};

QTEST_MAIN(TestUiKitGallery)
#include "tst_ui_kit_gallery.moc"
