// The returns desk's screen on a real database, offscreen: its size and two
// layouts, the partner field (the search after its pause, the list of
// matches, a changed letter dropping the partner), the products panel and
// the quantity stepper, the scanner's receivers, saving from the footer to
// the success panel and its voucher, every control reaching what it does,
// editing a saved return, the refusal
// before the desk opens, and the invoice list's "return" entry. With
// RUZIDOV_SCREENSHOT_DIR set every state is also saved as a picture.
#include "core/core_messages.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_locale_state.h"
#include "returns/returns_service.h"
#include "returns/ui/returns_desk_dialog.h"
#include "returns/ui/returns_desk_opener.h"
#include "returns/ui/returns_desk_pick_dialog.h"
#include "returns/ui/returns_qty_stepper.h"
#include "support/catalog_test_scope.h"
#include "support/program_fonts.h"
#include "support/modal_script.h"
#include "support/pdf_probe.h"
#include "support/screen_test_setup.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/snack_bar.h"
#include "support/queued_events.h"

#include "support/side_of.h"
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>

#include <QtTest>
#include <memory>

namespace {
InvoiceLineInput sold(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

void picture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

// Typing of any script (QTest's key clicks take Latin-1 only).
void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// Clicks the desk's shown and enabled button of that name and lets its
// queued answer run; false when there is no such button to click.
bool clickOn(QWidget* desk, const char* name) {
    auto* b = desk->findChild<QAbstractButton*>(QLatin1String(name));
    if (!b || !b->isVisible() || !b->isEnabled()) {
        return false;
    }
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
    return true;
}

ReturnsQtyStepper* stepperAt(QTableWidget* table, int row) {
    QWidget* cell = table->cellWidget(row, 5);
    return cell ? cell->findChild<ReturnsQtyStepper*>() : nullptr;
}
} // namespace

class TestReturnsDesk : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    std::unique_ptr<QWidget> _host;
    QString _tea, _sugar, _customer, _other;

    AccountingService& service() { return _scope->service(); }

    QString sale(const QString& customer, std::vector<InvoiceLineInput> lines, const QString& type = QStringLiteral("cash")) {
        InvoiceCreateInput in;
        in.partnerId = customer;
        in.invoiceDate = LocalTimestamp::currentDateTime().addDays(-1);
        in.lines = std::move(lines);
        in.paymentKind = PaymentKinds::fromStored(type);
        if (type == QLatin1String("deferred")) {
            in.paidAmount = 0.0;
        }
        return service().invoicing().createSale(in).invoiceId;
    }

    std::unique_ptr<ReturnsDeskDialog> desk(bool isSale = true, std::optional<InvoiceListRow> initial = {}) {
        ReturnsDeskDialog::Setup setup;
        setup.side = sideOf(isSale);
        setup.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        setup.initialInvoice = std::move(initial);
        auto d = std::make_unique<ReturnsDeskDialog>(service(), setup, _host.get());
        d->show();
        d->activateWindow();
        [&] { QVERIFY(QTest::qWaitForWindowActive(d.get())); }();
        QCoreApplication::processEvents();
        return d;
    }

    // The customer's invoice as the invoice lists hand it to the desk.
    InvoiceListRow listed(const QString& id, qint64 number, const QString& paymentType) const {
        InvoiceListRow row;
        row.id = id;
        row.invoiceNumber = number;
        row.partnerId = _customer;
        row.partnerName = QStringLiteral("هدى سالم");
        row.paymentKind = PaymentKinds::fromStored(paymentType);
        return row;
    }

    qint64 postedReturns() {
        return _scope->count(QStringLiteral("SELECT COUNT(*) FROM salesReturns WHERE returnStatus = 'posted'"));
    }

    void setLanguage(bool english) {
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(ScreenTestSetup::applyProgramLook());
    }

    void init() {
        setLanguage(false);
        _scope = std::make_unique<CatalogTestScope>();
        _tea = _scope->addProduct(QStringLiteral("شاي أخضر"), QStringLiteral("6001111"), 50);
        _sugar = _scope->addProduct(QStringLiteral("سكر"), QStringLiteral("6002222"), 50);
        _customer = _scope->addPartner("customers", QStringLiteral("هدى سالم"), QStringLiteral("0551234"));
        _other = _scope->addPartner("customers", QStringLiteral("هشام"));
        _host = ScreenTestSetup::shownHost();
        QVERIFY(_host);
    }
    void cleanup() {
        _host.reset();
        _scope.reset();
    }

