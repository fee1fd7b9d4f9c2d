// Transfers between warehouses on a real database: the draft's stock limits
// and pruning, the screen's checks, a submitted transfer with its stock
// movements and history, the draft locked while it saves, quick add by
// barcode, and the printed note read back with pdftotext.
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/inventory_service.h"
#include "inventory/ui/warehouse_transfer_note_printing.h"
#include "inventory/ui/warehouse_transfer_screen.h"
#include "inventory/warehouse_transfer_draft.h"
#include "l10n/app_locale_state.h"
#include "printing/warehouse_transfer_note_pdf.h"
#include "settings/held_store_settings.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/modal_script.h"
#include "support/pdf_probe.h"
#include "ui_kit/snack_bar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

// Each test runs on its own CatalogTestScope. The draft and note tests call their classes
// directly, while the screen tests drive a real WarehouseTransferScreen and read the outcome from
// the draft, the last snack bar message and the database.
class TstWarehouseTransfers : public QObject {
    Q_OBJECT

private:
    // Made anew in init and dropped in cleanup. A screen is built on this scope's service, so
    // tests keep the screen as a local, which is gone before cleanup runs.
    std::unique_ptr<CatalogTestScope> _s;
    AccountingService& svc() { return _s->service(); }

    // Call it after the warehouses and products are added: the tests expect the screen to know
    // them as soon as it is returned. The round of events lets the shown window settle before a
    // test touches it.
    std::unique_ptr<WarehouseTransferScreen> screen() {
        auto s = std::make_unique<WarehouseTransferScreen>(svc(), false, [] {});
        s->resize(1300, 800);
        s->show();
        QCoreApplication::processEvents();
        return s;
    }

    static WarehouseTransferDraft draftWith(QHash<QString, double> stock) {
        WarehouseTransferDraft d;
        d.setSourceStock(std::move(stock));
        return d;
    }

private slots:
    void init() {
        _s = std::make_unique<CatalogTestScope>();
        WarehouseTransferNotePrinting::resetOutput();
    }
    void cleanup() {
        _s.reset();
        // The print output is shared by the whole program. A test may have put in a lambda that
        // refers to its own locals, so it must not outlive that test.
        WarehouseTransferNotePrinting::resetOutput();
    }

    // Taps of 1 up to the stock pass; the next reports what is left; a long
    // press of 5 beyond the stock adds nothing.
    void draftStockLimits_data() {
        QTest::addColumn<double>("stock");
        QTest::addColumn<QList<double>>("adds");
        QTest::addColumn<QString>("lastRefusal");
        QTest::addColumn<double>("kept");
        // Three adds use up the 3, so the fourth is refused with 0.00 left and the line stays at
        // 3.
        QTest::newRow("3 taps then a fourth") << 3.0 << QList<double>{1, 1, 1, 1} << QString("المتوفر في «A»: 0.00") << 3.0;
        // An add that does not fit is refused whole, not cut down to the 4 that would fit. Nothing
        // is in the draft yet, so the message still names all 4.00.
        QTest::newRow("long press over 4") << 4.0 << QList<double>{5} << QString("المتوفر في «A»: 4.00") << 0.0;
        // Two taps make 2; a third would need 3 of 2.5, so it is refused with 2.5 - 2 = 0.50 left.
        QTest::newRow("half left") << 2.5 << QList<double>{1, 1, 1} << QString("المتوفر في «A»: 0.50") << 2.0;
        // Without any stock the message is a different one, not "0.00 available".
        QTest::newRow("no stock") << 0.0 << QList<double>{1} << QString("لا رصيد لهذا الصنف في مخزن المصدر.") << 0.0;
    }
    void draftStockLimits() {
        QFETCH(double, stock);
        QFETCH(QList<double>, adds);
        QFETCH(QString, lastRefusal);
        QFETCH(double, kept);
        WarehouseTransferDraft d = draftWith({{"p", stock}});
        QString refusal;
        // Each add overwrites the refusal, so only the answer to the last one is compared. An
        // accepted add answers with an empty string.
        for (double q : adds) {
            refusal = d.add("p", "Pears", std::nullopt, q, "A");
        }
        QCOMPARE(refusal, lastRefusal);
        QCOMPARE(d.draftQuantity("p"), kept);
        // A refused first add must not leave a line with quantity 0 behind.
        QCOMPARE(d.lines().size(), size_t(kept > 0 ? 1 : 0));
    }

