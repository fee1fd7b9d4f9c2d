// Several invoices open in one editor, on a real database, offscreen: each
// draft gets back its own lines, partner, ticked taxes, warehouse, date and
// notes when switched to; saving one leaves the others as they were and the
// saved rows carry their own draft's taxes and warehouse; closing asks only
// for work; renaming; the drafts button and the picker.
#include "catalog/catalog_service.h"
#include "domain/accounting_service.h"
#include "invoicing/ui/invoice_editor_screen.h"
#include "invoicing/ui/open_drafts_picker_dialog.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "partners/master_entity.h"
#include "partners/partner_kind.h"
#include "partners/partner_service.h"
#include "support/catalog_test_scope.h"
#include "support/invoice_editor_test_window.h"
#include "support/modal_script.h"

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QtTest>
#include <memory>

using L = AppLocalizations;

namespace {
// Closing goes on until no modal window is left, since one notice may be followed by another.
// Events are processed after each close so that the active modal window is up to date.
void closeNotices() {
    while (QWidget* w = QApplication::activeModalWidget()) {
        w->close();
        QApplication::processEvents();
    }
}
} // namespace

// The tests share one shop: milk at 10, tea at 20, VAT of 10% ticked by default, a City tax of 5%
// that is not, and two warehouses. The expected totals below come from these numbers.
class TestInvoiceEditorDrafts : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    QString _milk;
    QString _tea;
    QString _vat;
    QString _city;
    QString _mainStore;
    QString _backStore;

    AccountingService& service() { return _scope->service(); }

    // The save confirmation is answered with yes in code and the preview is off, so saveInvoice
    // runs through without a dialog to click.
    std::unique_ptr<InvoiceEditorScreen> open() {
        StoreUiPreferences::Changes prefs;
        prefs.showInvoicePreviewAfterSave = false;
        auto screen = openEditorForTest(service(), editorTestConfig(InvoiceEditorMode::sale, prefs));
        InvoiceEditorScreen::SavePrompts p;
        p.confirm = [](InvoiceEditorScreen&) { return true; };
        screen->setSavePrompts(p);
        return screen;
    }

    // Tax ids are looked up by name in an open editor. An unknown name gives an empty id, which
    // the setup checks for, so a missing tax can't slip into the later comparisons.
    static QString taxIdNamed(const InvoiceEditorScreen& s, const QString& name) {
        for (const TaxRow& t : s.taxes()) {
            if (t.name == name) {
                return t.id;
            }
        }
        return {};
    }

    void choosePartner(InvoiceEditorScreen& s, const QString& name) {
        for (const PartnerRow& p : s.partnerPicker().partners()) {
            if (p.name == name) {
                s.applySelectedPartner(p);
                return;
            }
        }
        // QFAIL returns from this helper alone. The calling test is marked as failed but runs on,
        // so the failures after this one may just follow from it.
        QFAIL("no such partner");
    }

    // Draft 1: milk for Layla from the back store with only the city tax,
    // dated three days ago; draft 2 (active): two teas, walk-in, main store,
    // the default tax.
    void openTwoDifferentDrafts(InvoiceEditorScreen& s) {
        s.quickAddBySearch(QStringLiteral("MILK-1"), false);
        // VAT is ticked from the start, so leaving the city tax alone takes two calls: one to
        // untick it and one to tick the other.
        s.setTaxSelected(_vat, false);
        s.setTaxSelected(_city, true);
        s.selectWarehouse(_backStore);
        choosePartner(s, QStringLiteral("Layla"));
        s.setInvoiceDate(QDate::currentDate().addDays(-3));
        s.payment().setNotesText(QStringLiteral("deliver Friday"));
        // This parks the first draft and makes a new one active. All settings of the first must be
        // made before this call, because later ones go to the second.
        s.addNewOpenDraft();
        closeNotices();
        s.selectWarehouse(_mainStore);
        s.quickAddBySearch(QStringLiteral("TEA-1"), false);
        // Adding the same product again raises the quantity of its line. The draft ends up with
        // one line of two teas, not two lines.
        s.quickAddBySearch(QStringLiteral("TEA-1"), false);
    }

    // Just the first row is read, and it is empty when nothing matches or the query fails. Callers
    // must therefore write a query that fits a single invoice.
    QVariantMap savedRow(const QString& sql) {
        QSqlQuery q(_scope->db());
        q.exec(sql);
        QVariantMap out;
        if (q.next()) {
            for (int i = 0; i < q.record().count(); ++i) {
                out.insert(q.record().fieldName(i), q.value(i));
            }
        }
        return out;
    }

