// The wheel rule: a drop-down, number field or slider changes on a wheel turn
// only while it has the focus; otherwise the turn scrolls the page. The
// program's application object installs the rule, so this test runs under it
// and also sweeps the fields of the screens that hold such fields.
#include "ui_kit/field_wheel_guard.h"
#include "shell/root/ui/ruzidov_application.h"
#include "settings/ui/store_settings_screen.h"
#include "settings/ui/printer_tools_screen.h"
#include "identity/ui/users_security_screen.h"
#include "catalog/ui/add_product_dialog.h"
#include "shell/ui/developer_feedback_dialog.h"
#include "platform/desktop_url_opener.h"
#include "settings/store_settings_store.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "l10n/app_locale_state.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "support/test_app_data.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

namespace {
// An angle delta of 120 is one notch of a common wheel, and a negative one turns it down. The
// event is delivered before the call returns, so callers can compare values straight away.
void turnWheel(QWidget* target, int delta) {
    const QPointF local = target->rect().center();
    QWheelEvent event(local, target->mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

// Gives the value as text so that different kinds of field can be compared alike. Other widgets
// give an empty string, so a new kind of guarded field needs a branch here, or its before and
// after would be equal whatever happened.
QString valueOf(QWidget* w) {
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        return QString::number(c->currentIndex());
    }
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
        return s->text();
    }
    if (auto* s = qobject_cast<QAbstractSlider*>(w)) {
        return QString::number(s->value());
    }
    return {};
}

// Start values lie inside the range, so a turn either way can show. Any unknown kind gives the
// slider. The field has no parent yet: the caller must place it in a layout or delete it.
QWidget* makeField(const QString& kind) {
    if (kind == QLatin1String("combo")) {
        auto* c = new QComboBox;
        c->addItems({"0", "1", "2", "3", "4", "5"});
        c->setCurrentIndex(2);
        return c;
    }
    if (kind == QLatin1String("spin")) {
        auto* s = new QSpinBox;
        s->setRange(0, 90);
        s->setValue(2);
        return s;
    }
    if (kind == QLatin1String("double")) {
        auto* s = new QDoubleSpinBox;
        // The default range of 0 to 99.99 holds this value, so none is set.
        s->setValue(2);
        return s;
    }
    auto* s = new QSlider(Qt::Horizontal);
    s->setRange(0, 10);
    s->setValue(4);
    return s;
}

// Every guarded field of a screen keeps its value under the wheel while
// another widget has the focus, and takes no focus from the wheel.
void sweep(QWidget* screen, int minimumFields) {
    screen->resize(1024, 700);
    screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(screen));
    // The search goes through all levels and includes hidden widgets, so fields on pages not in
    // view are tested too.
    const QList<QWidget*> all = screen->findChildren<QWidget*>();
    int guarded = 0;
    for (QWidget* w : all) {
        if (!FieldWheelGuard::guards(w)) {
            continue;
        }
        ++guarded;
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                       : w->objectName();
        // With WheelFocus the turn itself would give the field the focus, and the value could then
        // change.
        QVERIFY2(w->focusPolicy() != Qt::WheelFocus, qPrintable(name));
        // Showing the screen may have focused this field, and a focused field is allowed to
        // change.
        w->clearFocus();
        const QString before = valueOf(w);
        // The value is checked before turning back, because -120 twice and then 240 add up to zero
        // and could undo a change. Both directions are needed: a spin box at its minimum cannot
        // show a downward turn.
        turnWheel(w, -120);
        turnWheel(w, -120);
        QCOMPARE(valueOf(w), before);
        turnWheel(w, 240);
        QVERIFY2(valueOf(w) == before, qPrintable(name));
    }
    // Without a minimum, a screen on which no guarded field is found would pass with nothing
    // tested.
    QVERIFY2(guarded >= minimumFields, qPrintable(QString::number(guarded)));
}
} // namespace

class TestFieldWheelGuard : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestAppData> _env;
    // Works on the database singleton, so it is created after the test data environment and
    // released before it.
    std::unique_ptr<AccountingService> _service;