    void draftLineButtons() {
        WarehouseTransferDraft d = draftWith({{"p", 3.0}, {"q", 9.0}});
        // An empty product name is replaced by "-". With 2.5 of 3 in the draft, one more would
        // make 3.5, so the increment below is refused and the quantity stays.
        QVERIFY(d.add("p", "", QString("B1"), 2.5, "A").isEmpty());
        QCOMPARE(d.lines().front().productName, QString("-"));
        QCOMPARE(d.increment("p"), QString("تجاوزت الكمية المتوفرة."));
        d.decrement("p");
        QCOMPARE(d.draftQuantity("p"), 1.5);
        d.decrement("p");
        QCOMPARE(d.draftQuantity("p"), 0.5);
        // From 0.5 a full step down would pass zero, so the line is removed and no negative
        // quantity remains.
        d.decrement("p");
        QVERIFY(d.isEmpty());
        QVERIFY(d.add("q", "Q", std::nullopt, 1, "A").isEmpty());
        // Going from 1 to exactly 0 removes the line as well.
        d.decrement("q");
        QVERIFY(d.isEmpty());
    }

    // A new source keeps lines up to its stock and drops the rest silently.
    void draftPrunedByNewSource() {
        WarehouseTransferDraft d = draftWith({{"a", 5.0}, {"b", 5.0}, {"c", 5.0}});
        d.add("a", "A", std::nullopt, 3, "W");
        d.add("b", "B", std::nullopt, 2, "W");
        d.add("c", "C", std::nullopt, 1, "W");
        // a wants 3 of 2 and goes entirely, without being cut to 2. b wants exactly its 2 and
        // stays. c is not in the new stock, which counts as none.
        d.setSourceStock({{"a", 2.0}, {"b", 2.0}});
        QCOMPARE(d.lines().size(), size_t(1));
        QCOMPARE(d.lines().front().productId, QString("b"));
    }

    // While locked nothing changes, so what is added during a save is never
    // silently dropped afterwards.
    void lockedDraftRefusesChanges() {
        WarehouseTransferDraft d = draftWith({{"a", 5.0}, {"b", 5.0}});
        d.add("a", "A", std::nullopt, 1, "W");
        d.setLocked(true);
        // b has 5 in stock, so nothing but the lock can refuse this add.
        d.add("b", "B", std::nullopt, 1, "W");
        d.increment("a");
        d.remove("a");
        d.clear();
        // On an unlocked draft this empty stock would prune the line of a.
        d.setSourceStock({});
        QCOMPARE(d.lines().size(), size_t(1));
        QCOMPARE(d.draftQuantity("a"), 1.0);
    }

    void oneWarehouseOnlyExplains() {
        _s->addProduct("Apples", "A1", 5);
        auto s = screen();
        QCOMPARE(s->statusText(), QString("يلزم مخزنان على الأقل.\nأضف مخزناً من الإعدادات ← المخزون ← المخازن."));
        QVERIFY(s->viewButton()->isHidden());
        // Called directly, without the button, to show that submitting checks the number of
        // warehouses itself.
        s->submitTransfer();
        QCOMPARE(SnackBar::lastMessage(), QString("أضف مخزناً ثانياً من الإعدادات أولاً."));
    }

