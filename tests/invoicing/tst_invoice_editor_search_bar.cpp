// The invoice editor's search bar and toolbar on a real database,
// offscreen: Enter on typed text and picking a suggestion, scans that
// match exactly or not at all, the partner field (drop-down, choice,
// deselect by typing, walk-in, credit snapshot, adding a partner, the
// partners dialog), adding a product, and the toolbar's controls and
// pickers (warehouse, date) by mode and setting.
#include "catalog/catalog_service.h"
#include "catalog/price_list_item_input.h"
#include "catalog/ui/add_product_dialog.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "invoicing/ui/editor_suggestion_list.h"
#include "invoicing/ui/editor_top_action_chip.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "invoicing/ui/partner_picker_block.h"
#include "invoicing/ui/partner_picker_dialog.h"
#include "invoicing/ui/partner_quick_form_dialog.h"
#include "l10n/app_localizations.h"
#include "partners/master_entity.h"
#include "partners/partner_service.h"
#include "support/catalog_test_scope.h"
#include "support/invoice_editor_test_window.h"
#include "support/modal_script.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/vibrant_picker_shell.h"
#include "support/queued_events.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <memory>

using L = AppLocalizations;
using Control = InvoiceEditorToolbarModel::Control;

namespace {
// Drives a whole invoice editor with key presses, mouse presses and scripted dialogs, then reads
// the result from its lines, its partner and its last notice. Each test gets a fresh database with
// two products and opens its own editor on it, usually after the records and preferences it needs
// are in place. Dialogs return to the caller while still open, so a script is set up before the
// call and the test then waits for it to finish. The scanner reads a clock that the tests move by
// hand, which makes a key sequence count as a scan or as typing without real delays.
InvoiceEditorConfig configFor(InvoiceEditorMode mode, StoreUiPreferences::Changes changes = {}) {
    return editorTestConfig(mode, changes);
}

// Does nothing when no modal window is open, so it can be called without knowing whether a notice
// was shown.
void closeNotice() {
    if (QWidget* w = QApplication::activeModalWidget()) {
        w->close();
    }
}
}  // namespace

// The scope owns the database and the service used by every editor, so editors are locals of the
// tests and are gone before cleanup releases it. The clock is not set back between tests; it only
// moves forward.
class TestInvoiceEditorSearchBar : public QObject {
    Q_OBJECT

    qint64 _now = 50'000'000;
    std::unique_ptr<CatalogTestScope> _scope;
    QString _milk;
    QString _bottle;

    // The reference is valid from init to cleanup, while the scope exists.
    AccountingService& service() { return _scope->service(); }

    // The default size is wide enough for the full toolbar; a test that wants the compact layout
    // makes the window narrower itself.
    std::unique_ptr<InvoiceEditorScreen> open(InvoiceEditorConfig config, QSize size = QSize(1400, 860)) {
        return openEditorForTest(service(), std::move(config), size);
    }

    // Writes the record straight to the service, without the editor's form. The id is made here
    // and returned, so that a test can compare it with the editor's choice. An empty phone is not
    // assigned.
    QString addCustomer(const QString& name, const QString& phone = {}, double creditLimit = 0) {
        MasterEntity e;
        e.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        e.name = name;
        if (!phone.isEmpty()) {
            e.phone = phone;
        }
        e.creditLimit = creditLimit;
        service().partners().records().addMaster(PartnerKind::Customer, e);
        return e.id;
    }