private Q_SLOTS:
    // Runs before every test function and every data row, so each starts with a new environment,
    // locale state and service. The session is set last, before a test builds a screen from the
    // service.
    void init() {
        _env = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        AppLocaleState::instance().resetForTesting();
        _service = std::make_unique<AccountingService>(DatabaseService::instance());
        _service->context().setSession(AppUserSession{"org-1", "branch-1", "user-1", "owner", "owner"});
    }
    void cleanup() {
        _service.reset();
        _env.reset();
    }

    // Nothing in this test installs the guard, so this fails if constructing the application no
    // longer does.
    void installedByTheProgram() { QVERIFY(FieldWheelGuard::installed()); }

    void wheelScrollsUnlessFocused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("focused");
        // Four kinds, each with and without the focus, make eight rows.
        for (const char* kind : {"combo", "spin", "double", "slider"}) {
            QTest::addRow("%s unfocused", kind) << QString::fromLatin1(kind) << false;
            QTest::addRow("%s focused", kind) << QString::fromLatin1(kind) << true;
        }
    }
    void wheelScrollsUnlessFocused() {
        QFETCH(QString, kind);
        QFETCH(bool, focused);
        QScrollArea page;
        page.resize(300, 200);
        auto* host = new QWidget;
        auto* layout = new QVBoxLayout(host);
        auto* other = new QLineEdit; // holds the focus while the page is scrolled
        layout->addWidget(other);
        // The space above and below makes the page far taller than its 200 pixel window, leaving
        // room to scroll down even once the field is in view.
        layout->addSpacing(400);
        QWidget* field = makeField(kind);
        layout->addWidget(field);
        layout->addSpacing(900);
        // The layout is complete by now because the scroll area sizes the host from its size hint.
        // The area also takes ownership of the host, and with it the fields.
        page.setWidget(host);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.ensureWidgetVisible(field);
        // Qt gives combo and spin boxes WheelFocus by default; StrongFocus accepts only Tab and
        // click.
        QCOMPARE(field->focusPolicy(), Qt::StrongFocus);
        QWidget* focusTarget = focused ? field : other;
        focusTarget->setFocus();
        // Focus may arrive only once the window is active, so this waits instead of checking once.
        QTRY_VERIFY(focusTarget->hasFocus());
        const QString before = valueOf(field);
        // Read after ensureWidgetVisible, so that its scrolling is not mistaken for the wheel's.
        const int scrolled = page.verticalScrollBar()->value();
        turnWheel(field, -120);
        if (focused) {
            // Only a difference is asked for, as the kinds move in opposite ways: a downward notch
            // takes the combo box from 2 to 3 but the spin box from 2 to 1.
            QVERIFY(valueOf(field) != before);
            QCOMPARE(page.verticalScrollBar()->value(), scrolled);
        } else {
            QCOMPARE(valueOf(field), before);
            QVERIFY(page.verticalScrollBar()->value() > scrolled);
        }
    }

    void settingsScreen() {
        StoreSettingsScreen screen(*_service, StoreSettingsBundle{}, StoreSettingsScreen::Inputs{});
        // The sweep sees only widgets that exist when it starts, so every section is opened once
        // beforehand.
        for (int i = 0; i < screen.sectionCount(); ++i) {
            screen.setSection(i);
        }
        sweep(&screen, 5);
    }
    void printerTools() {
        PrinterToolsScreen screen(_service->context().storeSettings());
        sweep(&screen, 1);
    }
    void usersAndSecurity() {
        UsersSecurityScreen screen(*_service);
        sweep(&screen, 1);
    }
    void productEditor() {
        AddProductDialog dialog(*_service, AddProductDialogVariant::inventory);
        sweep(&dialog, 2);
    }
    void developerMessage() {
        // The calling code is a picker now, not a drop-down: the form holds
        // no field the wheel could change, and any it gains must be guarded.
        DeveloperFeedbackDialog dialog(DesktopUrlOpener::instance(), QString());
        sweep(&dialog, 0);
    }
};

// Written out instead of using QTEST_MAIN, which would create a plain QApplication. The
// application must exist before any widget does, and the result of qExec becomes the exit code.
int main(int argc, char** argv) {
    RuziDovApplication app(argc, argv);
    TestFieldWheelGuard test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_field_wheel_guard.moc"
