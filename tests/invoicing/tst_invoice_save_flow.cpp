// Saving from the invoice editor on a real database, offscreen: the
// below-cost dialog comes before anything else, the capture dialogs ask in
// the order cheque, wallet, card and a cancel saves nothing, each kind of
// document goes through its own service, the settlement is written with the
// invoice or not at all, a saved document is never saved twice, the saving
// flag turns the save keys away, and the confirmation dialog's figures,
// payment choices and credit-limit override.
#include "banking/banking_service.h"
#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "invoicing/invoice_line_book.h"
#include "invoicing/invoice_payment_state.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "invoicing/ui/invoice_saved_result_dialog.h"
#include "invoicing/ui/invoice_split_payment_editor.h"
#include "invoicing/ui/save_invoice_confirm_dialog.h"
#include "l10n/app_locale_state.h"
#include "partners/master_entity.h"
#include "partners/partner_kind.h"
#include "partners/partner_service.h"
#include "l10n/app_localizations.h"
#include "support/language_and_size_rows.h"
#include "support/catalog_test_scope.h"
#include "support/modal_script.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QSqlQuery>
#include <QtTest>
#include <memory>

using L = AppLocalizations;
using Splits = QList<InvoicePaymentSplitInput>;

namespace {
// The sound and preview switches are overwritten after the caller's changes are taken, so passing
// showInvoicePreviewAfterSave in changes has no effect. A test that wants the result dialog has to
// set that preference on the finished config, as aSavedQuoteIssuesASale does.
InvoiceEditorConfig configFor(InvoiceEditorMode mode, StoreUiPreferences::Changes changes = {}) {
    changes.enableSounds = false;
    changes.showInvoicePreviewAfterSave = false;
    InvoiceEditorConfig c;
    c.mode = mode;
    c.currencyCode = QStringLiteral("USD");
    c.currencyDigits = 2;
    c.uiPrefs = StoreUiPreferences(changes);
    return c;
}

// Rows are written with the stored names of the payment kinds, so "check" is a cheque and "bank"
// is the part the card prompt is asked about. The same helper builds both the input of a test and
// the value it is compared with, which keeps the row order part of the comparison.
Splits splits(std::initializer_list<std::pair<const char*, double>> rows) {
    Splits out;
    for (const auto& [type, amount] : rows) {
        out.push_back(InvoicePaymentSplitInput(PaymentKinds::fromStored(QString::fromLatin1(type)), amount));
    }
    return out;
}

// Message boxes can be stacked, so this goes on until no modal widget is active. Events are
// processed after each close so that the next round sees the new active one. It ends only if the
// open dialogs accept being closed.
void closeNotices() {
    while (QWidget* w = QApplication::activeModalWidget()) {
        w->close();
        QApplication::processEvents();
    }
}
}  // namespace

// Each test starts on a fresh database scope made by init(). The first group drives a whole editor
// screen: it adds Milk by its code, replaces the dialogs through SavePrompts or answers the real
// ones, calls saveInvoice() and then reads the tables, the stock and the balances. The second
// group, from marginTexts on, builds SaveInvoiceConfirmDialog by hand over an InvoicePaymentState
// and a filled scope, with no editor and no saved document.
class TestInvoiceSaveFlow : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    // Ids given out by the services in init(). They belong to the current scope's database, so
    // they are good for one test only.
    QString _milk;
    QString _wallet;
    QString _card;

    AccountingService& service() { return _scope->service(); }
    qint64 count(const QString& sql) { return _scope->count(sql); }
    // Reads the first column of the first row, so a plain SELECT total is meaningful only while
    // the table holds one invoice. A failed query or an empty result gives -1, which no expected
    // figure here equals. A SUM over no rows still returns a row, holding NULL, and reads as 0.
    double sum(const QString& sql) {
        QSqlQuery q(_scope->db());
        q.exec(sql);
        return q.next() ? q.value(0).toDouble() : -1;
    }

    // Gives back a shown screen that has finished loading; typing a product code or reading the
    // payment state before that would race the load. The size is fixed so that the layout does not
    // depend on the machine.
    std::unique_ptr<InvoiceEditorScreen> open(InvoiceEditorConfig config) {
        auto screen = std::make_unique<InvoiceEditorScreen>(service(), std::move(config));
        screen->resize(1400, 860);
        screen->show();
        // QTRY_VERIFY leaves the enclosing function with a bare return on failure, which would not
        // compile in a function that returns a pointer. The lambda gives it a void function to
        // leave. After a timeout the test is marked failed, but the screen is still returned and
        // the caller goes on.
        [&] { QTRY_VERIFY(!screen->isLoading()); }();
        return screen;
    }

    // Hands the key to the native window instead of sending an event to a widget, so it takes the
    // route of a real key press and window shortcuts such as F4 can match. The window has to have
    // been shown first, because windowHandle() is null until the native window exists; open() sees
    // to that.
    static void windowKey(QWidget* w, int key, Qt::KeyboardModifiers mods) {
        qt_handleKeyEvent(w->window()->windowHandle(), QEvent::KeyPress, key, mods, QString(), false);
        qt_handleKeyEvent(w->window()->windowHandle(), QEvent::KeyRelease, key, mods, QString(), false);
    }

    // Prompts that record their order and answer as told.
    struct Recorder {
        // One entry for each prompt, in the order they came, with the amount where there is one: a
        // card prompt for 25.0 is logged as "card 25". Comparing the whole list checks order,
        // amounts and the absence of extra prompts at once.
        QStringList asked;
        // Name of the prompt to refuse: "confirm", "cheque", "wallet" or "card". Empty refuses
        // none. The prompt is logged before this is looked at, so the refused one is still the
        // last entry of asked.
        QString cancelAt;
        // When this is not empty the confirmation turns split payment on with these rows and type
        // is ignored. When it is empty the confirmation picks the single kind named by type.
        Splits rows;
        QString type = QStringLiteral("cash");
        QString walletId;
        QString cardId;
        // The lambdas keep a pointer to this recorder, so it must stay in place for as long as a
        // save can run. They read the fields when called, not now, so answers set after prompts()
        // still count. One recorder can serve two screens in turn and then logs both.
        InvoiceEditorScreen::SavePrompts prompts() {
            InvoiceEditorScreen::SavePrompts p;
            p.belowCost = [this](const InvoiceSaveValidation::BelowCost&) { asked << QStringLiteral("belowCost"); };
            // Like the real dialog, this writes the payment choice into the screen's own payment
            // state before it answers. The capture prompts that follow are asked from that state,
            // so a recorder left at its defaults turns the document into a plain cash one.
            p.confirm = [this](InvoiceEditorScreen& s) {
                asked << QStringLiteral("confirm");
                if (!rows.isEmpty()) {
                    s.payment().setSplitOn(true);
                    s.payment().setSplits(rows);
                } else {
                    s.payment().choosePaymentKind(PaymentKinds::fromStored(type));
                }
                return cancelAt != QStringLiteral("confirm");
            };
            // An empty optional means the cashier cancelled. Otherwise the draft carries exactly
            // the amount that was asked for, so the cheque matches its part of the split.
            p.cheque = [this](double amount) -> std::optional<ChequeDraft> {
                asked << QStringLiteral("cheque %1").arg(amount);
                if (cancelAt == QStringLiteral("cheque")) {
                    return std::nullopt;
                }
                ChequeDraft d;
                d.chequeNumber = QStringLiteral("5001");
                d.drawerName = QStringLiteral("Walk-in");
                d.bankName = QStringLiteral("Bank A");
                d.issueDate = QDateTime::currentDateTime();
                d.dueDate = QDateTime::currentDateTime().addDays(30);
                d.amount = amount;
                return d;
            };
            p.wallet = [this](double amount) -> std::optional<FinanceInstrumentPick> {
                asked << QStringLiteral("wallet %1").arg(amount);
                if (cancelAt == QStringLiteral("wallet")) {
                    return std::nullopt;
                }
                return FinanceInstrumentPick{walletId, QStringLiteral("W-1"), 0, std::nullopt};
            };
            p.card = [this](double amount) -> std::optional<FinanceInstrumentPick> {
                asked << QStringLiteral("card %1").arg(amount);
                if (cancelAt == QStringLiteral("card")) {
                    return std::nullopt;
                }
                // An empty cardId is still returned as a pick, not as a cancel. This is how
                // aRefusedSettlementPostsNothing gets past the prompts and makes the save itself
                // fail.
                return FinanceInstrumentPick{cardId, std::nullopt, 0, std::nullopt};
            };
            return p;
        }
    };

