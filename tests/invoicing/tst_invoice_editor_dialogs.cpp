// The invoice editor's dialogs open over the editor without a loop of their
// own: the call that opens one returns with the dialog shown, window-modal
// over the editor's window. Dismissed, a dialog changes nothing; the editor
// closed while one is open takes the dialog with it, saves nothing and runs
// none of its handlers (run under AddressSanitizer).
#include "banking/banking_service.h"
#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "invoicing/invoice_line_book.h"
#include "invoicing/invoice_payment_state.h"
#include "invoicing/ui/invoice_archive_dialog.h"
#include "invoicing/ui/invoice_archive_openers.h"
#include "invoicing/ui/invoice_editor_lines_area.h"
#include "invoicing/ui/invoice_editor_openers.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "l10n/app_locale_state.h"
#include "support/catalog_test_scope.h"
#include "support/invoice_editor_test_window.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QPixmap>
#include <QScopeGuard>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
using Opener = std::function<void(InvoiceEditorScreen&)>;

// One way of opening a dialog: the object name the dialog must carry, the preferences needed to
// reach it, whether a line is added beforehand, and the call that opens it.
struct DialogCase {
    QString dialog;
    StoreUiPreferences::Changes prefs;
    // Put on the editor before the dialog is asked for.
    bool withLine = true;
    Opener open;
};

// The save confirmed at once with the payment given, up to its capture.
Opener savePaidBy(PaymentKind kind) {
    // The kind is captured by value, because the returned function runs long after this call has
    // ended. Answering the confirmation in code keeps its dialog from opening, so the first modal
    // window the test meets is the capture for that payment kind.
    return [kind](InvoiceEditorScreen& s) {
        InvoiceEditorScreen::SavePrompts prompts;
        prompts.confirm = [kind](InvoiceEditorScreen& e) {
            // The kind is chosen inside the confirmation, before it returns true, so the save goes
            // on with that payment.
            e.payment().choosePaymentKind(kind);
            return true;
        };
        s.setSavePrompts(prompts);
        s.saveInvoice();
    };
}

// The map is built anew on each call. The data function uses its keys as row names and the test
// looks its case up by the same key, so a new entry here gets both test rows without further
// changes.
QMap<QString, DialogCase> dialogCases() {
    StoreUiPreferences::Changes withDialog;
    // With quick adding off, the search opens the add-line dialog instead of putting the line in.
    // That case must therefore start without a line, or the dialog would already open during the
    // setup.
    withDialog.barcodeQuickAddInTransaction = false;
    StoreUiPreferences::Changes datePicking;
    // The date case turns on editing of the sale date, which the picker it opens is for.
    datePicking.allowEditSaleDate = true;
    StoreUiPreferences::Changes quotes;
    quotes.allowPriceQuotes = true;
    return {
        {QStringLiteral("save confirmation"),
         {QStringLiteral("saveInvoiceConfirmDialog"), {}, true, [](InvoiceEditorScreen& s) { s.saveInvoice(); }}},
        {QStringLiteral("price quote question"),
         {QStringLiteral("priceQuoteSaveQuestion"), quotes, false,
          [](InvoiceEditorScreen& s) {
              // The line goes in after the switch to quote mode, so this case adds its own line
              // and does not ask for one beforehand.
              s.setPriceQuoteMode(true);
              s.quickAddBySearch(QStringLiteral("MILK-1"), false);
              s.saveInvoice();
          }}},
        {QStringLiteral("leave question"),
         {QStringLiteral("invoiceLeaveDialog"), {}, true, [](InvoiceEditorScreen& s) { QVERIFY(!s.requestLeave()); }}},
        {QStringLiteral("open drafts"),
         {QStringLiteral("openDraftsPicker"), {}, true, [](InvoiceEditorScreen& s) { s.showOpenDraftsMenu(); }}},
        {QStringLiteral("draft close question"),
         {QStringLiteral("openDraftCloseQuestion"), {}, true, [](InvoiceEditorScreen& s) { s.closeOpenDraft(0); }}},
        {QStringLiteral("draft name"),
         {QStringLiteral("openDraftRenameDialog"), {}, true, [](InvoiceEditorScreen& s) { s.renameOpenDraft(0); }}},
        {QStringLiteral("invoice date"),
         {QStringLiteral("editorDatePicker"), datePicking, true, [](InvoiceEditorScreen& s) { s.pickInvoiceDate(); }}},
        {QStringLiteral("add line"),
         {QStringLiteral("addLineDialog"), withDialog, false,
          [](InvoiceEditorScreen& s) { s.quickAddBySearch(QStringLiteral("MILK-1"), false); }}},
        {QStringLiteral("sale unit"),
         {QStringLiteral("lineSaleUnitDialog"), {}, true, [](InvoiceEditorScreen& s) { s.linesArea().editSaleUnit(0); }}},
        {QStringLiteral("partners"),
         {QStringLiteral("editorPartnersDialog"), {}, true, [](InvoiceEditorScreen& s) { s.showPartnersDialog(); }}},
        {QStringLiteral("new partner"),
         {QStringLiteral("editorPartnerForm"), {}, true, [](InvoiceEditorScreen& s) { s.showAddPartnerDialog(); }}},
        {QStringLiteral("cheque capture"),
         {QStringLiteral("chequeCaptureDialog"), {}, true, savePaidBy(PaymentKind::Check)}},
        {QStringLiteral("card capture"),
         {QStringLiteral("instrumentCaptureDialog"), {}, true, savePaidBy(PaymentKind::Bank)}},
        {QStringLiteral("archive"),
         {QStringLiteral("invoiceArchiveDialog"), {}, true,
          [](InvoiceEditorScreen& s) { s.runOverflowAction(QStringLiteral("archive")); }}},
    };
}
} // namespace

