// Damaged-stock write-offs on a real database: the form's checks in order,
// a write-off that lowers the chosen warehouse's stock and heads the
// history, frozen products with their real quantities, one press writing
// off once, and the history's PDF export read back with pdftotext.
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "inventory/damaged_stock_write_off_check.h"
#include "inventory/inventory_service.h"
#include "inventory/ui/damaged_stock_screen.h"
#include "l10n/app_locale_state.h"
#include "ui_kit/snack_bar.h"
#include "support/catalog_test_scope.h"
#include "support/pdf_probe.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>
#include <memory>

// Drives the damaged-stock form as a user would and compares what it shows with what the database
// then holds. init() gives each test a new CatalogTestScope, and the tests add their products
// before screen() builds a DamagedStockScreen on that scope's service. The confirm handler from
// screen() says yes inside the call, so results can be checked on the line after submit(); tests
// that need another answer install their own Handlers first. checksInOrder() builds no screen and
// calls the form's check directly.
class TstDamagedStock : public QObject {
    Q_OBJECT

private:
    // Owns the database behind the service that the screens are given. Screens are locals of the
    // test functions, so they are gone before cleanup() resets this.
    std::unique_ptr<CatalogTestScope> _s;
    AccountingService& svc() { return _s->service(); }
    // Counts how often the confirmation was requested, so a test can tell one question from two.
    // init() sets it back to 0.
    int _asked = 0;

    std::unique_ptr<DamagedStockScreen> screen(DamagedStockScreen::Section section = DamagedStockScreen::Section::dispose) {
        auto s = std::make_unique<DamagedStockScreen>(svc(), false, false, [] {}, section);
        DamagedStockScreen::Handlers h;
        h.confirm = [this](QWidget*, const QString&, const QString&, std::function<void(bool)> answered) {
            ++_asked;
            answered(true);
        };
        s->setHandlers(h);
        s->resize(1200, 800);
        s->show();
        // Events are processed once so that what show() has queued is handled before a test looks
        // at the screen.
        QCoreApplication::processEvents();
        return s;
    }