private Q_SLOTS:
    // The language is global state, and splitPaymentTextsByLanguage leaves it on Arabic for some
    // rows, so it is set back before each test. The figures the tests count on start here: 100
    // Milk in stock, cost 1, price 25. Four of them make a sale of 100 and leave 96.
    void init() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        _scope = std::make_unique<CatalogTestScope>();
        _milk = _scope->addProduct(QStringLiteral("Milk"), QStringLiteral("MILK-1"), 100);
        service().catalog().updateProductPrices(_milk, 1.0, 25.0);
        _wallet = service().banking().upsertWallet(std::nullopt, QStringLiteral("Wallet A"), QStringLiteral("W"),
                                                    std::nullopt, 0, std::nullopt, true);
        _card = service().banking().upsertCard(std::nullopt, QStringLiteral("Card A"), std::nullopt, QString(),
                                               QStringLiteral("4242"), std::nullopt, 0, std::nullopt, true);
    }
    // A failed check returns from its test early and can leave a message box open. It is closed
    // before the scope goes, so that no dialog outlives the database and services behind it or
    // covers the next test.
    void cleanup() {
        closeNotices();
        _scope.reset();
    }

    void belowCostDialogComesFirst() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        QCOMPARE(screen->lineBook().count(), 1);
        // The cost rose above the line's price after it was added.
        service().catalog().updateProductPrices(_milk, 40.0, 25.0);
        // The editor has to read the catalog again to learn the new cost. The line keeps its own
        // price of 25.00, which is what the dialog quotes against 40.00.
        screen->reload();
        bool confirmed = false;
        // Only confirm is replaced. The belowCost prompt stays unset so that the real dialog
        // opens, while the confirmation merely notes whether it was reached.
        InvoiceEditorScreen::SavePrompts prompts;
        prompts.confirm = [&confirmed](InvoiceEditorScreen&) { return confirmed = true; };
        screen->setSavePrompts(prompts);
        // The real dialog, answered by its button.
        QString shownMessage;
        ModalScript script;
        // The answer is lined up before the save so that it is waiting when the dialog opens. A
        // failed QCOMPARE in here leaves just the lambda, before the OK click, so the message is
        // copied out and compared in the test body.
        script.then(QStringLiteral("sellBelowCostDialog"), [&shownMessage](QWidget* w) {
            shownMessage = w->findChild<QLabel*>(QStringLiteral("belowCostMessage"))->text();
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("belowCostDetail"))->text(),
                     L::txBelowCostPriceDetail(QStringLiteral("25.00"), QStringLiteral("40.00")));
            w->findChild<QPushButton*>(QStringLiteral("belowCostOk"))->click();
        });
        screen->saveInvoice();
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(shownMessage, L::txBelowCost(QStringLiteral("Milk")));
        QVERIFY(!confirmed);
        // The dialog is the whole report: the refusal does not appear a second time as a notice.
        QVERIFY(screen->lastNotice().isEmpty());
        QVERIFY(!screen->isSaving());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices")), qint64(0));
        QCOMPARE(screen->lineBook().count(), 1);
    }

    // Two refusals that must come before any question is put to the cashier: an invoice without
    // lines, and a cash sale of 25 with 10 paid. In both, the empty asked list is the proof that
    // even the confirmation was not reached.
    void aValidationMessageStopsBeforeConfirmation() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        Recorder r;
        screen->setSavePrompts(r.prompts());
        screen->saveInvoice();
        QCOMPARE(screen->lastNotice(), L::txSaveNoLines());
        QVERIFY(r.asked.isEmpty());
        // The first refusal is shown in a modal notice. It is closed here so that the second half
        // starts with a free editor.
        closeNotices();
        // A cash sale paid short is refused before the confirmation.
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        screen->payment().setPaidText(QStringLiteral("10"));
        screen->saveInvoice();
        QCOMPARE(screen->lastNotice(), L::invoicePostingUserMessage(QStringLiteral("paid_short")));
        QVERIFY(r.asked.isEmpty());
    }

    // Split {cheque 20, wallet 30, card 50} of a total of 100: the dialogs
    // ask in this order, and a cancel anywhere writes nothing.
    void captureOrderAndCancel_data() {
        // A cancel at step n leaves the first n entries in the list: refusing the cheque gives
        // "confirm" and "cheque 20" and nothing later. The rows "card cancelled" and "all
        // answered" have the same list, because the card is asked last; the saved column tells
        // them apart.
        QTest::addColumn<QString>("cancelAt");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<bool>("saved");
        const QStringList all{QStringLiteral("confirm"), QStringLiteral("cheque 20"), QStringLiteral("wallet 30"),
                              QStringLiteral("card 50")};
        QTest::newRow("confirmation declined") << "confirm" << all.mid(0, 1) << false;
        QTest::newRow("cheque cancelled") << "cheque" << all.mid(0, 2) << false;
        QTest::newRow("wallet cancelled") << "wallet" << all.mid(0, 3) << false;
        QTest::newRow("card cancelled") << "card" << all << false;
        QTest::newRow("all answered") << "" << all << true;
    }
    // Runs one split sale and then checks each place a save writes to: invoice, cheque, cash box,
    // stock and the editor's own lines. A saved sale takes 4 from stock and empties the editor; a
    // cancelled one leaves the stock at 100 and the line where it was.
    void captureOrderAndCancel() {
        QFETCH(QString, cancelAt);
        QFETCH(bool, saved);
        auto screen = open(configFor(InvoiceEditorMode::sale));
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        screen->applyLineEntryQuantityText(0, QStringLiteral("4"));
        QCOMPARE(screen->grandTotal(), 100.0);
        Recorder r;
        r.cancelAt = cancelAt;
        // The parts add up to the total of 4 x 25 = 100. The "bank" part is the one the card
        // prompt captures, so it is paid with cardId.
        r.rows = splits({{"check", 20}, {"wallet", 30}, {"bank", 50}});
        r.walletId = _wallet;
        r.cardId = _card;
        screen->setSavePrompts(r.prompts());
        screen->saveInvoice();
        QFETCH(QStringList, asked);
        QCOMPARE(r.asked, asked);
        QVERIFY(!screen->isSaving());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices")), qint64(saved ? 1 : 0));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cheques")), qint64(saved ? 1 : 0));
        // A saved split writes a single cash row: the wallet's 30 and the card's 50 together make
        // the 80 summed below. The cheque of 20 has its own table.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cashTransactions")), qint64(saved ? 1 : 0));
        QCOMPARE(_scope->stockQty(_milk), saved ? 96.0 : 100.0);
        QCOMPARE(screen->lineBook().count(), saved ? 0 : 1);
        if (saved) {
            // The store sends card and wallet parts to the cash box, not cheques.
            QCOMPARE(sum(QStringLiteral("SELECT SUM(amount) FROM cashTransactions")), 80.0);
            QCOMPARE(service().banking().walletBalance(_wallet), 30.0);
            QCOMPARE(service().banking().cardBalance(_card), 50.0);
        }
    }

    // New and edited split invoices put the same cash in the box: re-saving
    // an unchanged invoice changes nothing.
    void splitCashFollowsTheStoreRuleOnCreateAndEdit() {
        StoreUiPreferences::Changes prefs;
        // With this off the card part stays out of the cash box. captureOrderAndCancel leaves the
        // preference alone and there the card's 50 does count in the box, so the two tests cover
        // both settings.
        prefs.postBankPaymentsToCashBox = false;
        auto screen = open(configFor(InvoiceEditorMode::sale, prefs));
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        screen->applyLineEntryQuantityText(0, QStringLiteral("4"));
        Recorder r;
        r.rows = splits({{"cash", 40}, {"bank", 60}});
        r.cardId = _card;
        screen->setSavePrompts(r.prompts());
        // The signal's first argument is the id of the saved document. Tests take it from here to
        // open the same document again.
        QSignalSpy saved(screen.get(), &InvoiceEditorScreen::invoiceSaved);
        screen->saveInvoice();
        QCOMPARE(saved.count(), 1);
        const QString id = saved.first().first().toString();
        // Only the cash part is in the box; the card holds its part.
        QCOMPARE(sum(QStringLiteral("SELECT SUM(amount) FROM cashTransactions")), 40.0);
        QCOMPARE(service().banking().cardBalance(_card), 60.0);

        // The edit runs under the same preference as the creation. With the other setting the box
        // could rightly change on the second save, and the test would no longer show that
        // re-saving is neutral.
        InvoiceEditorConfig edit = configFor(InvoiceEditorMode::sale, prefs);
        edit.editSaleInvoiceId = id;
        auto editor = open(edit);
        QCOMPARE(editor->editingInvoiceId(), std::optional<QString>(id));
        QVERIFY(editor->payment().splitOn());
        QCOMPARE(editor->payment().normalizedSplits(), splits({{"cash", 40}, {"bank", 60}}));
        Recorder again;
        // The loaded rows are handed back unchanged. With empty rows the recorder's confirmation
        // would choose plain cash, and the save would be a real change of payment instead of a
        // repeat.
        again.rows = editor->payment().splits();
        editor->setSavePrompts(again.prompts());
        editor->saveInvoice();
        // An edit asks no capture dialog and writes no second settlement.
        QCOMPARE(again.asked, QStringList{QStringLiteral("confirm")});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices")), qint64(1));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cashTransactions")), qint64(1));
        QCOMPARE(sum(QStringLiteral("SELECT SUM(amount) FROM cashTransactions")), 40.0);
        QCOMPARE(service().banking().cardBalance(_card), 60.0);
        // A finished edit also lets go of the document, so the editor no longer points at the
        // invoice it has just written.
        QVERIFY(!editor->editingInvoiceId());
    }

    // A refused settlement refuses the invoice with it: nothing is posted,
    // the editor keeps the lines.
    void aRefusedSettlementPostsNothing() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        Recorder r;
        // A single bank payment of the whole 25, so the card prompt is the one capture that is
        // asked. It answers with an empty card id, which means the refusal comes after the last
        // prompt, from the writing itself.
        r.type = QStringLiteral("bank");
        r.cardId = QString(); // no card chosen
        screen->setSavePrompts(r.prompts());
        screen->saveInvoice();
        QCOMPARE(r.asked, (QStringList{QStringLiteral("confirm"), QStringLiteral("card 25")}));
        // Only posted invoices are counted. Together with the empty cash table and the untouched
        // stock of 100 this shows that no half of the sale stayed behind.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'posted'")), qint64(0));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cashTransactions")), qint64(0));
        QCOMPARE(_scope->stockQty(_milk), 100.0);
        QVERIFY(!screen->lastNotice().isEmpty());
        QCOMPARE(screen->lineBook().count(), 1);
        QVERIFY(!screen->isSaving());
    }

    // Once the service has returned the id the document is saved: a later
    // failure is a warning, the draft is cleaned up, and saving again does
    // not write the document twice.
    void aFailureAfterTheSaveIsAWarning() {
        // The tax needs no ticking on a new invoice: one Milk comes to 25 x 1.1 = 27.5. It has to
        // exist so that the editor has applied taxes to write after the sale is posted, the step
        // the trigger below makes fail.
        service().catalog().addTax(true, QStringLiteral("VAT"), 10);
        QSqlQuery q(_scope->db());
        QVERIFY(q.exec(QStringLiteral("CREATE TRIGGER block_taxes BEFORE UPDATE OF appliedTaxesJson ON salesInvoices "
                                      "BEGIN SELECT RAISE(ABORT, 'taxes blocked'); END")));
        auto screen = open(configFor(InvoiceEditorMode::sale));
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        Recorder r;
        screen->setSavePrompts(r.prompts());
        QSignalSpy saved(screen.get(), &InvoiceEditorScreen::invoiceSaved);
        screen->saveInvoice();
        // The signal still comes although the tax update was aborted. The posted row with its
        // total of 27.5 stands, and the editor drops its lines and the id just as after a clean
        // save.
        QCOMPARE(saved.count(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'posted'")), qint64(1));
        QCOMPARE(sum(QStringLiteral("SELECT total FROM salesInvoices")), 27.5);
        QCOMPARE(screen->lineBook().count(), 0);
        QVERIFY(!screen->editingInvoiceId());
        closeNotices();
        // Pressing save again meets an empty editor and stops at the message about missing lines,
        // so the table still holds one invoice.
        screen->saveInvoice();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices")), qint64(1));
        QCOMPARE(screen->lastNotice(), L::txSaveNoLines());
    }

    // Each kind goes through its own service.
    void eachKindSavesThroughItsService_data() {
        // Stock is what is left of the 100 after the whole flow. New documents have quantity 2 and
        // edited ones end at 3, so an edited sale leaves 97, not 95: the edit replaces the first
        // quantity and does not add to it. Purchases go the other way, to 102 and 103, and quotes
        // do not move stock.
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("stock");
        QTest::newRow("new sale") << int(InvoiceEditorMode::sale) << false << "salesInvoices" << "posted" << 98.0;
        QTest::newRow("new purchase") << int(InvoiceEditorMode::purchase) << false << "purchaseInvoices" << "posted"
                                      << 102.0;
        QTest::newRow("new quote") << int(InvoiceEditorMode::quote) << false << "salesInvoices" << "quote" << 100.0;
        QTest::newRow("edited sale") << int(InvoiceEditorMode::sale) << true << "salesInvoices" << "posted" << 97.0;
        QTest::newRow("edited purchase") << int(InvoiceEditorMode::purchase) << true << "purchaseInvoices" << "posted"
                                         << 103.0;
        QTest::newRow("edited quote") << int(InvoiceEditorMode::quote) << true << "salesInvoices" << "quote" << 100.0;
    }
    // Saves a new document of quantity 2 with the tax on, and for the edit rows opens it again,
    // sets quantity 3, removes the tax and saves under the same id. The table must hold one
    // document of the expected status either way, so an edit that inserted a second one would be
    // caught.
    void eachKindSavesThroughItsService() {
        QFETCH(int, mode);
        QFETCH(bool, edit);
        QFETCH(QString, table);
        QFETCH(QString, status);
        service().catalog().addTax(true, QStringLiteral("VAT"), 10);
        const QString vat = service().catalog().listTaxes().front().id;
        StoreUiPreferences::Changes prefs;
        prefs.allowPriceQuotes = true;
        auto screen = open(configFor(InvoiceEditorMode(mode), prefs));
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        screen->applyLineEntryQuantityText(0, QStringLiteral("2"));
        Recorder r;
        screen->setSavePrompts(r.prompts());
        QSignalSpy saved(screen.get(), &InvoiceEditorScreen::invoiceSaved);
        screen->saveInvoice();
        QCOMPARE(saved.count(), 1);
        QString id = saved.first().first().toString();
        if (edit) {
            InvoiceEditorConfig config = configFor(InvoiceEditorMode(mode), prefs);
            // Quotes are kept in salesInvoices with their own status, so they are opened through
            // the sale id. Only purchases have a field of their own.
            if (mode == int(InvoiceEditorMode::purchase)) {
                config.editPurchaseInvoiceId = id;
            } else {
                config.editSaleInvoiceId = id;
            }
            // The new screen is opened first and the old one is destroyed by the assignment. The
            // first spy watched the old screen, which is why a second one is made for the edit.
            screen = open(config);
            QCOMPARE(screen->editingInvoiceId(), std::optional<QString>(id));
            QCOMPARE(screen->isPriceQuoteFlow(), mode == int(InvoiceEditorMode::quote));
            screen->applyLineEntryQuantityText(0, QStringLiteral("3"));
            // Unticking every tax clears what the document stored.
            screen->setTaxSelected(vat, false);
            screen->setSavePrompts(r.prompts());
            QSignalSpy again(screen.get(), &InvoiceEditorScreen::invoiceSaved);
            screen->saveInvoice();
            QCOMPARE(again.count(), 1);
            QCOMPARE(again.first().first().toString(), id);
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), qint64(1));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE invoiceStatus = '%2'").arg(table, status)),
                 qint64(1));
        QFETCH(double, stock);
        QCOMPARE(_scope->stockQty(_milk), stock);
        const double price = mode == int(InvoiceEditorMode::purchase) ? 1.0 : 25.0;
        const double qty = edit ? 3 : 2;
        // New documents carry the 10% tax: a sale is 2 x 25 x 1.1 = 55 and a purchase, priced at
        // cost, is 2 x 1 x 1.1 = 2.2. Edited ones have the tax removed: 3 x 25 = 75 and 3 x 1 = 3.
        QCOMPARE(sum(QStringLiteral("SELECT total FROM %1").arg(table)), qty * price * (edit ? 1.0 : 1.1));
        // The edit has to clear the stored tax list to NULL and not leave the first save's list
        // beside an untaxed total.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE appliedTaxesJson IS NULL").arg(table)),
                 qint64(edit ? 1 : 0));
        // Quotes write no cash.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM cashTransactions")) > 0,
                 mode != int(InvoiceEditorMode::quote));
    }

    // Saves a quote, presses the issue button in its result dialog and follows the sale that comes
    // of it. The quote stays as a document of its own. Both are numbered in one sequence, so the
    // quote is 0001 and the sale 0002.
    void aSavedQuoteIssuesASale() {
        StoreUiPreferences::Changes prefs;
        prefs.allowPriceQuotes = true;
        InvoiceEditorConfig config = configFor(InvoiceEditorMode::quote, prefs);
        // configFor() has already switched the preview off, so it is switched on again here.
        // Without it there would be no result dialog and no button to press.
        config.uiPrefs = config.uiPrefs.withBoolField(QStringLiteral("showInvoicePreviewAfterSave"), true);
        auto screen = open(config);
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        Recorder r;
        r.type = QStringLiteral("bank"); // a quote writes no payment, asks no capture
        screen->setSavePrompts(r.prompts());
        screen->saveInvoice();
        QCOMPARE(r.asked, QStringList{QStringLiteral("confirm")});
        InvoiceSavedResultDialog* dialog = screen->lastResultDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleText(), L::txPriceQuoteSavedTitle(QStringLiteral("0001")));
        // The quote's dialog is deleted in the course of issuing the sale. The guarded pointer
        // turns null then, which is how the test later tells the old dialog from the sale's.
        QPointer<InvoiceSavedResultDialog> quoteDialog(dialog);
        auto* issue = dialog->findChild<QPushButton*>(QStringLiteral("resultIssueSale"));
        QVERIFY(issue);
        issue->click();
        QTRY_COMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'posted'")),
                     qint64(1));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices WHERE invoiceStatus = 'quote'")), qint64(1));
        QCOMPARE(_scope->stockQty(_milk), 99.0);
        QVERIFY(!screen->isPriceQuoteFlow());
        // The quote's dialog has gone; the sale's own has opened.
        QTRY_VERIFY(quoteDialog.isNull() && screen->lastResultDialog());
        QCOMPARE(screen->lastResultDialog()->titleText(), L::txInvoiceSavedTitle(QStringLiteral("0002")));
        QVERIFY(!screen->lastResultDialog()->findChild<QPushButton*>(QStringLiteral("resultIssueSale")));
    }

    // A deferred sale edited past the customer's credit limit: the
    // service's refusal reaches the cashier in words and the editor keeps
    // everything; with the override ticked in the confirmation it saves.
    void theCreditLimitRefusalAndItsOverride() {
        MasterEntity layla;
        layla.id = QStringLiteral("cust-1");
        layla.organizationId = CatalogTestScope::kOrg;
        layla.branchId = CatalogTestScope::kBranch;
        layla.name = QStringLiteral("Layla");
        // The limit begins at 1000 so that the first sale of 10 x 25 = 250 on account goes
        // through. It is lowered to 100 after that, which leaves the customer already over the
        // limit before the edit begins.
        layla.creditLimit = 1000;
        service().partners().records().addMaster(PartnerKind::Customer, layla);
        InvoiceCreateInput input;
        input.partnerId = layla.id;
        input.invoiceDate = QDateTime::currentDateTime();
        input.paymentKind = PaymentKind::Deferred;
        input.paidAmount = 0;
        input.recordCashBoxMovement = false;
        InvoiceLineInput line;
        line.productId = _milk;
        line.quantity = 10;
        line.unitPrice = 25;
        input.lines = {line};
        // The invoice is made straight through the service, without the editor, so that the screen
        // under test meets it purely as a stored document to edit.
        const QString id = service().invoicing().createSale(input).invoiceId;
        service().partners().records().updateCustomer(layla.id, layla.name, QString(), QString(), 100,
                                                      std::nullopt, QString());

        InvoiceEditorConfig config = configFor(InvoiceEditorMode::sale);
        config.editSaleInvoiceId = id;
        auto screen = open(config);
        QCOMPARE(screen->selectedPartnerId(), std::optional<QString>(layla.id));
        QCOMPARE(screen->payment().paymentKind(), PaymentKind::Deferred);
        screen->applyLineEntryQuantityText(0, QStringLiteral("12"));
        InvoiceEditorScreen::SavePrompts prompts;
        // This confirmation agrees without setting the override, so the save gets as far as the
        // service and is refused there. The real dialog would have asked for the tick first.
        prompts.confirm = [](InvoiceEditorScreen&) { return true; };
        screen->setSavePrompts(prompts);
        screen->saveInvoice();
        QCOMPARE(screen->lastNotice(), L::invoicePostingUserMessage(QStringLiteral("credit_limit_exceeded")));
        QVERIFY(!screen->isSaving());
        QCOMPARE(screen->editingInvoiceId(), std::optional<QString>(id));
        // The screen and the database differ on purpose after the refusal: the cashier's new
        // quantity 12 is kept for another try, while the stored total is still 10 x 25 = 250.
        QCOMPARE(screen->lineBook().lines()[0].quantity, 12.0);
        QCOMPARE(sum(QStringLiteral("SELECT total FROM salesInvoices")), 250.0);
        closeNotices();

        // The real dialog shows the panel and lets the excess through.
        screen->setSavePrompts({});
        bool panelShown = false;
        ModalScript script;
        script.then(QStringLiteral("saveInvoiceConfirmDialog"), [&panelShown](QWidget* w) {
            // The cast relies on the object name the script waited for, since a QWidget pointer is
            // what it passes on. The box is ticked before the button is pressed, because Continue
            // without the tick does not accept the dialog. The save then stores 12 x 25 = 300.
            auto* dialog = static_cast<SaveInvoiceConfirmDialog*>(w);
            panelShown = dialog->creditPanel()->isVisible();
            dialog->overrideBox()->setChecked(true);
            dialog->continueButton()->click();
        });
        screen->saveInvoice();
        QTRY_VERIFY(script.finished());
        QTRY_COMPARE(sum(QStringLiteral("SELECT total FROM salesInvoices")), 300.0);
        QVERIFY(panelShown);
        QVERIFY(!screen->editingInvoiceId());
    }

    // From the confirmation until the end of the save, F4 and Ctrl+Enter
    // start nothing.
    void theSavingFlagTurnsTheSaveKeysAway() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        Recorder r;
        r.type = QStringLiteral("bank");
        r.cardId = _card;
        InvoiceEditorScreen::SavePrompts prompts = r.prompts();
        // These start at the values that would fail the checks below, so the test cannot pass if
        // the card prompt is never reached.
        bool buttonEnabled = true;
        bool savingDuring = false;
        int runsDuring = -1;
        // A copy of the recorder's own prompt, taken before it is replaced. The wrapper calls it
        // at the end, so the question is still logged and answered; calling prompts.card from
        // inside would call the wrapper itself.
        auto card = prompts.card;
        // Runs in the middle of the outer saveInvoice(), which makes it the place to try the keys
        // and a direct call. A second save that got through would raise saveRuns() to 2 and add a
        // second "confirm" to the log.
        prompts.card = [&, card](double amount) {
            savingDuring = screen->isSaving();
            buttonEnabled = screen->findChild<QPushButton*>(QStringLiteral("editorSaveButton"))->isEnabled();
            windowKey(screen.get(), Qt::Key_F4, Qt::NoModifier);
            windowKey(screen.get(), Qt::Key_Return, Qt::ControlModifier);
            screen->saveInvoice();
            runsDuring = screen->saveRuns();
            return card(amount);
        };
        screen->setSavePrompts(prompts);
        screen->saveInvoice();
        QCOMPARE(r.asked, (QStringList{QStringLiteral("confirm"), QStringLiteral("card 25")}));
        QVERIFY(savingDuring);
        QVERIFY(!buttonEnabled);
        QCOMPARE(runsDuring, 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices")), qint64(1));
        QVERIFY(!screen->isSaving());
        QVERIFY(screen->findChild<QPushButton*>(QStringLiteral("editorSaveButton"))->isEnabled());
    }

    // The real confirmation opens over the editor and the press returns:
    // while it is open no key or press opens a second one, Back saves
    // nothing and keeps the invoice, and the next press asks again and
    // Continue pressed twice saves once.
    void theConfirmationOpensOnceAndBackSavesNothing() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        // An empty set of prompts puts the real dialogs back.
        screen->setSavePrompts({});
        const auto confirmation = [] {
            return qobject_cast<SaveInvoiceConfirmDialog*>(QApplication::activeModalWidget());
        };
        // With the real dialog the call returns while the question is still open, and the rest of
        // the save runs from the dialog's answer. The test therefore waits for the dialog to
        // appear and later for the row, instead of checking right after the call.
        screen->saveInvoice();
        QTRY_VERIFY(confirmation());
        // A guarded pointer, because the dialog is deleted some time after it is answered. It
        // turning null is the sign that the dialog is really gone and not just hidden.
        QPointer<SaveInvoiceConfirmDialog> first(confirmation());
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowModality(), Qt::WindowModal);
        QCOMPARE(first->parentWidget()->window(), screen->window());
        // A direct call and both shortcuts are tried while the question is open. The run counter
        // staying at 1 shows that they were turned away before a save started, and the child
        // search shows that no second dialog waits behind the first.
        screen->saveInvoice();
        windowKey(screen.get(), Qt::Key_F4, Qt::NoModifier);
        windowKey(screen.get(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(screen->saveRuns(), 1);
        QCOMPARE(screen->findChildren<SaveInvoiceConfirmDialog*>().size(), 1);
        first->backButton()->click();
        QTRY_VERIFY(!first);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices")), qint64(0));
        QCOMPARE(screen->lineBook().count(), 1);
        QVERIFY(!screen->isSaving());

        screen->saveInvoice();
        QTRY_VERIFY(confirmation());
        QPointer<SaveInvoiceConfirmDialog> second(confirmation());
        QVERIFY(second != first);
        // Pressed twice before the dialog is gone.
        QPushButton* go = second->continueButton();
        // Both clicks go out without returning to the event loop, as a fast double press would, so
        // the second one meets a dialog that has already been answered but not yet deleted.
        go->click();
        go->click();
        QTRY_COMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices")), qint64(1));
        QTRY_VERIFY(!second);
        // A second save set off by the extra click could still be waiting as a queued event.
        // Letting the queue run before counting again makes such a late save show up.
        QVERIFY(queuedEventsRun());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices")), qint64(1));
        // Two runs for the two presses that opened a dialog. The presses turned away in between
        // were not counted.
        QCOMPARE(screen->saveRuns(), 2);
        QCOMPARE(screen->lineBook().count(), 0);
        QVERIFY(!screen->isSaving());
    }

    // The editor closed while its confirmation is open: the dialog goes with
    // it, nothing is saved and nothing runs after.
    void closingTheEditorDropsItsConfirmation() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        screen->quickAddBySearch(QStringLiteral("MILK-1"), false);
        screen->setSavePrompts({});
        screen->saveInvoice();
        QTRY_VERIFY(qobject_cast<SaveInvoiceConfirmDialog*>(QApplication::activeModalWidget()));
        QPointer<QWidget> dialog(QApplication::activeModalWidget());
        // Destroys the editor while its question is open. The guarded pointer is checked at once,
        // without waiting, so the dialog has to go together with the editor and not in a later
        // event. The queue is run afterwards to give any leftover call the chance to fire.
        screen.reset();
        QVERIFY(!dialog);
        QVERIFY(queuedEventsRun());
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM salesInvoices")), qint64(0));
    }

    // ---- The confirmation dialog on its own ----

    void marginTexts_data() {
        // One decimal is shown below 100 and none from 100 on, and the value is tested before it
        // is rounded: 99.96 is still below 100 and so reads "100.0%", while 150 reads "150%".
        // Arabic changes the percent sign and keeps the digits. A negative margin takes the true
        // minus sign U+2212, not a hyphen.
        QTest::addColumn<double>("percent");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("text");
        QTest::newRow("nothing") << 0.0 << true << "0.0%";
        QTest::newRow("nothing, Arabic") << 0.0 << false << "0.0٪";
        QTest::newRow("rounds to 100") << 99.96 << true << "100.0%";
        QTest::newRow("from 100 on") << 150.0 << true << "150%";
        QTest::newRow("negative") << -12.34 << true << QStringLiteral("%1%2%").arg(QChar(0x2212)).arg(QStringLiteral("12.3"));
    }
    void marginTexts() {
        QFETCH(double, percent);
        QFETCH(bool, english);
        QFETCH(QString, text);
        QCOMPARE(SaveInvoiceConfirmDialog::marginText(percent, english),
                 text);
    }

    // The customer already owes 900 of a limit of 1000. A sale of 100 reaches exactly 1000 and is
    // allowed; 100.01 makes 1000.01 and needs the override.
    void creditLimitPanelAndOverride_data() {
        QTest::addColumn<double>("total");
        QTest::addColumn<bool>("panel");
        QTest::newRow("exactly at the limit") << 100.0 << false;
        QTest::newRow("a cent over") << 100.01 << true;
    }
    void creditLimitPanelAndOverride() {
        QFETCH(double, total);
        QFETCH(bool, panel);
        InvoiceLineBook book;
        InvoiceLineDraft l;
        l.productId = QStringLiteral("p");
        l.quantity = 1;
        l.unitPrice = total;
        book.setLines({l});
        InvoicePaymentState payment(book, DocumentSide::Sale);
        payment.choosePaymentKind(PaymentKind::Deferred);
        bool overrideSet = false;
        SaveInvoiceConfirmScope scope;
        scope.payment = &payment;
        scope.invoiceLineCount = 1;
        scope.partnerCaption = QStringLiteral("Layla");
        scope.partnerSelected = true;
        scope.previousPartnerBalance = 900;
        // Stands in for the service: the dialog asks for the customer's credit through this
        // callback, so the test fixes the balance and the limit without a stored customer.
        scope.refreshCredit = [] {
            CustomerCreditStatus s;
            s.balanceDue = 900;
            s.creditLimit = 1000;
            s.hasCreditLimit = true;
            return std::optional<CustomerCreditStatus>(s);
        };
        scope.setCreditLimitOverride = [&overrideSet](bool on) { overrideSet = on; };
        scope.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        QWidget host;
        host.resize(1200, 800);
        SaveInvoiceConfirmDialog dialog(&host, scope);
        // A host 1200 wide gives the side by side layout; paymentChoicesEditTheScreensState covers
        // the other one with a host of 800.
        QVERIFY(dialog.horizontalLayout());
        QStringList notices;
        // Catches the dialog's messages in a list so that no message box opens and holds up the
        // test.
        dialog.setNoticeHandler([&notices](const QString& m) { notices << m; });
        // The dialog is never shown here, so isVisible() would be false for each of its parts.
        // isVisibleTo() tells whether the panel would appear once the dialog does.
        QCOMPARE(dialog.creditPanel()->isVisibleTo(&dialog), panel);
        QCOMPARE(dialog.summaryValue(QStringLiteral("summaryLimit")), QStringLiteral("1,000.00 USD"));
        QCOMPARE(dialog.summaryValue(QStringLiteral("summaryPrevious")), QStringLiteral("900.00 USD"));
        QCOMPARE(dialog.summaryValue(QStringLiteral("summaryNet")), EditorMoneyFormat(QStringLiteral("USD"), 2).format(900 + total));
        // On account: the paid field reads 0 and cannot be typed in.
        QCOMPARE(dialog.paidField()->text(), QStringLiteral("0.00"));
        QVERIFY(dialog.paidField()->isReadOnly());
        dialog.onContinue();
        if (!panel) {
            QVERIFY(notices.isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            QVERIFY(!overrideSet);
            return;
        }
        QCOMPARE(notices, QStringList{L::txInvoiceCreditLimitOverrideRequired()});
        // Rejected is also the result a QDialog has before it is finished, so this says that
        // Continue did not accept it. The same dialog then takes the tick and is continued a
        // second time.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        dialog.overrideBox()->setChecked(true);
        dialog.onContinue();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(overrideSet);
    }

    // A deferred invoice saved with a down payment comes back with it, and
    // confirming it again keeps what was paid.
    void deferredInvoiceKeepsItsDownPayment() {
        InvoiceLineBook book;
        InvoiceLineDraft l;
        l.productId = QStringLiteral("p");
        l.quantity = 1;
        l.unitPrice = 100;
        book.setLines({l});
        InvoicePaymentState payment(book, DocumentSide::Sale);
        // Loads the state as a stored invoice would: on account, with 40 of the 100 already paid
        // and no split. Deferred normally shows 0 as paid, so this pins the exception: opening the
        // dialog and continuing must both leave the 40, with 60 still due.
        payment.load(PaymentKind::Deferred, 0, 40, {}, false, {});
        SaveInvoiceConfirmScope scope;
        scope.payment = &payment;
        scope.invoiceLineCount = 1;
        scope.partnerCaption = QStringLiteral("Layla");
        scope.partnerSelected = true;
        scope.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        QWidget host;
        host.resize(1200, 800);
        SaveInvoiceConfirmDialog dialog(&host, scope);
        QCOMPARE(dialog.paidField()->text(), QStringLiteral("40.00"));
        QCOMPARE(payment.remainingDue(), 60.0);
        dialog.onContinue();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(payment.paidText(), QStringLiteral("40.00"));
        QCOMPARE(payment.paymentKind(), PaymentKind::Deferred);
    }

    // The confirmation takes the keys of a checkout: Enter from the paid
    // field or after picking a payment chip confirms, Esc goes back.
    void confirmationByKeyboard_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("enter in the paid field") << QStringLiteral("paid") << int(Qt::Key_Return) << int(QDialog::Accepted);
        QTest::newRow("keypad enter on a chip") << QStringLiteral("chip") << int(Qt::Key_Enter) << int(QDialog::Accepted);
        QTest::newRow("esc in the paid field") << QStringLiteral("paid") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }
    void confirmationByKeyboard() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        InvoiceLineBook book;
        InvoiceLineDraft l;
        l.productId = QStringLiteral("p");
        l.quantity = 2;
        l.unitPrice = 25;
        book.setLines({l});
        InvoicePaymentState payment(book, DocumentSide::Sale);
        // Sets the paid amount to the total of 2 x 25 = 50, so that Enter meets a sale that is not
        // paid short.
        payment.syncPaidToGrand();
        SaveInvoiceConfirmScope scope;
        scope.payment = &payment;
        scope.invoiceLineCount = 1;
        scope.partnerCaption = L::walkInCustomer();
        scope.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        QWidget host;
        host.resize(1200, 800);
        SaveInvoiceConfirmDialog dialog(&host, scope);
        dialog.show();
        // Focus and key presses depend on a window that is really on the screen, so the test waits
        // for it before it sets the focus.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QWidget* target = dialog.paidField();
        if (focus == QStringLiteral("chip")) {
            QPushButton* chip = dialog.paymentChip(PaymentKind::Bank);
            // The click picks the bank payment, and the key is then sent to the chip itself. Enter
            // on a focused button has to confirm the dialog, not press the chip once more.
            chip->click();
            target = chip;
        }
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QTRY_VERIFY(!dialog.isVisible());
        QTEST(dialog.result(), "result");
    }

    // The dialog works directly on the payment state it is given, with no copy to apply at the
    // end. Each step therefore checks the state and the field side by side, and going back at the
    // end keeps the split and the discount.
    void paymentChoicesEditTheScreensState() {
        InvoiceLineBook book;
        InvoiceLineDraft l;
        l.productId = QStringLiteral("p");
        l.quantity = 4;
        l.unitPrice = 25;
        book.setLines({l});
        InvoicePaymentState payment(book, DocumentSide::Sale);
        payment.syncPaidToGrand();
        SaveInvoiceConfirmScope scope;
        scope.payment = &payment;
        scope.allowDeferredPayment = false;
        scope.invoiceLineCount = 1;
        scope.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        QWidget host;
        host.resize(800, 700);
        SaveInvoiceConfirmDialog dialog(&host, scope);
        QVERIFY(!dialog.horizontalLayout());
        // Credit sales off: no deferred chip.
        QCOMPARE(dialog.paymentChipKinds(), (QList<PaymentKind>{PaymentKind::Cash, PaymentKind::Bank,
                                                                PaymentKind::Wallet, PaymentKind::Check}));
        dialog.paymentChip(PaymentKind::Wallet)->click();
        QCOMPARE(payment.paymentKind(), PaymentKind::Wallet);
        // A new discount brings the paid amount along.
        dialog.discountField()->setText(QStringLiteral("10"));
        // setText() does not emit textEdited, which Qt sends only for edits made by the user, so
        // the signal is sent by hand. The total of 100 becomes 90, and the paid amount has to
        // follow.
        Q_EMIT dialog.discountField()->textEdited(QStringLiteral("10"));
        QCOMPARE(payment.paidText(), QStringLiteral("90.00"));
        QCOMPARE(dialog.paidField()->text(), QStringLiteral("90.00"));
        // Split on seeds the rows from the paid amount; typing balances.
        dialog.splitToggle()->setChecked(true);
        QVERIFY(payment.splitOn());
        QCOMPARE(payment.splits(), splits({{"wallet", 90}}));
        InvoiceSplitPaymentEditor* editor = dialog.splitEditor();
        QCOMPARE(editor->rowCount(), 1);
        // Typed key by key: the first key adds the balancing row, and the
        // field keeps taking the keys that follow.
        QLineEdit* first = editor->amountField(0);
        // Selecting the text makes the first key replace the 90 instead of adding to it. The field
        // passes through 6 on its way to 60, and the balancing row ends at 90 - 60 = 30.
        first->selectAll();
        QTest::keyClicks(first, QStringLiteral("60"));
        // The field must be the same widget after typing. If the rows were rebuilt when the
        // balancing row appeared, the second key would go to a field that is no longer shown.
        QCOMPARE(editor->amountField(0), first);
        QCOMPARE(first->text(), QStringLiteral("60"));
        QCOMPARE(payment.splits(), splits({{"wallet", 60}, {"wallet", 30}}));
        QCOMPARE(editor->rowCount(), 2);
        QCOMPARE(editor->amountField(1)->text(), QStringLiteral("30"));
        QVERIFY(editor->removeButton(0)->isEnabled());
        // Back leaves the choices on the screen.
        dialog.backButton()->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(payment.splitOn());
        QCOMPARE(payment.discountText(), QStringLiteral("10"));
    }

    // With split payment on, every text of the confirmation reads in the
    // interface language: in English no Arabic letter is left (the dialog
    // has no text the store fixes in Arabic), in Arabic the texts are
    // Arabic. Pictures are kept when RUZIDOV_SCREENSHOT_DIR names a folder.
    void splitPaymentTextsByLanguage_data() { addLanguageAndSizeRows("window"); }
    // Collects the texts of the visible labels, buttons, tool tips, combo box entries and
    // placeholders and looks for letters of the wrong language. The split rows are opened and
    // balanced first, so that their texts are among those collected.
    void splitPaymentTextsByLanguage() {
        QFETCH(bool, english);
        QFETCH(QSize, window);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // The layout direction belongs to the whole application, so it is remembered here and put
        // back at the end for the tests that follow.
        const Qt::LayoutDirection before = QApplication::layoutDirection();
        QApplication::setLayoutDirection(english ? Qt::LeftToRight : Qt::RightToLeft);
        InvoiceLineBook book;
        InvoiceLineDraft l;
        l.productId = QStringLiteral("p");
        l.quantity = 4;
        l.unitPrice = 25;
        book.setLines({l});
        InvoicePaymentState payment(book, DocumentSide::Sale);
        payment.syncPaidToGrand();
        SaveInvoiceConfirmScope scope;
        scope.payment = &payment;
        scope.allowDeferredPayment = true;
        scope.invoiceLineCount = 1;
        scope.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        QWidget host;
        host.resize(window);
        host.show();
        SaveInvoiceConfirmDialog dialog(&host, scope);
        dialog.splitToggle()->setChecked(true);
        QLineEdit* first = dialog.splitEditor()->amountField(0);
        first->selectAll();
        QTest::keyClicks(first, QStringLiteral("60"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QStringList shown;
        for (QLabel* label : dialog.findChildren<QLabel*>()) {
            if (label->isVisible()) shown << label->text();
        }
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
            if (button->isVisible()) shown << button->text() << button->toolTip();
        }
        for (QComboBox* box : dialog.findChildren<QComboBox*>()) {
            // The visibility test is part of the loop condition, so a hidden box adds no entries.
            // For a visible one the whole list is read, not just the chosen entry.
            for (int i = 0; box->isVisible() && i < box->count(); ++i) shown << box->itemText(i);
        }
        for (QLineEdit* field : dialog.findChildren<QLineEdit*>()) {
            if (field->isVisible()) shown << field->placeholderText();
        }
        static const QRegularExpression arabic(QStringLiteral("[\\x{0600}-\\x{06FF}]"));
        // Three Latin letters in a row count as an English word, so shorter pieces pass. The
        // currency code has three letters and is the same in both languages, which is why it is
        // taken out of the Arabic texts before the search.
        static const QRegularExpression latinWord(QStringLiteral("[A-Za-z]{3,}"));
        for (const QString& text : shown) {
            if (english) {
                QVERIFY2(!text.contains(arabic), qPrintable(QStringLiteral("Arabic in English: ") + text));
            } else {
                QString words = text;
                words.remove(QStringLiteral("USD"));
                QVERIFY2(!words.contains(latinWord), qPrintable(QStringLiteral("English in Arabic: ") + text));
            }
        }
        const QString out = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        // Without the variable no picture is written. The language and the window size are part of
        // the file name, so that the rows of one run do not overwrite each other.
        if (!out.isEmpty()) {
            dialog.grab().save(out + QStringLiteral("/split_payment_%1_%2x%3.png")
                                         .arg(english ? QStringLiteral("en") : QStringLiteral("ar"))
                                         .arg(window.width())
                                         .arg(window.height()));
        }
        dialog.reject();
        QApplication::setLayoutDirection(before);
    }

    // A walk-in cash sale: no balance or credit cells, no overpay box even
    // with change; the taxes picker ticks through the screen's setter.
    void walkInSaleAndTheTaxesPicker() {
        InvoiceLineBook book;
        InvoiceLineDraft l;
        l.productId = QStringLiteral("p");
        l.quantity = 1;
        l.unitPrice = 100;
        book.setLines({l});
        InvoicePaymentState payment(book, DocumentSide::Sale);
        QSet<QString> ticked{QStringLiteral("vat")};
        payment.setTaxPercent(15);
        payment.setPaidText(QStringLiteral("200"));
        SaveInvoiceConfirmScope scope;
        scope.payment = &payment;
        scope.invoiceLineCount = 1;
        scope.partnerCaption = L::walkInCustomer();
        TaxRow vat;
        vat.id = QStringLiteral("vat");
        vat.name = QStringLiteral("VAT");
        vat.percent = 15;
        TaxRow city;
        city.id = QStringLiteral("city");
        city.name = QStringLiteral("City");
        city.percent = 2;
        scope.taxes = {vat, city};
        scope.taxTicked = [&ticked](const QString& id) { return ticked.contains(id); };
        // Plays the part of the screen: it keeps the ticked set, works the rate out again and
        // brings the paid amount to the new total. With both taxes ticked the rate is 15 + 2 = 17,
        // so the paid field goes from 200 to 117.
        scope.setTaxTicked = [&](const QString& id, bool on) {
            // Both branches are cast to void because insert() and remove() return different types,
            // which the conditional operator could not combine.
            on ? void(ticked.insert(id)) : void(ticked.remove(id));
            payment.setTaxPercent(ticked.contains(QStringLiteral("vat")) * 15.0 + ticked.contains(QStringLiteral("city")) * 2.0);
            payment.syncPaidToGrand();
        };
        scope.taxPercent = [&payment] { return payment.taxPercent(); };
        scope.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        QWidget host;
        host.resize(1200, 800);
        SaveInvoiceConfirmDialog dialog(&host, scope);
        QVERIFY(dialog.summaryValue(QStringLiteral("summaryPrevious")).isEmpty());
        QVERIFY(dialog.summaryValue(QStringLiteral("summaryLimit")).isEmpty());
        // The total is 100 plus 15% tax, so 200 paid gives 85 back. With a chosen partner out of
        // the picture this is plain change, and the overpay box stays hidden.
        QCOMPARE(payment.changeToCustomer(), 85.0);
        QVERIFY(!dialog.overpayBox()->isVisibleTo(&dialog));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("confirmCombinedRate"))->text(),
                 L::txInvoiceTaxCombinedRate(QStringLiteral("15.00")));
        QPushButton* cityChip = nullptr;
        // The tax chips share one object name, so the wanted one is found by the start of its
        // text.
        for (QPushButton* chip : dialog.findChildren<QPushButton*>(QStringLiteral("confirmTax"))) {
            if (chip->text().startsWith(QStringLiteral("City"))) {
                cityChip = chip;
            }
        }
        QVERIFY(cityChip);
        QCOMPARE(cityChip->text(), QStringLiteral("City (2.00%)"));
        cityChip->click();
        QVERIFY(ticked.contains(QStringLiteral("city")));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("confirmCombinedRate"))->text(),
                 L::txInvoiceTaxCombinedRate(QStringLiteral("17.00")));
        QCOMPARE(dialog.summaryValue(QStringLiteral("summaryTotal")), QStringLiteral("117.00 USD"));
        QCOMPARE(dialog.paidField()->text(), QStringLiteral("117.00"));
    }
};

// Makes the application object and runs the private slots as tests, with init() and cleanup()
// around each data row. The class with Q_OBJECT is defined in this source file, so its generated
// moc code has to be included after it or the program would not link.
QTEST_MAIN(TestInvoiceSaveFlow)
#include "tst_invoice_save_flow.moc"