    void defaultsAndSubmitChecks() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        const QString back = _s->addWarehouse("BACK");
        const QString apples = _s->addProduct("Apples", "A1", 5);
        auto s = screen();
        // The default warehouse becomes the source, and BACK, the only other one, the destination.
        QCOMPARE(s->sourceId(), main);
        QCOMPARE(s->destinationId(), back);
        QVERIFY(s->viewButton()->isVisibleTo(s.get()));
        QCOMPARE(s->viewButton()->text(), QString("السجل"));
        // The draft is still empty, so this message comes first. The check for equal warehouses is
        // reached only once a product has been added.
        s->submitTransfer();
        QCOMPARE(SnackBar::lastMessage(), QString("أضف أصنافاً للتحويل."));
        s->addProductToDraft(apples);
        // The screen accepts the source as destination here; the submit is what refuses it, and
        // the stock below stays at 5.
        s->chooseDestination(main);
        s->submitTransfer();
        QCOMPARE(SnackBar::lastMessage(), QString("المصدر والوجهة يجب أن يكونا مختلفين."));
        QCOMPARE(_s->qty(apples, main), 5.0);
        // A source without the product's stock drops the line.
        s->chooseSource(back);
        QVERIFY(s->draft().isEmpty());
        // The product list follows the source's stock, and BACK holds none of the apples.
        QVERIFY(s->shownProducts().empty());
    }

    // The submitted draft moves the stock with an out and an in movement per
    // line; the history shows the new transfer first; the draft and notes
    // are empty. During the save the draft and the button are locked.
    void submitMovesStockAndLocksDraft() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        const QString back = _s->addWarehouse("BACK");
        const QString apples = _s->addProduct("Apples", "A1", 5);
        const QString pears = _s->addProduct("Pears", "P1", 4);
        auto s = screen();
        s->addProductToDraft(apples);
        s->addProductToDraft(apples);
        s->addProductToDraft(apples);
        s->addProductToDraft(pears, 1);
        s->notesField()->setText("shelf move");
        bool sawLock = false;
        // Ends the connection when it is destroyed. It is declared after the screen and sawLock,
        // so it goes before them and the lambda never runs on dead locals.
        QObject guard;
        // The change notices arrive while the save is still under way, which gives the test a look
        // at the locked state from inside submitTransfer.
        connect(&svc().context().changes(), &ChangeNotices::changed, &guard, [&](ChangeArea) {
            // Notices outside the save say nothing about the lock and must not overwrite what was
            // seen.
            if (!s->isSaving()) {
                return;
            }
            sawLock = !s->submitButton()->isEnabled() && s->submitButton()->text() == QString("جاري الحفظ...") &&
                      !s->productPanel()->isEnabled();
            // Both calls would fit the stock, 2 of 4 pears and 4 of 5 apples, so only the lock can
            // refuse them.
            s->addProductToDraft(pears, 1); // refused while saving
            s->incrementLine(apples);
        });
        // The script must be set up before submitTransfer, because it is what closes the dialog
        // shown after the save.
        ModalScript script;
        QString savedCount;
        script.then("transferSavedDialog", [&](QWidget* w) {
            for (QLabel* l : w->findChildren<QLabel*>()) {
                // The label is found by its ending. It counts lines, so it reads 2 for apples and
                // pears, not the 4 units moved.
                if (l->text().endsWith(" صنف")) {
                    savedCount = l->text();
                }
            }
            w->findChild<QPushButton*>("transferSavedClose")->click();
        });
        s->submitTransfer();
        // Runs the event loop until the dialog step is done; the checks below need the save and
        // its dialog to be over.
        QTRY_VERIFY(script.finished());
        QVERIFY(sawLock);
        QCOMPARE(savedCount, QString("2 صنف"));
        // Three of the five apples moved: 2 stay in the main warehouse and 3 are in BACK.
        QCOMPARE(_s->qty(apples, main), 2.0);
        QCOMPARE(_s->qty(apples, back), 3.0);
        QCOMPARE(_s->qty(pears, back), 1.0);
        const QString id = s->history().front().id;
        // Two lines with one movement out and one in each make 4.
        QCOMPARE(_s->count("SELECT COUNT(*) FROM stockMovements WHERE referenceId = ? AND referenceType = 'warehouse_transfer'", {id}),
                 qint64(4));
        QCOMPARE(_s->count("SELECT COUNT(*) FROM warehouseTransferLines WHERE transferId = ? AND productId = ? AND quantity = 3", {id, apples}),
                 qint64(1));
        QCOMPARE(s->view(), WarehouseTransferScreen::View::history);
        QCOMPARE(s->history().front().lineCount, qint64(2));
        QCOMPARE(s->history().front().notes.value_or(QString()), QString("shelf move"));
        QVERIFY(s->draft().isEmpty());
        QVERIFY(s->notesField()->text().isEmpty());
        QVERIFY(s->submitButton()->isEnabled());
        // The source stock was loaded again after the save: 5 - 3 = 2. With the old 5 the next
        // draft could take more than is there.
        QCOMPARE(s->draft().sourceQuantity(apples), 2.0);
        // The button names the view it leads to: the history from the workspace, a new transfer
        // from the history.
        QCOMPARE(s->viewButton()->text(), QString("تحويل جديد"));
    }

    void refusedSubmitKeepsDraft() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        _s->addWarehouse("BACK");
        const QString apples = _s->addProduct("Apples", "A1", 5);
        auto s = screen();
        // The draft accepts 2 against the 5 the screen has loaded. The row is then cut to 1
        // straight in the table, so the screen still trusts its old stock and the refusal comes
        // only when the transfer is saved.
        s->addProductToDraft(apples, 2);
        s->notesField()->setText("n");
        { QSqlDatabase d = _s->db(); Sql::exec(d, "UPDATE product_stock SET qty = 1 WHERE productId = ? AND warehouseId = ?", {apples, main}); }
        s->submitTransfer();
        QCOMPARE(SnackBar::lastMessage(), QString("Exception: الكمية غير كافية في المخزن المصدر."));
        // After a refusal the quantity, the notes and the view stay as they were and the button
        // works again, so the user can correct the draft and retry.
        QCOMPARE(s->draft().draftQuantity(apples), 2.0);
        QCOMPARE(s->notesField()->text(), QString("n"));
        QVERIFY(s->submitButton()->isEnabled());
        QCOMPARE(s->view(), WarehouseTransferScreen::View::workspace);
    }

    void quickAddByBarcode() {
        const QString back = _s->addWarehouse("BACK");
        const QString apples = _s->addProduct("Apples", "A1", 5);
        const QString onlyBack = _s->addProduct("Figs", "F1", 0);
        // The figs get their stock in BACK only, so the source has none to give.
        svc().inventory().createOpeningStock(onlyBack, 2, back);
        auto s = screen();
        // The barcode is A1; typing it in lower case still finds it.
        s->searchField()->setText("a1");
        s->quickAddBySearch();
        QCOMPARE(s->draft().draftQuantity(apples), 1.0);
        // The field is emptied after a successful add, ready for the next scan.
        QVERIFY(s->searchField()->text().isEmpty());
        // An exact barcode is recognised even without stock at the source, so the message speaks
        // of the stock. The text "zzz" further down matches nothing and gets the more general
        // message.
        s->searchField()->setText("F1");
        s->quickAddBySearch();
        QCOMPARE(SnackBar::lastMessage(), QString("لا رصيد لهذا الصنف في مخزن المصدر."));
        s->searchField()->setText("zzz");
        s->quickAddBySearch();
        QCOMPARE(SnackBar::lastMessage(), QString("لا صنف مطابق أو لا رصيد في المخزن المصدر."));
        // No barcode matches, but "ppl" is part of the name Apples, the one product it fits, so a
        // second unit is added.
        s->searchField()->setText("ppl");
        s->quickAddBySearch();
        QCOMPARE(s->draft().draftQuantity(apples), 2.0);
        // Two products under one barcode (a sale unit's) add nothing.
        { QSqlDatabase d = _s->db(); Sql::exec(d, "INSERT INTO product_sale_units (id, organizationId, branchId, productId, unitName, toBaseFactor, "
                            "barcode, createdAt) VALUES ('u1', 'org-1', 'br-1', ?, 'box', 6, 'A1', '2026-01-01T00:00:00.000')",
                  {onlyBack}); }
        // A1 now belongs to the apples and to the box of figs. The figs count as a match although
        // the source has none of them, so the code is ambiguous and the apples stay at 2.
        s->searchField()->setText("A1");
        s->quickAddBySearch();
        QCOMPARE(SnackBar::lastMessage(), QString("أكثر من منتج بنفس الباركود."));
        QCOMPARE(s->draft().draftQuantity(apples), 2.0);
    }

    // The note: the short number, whole and 2-decimal quantities and their
    // total, "-" for a missing barcode, the notes line only with notes.
    void notePdfTexts_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Notes made only of spaces count as none, so their label must be absent. The total is 2 +
        // 2.5 = 4.50, and the longer piece of the id must not appear because the number ends after
        // 8 characters.
        QTest::newRow("arabic, no notes") << false << QString("  ")
                                          << QStringList{"مذكرة تحويل مخزني", "1b4e28ba", "2.50", "4.50", "رقم التحويل", "Main", "Back"}
                                          << QStringList{"1b4e28ba-2fa1", "ملاحظات"};
        // The spaces around the notes are dropped in print.
        QTest::newRow("english with notes") << true << QString(" fragile ")
                                            << QStringList{"Warehouse transfer note", "Transfer no.: 1b4e28ba", "Notes: fragile",
                                                           "Total quantity", "4.50", "Line count"}
                                            << QStringList{"1b4e28ba-2fa1"};
    }
    // The main warehouse keeps its built-in Arabic name in the database; the
    // English note prints its English name, a renamed one as it is.
    void noteWarehouseNames_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("hidden");
        // The hidden text is just the first word of the Arabic name, so even a part of it left on
        // the English note fails the test.
        QTest::newRow("english main") << true << QString("المستودع الرئيسي") << QString("Main warehouse")
                                      << QString("المستودع");
        QTest::newRow("arabic main") << false << QString("المستودع الرئيسي") << QString("المستودع الرئيسي")
                                     << QString("Main warehouse");
        QTest::newRow("english renamed") << true << QString("مخزن الفرع") << QString("مخزن الفرع")
                                         << QString("Main warehouse");
    }
    void noteWarehouseNames() {
        QFETCH(bool, english);
        QFETCH(QString, from);
        QFETCH(QString, shown);
        QFETCH(QString, hidden);
        WarehouseTransferNoteInput in;
        in.id = QString("1b4e28ba-2fa1-4d2a-8c3e-0123456789ab");
        in.fromWarehouseName = from;
        in.toWarehouseName = QString("Back");
        in.transferDate = "2026-03-05T14:07:09.123";
        in.lines << WarehouseTransferNoteInput::Line{QString("Apples"), QString("A1"), 2};
        const QString text = PdfProbe(WarehouseTransferNotePdf::build(english, in, "Corner shop")).text();
        QVERIFY2(text.contains(PdfProbe::normalize(shown)), qPrintable(shown + " missing in: " + text));
        QVERIFY2(!text.contains(PdfProbe::normalize(hidden)), qPrintable(hidden + " shown in: " + text));
    }

    void notePdfTexts() {
        QFETCH(bool, english);
        QFETCH(QString, notes);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        WarehouseTransferNoteInput in;
        // The printed number is the first 8 characters of this id, 1b4e28ba.
        in.id = QString("1b4e28ba-2fa1-4d2a-8c3e-0123456789ab");
        in.fromWarehouseName = QString("Main");
        in.toWarehouseName = QString("Back");
        in.transferDate = "2026-03-05T14:07:09.123";
        in.notes = notes;
        // One line has a whole quantity and a barcode, the other a fraction and no barcode, so a
        // single note covers both forms of each column.
        in.lines << WarehouseTransferNoteInput::Line{QString("Apples"), QString("A1"), 2}
                 << WarehouseTransferNoteInput::Line{QString("Pears"), std::nullopt, 2.5};
        PdfProbe probe(WarehouseTransferNotePdf::build(english, in, "Corner shop"));
        QVERIFY(probe.isValid());
        QCOMPARE(probe.pageCount(), 1);
        const QString text = probe.text();
        for (const QString& p : present) {
            QVERIFY2(text.contains(p), qPrintable(p + " missing in: " + text));
        }
        for (const QString& a : absent) {
            QVERIFY2(!text.contains(a), qPrintable(a));
        }
        // The stored date loses its T and its milliseconds in print.
        QVERIFY(text.contains("2026-03-05 14:07:09"));
        QVERIFY(text.contains("Corner shop"));
        // findWord gives an xMin of -1 for a word that is not on the page. "2.5" must not stand
        // there as a word of its own, since the quantity is printed as 2.50.
        QCOMPARE(probe.findWord("2.5").xMin, -1.0);
        // The dash fills the barcode column of the pears.
        QVERIFY(probe.findWord("-").xMin >= 0);
    }

    // Whole quantities print without decimals, others with two: 1/3 becomes 0.33.
    void noteValues_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 6.0 << "6";
        QTest::newRow("half") << 2.5 << "2.50";
        QTest::newRow("third") << 1.0 / 3 << "0.33";
    }
    void noteValues() {
        QFETCH(double, quantity);
        QFETCH(QString, text);
        QCOMPARE(WarehouseTransferNotePdf::quantityText(quantity), text);
    }

    void noteNumberDateAndFileName() {
        // An id of 8 characters or fewer is used whole, and a missing one gives an empty number.
        QCOMPARE(WarehouseTransferNotePdf::transferNumber(QString("12345678")), QString("12345678"));
        QCOMPARE(WarehouseTransferNotePdf::transferNumber(QString("abc")), QString("abc"));
        QCOMPARE(WarehouseTransferNotePdf::transferNumber(std::nullopt), QString());
        // Text that is no date is still printed, with the brackets turned into a dash: "(late)"
        // becomes "- late".
        QCOMPARE(WarehouseTransferNotePdf::dateText("yesterday (late)"), QString("yesterday - late"));
        const QDateTime now(QDate(2026, 3, 5), QTime(9, 8, 7));
        // The name is built from the number, the date and the time, each part padded with zeros,
        // so 9:08:07 becomes 090807. Without an id the word "transfer" takes the number's place,
        // which is why it appears twice in the next name.
        QCOMPARE(WarehouseTransferNotePdf::fileName(QString("ab-12"), now), QString("warehouse_transfer_ab-12_20260305_090807.pdf"));
        QCOMPARE(WarehouseTransferNotePdf::fileName(std::nullopt, now), QString("warehouse_transfer_transfer_20260305_090807.pdf"));
        // A note without lines is still a readable PDF: it says there is no data and leaves out
        // the total.
        WarehouseTransferNoteInput empty;
        PdfProbe probe(WarehouseTransferNotePdf::build(false, empty, ""));
        QVERIFY(probe.text().contains("لا توجد بيانات"));
        QVERIFY(!probe.text().contains("إجمالي الكميات"));
    }

    // Printing from the history's detail dialog hands the note to the
    // printer under the store's name as the program holds it; a cancelled
    // print dialog says nothing at all.
    void printedNoteAndCancelledPrintSaysNothing() {
        // The settings file lives in a temporary directory, so the test leaves no store settings
        // behind.
        QTemporaryDir settingsDir;
        DomainContext& context = svc().context();
        context.setStoreSettings(std::make_shared<HeldStoreSettings>(
            context.changes(), settingsDir.filePath(QStringLiteral("store_settings.json"))));
        HeldStoreSettings& settings = context.storeSettings();
        const StoreSettingsStore::Loaded base = settings.loaded();
        StoreSettingsBundle named = base.bundle;
        named.storeName = QStringLiteral("Corner Grocer");
        // Only the store name differs from what was loaded. The test never hands the name to the
        // note, so finding it in the PDF shows that printing takes it from these settings.
        settings.save(base, named, base.security);
        _s->addWarehouse("BACK");
        const QString apples = _s->addProduct("Apples", "A1", 5);
        auto s = screen();
        s->addProductToDraft(apples);
        ModalScript first;
        first.then("transferSavedDialog", [](QWidget* w) { w->findChild<QPushButton*>("transferSavedClose")->click(); });
        // A saved transfer is needed first, or the history would have no front entry to open.
        s->submitTransfer();
        QTRY_VERIFY(first.finished());
        QByteArray printed;
        // Takes the place of the print dialog: it keeps the PDF for the checks below and reports
        // nothing back, as when the user cancels.
        WarehouseTransferNotePrinting::output().print = [&](QWidget*, const QByteArray& pdf) { printed = pdf; };
        // A marker: any message shown while printing would replace it. It also covers whatever the
        // submit above may have left there.
        SnackBar::show(s.get(), "before");
        ModalScript detail;
        detail.then("transferDetailDialog", [](QWidget* w) {
            // Print is clicked before close, while the dialog is still open.
            w->findChild<QPushButton*>("transferDetailPrint")->click();
            w->findChild<QPushButton*>("transferDetailClose")->click();
        });
        s->showTransferDetail(s->history().front());
        QTRY_VERIFY(detail.finished());
        QCOMPARE(SnackBar::lastMessage(), QString("before"));
        PdfProbe probe(printed);
        // Eight characters of the id are found and nine are not, so the number is cut at exactly
        // eight.
        QVERIFY(probe.text().contains(s->history().front().id.left(8)));
        QVERIFY(!probe.text().contains(s->history().front().id.left(9)));
        QVERIFY2(probe.text().contains(QStringLiteral("Corner Grocer")), qPrintable(probe.text()));
    }
};

// The screen and its dialogs are widgets, so this test needs a full QApplication.
QTEST_MAIN(TstWarehouseTransfers)
#include "tst_warehouse_transfers.moc"