// Each case runs twice against a fresh database: once with the dialog dismissed, once with the
// editor destroyed under it. Both end by checking that no invoice was stored. The last test looks
// at how the archive is placed over the editor.
class TestInvoiceEditorDialogs : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    QString _milk;

    AccountingService& service() { return _scope->service(); }
    qint64 invoices() { return _scope->count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices")); }

    // The preferences are taken by value, so switching the preview off doesn't change the caller's
    // case. The archive is opened through an opener installed from outside, which is why the
    // editor gets its openers here before use.
    std::unique_ptr<InvoiceEditorScreen> open(StoreUiPreferences::Changes prefs) {
        prefs.showInvoicePreviewAfterSave = false;
        auto screen = openEditorForTest(service(), editorTestConfig(InvoiceEditorMode::sale, prefs));
        InvoiceEditorOpeners openers;
        InvoiceArchiveOpeners::install(openers, service());
        screen->setOpeners(std::move(openers));
        return screen;
    }

private Q_SLOTS:
    void init() {
        _scope = std::make_unique<CatalogTestScope>();
        _milk = _scope->addProduct(QStringLiteral("Milk"), QStringLiteral("MILK-1"), 100);
        service().catalog().updateProductPrices(_milk, 1.0, 2.5);
        // The second unit, a box of 12, gives the sale-unit dialog something to choose besides the
        // base unit.
        ProductSaleUnitInput box;
        box.unitName = QStringLiteral("Box");
        box.toBaseFactor = 12;
        service().catalog().replaceProductSaleUnits(_milk, {box});
        // A stored card is set up so that the card capture has one to offer.
        service().banking().upsertCard(std::nullopt, QStringLiteral("Card A"), std::nullopt, QString(),
                                       QStringLiteral("4242"), std::nullopt, 0, std::nullopt, true);
    }
    void cleanup() {
        // A test that failed halfway can leave dialogs open. They are closed one at a time, with
        // queued events run in between, so the loop sees the next one rather than the same one
        // again.
        while (QWidget* w = QApplication::activeModalWidget()) {
            w->close();
            QVERIFY(queuedEventsRun(1));
        }
        // The database goes last, after the dialogs that may still use its service.
        _scope.reset();
    }

    void dialogsOpenWithoutALoopOfTheirOwn_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("closeEditor");
        // keys() returns a list of its own, so the loop doesn't depend on the temporary map it
        // came from.
        for (const QString& which : dialogCases().keys()) {
            QTest::addRow("%s, dismissed", qPrintable(which)) << which << false;
            QTest::addRow("%s, editor closed", qPrintable(which)) << which << true;
        }
    }
    void dialogsOpenWithoutALoopOfTheirOwn() {
        QFETCH(QString, which);
        QFETCH(bool, closeEditor);
        const DialogCase c = dialogCases().value(which);
        auto screen = open(c.prefs);
        if (c.withLine) {
            screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
            QCOMPARE(screen->lineBook().count(), 1);
        }
        // The spies are attached before the dialog opens, so a leave or save signal sent during
        // the opening is counted too.
        QSignalSpy leaving(screen.get(), &InvoiceEditorScreen::closeRequested);
        QSignalSpy saved(screen.get(), &InvoiceEditorScreen::invoiceSaved);
        // A dialog in a loop of its own would hold the call below until it
        // closed; this closes it, so the test fails rather than hangs.
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, this, [] {
            if (QWidget* held = QApplication::activeModalWidget()) {
                held->close();
            }
        });
        rescue.start(15000);
        c.open(*screen);
        // The single-shot timer is still active only if it has not fired, so an active timer means
        // the call came back by itself while the dialog was open.
        const bool returnedWhileOpen = rescue.isActive();
        // What the dismissal must leave as it is.
        const int lines = screen->lineBook().count();
        const int drafts = screen->openDraftCount();
        // Stopped before the checks, so the timer can't close the dialog later while the test is
        // still looking at it.
        rescue.stop();
        QVERIFY(returnedWhileOpen);
        // QPointer turns null when the dialog is destroyed. The checks below use that to tell a
        // dialog that is gone from one that is merely hidden.
        QPointer<QWidget> dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        QCOMPARE(dialog->objectName(), c.dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowModality(), Qt::WindowModal);
        QCOMPARE(dialog->parentWidget()->window(), screen->window());
        if (closeEditor) {
            // The dialog must be gone as soon as the editor is, before any event runs. Running the
            // queued events afterwards gives a handler left behind the chance to fire on the
            // destroyed editor, where AddressSanitizer would report it.
            screen.reset();
            QVERIFY(!dialog);
            QVERIFY(queuedEventsRun());
            QVERIFY(!QApplication::activeModalWidget());
            QCOMPARE(invoices(), qint64(0));
            return;
        }
        static_cast<QDialog*>(dialog.data())->reject();
        // The dialog may be deleted later through the event loop, so its end is waited for rather
        // than checked at once.
        QTRY_VERIFY(!dialog);
        QVERIFY(queuedEventsRun());
        // Dismissing one dialog must not lead to another, such as the next step of a save.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(screen->lineBook().count(), lines);
        QCOMPARE(screen->openDraftCount(), drafts);
        QCOMPARE(leaving.count(), 0);
        QCOMPARE(saved.count(), 0);
        QVERIFY(!screen->isSaving());
        QCOMPARE(invoices(), qint64(0));
    }

    // The archive, a whole screen, opens over the editor's window, within it,
    // at a wide and a narrow size (a picture of both together when
    // RUZIDOV_SCREENSHOT_DIR is set).
    void theArchiveOpensOverTheEditor_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1600x1000") << QSize(1600, 1000);
        QTest::newRow("1024x700") << QSize(1024, 700);
    }
    void theArchiveOpensOverTheEditor() {
        QFETCH(QSize, size);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        // The language is shared by the whole process. The guard puts English back even when a
        // failed check returns early, so later tests aren't affected.
        const auto english = qScopeGuard(
            [] { AppLocaleState::instance().setLanguage(AppLocaleState::Language::English); });
        StoreUiPreferences::Changes prefs;
        prefs.showInvoicePreviewAfterSave = false;
        // The editor is opened directly here, not through the class's own helper, because the
        // window size has to be passed along.
        auto screen = openEditorForTest(service(), editorTestConfig(InvoiceEditorMode::sale, prefs), size);
        InvoiceEditorOpeners openers;
        InvoiceArchiveOpeners::install(openers, service());
        screen->setOpeners(std::move(openers));
        InvoiceEditorScreen::SavePrompts cash;
        // The confirmation is accepted without choosing a kind, so the sale goes through with the
        // editor's starting payment.
        cash.confirm = [](InvoiceEditorScreen&) { return true; };
        screen->setSavePrompts(cash);
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        screen->saveInvoice();
        QTRY_COMPARE(invoices(), qint64(1));
        // Anything shown after the save has to go first; otherwise the active modal window looked
        // up below could be that notice instead of the archive.
        while (QWidget* notice = QApplication::activeModalWidget()) {
            notice->close();
            QVERIFY(queuedEventsRun(1));
        }
        screen->runOverflowAction(QStringLiteral("archive"));
        auto* archive = qobject_cast<InvoiceArchiveDialog*>(QApplication::activeModalWidget());
        QVERIFY(archive);
        // The geometry is read after the window has been exposed, when its size and place have
        // been applied.
        QVERIFY(QTest::qWaitForWindowExposed(archive));
        QCOMPARE(archive->layoutDirection(), Qt::RightToLeft);
        // The archive must list exactly the one invoice saved above.
        QCOMPARE(archive->shownIds().size(), 1);
        // Both rectangles are in screen coordinates, so they can be compared directly.
        const QRect editor = screen->window()->geometry();
        QVERIFY2(editor.contains(archive->geometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(archive->x())
                                .arg(archive->y())
                                .arg(archive->width())
                                .arg(archive->height())));
        if (!qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR").isEmpty()) {
            QVERIFY(queuedEventsRun(5));
            QPixmap both = screen->window()->grab();
            QPainter painter(&both);
            // The archive's place on the screen is turned into a place inside the editor's
            // picture. With the editor at 100,50 and the archive at 140,90, it is drawn at 40,40.
            painter.drawPixmap(archive->geometry().topLeft() - editor.topLeft(), archive->grab());
            // Painting is ended before the pixmap is saved, while no painter is still working on
            // it.
            painter.end();
            both.save(qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR") + QStringLiteral("/editor_archive_%1x%2.png")
                                                                          .arg(size.width())
                                                                          .arg(size.height()));
        }
        archive->reject();
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
};

QTEST_MAIN(TestInvoiceEditorDialogs)
#include "tst_invoice_editor_dialogs.moc"