    // The product is picked before the quantity is typed, because a new selection can empty the
    // quantity field, as searchSelectsOnExactBarcode() shows.
    void fill(DamagedStockScreen& s, const QString& productId, const QString& qty, const QString& reason) {
        s.selectProduct(productId);
        s.quantityField()->setText(qty);
        s.reasonField()->setPlainText(reason);
    }

private slots:
    void init() {
        _s = std::make_unique<CatalogTestScope>();
        _asked = 0;
        // The expected messages are written out in Arabic, and the language is process-wide state
        // that a new scope does not reset.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }
    // Qt Test runs this after a failed test too, so the English row of exportNamedAndWritten()
    // cannot leave its language behind for the next test.
    void cleanup() {
        _s.reset();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    void checksInOrder_data() {
        QTest::addColumn<bool>("picked");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("qty");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<double>("quantity");
        QTest::newRow("all of the stock") << true << "broken" << "5" << QString() << 5.0;
        // The blanks are trimmed and the comma is read as a decimal point, giving 2.5.
        QTest::newRow("comma decimal") << true << "broken" << " 2,5 " << QString() << 2.5;
        // The limit is inclusive: with 5.0 in stock, 5 passes in the first row and 5.1 is refused.
        QTest::newRow("above the stock") << true << "broken" << "5.1" << "الكمية المطلوب إتلافها أكبر من المتاح في المستودع." << 0.0;
        QTest::newRow("zero") << true << "broken" << "0" << "أدخل كمية أكبر من صفر." << 0.0;
        QTest::newRow("empty") << true << "broken" << "" << "أدخل كمية أكبر من صفر." << 0.0;
        // Text that is no number gets the same refusal as zero, not one of its own.
        QTest::newRow("lone point") << true << "broken" << "." << "أدخل كمية أكبر من صفر." << 0.0;
        QTest::newRow("two points") << true << "broken" << "1.2.3" << "أدخل كمية أكبر من صفر." << 0.0;
        QTest::newRow("spaces as reason") << true << "   " << "1" << "أدخل سبب الإتلاف." << 0.0;
        // Product, reason and quantity are all wrong here, and the refusal expected is the one
        // about the product, so that check comes first.
        QTest::newRow("nothing picked") << false << "" << "x" << "اختر صنفاً من نتائج البحث." << 0.0;
    }
    void checksInOrder() {
        QFETCH(bool, picked);
        QFETCH(QString, reason);
        QFETCH(QString, qty);
        QFETCH(QString, refusal);
        QFETCH(double, quantity);
        // The 5.0 is the stock available to every row. An accepted input gives an empty refusal
        // and the parsed quantity; a refused one gives quantity 0.
        const auto c = DamagedStockWriteOffCheck::check(picked, reason, qty, 5.0);
        QCOMPARE(c.refusal, refusal);
        QCOMPARE(c.quantity, quantity);
    }

    // The write-off leaves the chosen warehouse, is asked once, opens the
    // history with it first, and the form is cleared.
    void writeOffLowersStockAndHeadsHistory() {
        const QString main = svc().inventory().getDefaultWarehouseId();
        const QString back = _s->addWarehouse("BACK");
        const QString jars = _s->addProduct("Jars", "J1", 5);
        svc().inventory().createOpeningStock(jars, 4, back);
        // This earlier write-off takes main from 5 to 4 and gives the history a second entry,
        // without which being first would prove nothing.
        svc().inventory().recordDamagedStock("older", jars, main, 1);
        auto s = screen();
        QCOMPARE(s->chosenWarehouseId(), main);
        // The warehouse is chosen before the form is filled, since a switch drops the selected
        // product.
        s->onWarehouseSelected(back);
        QCOMPARE(s->warehouseCaption(), QString("الكميات المعروضة لمخزن: W BACK"));
        fill(*s, jars, "2,5", "  cracked lids ");
        s->submit();
        QCOMPARE(_asked, 1);
        QCOMPARE(SnackBar::lastMessage(), QString("تم تسجيل الإتلاف وتحديث المخزون."));
        // 4 - 2.5 leaves 1.5 in the chosen warehouse, while main stays at the 4 left by the older
        // write-off.
        QCOMPARE(_s->qty(jars, back), 1.5);
        QCOMPARE(_s->qty(jars, main), 4.0);
        // The movement keeps a positive quantity; its direction lies in movementType 'out'.
        QCOMPARE(_s->count("SELECT COUNT(*) FROM stockMovements WHERE productId = ? AND warehouseId = ? AND movementType = 'out' "
                           "AND referenceType = 'inventory_adjustment' AND quantity = 2.5",
                           {jars, back}),
                 qint64(1));
        // Tab 1 is the history, the same tab that a screen opened with Section::history starts on.
        QCOMPARE(s->currentTab(), 1);
        QVERIFY(!s->selectedProduct());
        QVERIFY(s->quantityField()->text().isEmpty());
        QVERIFY(s->reasonField()->toPlainText().isEmpty());
        // Both entries are listed although BACK is selected and the older one came from main.
        QCOMPARE(s->history().size(), size_t(2));
        QCOMPARE(s->history().front().reason, QString("cracked lids"));
        QCOMPARE(s->history().front().quantity, 2.5);
        // Index 2 of an export row is the quantity, written with one decimal even when whole: 1
        // reads "1.0".
        QCOMPARE(s->exportRows().front().at(2).second.toString(), QString("2.5"));
        QCOMPARE(s->exportRows().back().at(2).second.toString(), QString("1.0"));
        // The shown quantity is the new one.
        QCOMPARE(s->products().front().stockQty, 1.5);
    }

    // Frozen products keep their warehouse quantity, so their stock can be
    // written off.
    void frozenProductShowsItsStock() {
        const QString ice = _s->addProduct("Ice", "I1", 4);
        svc().catalog().setProductFrozen(true, ice);
        auto s = screen();
        QCOMPARE(s->products().front().stockQty, 4.0);
        // The whole stock is written off, 4 of 4, so the remainder checked below is exactly 0.
        fill(*s, ice, "4", "melted");
        s->submit();
        QCOMPARE(SnackBar::lastMessage(), QString("تم تسجيل الإتلاف وتحديث المخزون."));
        QCOMPARE(_s->stockQty(ice), 0.0);
    }

    // While the write-off is being asked and recorded the button is busy
    // and a second press records nothing more.
    void secondPressWhileBusyWritesOffOnce() {
        const QString jars = _s->addProduct("Jars", "J1", 5);
        auto s = screen();
        fill(*s, jars, "1", "dropped");
        bool busyWhileAsked = false;
        bool busyWhileRecording = false;
        std::function<void(bool)> answer;
        DamagedStockScreen::Handlers h;
        // This handler stores the callback instead of calling it, which keeps the question open
        // while the test presses again.
        h.confirm = [&](QWidget*, const QString&, const QString&, std::function<void(bool)> answered) {
            ++_asked;
            busyWhileAsked = !s->submitButton()->isEnabled();
            answer = std::move(answered);
        };
        s->setHandlers(h);
        // Serves as the connection's context object. It is declared after the locals that the
        // lambda captures, so it is destroyed first and the connection ends while they still
        // exist, also when a check returns early.
        QObject guard;
        // The change notice arrives in the middle of recording, which gives the test a moment to
        // press again from inside the write-off. The isBusy() test skips notices sent at other
        // times.
        connect(&svc().context().changes(), &ChangeNotices::changed, &guard, [&](ChangeArea) {
            if (s->isBusy()) {
                busyWhileRecording = !s->submitButton()->isEnabled();
                s->submit();
            }
        });
        s->submit();
        // The question is open: a second press asks nothing more.
        s->submit();
        QCOMPARE(_asked, 1);
        // Calling an empty std::function throws, so the test stops here if the question was never
        // put.
        QVERIFY(answer);
        answer(true);
        QVERIFY(busyWhileAsked);
        QVERIFY(busyWhileRecording);
        QCOMPARE(_asked, 1);
        // One adjustment row and a stock of 5 - 1 = 4 show that neither extra press was recorded.
        QCOMPARE(_s->count("SELECT COUNT(*) FROM inventoryAdjustments WHERE productId = ?", {jars}), qint64(1));
        QCOMPARE(_s->stockQty(jars), 4.0);
        QVERIFY(s->submitButton()->isEnabled());
    }

    void declinedOrRefusedChangesNothing() {
        const QString jars = _s->addProduct("Jars", "J1", 5);
        auto s = screen();
        fill(*s, jars, "1", "dropped");
        DamagedStockScreen::Handlers h;
        h.confirm = [](QWidget*, const QString& title, const QString& body, std::function<void(bool)> answered) {
            // Answers no only when title and body are exactly these. Any other wording is answered
            // yes, the stock falls to 4 and the check after submit() fails, so this one line tests
            // the texts as well.
            answered(title != "تأكيد الإتلاف" || body != "هل تؤكد إتلاف كمية 1.0 من «Jars» من المخزون؟");
        };
        s->setHandlers(h);
        s->submit();
        QCOMPARE(_s->stockQty(jars), 5.0);
        // After a no the form keeps its input, which lets the next step change just the quantity.
        QVERIFY(s->selectedProduct());
        QCOMPARE(s->quantityField()->text(), QString("1"));
        // The handler would say yes to 6, as the body text differs, so it is the refusal that
        // keeps the stock at 5.
        s->quantityField()->setText("6");
        s->submit();
        QCOMPARE(SnackBar::lastMessage(), QString("الكمية المطلوب إتلافها أكبر من المتاح في المستودع."));
        QCOMPARE(_s->stockQty(jars), 5.0);
    }

    void searchSelectsOnExactBarcode() {
        _s->addProduct("Jars", "J1", 5);
        const QString lids = _s->addProduct("Jar lids", "J2", 2);
        auto s = screen();
        // Both names contain "jar", so nothing is picked. "j2" equals one barcode apart from case;
        // that selects the product and empties the 3 typed before.
        s->setSearchText("jar");
        QVERIFY(!s->selectedProduct());
        QCOMPARE(s->searchResults().size(), size_t(2));
        s->quantityField()->setText("3");
        s->setSearchText("j2");
        QCOMPARE(s->selectedProduct()->id, lids);
        QVERIFY(s->quantityField()->text().isEmpty());
        s->onWarehouseSelected(_s->addWarehouse("OTHER"));
        QVERIFY(!s->selectedProduct());
        QCOMPARE(s->products().back().stockQty, 0.0);
    }

    void resultsShowFirstForty() {
        for (int i = 0; i < 45; ++i) {
            _s->addProduct(QString("P%1").arg(i, 2, 10, QChar('0')));
        }
        auto s = screen();
        QCOMPARE(s->searchResults().size(), size_t(40));
    }

    // The export button reads as an action before anything is exported; the
    // export writes the history under its dated name.
    void exportNamedAndWritten_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("texts");
        // The last column lists words that must appear in the PDF's text; "3.0" is the written-off
        // quantity with its one decimal.
        QTest::newRow("arabic") << false << "تصدير PDF" << QStringList{"تقرير المنتجات التالفة", "cracked", "3.0"};
        QTest::newRow("english") << true << "Export PDF" << QStringList{"Damaged products report", "cracked", "Qty written off", "3.0"};
    }
    void exportNamedAndWritten() {
        QFETCH(bool, english);
        QFETCH(QString, button);
        QFETCH(QStringList, texts);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic);
        const QString jars = _s->addProduct("Jars", "J1", 5);
        svc().inventory().recordDamagedStock("cracked", jars, std::nullopt, 3);
        QTemporaryDir dir;
        QString offered;
        auto s = screen(DamagedStockScreen::Section::history);
        DamagedStockScreen::Handlers h;
        // Takes the place of the save dialog: it accepts the offered name inside a temporary
        // directory, which QTemporaryDir removes at the end of the test.
        h.chooseSavePath = [&](QWidget*, const QString& name, auto chosen) {
            offered = name;
            chosen(dir.filePath(name));
        };
        s->setHandlers(h);
        QCOMPARE(s->currentTab(), 1);
        QCOMPARE(s->exportButton()->text(), button);
        std::optional<QString> path;
        s->exportHistory([&path](const std::optional<QString>& saved) { path = saved; });
        QVERIFY(path);
        QVERIFY(QRegularExpression("^damaged_stock_\\d{8}_\\d{6}\\.pdf$").match(offered).hasMatch());
        // U+2066 and U+2069 isolate the path as left-to-right text, so its parts keep their order
        // inside an Arabic sentence.
        QCOMPARE(SnackBar::lastMessage(), (english ? QString("PDF exported: ") : QString("تم تصدير PDF: ")) + QChar(0x2066) +
                                              *path + QChar(0x2069));
        QFile f(*path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        PdfProbe probe(f.readAll());
        for (const QString& t : texts) {
            QVERIFY2(probe.text().contains(t), qPrintable(t + " in " + probe.text()));
        }
        QCOMPARE(s->exportButton()->text(), button);
    }

    void cancelledExportWritesNothing() {
        const QString jars = _s->addProduct("Jars", "J1", 5);
        svc().inventory().recordDamagedStock("cracked", jars, std::nullopt, 1);
        auto s = screen(DamagedStockScreen::Section::history);
        DamagedStockScreen::Handlers h;
        h.chooseSavePath = [](QWidget*, const QString&, auto chosen) { chosen(std::nullopt); };
        s->setHandlers(h);
        // Puts a known message in place, so finding it unchanged afterwards shows that the
        // cancelled export announced nothing. The callback still runs, without a path.
        SnackBar::show(s.get(), "before");
        bool answered = false;
        s->exportHistory([&answered](const std::optional<QString>& saved) { answered = !saved; });
        QVERIFY(answered);
        QCOMPARE(SnackBar::lastMessage(), QString("before"));
    }
};

// A Q_OBJECT class declared in a .cpp needs its moc code included in that same file, as the line
// after this does; without it the build fails.
QTEST_MAIN(TstDamagedStock)
#include "tst_damaged_stock.moc"
