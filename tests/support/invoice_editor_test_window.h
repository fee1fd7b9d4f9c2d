#pragma once

// Opening the invoice editor in a test: its configuration (USD, two
// decimals, no sounds, the given preferences) and the shown, active,
// loaded page. Header only: the tests that use it link the UI library.
#include "invoicing/ui/invoice_editor_screen.h"

#include <QtTest>
#include <memory>

inline InvoiceEditorConfig editorTestConfig(InvoiceEditorMode mode, StoreUiPreferences::Changes changes = {}) {
    changes.enableSounds = false;
    InvoiceEditorConfig c;
    c.mode = mode;
    c.currencyCode = QStringLiteral("USD");
    c.currencyDigits = 2;
    c.uiPrefs = StoreUiPreferences(changes);
    return c;
}

inline std::unique_ptr<InvoiceEditorScreen> openEditorForTest(AccountingService& service, InvoiceEditorConfig config,
                                                              QSize size = QSize(1400, 860)) {
    auto screen = std::make_unique<InvoiceEditorScreen>(service, std::move(config));
    screen->resize(size);
    screen->show();
    screen->activateWindow();
    [&] { QVERIFY(QTest::qWaitForWindowActive(screen.get())); }();
    [&] { QTRY_VERIFY(!screen->isLoading()); }();
    return screen;
}
