// The settings screen's actions that act on the catalogue at once: adding,
// renaming, defaulting and deleting warehouses, and taking the default tax
// rate after the taxes dialog closes.
#include "l10n/app_locale_state.h"
#include "settings/ui/store_settings_screen.h"
#include "domain/accounting_service.h"
#include "catalog/catalog_service.h"
#include "inventory/inventory_service.h"
#include "support/catalog_test_scope.h"
#include "support/modal_script.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QApplication>
#include <QtTest>
#include <memory>

namespace {

// Tests the warehouse and tax actions of the settings screen by clicking its buttons and reading
// the database afterwards. A click may open a prompt, so a `ModalScript` is given its answer
// first, built here by `fillWarehouse` or `press`, and the test then waits until the script has
// finished and no modal window is left. The outcome is compared in the screen's last notice, its
// warehouse rows and the table counts. Each test starts from `init`'s new scope, which holds one
// main warehouse.
ModalScript::Act fillWarehouse(const QString& name, const QString& code) {
    // Captured by value because the step runs later, when the strings passed in may be gone.
    return [=](QWidget* prompt) {
        auto* n = prompt->findChild<QLineEdit*>("warehouseNameField");
        auto* c = prompt->findChild<QLineEdit*>("warehouseCodeField");
        // Both fields are emptied first, so the same step serves a new warehouse and the editing
        // of an existing one.
        n->clear();
        n->insert(name);
        c->clear();
        // The code is typed key by key, as a user would. `QTest::keyClicks` sends Latin
        // characters, which would not do for the Arabic names, so the name is inserted whole.
        QTest::keyClicks(c, code);
        QTest::mouseClick(prompt->findChild<QPushButton*>("warehousePromptSave"), Qt::LeftButton);
    };
}

ModalScript::Act press(const QString& name) {
    return [=](QWidget* w) {
        auto* b = w->findChild<QPushButton*>(name);
        // A failed check leaves only this lambda: the test is marked as failed, but the calling
        // method goes on.
        QVERIFY2(b, qPrintable(name));
        QTest::mouseClick(b, Qt::LeftButton);
    };
}

}  // namespace

class TstSettingsCatalogActions : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogTestScope> _s;

    std::unique_ptr<StoreSettingsScreen> open() {
        auto screen = std::make_unique<StoreSettingsScreen>(_s->service(), StoreSettingsBundle{},
                                                            StoreSettingsScreen::Inputs{});
        // The screen is sized but not shown; QTest delivers the clicks directly to the widget it
        // is given.
        screen->resize(1320, 900);
        return screen;
    }
    static QString lastNotice(StoreSettingsScreen& screen) { return screen.lastNotice(); }
    static QStringList subtitles(StoreSettingsScreen& screen) {
        QStringList out;
        // Rows are numbered from 0 without gaps, so the first missing number ends the list: with
        // two warehouses, row 2 is not found and two entries come back. A row without a subtitle
        // still adds an empty entry, which keeps the size equal to the number of rows.
        for (int i = 0;; ++i) {
            auto* row = screen.findChild<QWidget*>(QStringLiteral("warehouseRow%1").arg(i));
            if (!row) {
                break;
            }
            auto* sub = row->findChild<QLabel*>(QStringLiteral("warehouseSubtitle%1").arg(i));
            out << (sub ? sub->text() : QString());
        }
        return out;
    }

