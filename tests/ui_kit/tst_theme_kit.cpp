/*
 * Tests the shared theme state and what is computed from it: schemes and palettes built from a
 * seed colour, colour strings for style sheets, module colours and the look of the running
 * application. Most tests change the one theme object through apply() and then read the results
 * back from it. That object and the language state outlive a test, so both are reset before each
 * row. The tests that run over the colour keys take them from the theme's own list, so a new key
 * is covered without a change here. The theme is tied to the application only in the last test.
 */
#include "l10n/app_locale_state.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/tonal_palette.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

// The theme state, the themes built from the seed colour and the colours
// derived from it.
class TestThemeKit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tests rely on the reset state being light mode and Arabic: some read the light theme or
    // expect a right-to-left application without setting either.
    void init() {
        AppTheme::instance().resetForTesting();
        AppLocaleState::instance().resetForTesting();
    }

    void applyKeepsItsRules() {
        AppTheme& t = AppTheme::instance();
        QSignalSpy spy(&t, &AppTheme::changed);
        // The spaces round a key are dropped before it is looked up.
        t.apply(std::nullopt, QStringLiteral("  teal "));
        QCOMPARE(t.colorKey(), QStringLiteral("teal"));
        // A key the theme does not accept leaves the current one in place and raises no error.
        t.apply(std::nullopt, QStringLiteral("green"));
        QCOMPARE(t.colorKey(), QStringLiteral("teal"));
        // An argument that is not given means "leave as it is".
        t.apply(std::nullopt, std::nullopt);
        t.apply(false);
        // Of the four calls only the first changed anything: the unknown key, the empty call and
        // the dark mode that was already off must not send the signal.
        QCOMPARE(spy.count(), 1);
        {
            OrderedJson bad;
            // Text where a bool is expected: the map is refused with an exception, not read as
            // true.
            bad["isDarkMode"] = "yes";
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, t.applyFromSettingsMap(bad));
        }
        QCOMPARE(t.seedDark(), AppTheme::blendTowardsBlack(t.seedColor(), 0.22));
    }

    void themeDataFollowsDarkModeAndSeed() {
        AppTheme& t = AppTheme::instance();
        // Kept as a copy, so the light values can still be compared after the theme has turned
        // dark.
        const AppThemeData light = t.themeData();
        QVERIFY(!light.isDark());
        // QColor lightness runs from 0 for black to 255 for white.
        QVERIFY(light.scheme.surface.lightness() > 230);
        QVERIFY(light.scheme.onSurface.lightness() < 60);
        t.apply(true);
        const AppThemeData dark = t.themeData();
        QVERIFY(dark.isDark());
        QVERIFY(dark.scheme.surface.lightness() < 40);
        // On a dark surface the primary colour has to be lighter to stand out.
        QVERIFY(dark.scheme.primary.lightness() > light.scheme.primary.lightness());
        QCOMPARE(dark.dialogRadius, AppDesign::borderRadiusXl);
        QCOMPARE(dark.cardRadius, AppDesign::borderRadiusLg);
        QCOMPARE(dark.fieldRadius, AppDesign::borderRadiusMd);
        QCOMPARE(dark.textButtonRadius, AppDesign::borderRadiusSm);
        // A new seed colour gives a new primary hue.
        t.apply(false, QStringLiteral("rose"));
        const QColor rose = t.themeData().scheme.primary;
        // hslHueF() runs from 0 to 1 for the full circle, so 0.2 means the two hues lie at least
        // 72 degrees apart.
        QVERIFY(std::abs(rose.hslHueF() - light.scheme.primary.hslHueF()) > 0.2);
    }

    // Every named colour is there in both themes and none is fully
    // transparent (a value written without its alpha byte); the theme data
    // and the theme in force hand out the table of their brightness.
    void styleColorsResolveInBothThemes() {
        const QList<AppDesign::StyleColorEntry>& entries = AppDesign::styleColorEntries();
        // Keeps the loops below from passing on an empty or badly shortened list.
        QVERIFY(entries.size() > 100);
        for (bool dark : {false, true}) {
            const AppDesign::Brightness brightness = dark ? AppDesign::Brightness::Dark : AppDesign::Brightness::Light;
            const AppStyleColors& expected = AppDesign::styleColors(brightness);
            AppTheme::instance().apply(dark);
            // Compares addresses: the theme has to hand out the very table of the brightness, not
            // a copy.
            QCOMPARE(&AppTheme::instance().colors(), &expected);
            const AppThemeData data = AppTheme::instance().themeData();
            for (const AppDesign::StyleColorEntry& entry : entries) {
                // An entry holds a name and a pointer to a member, so one loop can read every
                // listed colour from any table.
                const QColor color = expected.*entry.member;
                QVERIFY2(color.isValid() && color.alpha() > 0, entry.name);
                QVERIFY2(data.colors.*entry.member == color, entry.name);
            }
        }
    }

    // What css() writes, a style sheet reads back as the same colour.
    void cssWritesWhatStyleSheetsRead_data() {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<QString>("text");
        QTest::newRow("opaque") << QColor(0x0F, 0x17, 0x2A) << 1.0 << QStringLiteral("#0F172A");
        // With one argument the alpha is written as a whole number up to 255; with an opacity
        // given, as in the rows below, it is written as a fraction.
        QTest::newRow("translucent") << QColor(0, 0, 0, 66) << 1.0 << QStringLiteral("rgba(0, 0, 0, 66)");
        QTest::newRow("with opacity") << QColor(37, 99, 235) << 0.08 << QStringLiteral("rgba(37,99,235,0.08)");
        QTest::newRow("half") << QColor(29, 78, 216) << 0.5 << QStringLiteral("rgba(29,78,216,0.5)");
    }
    void cssWritesWhatStyleSheetsRead() {
        QFETCH(QColor, color);
        QFETCH(double, opacity);
        QFETCH(QString, text);
        // An opacity of 1.0 in a row selects the call without an opacity.
        const QString written = opacity == 1.0 ? AppDesign::css(color) : AppDesign::css(color, opacity);
        QCOMPARE(written, text);
        QLabel label;
        label.setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(written));
        // The label is not shown, so it must be polished before the style sheet's colour reaches
        // its palette.
        label.ensurePolished();
        const QColor read = label.palette().color(QPalette::WindowText);
        QCOMPARE(read.rgb(), color.rgb());
        // Alpha is stored in whole steps, so a step of difference is allowed: 255 x 0.08 = 20.4
        // may be read back as 20 or 21.
        QVERIFY2(std::abs(read.alpha() - color.alpha() * opacity) <= 1.0, qPrintable(QString::number(read.alpha())));
    }

    void tonalPaletteKeepsHueAndTone_data() {
        QTest::addColumn<QString>("key");
        for (const QString& k : AppTheme::colorKeys()) {
            QTest::newRow(qPrintable(k)) << k;
        }
    }
    void tonalPaletteKeepsHueAndTone() {
        QFETCH(QString, key);
        const TonalPalette p = TonalPalette::fromSeed(AppTheme::seedColorFor(key), 48);
        // Below every possible lightness, so the first tone, 0, also passes the check that each is
        // lighter than the one before.
        double lastL = -1;
        for (double tone : {0.0, 10.0, 40.0, 80.0, 90.0, 100.0}) {
            double l, c, h;
            TonalPalette::toLch(p.tone(tone), l, c, h);
            QVERIFY2(std::abs(l - tone) < 1.5, qPrintable(QStringLiteral("tone %1 gave L %2").arg(tone).arg(l)));
            QVERIFY(l > lastL);
            lastL = l;
            // Hue is checked for tones 40 and 80 only. Near black and white a colour has so little
            // chroma that rounding to 8 bits can turn its hue a long way.
            if (tone >= 30 && tone <= 80) {
                const double dh = std::abs(h - p.hue());
                // Hue is a circle, so the shorter way round counts: 359 and 2 differ by 357 one
                // way and by 360 - 357 = 3 the other, which passes.
                QVERIFY2(std::min(dh, 360 - dh) < 4, qPrintable(QStringLiteral("hue %1 vs %2").arg(h).arg(p.hue())));
            }
        }
        // Light and dark schemes keep their text readable on their surfaces.
        for (bool dark : {false, true}) {
            const AppColorScheme s = AppDesign::schemeFromSeed(AppTheme::seedColorFor(key), dark);
            auto tone = [](const QColor& c) {
                double l, ch, h;
                TonalPalette::toLch(c, l, ch, h);
                return l;
            };
            // The difference is taken without its sign, because the dark scheme has light text on
            // a dark surface and the light scheme the reverse.
            QVERIFY(std::abs(tone(s.surface) - tone(s.onSurface)) > 75);
            QVERIFY(std::abs(tone(s.primary) - tone(s.onPrimary)) > 55);
        }
    }

    void moduleColoursByFlag_data() {
        QTest::addColumn<QString>("key");
        for (const QString& k : AppTheme::colorKeys()) {
            QTest::newRow(qPrintable(k)) << k;
        }
    }
    void moduleColoursByFlag() {
        QFETCH(QString, key);
        // Changes the colour key alone; brightness stays as the reset left it.
        AppTheme::instance().apply(std::nullopt, key);
        using C = ModuleScreenChrome;
        const QColor s = AppTheme::instance().seedColor();
        QCOMPARE(C::invoiceAccent(DocumentSide::Sale), s);
        // The purchase side is the seed mixed with 22 percent black, while the sale side is the
        // seed itself. A change of either amount has to be made here too.
        QCOMPARE(C::invoiceAccent(DocumentSide::Purchase), C::mix(s, Qt::black, 0.22));
        QCOMPARE(C::invoiceSoftTint(DocumentSide::Sale), C::salesSoftTint());
        QCOMPARE(C::invoiceSoftTint(DocumentSide::Purchase), C::purchasesSoftTint());
        QCOMPARE(C::invoiceTableHeaderBg(DocumentSide::Sale), C::salesTableHeader());
        QCOMPARE(C::invoiceTableHeaderBg(DocumentSide::Purchase), C::purchasesTableHeader());
        QCOMPARE(C::invoiceActionSoft(DocumentSide::Sale), C::salesActionSoft());
        QCOMPARE(C::invoiceActionSoft(DocumentSide::Purchase), C::purchasesActionSoft());
        QCOMPARE(C::invoiceFooterChipBorder(DocumentSide::Sale), C::salesFooterChipBorder());
        QCOMPARE(C::invoiceFooterChipBorder(DocumentSide::Purchase), C::purchasesFooterChipBorder());
        QCOMPARE(C::invoiceFooterBg(DocumentSide::Sale), C::salesFooterBar());
        QCOMPARE(C::invoiceFooterBg(DocumentSide::Purchase), C::purchasesFooterBar());
        QCOMPARE(C::invoiceFieldShell(DocumentSide::Sale), QColor(Qt::white));
        QCOMPARE(C::invoiceFieldShell(DocumentSide::Purchase), QColor(Qt::white));
        // These two are shared colours that must stay equal to each other's source; giving one its
        // own value breaks the pair.
        QCOMPARE(C::neutralBody(), C::salesSoftTint());
        QCOMPARE(C::customersTableSelectedBg(), C::neutralList());
        // Dark mode does not change the seed-derived colours.
        const QColor before = C::neutralList();
        // One colour stands for the group here: it is read before and after the switch and has to
        // stay the same.
        AppTheme::instance().apply(true);
        QCOMPARE(C::neutralList(), before);
    }

    void mixAndDarken() {
        const QColor m = ModuleScreenChrome::mix(QColor(0, 0, 0), QColor(255, 255, 255), 0.5);
        // Half-way between 0 and 255 is 127.5, so both 127 and 128 are accepted.
        QVERIFY(std::abs(m.red() - 128) <= 1);
        // A colour this dark has to stop at black, with no channel falling below zero.
        QCOMPARE(ModuleScreenChrome::darken(QColor(40, 20, 30)), QColor(0, 0, 0));
        QVERIFY(ModuleScreenChrome::darken(QColor(0x25, 0x63, 0xEB)).lightness() < QColor(0x25, 0x63, 0xEB).lightness());
        QCOMPARE(ModuleScreenChrome::purchasesTopActionIcon(), ModuleScreenChrome::darken(AppTheme::instance().seedColor()));
    }

    void rtlShells() {
        QWidget view;
        view.setLayoutDirection(Qt::LeftToRight);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // In English the widget comes back as the same object with its direction untouched.
        QCOMPARE(UiStyleTokens::rtlArabicShell(&view), &view);
        QCOMPARE(view.layoutDirection(), Qt::LeftToRight);
        // This one turns the widget round whatever the language, here still English.
        QCOMPARE(UiStyleTokens::forceRtlShell(&view)->layoutDirection(), Qt::RightToLeft);
        // A second widget is needed, as the first is already right-to-left and would pass without
        // any change.
        QWidget other;
        other.setLayoutDirection(Qt::LeftToRight);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(UiStyleTokens::rtlArabicShell(&other)->layoutDirection(), Qt::RightToLeft);
    }

    // One apply puts the theme on the whole program and follows later changes.
    void followsThemeChanges() {
        AppTheme::applyAndFollow(*qApp);
        QVERIFY(qApp->palette().color(QPalette::Window).lightness() > 200);
        // The direction comes from the language state, which init() has reset, and not from the
        // theme.
        QCOMPARE(qApp->layoutDirection(), Qt::RightToLeft);
        // No second applyAndFollow(): the palette has to change through the link made above.
        AppTheme::instance().apply(true);
        QVERIFY(qApp->palette().color(QPalette::Window).lightness() < 40);
        QVERIFY(qApp->styleSheet().contains(QStringLiteral("QPushButton[variant=\"filled\"]")));
        // The language is followed as well, so the same single call also covers a later change of
        // direction.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        QCOMPARE(qApp->layoutDirection(), Qt::LeftToRight);
    }
};

QTEST_MAIN(TestThemeKit)
#include "tst_theme_kit.moc"