private Q_SLOTS:
    void init() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        _scope = std::make_unique<CatalogTestScope>();
        _milk = _scope->addProduct(QStringLiteral("Milk"), QStringLiteral("MILK-1"), 100);
        service().catalog().updateProductPrices(_milk, 1.0, 10.0);
        _tea = _scope->addProduct(QStringLiteral("Tea"), QStringLiteral("TEA-1"), 100);
        service().catalog().updateProductPrices(_tea, 1.0, 20.0);
        // The two taxes differ in the first argument, and just VAT is ticked in a new draft. A
        // draft that ticks City instead can thus be told from one that kept the default.
        service().catalog().addTax(true, QStringLiteral("VAT"), 10);
        service().catalog().addTax(false, QStringLiteral("City"), 5);
        _backStore = _scope->addWarehouse(QStringLiteral("BACK"));
        MasterEntity layla;
        layla.id = QStringLiteral("cust-layla");
        layla.organizationId = CatalogTestScope::kOrg;
        layla.branchId = CatalogTestScope::kBranch;
        layla.name = QStringLiteral("Layla");
        service().partners().records().addMaster(PartnerKind::Customer, layla);
        // An editor is opened just to read the tax and warehouse ids as the screen sees them.
        auto probe = open();
        _vat = taxIdNamed(*probe, QStringLiteral("VAT"));
        _city = taxIdNamed(*probe, QStringLiteral("City"));
        QVERIFY(!_vat.isEmpty() && !_city.isEmpty());
        QVERIFY(probe->warehouses().size() >= 2);
        // The first warehouse listed is taken as the main store. The check after it makes sure
        // that it is not the one added above, or the warehouse tests would compare a store with
        // itself.
        _mainStore = probe->warehouses().front().id;
        QVERIFY(_mainStore != _backStore);
    }
    void cleanup() {
        closeNotices();
        _scope.reset();
    }

    void eachDraftGetsItsOwnStateBack() {
        auto s = open();
        openTwoDifferentDrafts(*s);
        QCOMPARE(s->openDraftCount(), 2);
        // The second draft is active here. It must show the default tax, the main store and no
        // partner, with nothing left over from the first.
        QCOMPARE(s->selectedTaxIds(), QSet<QString>{_vat});
        QCOMPARE(s->selectedWarehouseId(), std::optional<QString>(_mainStore));
        QVERIFY(!s->selectedPartnerId());

        s->switchToDraft(0);
        QCOMPARE(s->lineBook().count(), 1);
        QCOMPARE(s->lineBook().lines()[0].productId, _milk);
        QCOMPARE(s->selectedTaxIds(), QSet<QString>{_city});
        QCOMPARE(s->selectedWarehouseId(), std::optional<QString>(_backStore));
        QCOMPARE(s->selectedPartnerId(), std::optional<QString>(QStringLiteral("cust-layla")));
        QCOMPARE(s->invoiceDate(), QDate::currentDate().addDays(-3));
        QCOMPARE(s->payment().notesText(), QStringLiteral("deliver Friday"));
        // Milk at 10 plus 5% city tax is 10.50. With VAT still ticked it would be 11.50, so the
        // total also shows which taxes were used.
        QCOMPARE(s->grandTotal(), 10.5);

        s->switchToDraft(1);
        QCOMPARE(s->lineBook().count(), 1);
        QCOMPARE(s->lineBook().lines()[0].quantity, 2.0);
        QCOMPARE(s->selectedTaxIds(), QSet<QString>{_vat});
        QCOMPARE(s->selectedWarehouseId(), std::optional<QString>(_mainStore));
        QVERIFY(!s->selectedPartnerId());
        QCOMPARE(s->invoiceDate(), QDate::currentDate());
        QVERIFY(s->payment().notesText().isEmpty());
        // Two teas at 20 make 40, plus 10% VAT 44.
        QCOMPARE(s->grandTotal(), 44.0);

        // Clearing the partner, away and back: still without one.
        s->switchToDraft(0);
        // Having no partner must be kept as part of the draft. If a switch just skipped an empty
        // partner, Layla would come back here.
        s->selectWalkInPartner();
        s->switchToDraft(1);
        s->switchToDraft(0);
        QVERIFY(!s->selectedPartnerId());
    }

    // Saving one draft keeps the other with its own lines, taxes and
    // warehouse, and each saved row carries its own draft's choices.
    void savingOneDraftKeepsTheOther() {
        auto s = open();
        openTwoDifferentDrafts(*s);
        // The second draft, with the teas, is active and is the one saved. The first then moves in
        // as the only draft, at position 0.
        s->saveInvoice();
        closeNotices();
        QCOMPARE(s->openDraftCount(), 1);
        QCOMPARE(s->activeDraftIndex(), 0);
        QCOMPARE(s->lineBook().count(), 1);
        QCOMPARE(s->lineBook().lines()[0].productId, _milk);
        QCOMPARE(s->selectedTaxIds(), QSet<QString>{_city});
        QCOMPARE(s->selectedWarehouseId(), std::optional<QString>(_backStore));
        QCOMPARE(s->selectedPartnerId(), std::optional<QString>(QStringLiteral("cust-layla")));
        // Just one invoice has been stored so far, so the query needs no condition.
        const QVariantMap teaSale = savedRow(QStringLiteral("SELECT warehouseId, appliedTaxesJson, total FROM salesInvoices"));
        QCOMPARE(teaSale.value("warehouseId").toString(), _mainStore);
        QVERIFY(teaSale.value("appliedTaxesJson").toString().contains(_vat));
        QVERIFY(!teaSale.value("appliedTaxesJson").toString().contains(_city));
        QCOMPARE(teaSale.value("total").toDouble(), 44.0);

        s->saveInvoice();
        closeNotices();
        // Two invoices are stored now. The milk sale comes to 10.50 and the tea sale to 44, so a
        // total below 20 picks out the milk.
        const QVariantMap milkSale = savedRow(QStringLiteral(
            "SELECT warehouseId, appliedTaxesJson, total, customerId FROM salesInvoices WHERE total < 20"));
        QCOMPARE(milkSale.value("warehouseId").toString(), _backStore);
        QVERIFY(milkSale.value("appliedTaxesJson").toString().contains(_city));
        QVERIFY(!milkSale.value("appliedTaxesJson").toString().contains(_vat));
        QCOMPARE(milkSale.value("total").toDouble(), 10.5);
        QCOMPARE(milkSale.value("customerId").toString(), QStringLiteral("cust-layla"));
        // The stock moved where each draft said.
        QCOMPARE(_scope->qty(_tea, _mainStore), 98.0);
        // The milk was sold from the back store, so the main store still has all 100.
        QCOMPARE(_scope->qty(_milk, _mainStore), 100.0);
        // The last draft saved leaves one fresh, empty draft.
        QCOMPARE(s->openDraftCount(), 1);
        QCOMPARE(s->lineBook().count(), 0);
        QVERIFY(!s->anyOpenDraftHasContent());
    }

    // The three drafts hold one milk, one tea and three teas, so product and quantity tell which
    // one is loaded. After the middle one is saved, the former third moves from position 2 to 1
    // and must be the one shown.
    void savingTheSecondOfThreeLoadsTheFormerThird() {
        auto s = open();
        s->quickAddBySearch(QStringLiteral("MILK-1"), false);
        s->addNewOpenDraft();
        s->quickAddBySearch(QStringLiteral("TEA-1"), false);
        s->addNewOpenDraft();
        s->quickAddBySearch(QStringLiteral("TEA-1"), false);
        s->quickAddBySearch(QStringLiteral("TEA-1"), false);
        s->quickAddBySearch(QStringLiteral("TEA-1"), false);
        closeNotices();
        s->switchToDraft(1);
        s->saveInvoice();
        closeNotices();
        QCOMPARE(s->openDraftCount(), 2);
        QCOMPARE(s->activeDraftIndex(), 1);
        QCOMPARE(s->lineBook().lines()[0].quantity, 3.0);
    }

    // An empty draft closes without a question. One with lines asks once, and the answer decides
    // whether it goes.
    void closingAsksOnlyForWork_data() {
        QTest::addColumn<bool>("withLine");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("asked");
        QTest::newRow("empty: no question") << false << false << true << 0;
        QTest::newRow("lines, refused") << true << false << false << 1;
        QTest::newRow("lines, confirmed") << true << true << true << 1;
    }
    void closingAsksOnlyForWork() {
        QFETCH(bool, withLine);
        QFETCH(bool, answer);
        QFETCH(bool, closed);
        QFETCH(int, asked);
        auto s = open();
        int questions = 0;
        QString askedTitle;
        // The first prompt stands in for the close question and the second, left empty here, for
        // the rename. Counting the calls shows whether the question was asked at all, not just how
        // it ended.
        s->setDraftPrompts({[&](const QString& title) {
                                ++questions;
                                askedTitle = title;
                                return answer;
                            },
                            {}});
        if (withLine) {
            s->quickAddBySearch(QStringLiteral("MILK-1"), false);
        }
        // The id is kept because the count can't show the closing: the editor has one draft before
        // and after, and just a new id tells a fresh draft from the old one.
        const QString before = s->openDrafts().active().id;
        bool wasClosed = false;
        // The callback must run when the draft is really closed and stay silent when the question
        // is refused.
        s->closeOpenDraft(0, [&wasClosed] { wasClosed = true; });
        QCOMPARE(wasClosed, closed);
        QCOMPARE(questions, asked);
        if (asked) {
            QCOMPARE(askedTitle, L::txOpenDraftTitle(1));
        }
        QCOMPARE(s->openDraftCount(), 1);
        // The only draft closed: a fresh one with a new id and an empty editor.
        QCOMPARE(s->openDrafts().active().id != before, closed);
        QCOMPARE(s->lineBook().count(), closed ? 0 : 1);
    }

    // The draft before the active one leaves: the editor is untouched and
    // the active position goes down; the active last one leaves: the new
    // last one is loaded.
    void closingMovesTheActivePosition() {
        auto s = open();
        s->setDraftPrompts({[](const QString&) { return true; }, {}});
        s->quickAddBySearch(QStringLiteral("MILK-1"), false);
        s->addNewOpenDraft();
        s->quickAddBySearch(QStringLiteral("TEA-1"), false);
        s->addNewOpenDraft();
        // The third draft gets its own store and a quantity of two, so it can be told from the
        // first, which also holds milk.
        s->selectWarehouse(_backStore);
        s->quickAddBySearch(QStringLiteral("MILK-1"), false);
        s->quickAddBySearch(QStringLiteral("MILK-1"), false);
        closeNotices();
        // The active draft was at position 2. With the first one gone it is at 1, and its two
        // milks and the back store must still be shown.
        s->closeOpenDraft(0);
        QCOMPARE(s->openDraftCount(), 2);
        QCOMPARE(s->activeDraftIndex(), 1);
        QCOMPARE(s->lineBook().lines()[0].quantity, 2.0);
        QCOMPARE(s->selectedWarehouseId(), std::optional<QString>(_backStore));
        // Now the active draft, which is also the last, is closed. The tea draft at position 0 is
        // loaded along with its own main store.
        s->closeOpenDraft(1);
        QCOMPARE(s->openDraftCount(), 1);
        QCOMPARE(s->activeDraftIndex(), 0);
        QCOMPARE(s->lineBook().lines()[0].productId, _tea);
        QCOMPARE(s->selectedWarehouseId(), std::optional<QString>(_mainStore));
    }

    void renamingAndTheDraftsButton() {
        auto s = open();
        QString offered;
        // The spaces around the name are there to be trimmed: the title below must be just "Stall
        // 4".
        QString typed = QStringLiteral("  Stall 4 ");
        // The second prompt gets the text the name field would start with, and what it returns is
        // taken as typed. No value means cancelled, which is not the same as a blank name.
        s->setDraftPrompts({{}, [&](const QString&, const QString& start) -> std::optional<QString> {
                                offered = start;
                                return typed;
                            }});
        int renames = 0;
        const auto renamed = [&renames] { ++renames; };
        // One draft named but empty: the button shows the kind of invoice.
        s->renameOpenDraft(0, renamed);
        QCOMPARE(renames, 1);
        QCOMPARE(s->openDraftTitle(0), QStringLiteral("Stall 4"));
        QCOMPARE(s->draftsChipLabel(), L::txSaleInvoice());
        // With lines the name and the total show.
        s->quickAddBySearch(QStringLiteral("MILK-1"), false);
        // The amount is taken from the draft's own row, so the check doesn't depend on how money
        // is written.
        QCOMPARE(s->draftsChipLabel(), QStringLiteral("Stall 4 · ") + s->openDraftRows()[0].total);
        // Two drafts: an empty active one shows its position.
        s->addNewOpenDraft();
        closeNotices();
        QCOMPARE(s->draftsChipLabel(), L::txOpenDraftTitle(2));
        // A blank name gives the automatic title back; the field offered the name.
        s->switchToDraft(0);
        // A blank name is an answer, not a cancel: the callback runs and the given name is
        // removed.
        typed = QStringLiteral("   ");
        s->renameOpenDraft(0, renamed);
        QCOMPARE(renames, 2);
        QCOMPARE(offered, QStringLiteral("Stall 4"));
        QCOMPARE(s->openDraftTitle(0), L::txOpenDraftTitle(1));
        choosePartner(*s, QStringLiteral("Layla"));
        // With no name given, the automatic title follows the partner, so choosing Layla replaces
        // the numbered title.
        QCOMPARE(s->openDraftTitle(0), QStringLiteral("Layla"));
        // A cancelled rename changes nothing.
        s->setDraftPrompts({{}, [](const QString&, const QString&) { return std::optional<QString>(); }});
        // The count stays at 2, because the callback must not run when the prompt returns no
        // value.
        s->renameOpenDraft(0, renamed);
        QCOMPARE(renames, 2);
        QCOMPARE(s->openDraftTitle(0), QStringLiteral("Layla"));
    }

    // A parked draft is totalled with its own taxes, not the ones ticked now.
    void pickerRowsFollowEachDraft() {
        auto s = open();
        s->quickAddBySearch(QStringLiteral("MILK-1"), false);
        s->setTaxSelected(_city, true); // 10 + 10% + 5%
        s->addNewOpenDraft();
        closeNotices();
        // VAT is unticked in the second draft alone. If the parked draft were totalled with the
        // ticks now on screen, it would lose its VAT and not show 11.50.
        s->setTaxSelected(_vat, false);
        const auto rows = s->openDraftRows();
        QCOMPARE(rows.size(), size_t(2));
        QVERIFY(!rows[0].active);
        QVERIFY(rows[1].active);
        // Both taxes are taken from the price of 10: 1.00 and 0.50 make 11.50. City tax on top of
        // VAT would give 11.55.
        QVERIFY(rows[0].total.contains(QStringLiteral("11.50")));
        // An empty draft shows no total at all, not a zero.
        QVERIFY(rows[1].total.isEmpty());
        QCOMPARE(rows[0].subtitle, L::txOpenDraftOneItem());
        QCOMPARE(rows[1].subtitle, L::txOpenDraftEmpty());
    }

    // The picker closes a draft in place, then its new-invoice button adds one.
    void thePickerClosesAndAddsDrafts() {
        auto s = open();
        s->addNewOpenDraft();
        closeNotices();
        // The steps are set up before the picker is opened. They run once a dialog with that
        // object name is up.
        ModalScript script;
        script.then(QStringLiteral("openDraftsPicker"), [](QWidget* w) {
            auto* picker = static_cast<OpenDraftsPickerDialog*>(w);
            QCOMPARE(picker->rowCount(), 2);
            // The draft is empty, so it closes without a question and the picker can be checked
            // straight after the click.
            picker->findChild<QWidget*>(QStringLiteral("openDraftRow0"))
                ->findChild<QToolButton*>(QStringLiteral("openDraftClose"))
                ->click();
            QCOMPARE(picker->rowCount(), 1);
            // The rebuilt list is as tall as its row, not squeezed shut.
            auto* list = picker->findChild<QScrollArea*>(QStringLiteral("openDraftsList"));
            // After the rebuild, the old row may still be among the children under the same name,
            // so the visible one is taken.
            QWidget* row = nullptr;
            for (QWidget* w : list->widget()->findChildren<QWidget*>(QStringLiteral("openDraftRow0"))) {
                row = w->isVisible() ? w : row;
            }
            QVERIFY(row);
            QVERIFY(list->height() >= row->sizeHint().height());
            picker->findChild<QPushButton*>(QStringLiteral("openDraftsNewInvoice"))->click();
        });
        s->showOpenDraftsMenu();
        QTRY_VERIFY(script.finished());
        // The choice is taken once the picker has closed.
        QTRY_VERIFY(!s->findChild<OpenDraftsPickerDialog*>());
        // Two drafts, one closed and one added: the count is 2 again, and the new draft is the
        // active one at position 1.
        QCOMPARE(s->openDraftCount(), 2);
        QCOMPARE(s->activeDraftIndex(), 1);
    }

    // Whatever opens a whole invoice state goes into a new draft or the
    // active one, and the editor shows it at once.
    void openingAStateInANewOrTheActiveDraft() {
        auto s = open();
        s->quickAddBySearch(QStringLiteral("MILK-1"), false);
        // The state differs from the open draft in product, quantity, store, tax and partner, so
        // anything not taken over from it shows up below.
        OpenDraftState state;
        InvoiceLineDraft tea;
        tea.productId = _tea;
        tea.productName = QStringLiteral("Tea");
        tea.quantity = 4;
        tea.unitPrice = 20;
        state.lines = {tea};
        state.warehouseId = _backStore;
        state.taxIds = {_city};
        state.partnerId = QStringLiteral("cust-layla");
        s->openDraftWith(state, true);
        QCOMPARE(s->openDraftCount(), 2);
        QCOMPARE(s->activeDraftIndex(), 1);
        QCOMPARE(s->lineBook().lines()[0].quantity, 4.0);
        QCOMPARE(s->selectedWarehouseId(), std::optional<QString>(_backStore));
        QCOMPARE(s->selectedTaxIds(), QSet<QString>{_city});
        // Four teas at 20 make 80, plus 5% city tax 84.
        QCOMPARE(s->grandTotal(), 84.0);
        const QString id = s->openDrafts().active().id;
        state.lines[0].quantity = 1;
        // With false, the state replaces what the active draft holds. The draft itself stays: same
        // count and same id, with the quantity now 1.
        s->openDraftWith(state, false);
        QCOMPARE(s->openDraftCount(), 2);
        QCOMPARE(s->openDrafts().active().id, id);
        QCOMPARE(s->lineBook().lines()[0].quantity, 1.0);
        // The first draft must come through both calls untouched, with its milk and the default
        // VAT.
        s->switchToDraft(0);
        QCOMPARE(s->lineBook().lines()[0].productId, _milk);
        QCOMPARE(s->selectedTaxIds(), QSet<QString>{_vat});
    }
};

QTEST_MAIN(TestInvoiceEditorDrafts)
#include "tst_invoice_editor_drafts.moc"