private Q_SLOTS:
    void init() {
        _s = std::make_unique<CatalogTestScope>();
        // Set before any screen is built, since the notices and subtitles are compared with
        // literal Arabic texts.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        // The branch's main warehouse, as the first start creates it.
        _s->service().inventory().getDefaultWarehouseId();
    }
    void cleanup() { _s.reset(); }

    void warehouses() {
        auto screen = open();
        QCoreApplication::processEvents();
        QCOMPARE(subtitles(*screen), QStringList{"MAIN · افتراضي"});
        QVERIFY(screen->findChild<QLabel*>("warehouseDefaultMark0"));
        // The default warehouse carries the mark and has no delete button, which is why another
        // one must become the default before this one can be deleted.
        QVERIFY(!screen->findChild<QWidget*>("warehouseDelete0"));

        {
            ModalScript script;
            // The answer must be registered before the click that opens the prompt.
            script.then("warehousePrompt", fillWarehouse("مخزن الفرع", "w2"));
            QTest::mouseClick(screen->findChild<QPushButton*>("addWarehouseButton"), Qt::LeftButton);
            // Waits for both the step to have run and the prompt to be gone; otherwise the checks
            // below could read the state before the save.
            QTRY_VERIFY(script.finished() && !QApplication::activeModalWidget());
        }
        QCoreApplication::processEvents();
        QCOMPARE(lastNotice(*screen), QStringLiteral("تم إنشاء المخزن"));
        // The code was typed as "w2" and must be stored in capitals.
        QCOMPARE(_s->count("SELECT COUNT(*) FROM warehouses WHERE code = 'W2' AND name = 'مخزن الفرع'"), 1);
        QCOMPARE(subtitles(*screen).size(), 2);

        // An empty name is the service's refusal; the list stays.
        {
            ModalScript script;
            script.then("warehousePrompt", fillWarehouse("  ", "W3"));
            QTest::mouseClick(screen->findChild<QPushButton*>("addWarehouseButton"), Qt::LeftButton);
            QTRY_VERIFY(script.finished() && !QApplication::activeModalWidget());
        }
        QVERIFY(!lastNotice(*screen).isEmpty());
        // The notice of the first creation could still be standing, so being non-empty is not
        // enough: it must also differ from the success text.
        QVERIFY(lastNotice(*screen) != QStringLiteral("تم إنشاء المخزن"));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM warehouses"), 2);

        // Make W2 the default: MAIN loses its mark and gains the buttons.
        QTest::mouseClick(screen->findChild<QPushButton*>("warehouseSetDefault1"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(_s->count("SELECT COUNT(*) FROM warehouses WHERE code = 'W2' AND isDefault = 1"), 1);

        // Delete MAIN (now not the default, and empty); the question names it.
        const auto rows = _s->service().inventory().listWarehouses(false);
        // The row is looked up by code because its position may change with the default. If W2
        // comes first, MAIN is at 1 and the button pressed is `warehouseDelete1`; this relies on
        // the screen listing in the service's order.
        const int mainIndex = rows[0].code == "MAIN" ? 0 : 1;
        // Read before the deletion, as the expected question needs it afterwards.
        const QString mainName = rows[mainIndex].name;
        QString question;
        {
            ModalScript script;
            // The question is copied out before the answer is pressed, because the dialog closes
            // with it. `question` is declared outside the block and so outlives the script.
            script.then("warehouseDeleteConfirm", [&question](QWidget* ask) {
                if (auto* label = ask->findChild<QLabel*>("warehouseDeleteQuestion")) {
                    question = label->text();
                }
                press("warehouseDeleteYes")(ask);
            });
            QTest::mouseClick(screen->findChild<QToolButton*>(QStringLiteral("warehouseDelete%1").arg(mainIndex)),
                              Qt::LeftButton);
            QTRY_VERIFY(script.finished() && !QApplication::activeModalWidget());
        }
        // With an empty name the comparison below would also accept a question that names nothing.
        QVERIFY(!mainName.isEmpty());
        QCOMPARE(question, QStringLiteral("حذف «") + mainName +
                               QStringLiteral("»؟\nيُسمح فقط للمخازن الفارغة غير المرتبطة بفواتير أو حركات."));
        QCoreApplication::processEvents();
        QCOMPARE(lastNotice(*screen), QStringLiteral("تم حذف المخزن"));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM warehouses"), 1);
    }

    void renameWarehouse() {
        auto screen = open();
        {
            ModalScript script;
            // Typed in small letters again: the capitals are applied on editing as well as on
            // creation.
            script.then("warehousePrompt", fillWarehouse("المخزن الرئيسي", "main"));
            QTest::mouseClick(screen->findChild<QToolButton*>("warehouseEdit0"), Qt::LeftButton);
            QTRY_VERIFY(script.finished() && !QApplication::activeModalWidget());
        }
        QCOMPARE(lastNotice(*screen), QStringLiteral("تم تحديث المخزن"));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM warehouses WHERE name = 'المخزن الرئيسي' AND code = 'MAIN'"), 1);
    }

    void taxRateFromTaxesDialog() {
        // The tax that is not the default is added first, so a screen that merely took the first
        // tax would show 7.00 instead of 15.00.
        _s->service().catalog().addTax(false, "VAT 7", 7);
        _s->service().catalog().addTax(true, "VAT 15", 15);
        auto screen = open();
        {
            ModalScript script;
            // The dialog is rejected, not accepted: the rate must be taken however it closes.
            script.then("manageTaxesDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
            QTest::mouseClick(screen->findChild<QPushButton*>("manageTaxesButton"), Qt::LeftButton);
            QTRY_VERIFY(script.finished() && !QApplication::activeModalWidget());
        }
        // The field is filled after the dialog has closed, so the check retries; the rate is shown
        // with two decimals.
        QTRY_COMPARE(screen->findChild<QLineEdit*>("taxPercentField")->text(), QStringLiteral("15.00"));
    }

    // The press returns with the taxes dialog open; the rate is read only once
    // it closed, and a screen closed under it runs nothing.
    void taxesDialogOpensWithoutALoop() {
        _s->service().catalog().addTax(true, "VAT 15", 15);
        auto screen = open();
        auto* field = screen->findChild<QLineEdit*>("taxPercentField");
        // A value unlike the default tax, so reading the rate too early would show as 15.00.
        field->setText(QStringLiteral("3.00"));
        QTest::mouseClick(screen->findChild<QPushButton*>("manageTaxesButton"), Qt::LeftButton);
        // The pointer turns null when the dialog is destroyed, which the last check uses.
        QPointer<QWidget> dialog = screen->findChild<QDialog*>("manageTaxesDialog");
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(field->text(), QStringLiteral("3.00"));
        // The screen goes while its dialog is still open. `field` belonged to it and must not be
        // used after this line.
        screen.reset();
        QTRY_VERIFY(!dialog);
    }
};

QTEST_MAIN(TstSettingsCatalogActions)
#include "tst_settings_catalog_actions.moc"