    // The desk keeps 24 px free around it within 320..1280 × 380..800, and
    // lays its panels side by side from a window 900 wide.
    void sizeAndLayoutFollowTheWindow_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("desk");
        QTest::addColumn<bool>("wide");
        QTest::newRow("900 wide") << QSize(900, 700) << QSize(852, 652) << true;
        QTest::newRow("899 wide") << QSize(899, 700) << QSize(851, 652) << false;
        QTest::newRow("tiny") << QSize(300, 300) << QSize(320, 380) << false;
        QTest::newRow("huge") << QSize(2000, 1200) << QSize(1280, 800) << true;
    }
    void sizeAndLayoutFollowTheWindow() {
        QFETCH(QSize, window);
        QFETCH(QSize, desk);
        QFETCH(bool, wide);
        QCOMPARE(ReturnsDeskDialog::deskSizeFor(window), desk);
        _host->resize(window);
        QCoreApplication::processEvents();
        auto d = this->desk();
        QCOMPARE(d->size(), desk);
        QCOMPARE(d->wideLayout(), wide);
        const QRect products = d->productsPanel()->geometry();
        const QRect lines = d->linesTable()->parentWidget()->parentWidget()->geometry();
        if (wide) {
            // Right to left: the products stand at the right of the lines.
            QVERIFY2(products.left() >= lines.right(), "products beside the lines");
        } else {
            QVERIFY2(products.bottom() <= lines.top(), "products above the lines");
        }
    }

    // Typing a name searches only after the pause, and the one invoice its
    // search finds opens with its lines; changing one letter of the name
    // drops the partner, the invoice, its lines and the cart at once.
    void partnerFieldSearchesOpensAndDrops() {
        const QString invoice = sale(_customer, {sold(_tea, 3, 10), sold(_sugar, 2, 4)});
        sale(_other, {sold(_tea, 1, 10)});
        auto d = desk();
        QLineEdit* field = d->partnerField();
        QCOMPARE(field->text(), QStringLiteral("اختر العميل"));
        QVERIFY(!d->filterField()->isEnabled());
        field->setFocus();
        QCoreApplication::processEvents();
        field->selectAll();
        typeText(field, QStringLiteral("هدى"));
        QVERIFY(d->partnerListOpen());
        QCOMPARE(field->text(), QStringLiteral("هدى"));
        QVERIFY(d->model().invoiceId().isEmpty());
        // After the pause: the customer's one invoice is the only invoice
        // hit of the one-box search (by partner name), so it opens.
        QTRY_VERIFY_WITH_TIMEOUT(!d->model().invoiceId().isEmpty(), 2000);
        QVERIFY(!d->overlayShown());
        QCOMPARE(d->model().invoiceId(), invoice);
        QCOMPARE(d->model().partnerId(), _customer);
        QCOMPARE(field->text(), QStringLiteral("هدى سالم"));
        QVERIFY(!d->overlayShown());
        QVERIFY(d->filterField()->isEnabled());
        QCOMPARE(d->productList()->count(), 2);
        QCOMPARE(d->productsCount()->text(), QStringLiteral("2 صنف"));
        d->tapProduct(_tea);
        QCOMPARE(d->model().cart().lines().size(), size_t(1));
        field->setFocus();
        QCoreApplication::processEvents();
        field->setCursorPosition(field->text().size());
        QTest::keyClick(field, Qt::Key_Backspace);
        QVERIFY(d->model().partnerId().isEmpty());
        QVERIFY(d->model().returnableLines().empty());
        QVERIFY(d->model().cart().isEmpty());
        QCOMPARE(d->footerSummary()->text(), QStringLiteral("لا بنود بعد"));
    }

    // A press on a row of the list of matches opens that partner; leaving
    // the field closes the list after its pause, coming back within it
    // keeps the list open.
    void partnerListPicksAndCloses() {
        auto d = desk();
        QLineEdit* field = d->partnerField();
        auto* elsewhere = d->findChild<QPushButton*>(QStringLiteral("returnsDeskFromInvoice"));
        QVERIFY(elsewhere);
        const auto typeAndWait = [&] {
            field->setFocus();
            field->selectAll();
            typeText(field, QStringLiteral("ه"));
            QTRY_VERIFY_WITH_TIMEOUT(d->overlayShown(), 2000);
        };
        typeAndWait();
        elsewhere->setFocus();
        field->setFocus();
        // Past the delay (160 ms) after which a field left for good closes
        // its list.
        QVERIFY(timersDueWithin(300));
        QVERIFY(d->overlayShown());
        elsewhere->setFocus();
        QTRY_VERIFY(!d->overlayShown());
        QVERIFY(!d->partnerListOpen());

        typeAndWait();
        auto* list = d->findChild<QListWidget*>(QStringLiteral("returnsDeskPartnerOverlayList"));
        QVERIFY(list);
        QCOMPARE(list->count(), 2);
        int row = 0;
        while (row < list->count() && !list->item(row)->text().startsWith(QStringLiteral("هشام"))) {
            ++row;
        }
        QVERIFY(row < list->count());
        QTest::mousePress(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        QCoreApplication::processEvents();
        QCOMPARE(d->model().partnerId(), _other);
        QCOMPARE(field->text(), QStringLiteral("هشام"));
        QVERIFY(!d->overlayShown());
    }

    // Every control of the desk reaches what it does when clicked: the view
    // toggle, hiding and showing the products, a tap on a product, the
    // refund switch, a reason chip, a line's delete, "all that remains" and
    // "empty the cart", the filter's clear, the open invoice's chip that
    // empties the desk, and close.
    void everyControlReachesWhatItDoes() {
        const QString id = sale(_customer, {sold(_tea, 3, 10), sold(_sugar, 2, 4)});
        const InvoiceListRow row = listed(id, 12, QStringLiteral("cash"));
        auto d = desk(true, row);
        QTRY_COMPARE(d->model().invoiceId(), id);

        QVERIFY(clickOn(d.get(), "returnsDeskViewToggle"));
        QVERIFY(d->gridView());
        auto* grid = d->findChild<QListWidget*>(QStringLiteral("returnsDeskProductGrid"));
        QVERIFY(grid && grid->isVisible());
        QCOMPARE(grid->count(), 2);
        QVERIFY(clickOn(d.get(), "returnsDeskViewToggle"));
        QVERIFY(!d->gridView());
        QVERIFY(d->productList()->isVisible());

        QVERIFY(!clickOn(d.get(), "returnsDeskShowProducts"));
        QVERIFY(clickOn(d.get(), "returnsDeskHideProducts"));
        QVERIFY(!d->productsPanelShown());
        QVERIFY(d->productsPanel()->isHidden());
        QVERIFY(clickOn(d.get(), "returnsDeskShowProducts"));
        QVERIFY(d->productsPanelShown());
        QVERIFY(d->productsPanel()->isVisible());

        QListWidget* list = d->productList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCoreApplication::processEvents();
        QCOMPARE(d->model().cart().lines().size(), size_t(1));
        QCOMPARE(d->model().cart().lines().front().productId, list->item(0)->data(Qt::UserRole).toString());

        QVERIFY(clickOn(d.get(), "returnsDeskRefundAccount"));
        QVERIFY(d->model().refundToAccount());
        QVERIFY(clickOn(d.get(), "returnsDeskRefundCash"));
        QVERIFY(!d->model().refundToAccount());
        QPushButton* chip = d->reasonChips().at(3);
        QTest::mouseClick(chip, Qt::LeftButton);
        QCOMPARE(d->model().reason(), chip->text());
        QVERIFY(chip->isChecked());
        QVERIFY(!d->reasonChips().front()->isChecked());

        QVERIFY(clickOn(d.get(), "returnsDeskRemoveLine"));
        QVERIFY(d->model().cart().isEmpty());
        QVERIFY(!clickOn(d.get(), "returnsDeskEmptyCart"));
        QVERIFY(clickOn(d.get(), "returnsDeskFillAll"));
        QCOMPARE(d->model().cart().lines().size(), size_t(2));
        QVERIFY(d->saveButton()->isEnabled());
        QVERIFY(clickOn(d.get(), "returnsDeskEmptyCart"));
        QVERIFY(d->model().cart().isEmpty());
        QVERIFY(!d->saveButton()->isEnabled());

        d->filterField()->setText(QStringLiteral("سكر"));
        QCOMPARE(d->productList()->count(), 1);
        QVERIFY(clickOn(d.get(), "returnsDeskFilterClear"));
        QVERIFY(d->model().filterText().isEmpty());
        QCOMPARE(d->productList()->count(), 2);

        QVERIFY(clickOn(d.get(), "returnsDeskInvoiceChipRemove"));
        QVERIFY(!d->model().hasContext());
        QCOMPARE(d->partnerField()->text(), QStringLiteral("اختر العميل"));
        QVERIFY(!d->filterField()->isEnabled());

        QVERIFY(clickOn(d.get(), "returnsDeskClose"));
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
    }

    // Typing the placeholder itself keeps the list closed.
    void typingThePlaceholderSearchesNothing() {
        auto d = desk();
        d->partnerField()->clear();
        typeText(d->partnerField(), QStringLiteral("اختر العميل"));
        QVERIFY(!d->partnerListOpen());
        QVERIFY(!d->overlayShown());
    }

    // A choice list with a search field refills on each keystroke; its
    // clear button, there while text is typed, is named "مسح" and empties it.
    void pickSearchRefillsAndClears() {
        ReturnsDeskPickDialog::Setup setup;
        setup.title = QStringLiteral("اختر الفاتورة الأصلية");
        setup.searchHint = QStringLiteral("بحث");
        setup.rowsFor = [](const QString& text) {
            std::vector<ReturnsDeskPickDialog::Row> rows;
            for (const QString& n : {QStringLiteral("0012"), QStringLiteral("0034")}) {
                if (n.contains(text)) {
                    rows.push_back({n, QStringLiteral("فاتورة ") + n, {}, {}});
                }
            }
            return rows;
        };
        ReturnsDeskPickDialog pick(setup, _host.get());
        pick.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pick));
        QCOMPARE(int(pick.rows().size()), 2);
        QTest::keyClicks(pick.searchField(), QStringLiteral("12"));
        QCOMPARE(int(pick.rows().size()), 1);
        QToolButton* clear = nullptr;
        for (QToolButton* b : pick.searchField()->findChildren<QToolButton*>()) {
            if (b->defaultAction() && b->defaultAction()->toolTip() == QStringLiteral("مسح")) {
                clear = b;
            }
        }
        QVERIFY(clear);
        QTRY_VERIFY(clear->isVisible());
        QTest::mouseClick(clear, Qt::LeftButton);
        QVERIFY(pick.searchField()->text().isEmpty());
        QCOMPARE(int(pick.rows().size()), 2);
    }

    // The quantity stepper: a typed quantity counts on Enter and when the
    // field is left, "," is the decimal point, the line's remaining caps it,
    // 0 removes the line, letters cannot be typed; plus stops at the cap.
    void stepperCommitsAndCaps_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<double>("expected");
        QTest::newRow("comma, Enter") << QStringLiteral("2,5") << true << 2.5;
        QTest::newRow("comma, left") << QStringLiteral("1,5") << false << 1.5;
        QTest::newRow("above the cap") << QStringLiteral("9") << false << 3.0;
        QTest::newRow("zero removes") << QStringLiteral("0") << true << 0.0;
        QTest::newRow("empty removes") << QString() << true << 0.0;
        QTest::newRow("letters ignored") << QStringLiteral("ab2") << true << 2.0;
    }
    void stepperCommitsAndCaps() {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(double, expected);
        sale(_customer, {sold(_tea, 3, 10)});
        auto d = desk();
        d->openPartner(_customer, QStringLiteral("هدى سالم"));
        d->tapProduct(_tea);
        QTableWidget* table = d->linesTable();
        ReturnsQtyStepper* stepper = stepperAt(table, 0);
        QVERIFY(stepper);
        QLineEdit* f = stepper->field();
        f->setFocus();
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Backspace);
        QTest::keyClicks(f, typed);
        if (byEnter) {
            QTest::keyClick(f, Qt::Key_Return);
        } else {
            d->filterField()->setFocus();
        }
        QCoreApplication::processEvents();
        QCOMPARE(d->model().cart().quantityOf(ReturnsDeskCart::keyOf(d->model().returnableLines().front(), {})),
                 expected);
        if (expected > 0) {
            ReturnsQtyStepper* after = stepperAt(table, 0);
            QCOMPARE(after->field()->text(), ReturnsQtyStepper::formatQuantity(expected));
            QCOMPARE(after->plusButton()->isEnabled(), expected < 3.0);
        } else {
            QCOMPARE(table->rowCount(), 0);
        }
    }

    void stepperTexts_data() {
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 2.0 << QStringLiteral("2");
        QTest::newRow("half") << 1.5 << QStringLiteral("1.5");
        QTest::newRow("four decimals") << 0.33333 << QStringLiteral("0.3333");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0");
        QTest::newRow("negative") << -1.0 << QStringLiteral("0");
        QTest::newRow("thousands") << 1250.0 << QStringLiteral("1250");
    }
    void stepperTexts() {
        QFETCH(double, quantity);
        QFETCH(QString, text);
        QCOMPARE(ReturnsQtyStepper::formatQuantity(quantity), text);
        QCOMPARE(ReturnsQtyStepper::readQuantity(text), std::max(0.0, QString(text).toDouble()));
    }

    // A product bought on two invoices asks which; cancelling adds nothing,
    // choosing adds one of that invoice. "كل المتبقي" fills everything,
    // also what the filter hides.
    void productTapsAndFillAll() {
        const QString a = sale(_customer, {sold(_tea, 2, 10)});
        const QString b = sale(_customer, {sold(_tea, 1, 12), sold(_sugar, 4, 3)});
        auto d = desk();
        d->openPartner(_customer, QStringLiteral("هدى سالم"));
        QCOMPARE(d->productList()->count(), 2);
        {
            ModalScript script;
            script.then(QStringLiteral("returnsDeskPickDialog"), [](QWidget* w) {
                auto* pick = static_cast<ReturnsDeskPickDialog*>(w);
                QCOMPARE(int(pick->rows().size()), 2);
                // Each invoice's price is one unit of its line.
                const QString both = pick->list()->item(0)->text() + pick->list()->item(1)->text();
                for (const double price : {10.0, 12.0}) {
                    QVERIFY2(both.contains(BidiText::amountUnit(EditorMoneyFormat(QStringLiteral("USD"), 2).format(price))),
                             qPrintable(both));
                }
                pick->reject();
            });
            // The list opens over the desk and the tap returns at once.
            d->tapProduct(_tea);
            QVERIFY(d->model().cart().isEmpty());
            QTRY_VERIFY(script.finished());
            QTRY_VERIFY(!d->findChild<ReturnsDeskPickDialog*>());
        }
        QVERIFY(d->model().cart().isEmpty());
        {
            ModalScript script;
            script.then(QStringLiteral("returnsDeskPickDialog"), [](QWidget* w) {
                static_cast<ReturnsDeskPickDialog*>(w)->chooseRow(1);
            });
            d->tapProduct(_tea);
            QTRY_VERIFY(script.finished());
            QTRY_VERIFY(!d->findChild<ReturnsDeskPickDialog*>());
        }
        QCOMPARE(d->model().cart().lines().size(), size_t(1));
        const QString chosenInvoice = d->model().cart().lines().front().invoiceId;
        QVERIFY(chosenInvoice == a || chosenInvoice == b);
        d->filterField()->setText(QStringLiteral("سكر"));
        QCOMPARE(d->productList()->count(), 1);
        d->fillAllRemaining();
        QCOMPARE(d->model().cart().lines().size(), size_t(3));
        QCOMPARE(d->model().cart().total(), 2 * 10 + 1 * 12 + 4 * 3.0);
        QCOMPARE(d->footerSummary()->text(), QStringLiteral("2 صنف · 3 بند · الإجمالي ") +
                                                 BidiText::amountUnit(EditorMoneyFormat(QStringLiteral("USD"), 2).format(44)));
        d->filterField()->setText(QStringLiteral("لا شيء"));
        QCOMPARE(d->productsCount()->text(), QStringLiteral("0 صنف"));
    }

    // A line's row is as tall as its wrapped name, and its amounts are as
    // wide as the widest of them, in both languages.
    void linesFitTheirNamesAndAmounts_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("ar") << false;
        QTest::newRow("en") << true;
    }
    void linesFitTheirNamesAndAmounts() {
        QFETCH(bool, english);
        setLanguage(english);
        const QString longName = _scope->addProduct(
            QStringLiteral("زيت زيتون بكر ممتاز معصور على البارد من مزارع الشمال عبوة زجاجية كبيرة"),
            QStringLiteral("6003333"), 50);
        sale(_customer, {sold(longName, 3, 999999.99)});
        auto d = desk();
        d->openPartner(_customer, QStringLiteral("هدى سالم"));
        d->fillAllRemaining();
        auto* table = d->findChild<QTableWidget*>(QStringLiteral("returnsDeskLinesTable"));
        QVERIFY(table);
        QTRY_COMPARE(table->rowCount(), 1);
        auto* name = qobject_cast<QLabel*>(table->cellWidget(0, 1));
        QVERIFY(name);
        QVERIFY(name->heightForWidth(table->columnWidth(1)) <= table->rowHeight(0));
        for (int column : {4, 7}) {
            const QTableWidgetItem* amount = table->item(0, column);
            QVERIFY(amount);
            QVERIFY2(QFontMetrics(amount->font()).horizontalAdvance(amount->text()) < table->columnWidth(column),
                     qPrintable(amount->text()));
        }
    }

    // With an invoice open, a scan that ends one line's barcode adds one;
    // an unknown code says so. With nothing open a scan searches the store
    // at once and a barcode opens its one buyer with the whole line.
    void scansFillTheCart() {
        const QString id = sale(_customer, {sold(_tea, 3, 10), sold(_sugar, 2, 4)});
        const InvoiceListRow row = listed(id, 12, QStringLiteral("deferred"));
        auto d = desk(true, row);
        QTRY_COMPARE(d->model().invoiceId(), id);
        QVERIFY2(d->model().refundToAccount(), "a deferred invoice refunds to the account");
        QCOMPARE(HardwareBarcodeScanner::instance().activeHost(), d->scanHost());
        d->onHardwareScan(QStringLiteral("1111"));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("أُضيف إلى السلة"));
        QCOMPARE(d->model().cart().lines().size(), size_t(1));
        QCOMPARE(d->model().cart().lines().front().productId, _tea);
        QCOMPARE(d->filterField()->text(), QStringLiteral("1111"));
        d->onHardwareScan(QStringLiteral("999999"));
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("لم يُعثر على الصنف في قائمة هذا عميل"));
        QCOMPARE(d->model().cart().lines().size(), size_t(1));
        picture(d.get(), QStringLiteral("returns_desk_invoice_scan"));

        // A reader typing into the focused filter field: its Enter adds one
        // of the matched line; a name filter with two lines adds nothing.
        d->filterField()->setFocus();
        d->filterField()->clear();
        QTest::keyClicks(d->filterField(), QStringLiteral("1111"));
        QTest::keyClick(d->filterField(), Qt::Key_Return);
        QCOMPARE(d->model().cart().lines().front().quantity, 2.0);
        QCOMPARE(d->model().cart().lines().size(), size_t(1));
        d->filterField()->clear();
        QTest::keyClick(d->filterField(), Qt::Key_Return);
        QCOMPARE(d->model().cart().lines().front().quantity, 2.0);

        auto fresh = desk();
        QCOMPARE(HardwareBarcodeScanner::instance().activeHost(), fresh->scanHost());
        fresh->onHardwareScan(QStringLiteral("6002222"));
        QCOMPARE(fresh->model().partnerId(), _customer);
        QCOMPARE(fresh->model().cart().lines().size(), size_t(1));
        QCOMPARE(fresh->model().cart().lines().front().quantity, 2.0);
        fresh.reset();
        QCOMPARE(HardwareBarcodeScanner::instance().activeHost(), d->scanHost());
    }

    // A return by partner saved from the footer: one return per invoice,
    // the success panel, its voucher, and "مرتجع جديد" back to the empty desk.
    void saveFromTheFooterToTheSuccessPanel() {
        const QString a = sale(_customer, {sold(_tea, 2, 10)});
        const QString b = sale(_customer, {sold(_sugar, 4, 3)});
        const double teaBefore = _scope->stockQty(_tea);
        int saved = 0;
        ReturnsDeskDialog::Setup setup;
        setup.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        setup.onSaved = [&saved] { ++saved; };
        ReturnsDeskDialog d(service(), setup, _host.get());
        QByteArray pdf;
        d.setVoucherPresenter([&pdf](const QByteArray& bytes, const QString&, const QString&) { pdf = bytes; });
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.openPartner(_customer, QStringLiteral("هدى سالم"));
        QVERIFY(!d.saveButton()->isEnabled());
        d.fillAllRemaining();
        QCOMPARE(d.saveButton()->text(), QStringLiteral("تأكيد المرتجع"));
        d.setReason(QStringLiteral("صنف خاطئ"));
        picture(&d, QStringLiteral("returns_desk_partner_cart"));
        QTest::mouseClick(d.saveButton(), Qt::LeftButton);
        QVERIFY(d.model().showsSuccess());
        QCOMPARE(saved, 1);
        QCOMPARE(postedReturns(), 2);
        QCOMPARE(_scope->count(QStringLiteral("SELECT COUNT(*) FROM salesReturns WHERE originalInvoiceId IN (?, ?)"),
                               {a, b}),
                 2);
        QCOMPARE(_scope->stockQty(_tea), teaBefore + 2);
        QCOMPARE(d.successLine()->text(),
                 QStringLiteral("2 صنف · 2 سند · ") + EditorMoneyFormat(QStringLiteral("USD"), 2).format(32));
        picture(&d, QStringLiteral("returns_desk_success"));
        d.findChild<QPushButton*>(QStringLiteral("returnsDeskPrint"))->click();
        QVERIFY(!pdf.isEmpty());
        PdfProbe probe(pdf);
        QVERIFY(probe.text().contains(QStringLiteral("مرتجع")));
        QVERIFY(probe.text().contains(QStringLiteral("32.00")));
        d.findChild<QPushButton*>(QStringLiteral("returnsDeskNewReturn"))->click();
        QVERIFY(!d.model().showsSuccess());
        QVERIFY(!d.model().hasContext());
        QCOMPARE(d.model().reason(), QStringLiteral("تغيير رأي"));
        QCOMPARE(d.partnerField()->text(), QStringLiteral("اختر العميل"));
        // Nothing is left to return: saving again is impossible.
        d.openPartner(_customer, QStringLiteral("هدى سالم"));
        QVERIFY(d.model().returnableLines().empty());
    }

    // A partner who returned the first product three times in 30 days is
    // asked about; cancelling saves nothing and keeps the cart.
    void repeatedReturnsAsk() {
        for (int i = 0; i < 4; ++i) {
            sale(_customer, {sold(_tea, 1, 10)});
        }
        auto d = desk();
        for (int i = 0; i < 3; ++i) {
            d->openPartner(_customer, QStringLiteral("هدى سالم"));
            d->model().bump(d->model().returnableLines().front());
            d->submit();
            QVERIFY(d->model().showsSuccess());
            d->resetSession();
        }
        d->openPartner(_customer, QStringLiteral("هدى سالم"));
        d->model().bump(d->model().returnableLines().front());
        QString asked;
        ModalScript script;
        script.then(QStringLiteral("returnsDeskRepeatQuestion"), [&asked](QWidget* w) {
            asked = w->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))->text();
            w->findChild<QPushButton*>(QStringLiteral("returnsDeskRepeatCancel"))->click();
        });
        d->submit();
        QTRY_VERIFY(script.finished());
        QTRY_VERIFY(!d->findChild<QMessageBox*>(QStringLiteral("returnsDeskRepeatQuestion")));
        QCOMPARE(asked, QStringLiteral("تكرار مرتجعات لنفس الصنف (3 خلال 30 يوماً). المتابعة؟"));
        QCOMPARE(postedReturns(), 3);
        QCOMPARE(d->model().cart().lines().size(), size_t(1));
        QVERIFY(!d->model().showsSuccess());
        // "متابعة" saves the cart as it stands once the question has closed.
        ModalScript go;
        go.then(QStringLiteral("returnsDeskRepeatQuestion"), [](QWidget* w) {
            w->findChild<QPushButton*>(QStringLiteral("returnsDeskRepeatContinue"))->click();
        });
        d->submit();
        QVERIFY(!d->model().showsSuccess());
        QTRY_VERIFY(d->model().showsSuccess());
        QVERIFY(go.finished());
        QCOMPARE(postedReturns(), 4);
    }

    // Editing a saved return: loaded with its own reason as a seventh chip,
    // saved as one replacement while the old one is voided.
    void editingReplacesTheSavedReturn() {
        sale(_customer, {sold(_tea, 5, 10)});
        auto d = desk();
        d->openPartner(_customer, QStringLiteral("هدى سالم"));
        d->model().setQuantity(d->model().returnableLines().front(), 2);
        d->setReason(QStringLiteral("وصل متأخراً"));
        d->submit();
        const QString oldId = _scope->text(QStringLiteral("SELECT id FROM salesReturns"));
        d->resetSession();
        d->loadReturnForEdit(oldId);
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("تم تحميل المرتجع - للتعديل."));
        QCOMPARE(d->title(), QStringLiteral("تعديل مرتجع -"));
        QCOMPARE(d->saveButton()->text(), QStringLiteral("حفظ التعديل"));
        const QList<QPushButton*> chips = d->reasonChips();
        QCOMPARE(chips.size(), 7);
        QCOMPARE(chips.last()->text(), QStringLiteral("وصل متأخراً"));
        QVERIFY(chips.last()->isChecked());
        QCOMPARE(d->model().cart().lines().front().maxQuantity, 5.0);
        picture(d.get(), QStringLiteral("returns_desk_editing"));
        d->setLineQuantity(d->model().cart().lines().front().lineKey, 4);
        d->submit();
        QVERIFY(d->model().showsSuccess());
        QCOMPARE(_scope->text(QStringLiteral("SELECT returnStatus FROM salesReturns WHERE id = ?"), {oldId}),
                 QStringLiteral("voided"));
        QCOMPARE(_scope->number(QStringLiteral("SELECT SUM(i.quantity) FROM salesReturnItems i JOIN salesReturns r "
                                               "ON r.id = i.returnId WHERE r.returnStatus = 'posted'")),
                 4.0);
    }

    // Without the returns right nothing opens; the refusal shows first.
    void refusedWithoutTheRight() {
        _scope->signInAs(QStringLiteral("viewer"));
        bool prepared = false;
        ReturnsDeskOpener::Options options;
        options.prepare = [&prepared](ReturnsDeskDialog&) { prepared = true; };
        ReturnsDeskOpener::open(service(), _host.get(), DocumentSide::Sale, EditorMoneyFormat(), options);
        QVERIFY(!prepared);
        QCOMPARE(SnackBar::lastMessage(), CoreMessages::noRightCreateReturns());
    }

    // The desk opens over its caller and the opening call has returned: it
    // runs in the program's own loop, is window-modal, and goes when closed.
    void opensWithoutALoopOfItsOwn() {
        // A desk in a loop of its own would hold the call; this closes it so
        // that the test fails rather than hangs.
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, this, [] {
            if (QWidget* held = QApplication::activeModalWidget()) {
                held->close();
            }
        });
        rescue.start(15000);
        ReturnsDeskOpener::open(service(), _host.get(), DocumentSide::Sale, EditorMoneyFormat());
        QVERIFY(rescue.isActive());
        rescue.stop();
        QPointer<ReturnsDeskDialog> desk = qobject_cast<ReturnsDeskDialog*>(QApplication::activeModalWidget());
        QVERIFY(desk);
        QVERIFY(desk->isVisible());
        QCOMPARE(desk->windowModality(), Qt::WindowModal);
        QVERIFY(desk->close());
        QTRY_VERIFY(!desk);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A list's "return" entry opens the desk on that invoice, and refuses
    // an invoice with nothing left to return.
    void openForInvoiceOpensTheDeskOnIt() {
        const QString id = sale(_customer, {sold(_tea, 2, 10)});
        const InvoiceListRow row = listed(id, 7, QStringLiteral("cash"));
        QString openedOn;
        ReturnsDeskOpener::Options options;
        options.prepare = [&openedOn](ReturnsDeskDialog& d) {
            // Once the invoice's lines are in.
            auto* poll = new QTimer(&d);
            QObject::connect(poll, &QTimer::timeout, &d, [&d, poll, &openedOn] {
                if (!d.model().hasContext() || d.model().isLoading()) {
                    return;
                }
                poll->stop();
                openedOn = d.model().invoiceId();
                d.fillAllRemaining();
                d.submit();
                d.reject();
            });
            poll->start(20);
        };
        ReturnsDeskOpener::openForInvoice(service(), _host.get(), row, DocumentSide::Sale, options);
        // The desk runs in the program's own loop; the call has returned.
        QTRY_COMPARE(openedOn, id);
        QTRY_COMPARE(postedReturns(), 1);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        bool prepared = false;
        options.prepare = [&prepared](ReturnsDeskDialog&) { prepared = true; };
        ReturnsDeskOpener::openForInvoice(service(), _host.get(), row, DocumentSide::Sale, options);
        QVERIFY(!prepared);
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("لا توجد كميات قابلة للإرجاع على هذه الفاتورة."));
    }

    // Every state of the desk in both languages and both sizes: nothing
    // runs out of its window.
    void pictures_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("window");
        QTest::newRow("ar 1600") << false << QSize(1600, 1000);
        QTest::newRow("ar 1024") << false << QSize(1024, 700);
        QTest::newRow("en 1600") << true << QSize(1600, 1000);
        QTest::newRow("en 1024") << true << QSize(1024, 700);
    }
    void pictures() {
        QFETCH(bool, english);
        QFETCH(QSize, window);
        setLanguage(english);
        sale(_customer, {sold(_tea, 3, 10), sold(_sugar, 2, 4)});
        sale(_customer, {sold(_tea, 1, 12)});
        _host->resize(window);
        QCoreApplication::processEvents();
        const QString tag = QStringLiteral("%1_%2").arg(english ? QLatin1String("en") : QLatin1String("ar")).arg(window.width());
        auto d = desk();
        picture(d.get(), QStringLiteral("returns_desk_empty_") + tag);
        d->openPartner(_customer, QStringLiteral("هدى سالم"));
        d->fillAllRemaining();
        QVERIFY(d->isVisible());
        for (QWidget* w : {static_cast<QWidget*>(d->saveButton()), static_cast<QWidget*>(d->footerSummary()),
                           static_cast<QWidget*>(d->partnerField()), static_cast<QWidget*>(d->filterField())}) {
            const QRect r(w->mapTo(d.get(), QPoint(0, 0)), w->size());
            QVERIFY2(d->rect().contains(r), qPrintable(w->objectName()));
        }
        picture(d.get(), QStringLiteral("returns_desk_cart_") + tag);
        // The lines show every column, within their panel, without sideways
        // scrolling.
        auto* lines = d->findChild<QWidget*>(QStringLiteral("returnsDeskLines"));
        QVERIFY(lines);
        auto* table = lines->findChild<QTableWidget*>();
        QVERIFY(table);
        QTRY_COMPARE(table->horizontalScrollBar()->maximum(), 0);
        QTRY_VERIFY2(lines->rect().contains(QRect(table->mapTo(lines, QPoint(0, 0)), table->size())),
                 qPrintable(QStringLiteral("%1 px in %2").arg(table->width()).arg(lines->width())));
        d->setGridView(true);
        picture(d.get(), QStringLiteral("returns_desk_grid_") + tag);
        d->setGridView(false);
        d->submit();
        picture(d.get(), QStringLiteral("returns_desk_success_") + tag);
    }
};

QTEST_MAIN(TestReturnsDesk)
#include "tst_returns_desk.moc"