    // Plays a scanner: two seconds of silence set the code apart from earlier keys, then the
    // characters come 10 ms apart and Enter closes the burst. The clock counts microseconds. The
    // focused widget is asked for at each key because the focus may move during the scan; some
    // widget must have it, and the code must be Latin text.
    void scan(const QString& code) {
        _now += 2'000'000;
        for (const QChar c : code) {
            _now += 10'000;
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
        _now += 10'000;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // Writes the controls as numbers in text form, so that a whole toolbar can stand in a data
    // column and be compared in one go, order included.
    static QStringList shownControls(const InvoiceEditorScreen& s) {
        QStringList names;
        for (Control c : s.shownToolbarControls()) {
            names << QString::number(int(c));
        }
        return names;
    }

private Q_SLOTS:
    // Runs before each data row too, so no row sees the lines, partners or products of another.
    void init() {
        _scope = std::make_unique<CatalogTestScope>();
        // The scanner is one object for the whole process and this function captures the test
        // object, which is why cleanup takes the clock away again.
        HardwareBarcodeScanner::instance().setClockForTesting([this]() { return _now; });
        HardwareBarcodeScanner::instance().setEnabled(true);
        _milk = _scope->addProduct(QStringLiteral("Milk"), QStringLiteral("MIL"), 100);
        // A favourite whose name holds the same letters ranks first.
        _bottle = _scope->addProduct(QStringLiteral("Milk bottle"), QStringLiteral("BOTTLE-1"), 100);
        service().catalog().setProductFavorite(_bottle, true);
    }
    // Also runs after a failed check, when a dialog may still be open. The dialog is closed first
    // and the database released last, so that no window is left over a service that is gone.
    void cleanup() {
        closeNotice();
        HardwareBarcodeScanner::instance().setClockForTesting({});
        _scope.reset();
    }

    void enterAddsTheTypedCodeNotTheFirstSuggestion() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        // The drop-down list appears only with the inline product panel off; with it on, the typed
        // text filters the panel instead.
        screen->setShowInlineProductBrowse(false);
        QLineEdit* field = screen->searchField();
        field->setFocus();
        // "MIL" is Milk's whole barcode and at the same time part of both names, so the list shows
        // both products and the favourite leads with 6 points against 0.
        QTest::keyClicks(field, QStringLiteral("MIL"));
        EditorSuggestionList* list = screen->suggestionList();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->entries().first().id, _bottle);
        // No row is highlighted until an arrow key is used. This is what makes Enter act on the
        // typed text rather than on the top suggestion.
        QCOMPARE(list->highlightedRow(), -1);
        QTest::keyClick(field, Qt::Key_Return);
        // The exact barcode, not the favourite on top of the list.
        QCOMPARE(screen->lineBook().count(), 1);
        QCOMPARE(screen->lineBook().lines()[0].productId, _milk);
        QVERIFY(field->text().isEmpty());
        QVERIFY(!list->isVisible());
        QVERIFY(screen->lastNotice().isEmpty());

        // After the arrows moved the highlight, Enter takes the suggestion.
        QTest::keyClicks(field, QStringLiteral("milk"));
        QTRY_VERIFY(list->isVisible());
        // Milk is on a line and recent now (7): above the favourite (6).
        QCOMPARE(list->entries().first().id, _milk);
        // The first Down goes from -1 to row 0 and the second to row 1, which is the bottle, since
        // Milk now leads the list.
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(list->highlightedRow(), 0);
        QTest::keyClick(field, Qt::Key_Down);
        QCOMPARE(list->highlightedRow(), 1);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(screen->lineBook().count(), 2);
        QCOMPARE(screen->lineBook().lines()[1].productId, _bottle);
        QVERIFY(field->text().isEmpty());
        QVERIFY(field->hasFocus());

        // A press on a row picks it.
        QTest::keyClicks(field, QStringLiteral("bottle"));
        QTRY_VERIFY(list->isVisible());
        QListWidget* rows = list->listWidget();
        // The press has no release after it: the list has to react to the press alone.
        QTest::mousePress(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0)).center());
        // Picking a product that already has a line raises that line's quantity from 1 to 2
        // instead of adding a third line.
        QTRY_COMPARE(screen->lineBook().lines()[1].quantity, 2.0);
    }

    // With the inline panel on, the ranking is not offered at all, neither through the screen's
    // method nor as a visible list. Switching the panel off is enough to bring it back on the same
    // screen.
    void suggestionsOnlyWithoutTheInlinePanel() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        QVERIFY(screen->browseFiltersInPanel());
        QVERIFY(screen->productSuggestionIds(QStringLiteral("milk")).isEmpty());
        QTest::keyClicks(screen->searchField(), QStringLiteral("milk"));
        QVERIFY(!screen->suggestionList()->isVisible());
        screen->setShowInlineProductBrowse(false);
        // An empty field offers every loaded product, best first.
        QCOMPARE(screen->productSuggestionIds(QString()), (QStringList{_bottle, _milk}));
    }

    // The same three letters arrive in three ways, given by how: 0 at the page, 1 quickly into the
    // field, 2 slowly into the field. Only the slow ones may match a part of a name or barcode and
    // add a line.
    void scansMatchExactlyTypedTextFallsBack_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<int>("lines");
        QTest::newRow("scanned at the page") << 0 << 0;
        QTest::newRow("scanned into the search field") << 1 << 0;
        QTest::newRow("typed") << 2 << 1;
    }
    void scansMatchExactlyTypedTextFallsBack() {
        QFETCH(int, how);
        QFETCH(int, lines);
        auto screen = open(configFor(InvoiceEditorMode::sale));
        // "TLE" is only part of a barcode and of a name.
        if (how == 0) {
            // The focus is on the screen and not in the field, so the characters must be collected
            // by the scanner object.
            screen->setFocus();
            scan(QStringLiteral("TLE"));
        } else {
            QLineEdit* field = screen->searchField();
            field->setFocus();
            // A scanner 10 ms a key, a person 200 ms.
            const qint64 gap = how == 1 ? 10'000 : 200'000;
            // The clock moves before each key, so the field sees the gap that the data row asks
            // for while the test itself runs at full speed.
            for (const QChar c : QStringLiteral("TLE")) {
                _now += gap;
                QTest::keyClick(field, c.toLatin1());
            }
            // Enter keeps the same distance as the keys; a late Enter would turn the scanner case
            // into typing.
            _now += gap;
            QTest::keyClick(field, Qt::Key_Return);
        }
        QTRY_COMPARE(screen->lastNotice(), lines == 0 ? QStringLiteral("لا يوجد منتج مطابق للبحث.") : QString());
        QTRY_COMPARE(screen->lineBook().count(), lines);
        // The field is emptied after a miss as well, so the next scan does not get appended to the
        // old code.
        QVERIFY(screen->searchField()->text().isEmpty());
    }

    void choosingTypingAndWalkIn() {
        const QString sami = addCustomer(QStringLiteral("Sami"), QStringLiteral("0555"), 500);
        addCustomer(QStringLiteral("Samira"));
        StoreUiPreferences::Changes prefs;
        // Without credit sales the block of a sale has no field to type in, only a label.
        prefs.allowCreditSales = true;
        auto screen = open(configFor(InvoiceEditorMode::sale, prefs));
        PartnerPickerBlock* block = screen->partnerBlock();
        QVERIFY(!block->isReadOnly());
        QLineEdit* field = block->field();
        QCOMPARE(field->text(), L::walkInCustomer());
        field->setFocus();
        // The field holds the walk-in label as real text. Selecting it lets the typed number
        // replace it instead of being added to it.
        field->selectAll();
        // The search covers phone numbers: Samira has none, so Sami is the single row.
        QTest::keyClicks(field, QStringLiteral("0555"));
        EditorSuggestionList* drop = block->dropDown();
        QTRY_VERIFY(drop->isVisible());
        QCOMPARE(drop->count(), 1);
        QListWidget* rows = drop->listWidget();
        QTest::mousePress(rows->viewport(), Qt::LeftButton, {}, rows->visualItemRect(rows->item(0)).center());
        QTRY_COMPARE(screen->selectedPartnerId(), std::optional<QString>(sami));
        QCOMPARE(field->text(), QStringLiteral("Sami"));
        QVERIFY(!drop->isVisible());
        // Choosing a customer also loads the credit snapshot, here with the limit of 500 given
        // above.
        QVERIFY(screen->customerCreditSnapshot());
        QCOMPARE(screen->customerCreditSnapshot()->creditLimit, 500.0);
        // The chosen customer moves to the front of the recent ones.
        QCOMPARE(screen->partnerPicker().recentIds().first(), sami);

        // One more letter drops the choice and the snapshot.
        field->setFocus();
        // Puts the cursor at the end without selecting, so the next letter is added to the name
        // and does not replace it.
        field->end(false);
        // The field now reads "Samir", which is no longer the chosen name but is still part of
        // "Samira". So the choice goes and the drop-down opens again with something to offer.
        QTest::keyClick(field, Qt::Key_R);
        QVERIFY(!screen->selectedPartnerId());
        QVERIFY(!screen->customerCreditSnapshot());
        QTRY_VERIFY(drop->isVisible());

        // The walk-in button.
        screen->applySelectedPartner(*screen->partnerPicker().partnerById(sami));
        // Sami is chosen again first, so the walk-in button has a choice and a snapshot to clear.
        QSignalSpy walkIn(screen.get(), &InvoiceEditorScreen::walkInPartnerChosen);
        block->walkInAction()->trigger();
        QCOMPARE(walkIn.count(), 1);
        QVERIFY(!screen->selectedPartnerId());
        QVERIFY(!screen->customerCreditSnapshot());
        QCOMPARE(field->text(), L::walkInCustomer());
    }

    // The credit snapshot counts what this sale leaves on the customer's
    // account, not nothing.
    void theCreditSnapshotCountsThisSale() {
        const QString sami = addCustomer(QStringLiteral("Sami"), QStringLiteral("0555"), 500);
        StoreUiPreferences::Changes prefs;
        prefs.allowCreditSales = true;
        auto screen = open(configFor(InvoiceEditorMode::sale, prefs));
        screen->quickAddBySearch(QStringLiteral("MIL"), false);
        QCOMPARE(screen->lineBook().count(), 1);
        // The entry is a copy: the changes count only once it is handed back with setEntry.
        InvoicePaymentState::Entry entry = screen->payment().entry();
        entry.paymentKind = PaymentKind::Deferred;
        // With a deferred payment and nothing paid, the amount of the sale goes onto the
        // customer's account.
        entry.paidText = QStringLiteral("0");
        screen->payment().setEntry(entry);
        const double onAccount = screen->payment().currentSaleArAmount();
        // A zero here would make the last comparison pass even for a snapshot that left the sale
        // out.
        QVERIFY(onAccount > 0);
        screen->applySelectedPartner(*screen->partnerPicker().partnerById(sami));
        QVERIFY(screen->customerCreditSnapshot());
        QCOMPARE(screen->customerCreditSnapshot()->additionalArAmount, onAccount);
    }

    // The setting restricts sales only. A purchase keeps its partner field with credit sales off,
    // and starts with the supplier's walk-in label.
    void creditSalesOffLeaveOnlyTheWalkInLabel_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("credit");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("sale, credit off") << int(InvoiceEditorMode::sale) << false << true;
        QTest::newRow("sale, credit on") << int(InvoiceEditorMode::sale) << true << false;
        QTest::newRow("purchase, credit off") << int(InvoiceEditorMode::purchase) << false << false;
    }
    void creditSalesOffLeaveOnlyTheWalkInLabel() {
        QFETCH(int, mode);
        QFETCH(bool, credit);
        QFETCH(bool, readOnly);
        StoreUiPreferences::Changes prefs;
        prefs.allowCreditSales = credit;
        auto screen = open(configFor(InvoiceEditorMode(mode), prefs));
        QCOMPARE(screen->partnerBlock()->isReadOnly(), readOnly);
        // In the read-only form the field does not exist and is null, so callers have to ask
        // isReadOnly before using it.
        QCOMPARE(screen->partnerBlock()->field() == nullptr, readOnly);
        if (readOnly) {
            QCOMPARE(screen->partnerBlock()->readOnlyLabel()->text(), L::walkInCustomer());
        } else if (mode == int(InvoiceEditorMode::purchase)) {
            QCOMPARE(screen->partnerBlock()->field()->text(), L::walkInSupplier());
        }
    }

    void addingAPartnerChoosesIt_data() {
        QTest::addColumn<bool>("save");
        QTest::newRow("saved") << true;
        QTest::newRow("cancelled") << false;
    }
    void addingAPartnerChoosesIt() {
        QFETCH(bool, save);
        // Another customer is there from the start, so the choice has to follow the new record and
        // not simply fall on the only one.
        addCustomer(QStringLiteral("Zaid"));
        StoreUiPreferences::Changes prefs;
        prefs.allowCreditSales = true;
        auto screen = open(configFor(InvoiceEditorMode::sale, prefs));
        ModalScript script;
        // The step is tied to the dialog's object name, which is also what makes the cast to its
        // class valid. It must be in place before the dialog is opened.
        script.then(QStringLiteral("editorPartnerForm"), [save](QWidget* w) {
            auto* form = static_cast<PartnerQuickFormDialog*>(w);
            if (!save) {
                form->reject();
                return;
            }
            // A refusal first: the form stays open with the message.
            form->creditLimitField()->setText(QStringLiteral("abc"));
            form->nameField()->setText(QStringLiteral("Adel"));
            // "abc" is no number, so save returns false and stores nothing; the same form can be
            // corrected and saved afterwards.
            QVERIFY(!form->save());
            QVERIFY(form->errorLabel()->isVisible());
            QVERIFY(form->isVisible());
            form->creditLimitField()->setText(QStringLiteral("250"));
            QVERIFY(form->save());
        });
        screen->showAddPartnerDialog();
        QTRY_VERIFY(script.finished());
        if (save) {
            // The script ends inside the form, and the editor reacts after that, so the test waits
            // for the notice before it looks at the choice.
            QTRY_VERIFY(!screen->lastNotice().isEmpty());
        } else {
            // A cancelled form gives no notice to wait for; its closing marks the end instead.
            QTRY_VERIFY(!QApplication::activeModalWidget());
        }
        if (!save) {
            QVERIFY(!screen->selectedPartnerId());
            QVERIFY(screen->lastNotice().isEmpty());
            return;
        }
        // The form creates the id itself, so the new customer is found by name and the id is then
        // compared with the editor's choice.
        const std::optional<QString> adel =
            service().partners().records().masterIdByName(PartnerKind::Customer, "Adel");
        QVERIFY(adel);
        QCOMPARE(screen->selectedPartnerId(), adel);
        QCOMPARE(screen->partnerPicker().recentIds().first(), *adel);
        QCOMPARE(screen->partnerBlock()->field()->text(), QStringLiteral("Adel"));
        QCOMPARE(screen->lastNotice(), QStringLiteral("تمت إضافة العميل بنجاح."));
        // The limit typed in the form reached the record and came back through the snapshot.
        QCOMPARE(screen->customerCreditSnapshot()->creditLimit, 250.0);
    }

    void thePartnersDialog_data() {
        QTest::addColumn<bool>("withPartners");
        QTest::newRow("no partners") << false;
        QTest::newRow("search by phone, choose") << true;
    }
    // Without partners omar stays a null string, and so does an absent choice read through
    // value_or, so one comparison at the end serves both rows.
    void thePartnersDialog() {
        QFETCH(bool, withPartners);
        QString omar;
        if (withPartners) {
            addCustomer(QStringLiteral("Ali"), QStringLiteral("111"));
            omar = addCustomer(QStringLiteral("Omar"), QStringLiteral("0999"));
        }
        StoreUiPreferences::Changes prefs;
        prefs.allowCreditSales = true;
        auto screen = open(configFor(InvoiceEditorMode::sale, prefs));
        ModalScript script;
        script.then(QStringLiteral("editorPartnersDialog"), [withPartners](QWidget* w) {
            auto* d = static_cast<PartnerPickerDialog*>(w);
            if (!withPartners) {
                QVERIFY(d->emptyLabel()->isVisible());
                QCOMPARE(d->emptyLabel()->text(), QStringLiteral("لا يوجد إدارة العملاء."));
                d->reject();
                return;
            }
            // A query without hits has a text of its own, different from the one for a list that
            // has no partners at all.
            d->setQuery(QStringLiteral("zzz"));
            QCOMPARE(d->emptyLabel()->text(), QStringLiteral("لا نتائج مطابقة."));
            d->setQuery(QStringLiteral("0999"));
            // The phone number belongs to Omar alone, so the click on row 0 below can choose
            // nobody else.
            QCOMPARE(d->shownRows().size(), size_t(1));
            QListWidget* list = d->list();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        });
        screen->showPartnersDialog();
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(screen->selectedPartnerId().value_or(QString()), omar);
    }

    void theSettlementWithoutPartnersSaysSo_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("notice");
        QTest::newRow("sale") << int(InvoiceEditorMode::sale) << QStringLiteral("لا يوجد عملاء لتسديد ديونهم.");
        QTest::newRow("purchase") << int(InvoiceEditorMode::purchase)
                                  << QStringLiteral("لا يوجد موردون لتسديد ذممهم.");
    }
    // No partners are added here. The preference brings the settlement control to the end of the
    // toolbar, and using it ends in a notice worded for customers or for suppliers, depending on
    // the mode.
    void theSettlementWithoutPartnersSaysSo() {
        QFETCH(int, mode);
        QFETCH(QString, notice);
        StoreUiPreferences::Changes prefs;
        prefs.allowAddBalanceFromTransaction = true;
        auto screen = open(configFor(InvoiceEditorMode(mode), prefs));
        QVERIFY(screen->shownToolbarControls().back() == Control::settlement);
        screen->runOverflowAction(QStringLiteral("settle"));
        QCOMPARE(screen->lastNotice(), notice);
    }

    void addingAProductNeedsTheRight() {
        _scope->signInAs(QStringLiteral("cashier"));
        // Confirms the premise: if the cashier had the right, an open dialog would be correct and
        // the test would say nothing.
        QVERIFY(!service().context().permissions().canManageProductsBasic());
        auto screen = open(configFor(InvoiceEditorMode::sale));
        bool opened = false;
        // The watch is started before the call so that it would also catch a dialog running its
        // own event loop, and it closes what it finds so the test cannot hang.
        QTimer::singleShot(300, this, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = true;
                w->close();
            }
        });
        screen->showAddProductDialog();
        // Once the watch above has looked (its time is its behaviour).
        QVERIFY(timersDueWithin(400));
        QVERIFY(!opened);
        // Still the two products made in init.
        QCOMPARE(screen->rowStore().products().size(), size_t(2));
    }

    void aNewProductIsNotPutOnTheInvoice() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        // One line is put on the invoice first, so that the count at the end can show whether the
        // new product was added to it.
        screen->quickAddBySearch(QStringLiteral("MIL"), false);
        ModalScript script;
        script.then(QStringLiteral("addProductDialog"), [](QWidget* w) {
            // The fields are reached by their object names, which the form must keep for this step
            // to work.
            w->findChild<QLineEdit*>(QStringLiteral("productName"))->setText(QStringLiteral("Cheese"));
            w->findChild<QLineEdit*>(QStringLiteral("salePrice"))->setText(QStringLiteral("7"));
            w->findChild<QLineEdit*>(QStringLiteral("costPrice"))->setText(QStringLiteral("4"));
            static_cast<AddProductDialog*>(w)->submit();
        });
        screen->showAddProductDialog();
        QTRY_VERIFY(script.finished());
        QTRY_COMPARE(screen->lastNotice(), L::invProductAdded());
        // The editor's own rows include the new product at once, three instead of two, without
        // opening the editor again.
        QCOMPARE(screen->rowStore().products().size(), size_t(3));
        QCOMPARE(screen->lineBook().count(), 1);
    }

    // The add-product press returns with its form open; closing the editor
    // under the form makes no product and reports nothing.
    void addProductFormOpensWithoutALoop() {
        auto screen = open(configFor(InvoiceEditorMode::sale));
        const qint64 before = service().catalog().countProducts(false);
        const QString noticeBefore = screen->lastNotice();
        screen->showAddProductDialog();
        // The guarded pointer turns null when the form is destroyed, which is how the wait further
        // down can see it happen.
        QPointer<QWidget> form = QApplication::activeModalWidget();
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->objectName(), QStringLiteral("addProductDialog"));
        // Window modal blocks the editor's window and leaves other windows of the application
        // usable.
        QCOMPARE(form->windowModality(), Qt::WindowModal);
        QCOMPARE(screen->lastNotice(), noticeBefore);
        // Leaves unsaved input in the form, so that closing the editor has something it could
        // wrongly store.
        form->findChild<QLineEdit*>(QStringLiteral("productName"))->setText(QStringLiteral("Butter"));
        // Destroys the editor while its form is open; the form has to go with it.
        screen.reset();
        QTRY_VERIFY(!form);
        QCOMPARE(service().catalog().countProducts(false), before);
    }

    void toolbarFollowsModeAndSettings_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("quotes");
        QTest::addColumn<QStringList>("controls");
        // Must write a control the same way as shownControls does, since the two lists are
        // compared as text.
        const auto n = [](Control c) { return QString::number(int(c)); };
        QTest::newRow("sale with quotes, two warehouses, a price list")
            << int(InvoiceEditorMode::sale) << true
            << QStringList{n(Control::date), n(Control::warehouse), n(Control::drafts), n(Control::quotePair),
                           n(Control::priceList), n(Control::archive), n(Control::ribbon), n(Control::returns)};
        // Quotes are allowed and a price list exists in this row too, yet neither control appears:
        // both belong to the sale.
        QTest::newRow("purchase") << int(InvoiceEditorMode::purchase) << true
                                  << QStringList{n(Control::date), n(Control::warehouse), n(Control::drafts),
                                                 n(Control::archive), n(Control::ribbon), n(Control::returns)};
    }
    void toolbarFollowsModeAndSettings() {
        QFETCH(int, mode);
        QFETCH(bool, quotes);
        QFETCH(QStringList, controls);
        // The second warehouse and the price list are made before the editor opens, so that it
        // finds them when it sets up its toolbar.
        _scope->addWarehouse(QStringLiteral("W2"));
        service().catalog().addPriceList(false, QStringLiteral("VIP"));
        StoreUiPreferences::Changes prefs;
        prefs.allowPriceQuotes = quotes;
        // Keeps the settlement control out of the expected lists.
        prefs.allowAddBalanceFromTransaction = false;
        auto screen = open(configFor(InvoiceEditorMode(mode), prefs));
        QCOMPARE(shownControls(*screen), controls);
        // Compact: no bar, the top bar's three buttons, the menu's entries.
        QVERIFY(!screen->compactTopActions()->isVisible());
        // At a width of 860 the editor changes to the compact layout; the wait allows for the
        // resize to take effect.
        screen->resize(860, 700);
        QTRY_VERIFY(screen->isCompactLayout());
        QVERIFY(screen->compactTopActions()->isVisible());
        QVERIFY(!screen->toolbar()->isVisible());
        QStringList values;
        // The entries are told apart by their data, the same short names that runOverflowAction
        // takes, and not by their visible text.
        for (QAction* a : screen->moreMenu()->actions()) {
            values << a->data().toString();
        }
        QCOMPARE(values.first(), QStringLiteral("draft"));
        QCOMPARE(values.last(), QStringLiteral("add_product"));
        QCOMPARE(values.contains(QStringLiteral("quote_mode")), mode == int(InvoiceEditorMode::sale));
        // A menu entry without its screen installed says so.
        screen->runOverflowAction(QStringLiteral("archive"));
        QCOMPARE(screen->lastNotice(), L::homeModuleNotAvailable());
        // The notice may still be open as a modal window, so it is closed before the next action.
        closeNotice();
        int archives = 0;
        InvoiceEditorOpeners openers;
        // With the opener in place, the action that gave the notice a moment ago calls it once
        // instead.
        openers.openInvoiceArchive = [&archives](InvoiceEditorScreen&) { ++archives; };
        screen->setOpeners(openers);
        screen->runOverflowAction(QStringLiteral("archive"));
        QCOMPARE(archives, 1);
        // The ribbon entry flips the switch.
        const bool ribbon = screen->showRecentInvoicesRibbon();
        screen->runOverflowAction(QStringLiteral("ribbon"));
        QCOMPARE(screen->showRecentInvoicesRibbon(), !ribbon);
    }

    void theWarehousePickerSwitchesAndResetsTheZeroStockSwitch_data() {
        QTest::addColumn<bool>("pickOther");
        QTest::newRow("another warehouse") << true;
        QTest::newRow("the same one") << false;
    }
    void theWarehousePickerSwitchesAndResetsTheZeroStockSwitch() {
        QFETCH(bool, pickOther);
        const QString second = _scope->addWarehouse(QStringLiteral("W2"));
        auto screen = open(configFor(InvoiceEditorMode::sale));
        const std::optional<QString> first = screen->selectedWarehouseId();
        // The switch is turned on so that its reset can be seen.
        screen->setShowZeroStockProducts(true);
        const QString answer = pickOther ? second : *first;
        ModalScript script;
        script.then(QStringLiteral("editorWarehousePicker"), [answer](QWidget* w) {
            // Tiles carry the id they stand for in a property, so the right one is found without
            // relying on its text.
            for (VibrantOptionTile* tile : w->findChildren<VibrantOptionTile*>()) {
                if (tile->property("pickerAnswer").toString() == answer) {
                    QTest::mouseClick(tile, Qt::LeftButton);
                    // Leaves right after the click, because the click may close the picker and
                    // with it the tiles of this loop.
                    return;
                }
            }
            QFAIL("no tile for the warehouse");
        });
        screen->showWarehousePicker();
        // The press returns with the picker open over the editor.
        QVERIFY(QApplication::activeModalWidget());
        QCOMPARE(QApplication::activeModalWidget()->objectName(), QStringLiteral("editorWarehousePicker"));
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QTRY_COMPARE(screen->selectedWarehouseId(), std::optional<QString>(answer));
        // Going to another warehouse turns the switch off; confirming the current one leaves it
        // on.
        QCOMPARE(screen->showZeroStockProducts(), !pickOther);
    }

    // "vip" stands in for the list's id, which exists only once the test has created the list; the
    // test puts the real id in its place. An empty answer means that the picker is dismissed.
    void thePriceListPickerRepricesTheLines_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<double>("price");
        QTest::addColumn<bool>("listChosen");
        // Milk sells at 0 by default; the VIP list has it at 4.
        QTest::newRow("the VIP list") << QStringLiteral("vip") << 4.0 << true;
        QTest::newRow("the base price again") << QStringLiteral("__base__") << 0.0 << false;
        QTest::newRow("dismissed") << QString() << 0.0 << false;
    }
    void thePriceListPickerRepricesTheLines() {
        QFETCH(QString, answer);
        QFETCH(double, price);
        QFETCH(bool, listChosen);
        service().catalog().addPriceList(false, QStringLiteral("VIP"));
        // The list is made first, and its id read back as the only one there is, because the
        // update that sets Milk's price needs that id.
        const QString vip = service().catalog().listPriceLists().front().id;
        service().catalog().updatePriceList(false, {PriceListItemInput{_milk, 4.0}}, QStringLiteral("VIP"), vip);
        auto screen = open(configFor(InvoiceEditorMode::sale));
        QVERIFY(!screen->selectedPriceListId());
        QVERIFY(screen->shownToolbarControls().end() != std::find(screen->shownToolbarControls().begin(),
                                                                   screen->shownToolbarControls().end(),
                                                                   Control::priceList));
        screen->quickAddBySearch(QStringLiteral("MIL"), false);
        // Kept as the expected price for the two rows that end without a list.
        const double before = screen->lineBook().lines()[0].unitPrice;
        const QString pick = answer == QStringLiteral("vip") ? vip : answer;
        ModalScript script;
        script.then(QStringLiteral("editorPriceListPicker"), [pick](QWidget* w) {
            // Dismissing must change neither the chosen list nor the price on the line.
            if (pick.isEmpty()) {
                static_cast<QDialog*>(w)->reject();
                return;
            }
            for (VibrantOptionTile* tile : w->findChildren<VibrantOptionTile*>()) {
                if (tile->property("pickerAnswer").toString() == pick) {
                    QTest::mouseClick(tile, Qt::LeftButton);
                    return;
                }
            }
            QFAIL("no tile for the answer");
        });
        screen->showPriceListPicker();
        QVERIFY(QApplication::activeModalWidget());
        QCOMPARE(QApplication::activeModalWidget()->objectName(), QStringLiteral("editorPriceListPicker"));
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(screen->selectedPriceListId().has_value(), listChosen);
        // Milk was on the invoice before the list was chosen, so its line has to be repriced: to 4
        // with the list, and otherwise left as it was.
        QCOMPARE(screen->lineBook().lines()[0].unitPrice, listChosen ? price : before);
    }

    void theDatePickerKeepsToItsRange() {
        StoreUiPreferences::Changes prefs;
        // With this setting off the picker does not open, as the next test shows.
        prefs.allowEditSaleDate = true;
        auto screen = open(configFor(InvoiceEditorMode::sale, prefs));
        QCOMPARE(screen->invoiceDate(), QDate::currentDate());
        ModalScript script;
        script.then(QStringLiteral("editorDatePicker"), [](QWidget* w) {
            auto* calendar = w->findChild<QCalendarWidget*>();
            QCOMPARE(calendar->minimumDate(), QDate(2020, 1, 1));
            QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
            calendar->setSelectedDate(QDate(2031, 2, 3));
            // Selecting a day in the calendar is not enough here: the OK button is what hands the
            // date to the editor.
            w->findChild<QPushButton*>(QStringLiteral("editorDatePickerOk"))->click();
        });
        screen->pickInvoiceDate();
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QCOMPARE(screen->invoiceDate(), QDate(2031, 2, 3));
        bool found = false;
        for (auto* chip : screen->toolbar()->findChildren<EditorTopActionChip*>()) {
            // The label may contain U+200E, the invisible left-to-right mark, which is taken out
            // so that the plain text can be compared.
            found = found || chip->labelText().remove(QChar(0x200E)) == QStringLiteral("تاريخ 2031-02-03");
        }
        QVERIFY(found);
        // Out of range dates are not taken.
        screen->setInvoiceDate(QDate(2019, 6, 1));
        // A date before the range is moved to its first day and not ignored: otherwise 3 February
        // 2031 would still be there.
        QCOMPARE(screen->invoiceDate(), QDate(2020, 1, 1));
    }

    void aFixedDateCannotBePicked() {
        // The chip shows the day the editor opened on; a run across midnight
        // may see either day.
        const QDate openedOn = QDate::currentDate();
        StoreUiPreferences::Changes prefs;
        prefs.allowEditSaleDate = false;
        auto screen = open(configFor(InvoiceEditorMode::sale, prefs));
        bool opened = false;
        // As with the product form, the watch starts before the call and closes any window it
        // finds, so a wrongly opened picker fails the test instead of blocking it.
        QTimer::singleShot(200, this, [&] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                opened = true;
                w->close();
            }
        });
        screen->pickInvoiceDate();
        // Once the watch above has looked (its time is its behaviour).
        QVERIFY(timersDueWithin(300));
        QVERIFY(!opened);
        const auto todayChip = [](const QDate& day) {
            return QStringLiteral("اليوم ") + day.toString(QStringLiteral("yyyy-MM-dd"));
        };
        // Two entries that are normally equal; they differ only if midnight passed since the first
        // date was read.
        const QStringList days{todayChip(openedOn), todayChip(QDate::currentDate())};
        bool found = false;
        for (auto* chip : screen->toolbar()->findChildren<EditorTopActionChip*>()) {
            if (days.contains(chip->labelText().remove(QChar(0x200E)))) {
                found = true;
                // The chip still shows the date but does not react to a click, so the fixed date
                // can be seen and not changed from there.
                QVERIFY(!chip->isTappable());
            }
        }
        QVERIFY(found);
    }
};

// The editor is made of widgets, so this test needs a full QApplication.
QTEST_MAIN(TestInvoiceEditorSearchBar)
#include "tst_invoice_editor_search_bar.moc"
