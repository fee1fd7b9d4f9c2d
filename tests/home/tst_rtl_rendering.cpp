// Right-to-left reading and rendering in Arabic: paragraphs of the printer
// tools read right to left whatever they start with, drive chips read C:\,
// the role cards' enter pills are filled, not white on white.
#include "settings/ui/printer_tools_screen.h"
#include "settings/ui/store_settings_screen.h"
#include "identity/ui/session_identity_sheet.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/app_theme.h"
#include "domain/accounting_service.h"
#include "core/change_notices.h"
#include "core/domain_context.h"
#include "settings/held_store_settings.h"
#include "l10n/app_locale_state.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "support/test_app_data.h"

#include <QApplication>
#include <QLabel>
#include <QTextLayout>
#include <QToolButton>
#include <QtTest>

namespace {
// Whether a button's icon is an arrow pointing right: its head holds more
// ink than its tail.
bool arrowPointsRight(const QAbstractButton* button) {
    const QImage image = button->icon().pixmap(QSize(24, 24)).toImage();
    int left = 0;
    int right = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128) {
                (x < image.width() / 2 ? left : right) += 1;
            }
        }
    }
    return right > left;
}

// Visual order of a one-line text laid out in a paragraph of the given
// direction: true when the first character is drawn left of the last.
bool readsLeftToRight(const QString& text, Qt::LayoutDirection paragraph) {
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(paragraph);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(2000);
    layout.endLayout();
    int first = 0;
    while (first < text.size() && (text[first] == BidiText::kLeftToRightMark || text[first] == BidiText::kRightToLeftMark)) {
        ++first;
    }
    int last = int(text.size()) - 1;
    while (last > first && (text[last] == BidiText::kLeftToRightMark || text[last] == BidiText::kRightToLeftMark)) {
        --last;
    }
    return line.cursorToX(first) < line.cursorToX(last);
}

bool hasArabic(const QString& text) {
    for (QChar c : text) {
        if (c.script() == QChar::Script_Arabic) {
            return true;
        }
    }
    return false;
}
} // namespace

class TestRtlRendering : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestAppData> _env;

private Q_SLOTS:
    void init() {
        _env = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        AppLocaleState::instance().resetForTesting(); // Arabic
    }
    void cleanup() { _env.reset(); }

    void marks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("latin start") << QStringLiteral("A4 للطابعات المكتبية.") << true;
        QTest::newRow("icon start") << QStringLiteral("ℹ  تستخدم الفواتير.\nA4 أو 80 mm.") << true;
        QTest::newRow("english") << QStringLiteral("Printer tools.") << false;
    }
    void marks() {
        QFETCH(QString, text);
        QFETCH(bool, rtl);
        const QString marked = BidiText::paragraphs(text, rtl ? Qt::RightToLeft : Qt::LeftToRight);
        for (const QString& line : marked.split(QLatin1Char('\n'))) {
            QCOMPARE(line.isRightToLeft(), rtl);
        }
        QCOMPARE(BidiText::paragraphs(marked, rtl ? Qt::RightToLeft : Qt::LeftToRight), marked);
    }

    // Every Arabic paragraph of the printer tools resolves to right to left.
    void printerToolsParagraphs() {
        ChangeNotices changes;
        HeldStoreSettings settings(changes);
        PrinterToolsScreen screen(settings);
        int checked = 0;
        for (QLabel* label : screen.findChildren<QLabel*>()) {
            const QString text = label->text();
            if (!hasArabic(text)) {
                continue;
            }
            for (const QString& line : text.split(QLatin1Char('\n'))) {
                if (hasArabic(line)) {
                    QVERIFY2(line.isRightToLeft(), qPrintable(line));
                    ++checked;
                }
            }
        }
        QVERIFY(checked >= 4);
    }

    void driveChipsReadLeftToRight() {
        AccountingService service(DatabaseService::instance());
        service.context().setSession(AppUserSession{"org-1", "branch-1", "user-1", "owner", "owner"});
        StoreSettingsScreen screen(service, StoreSettingsBundle{}, StoreSettingsScreen::Inputs{});
        auto* chip = screen.findChild<QToolButton*>(QStringLiteral("driveChip_C"));
        QVERIFY(chip);
        QVERIFY(chip->text().contains(QStringLiteral("C:\\")));
        QVERIFY(readsLeftToRight(chip->text(), Qt::RightToLeft));
        QVERIFY(!readsLeftToRight(QStringLiteral("C:\\"), Qt::RightToLeft)); // unmarked it reads \:C
    }

    // The back arrow points right in Arabic and left in English.
    void backArrow_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("pointsRight");
        QTest::newRow("ar") << false << true;
        QTest::newRow("en") << true << false;
    }
    void backArrow() {
        QFETCH(bool, english);
        QFETCH(bool, pointsRight);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        AccountingService service(DatabaseService::instance());
        service.context().setSession(AppUserSession{"org-1", "branch-1", "user-1", "owner", "owner"});
        StoreSettingsScreen screen(service, StoreSettingsBundle{}, StoreSettingsScreen::Inputs{});
        for (const char* name : {"railBackButton", "narrowBackButton"}) {
            auto* back = screen.findChild<QToolButton*>(QString::fromLatin1(name));
            QVERIFY(back);
            QCOMPARE(back->arrowType(), Qt::NoArrow);
            QVERIFY(back->text().isEmpty());
            QCOMPARE(arrowPointsRight(back), pointsRight);
        }
        // Turned round with the layout.
        screen.setLayoutDirection(english ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(arrowPointsRight(screen.findChild<QToolButton*>(QStringLiteral("railBackButton"))), !pointsRight);
        AppLocaleState::instance().resetForTesting();
    }

    // The enter pill is filled with the role colour behind its light text.
    void roleEnterPillFilled() {
        SessionIdentitySheetInput input;
        input.displayName = QStringLiteral("زائر");
        input.role = QStringLiteral("guest");
        SessionIdentitySheet sheet(input, nullptr);
        sheet.show();
        QVERIFY(QTest::qWaitForWindowExposed(&sheet));
        const QList<QLabel*> pills = sheet.findChildren<QLabel*>(QStringLiteral("roleEnterPill"));
        QVERIFY(!pills.isEmpty());
        for (QLabel* pill : pills) {
            const QImage image = pill->grab().toImage();
            const QColor middle = image.pixelColor(4, image.height() / 2); // inside the rounded fill, left of the text
            QVERIFY2(middle.lightness() < 200, qPrintable(middle.name()));
        }
    }
};

QTEST_MAIN(TestRtlRendering)
#include "tst_rtl_rendering.moc"
