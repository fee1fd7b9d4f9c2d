// The returns manager: its twelve-field search as a table of cases, and on
// a real database the latest returns with their actions: a reprint through
// pdftotext, a void that gives the goods back out of stock and the cash
// back to the box and leaves the mark in place of the actions, a second
// void refused with its text, the empty texts, the refusal without the
// right, and the desk's saved-returns button leading to an edit. With
// RUZIDOV_SCREENSHOT_DIR set the manager is also saved as pictures.
#include "core/core_messages.h"
#include "domain/accounting_service.h"
#include "foundation/bundled_fonts.h"
#include "foundation/local_timestamp.h"
#include "invoicing/invoice_create_input.h"
#include "invoicing/invoicing_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "printing/invoice_display_number.h"
#include "l10n/ui_date_time_format.h"
#include "returns/returns_manager_search.h"
#include "returns/returns_service.h"
#include "returns/ui/returns_desk_dialog.h"
#include "returns/ui/returns_manager_dialog.h"
#include "support/catalog_test_scope.h"
#include "support/modal_script.h"
#include "support/pdf_probe.h"
#include "support/queued_events.h"
#include "support/screen_test_setup.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/snack_bar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

using L = AppLocalizations;

namespace {
// Leaves the other fields of the line at their defaults. Sales and returns in this class both use
// it with a price of 10, so a returned line costs what the sale charged and totals are easy to
// read: 3 units give 30.
InvoiceLineInput sold(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

// Does nothing unless the environment variable names a folder, so an ordinary run writes no
// images. QPixmap::save creates no folders, and its result is not looked at here, so a failed
// write does not fail the test.
void picture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

// The record the search table runs against. Its id, total and status come from the caller and the
// rest is fixed, so a case turns on the query and those values. The name is in Latin letters so
// that a query in another case can be tried, and the date is stored with dashes, so a query with
// slashes has to match another form of it.
ReturnListRow row(const QString& id, double total, const QString& status = QStringLiteral("posted")) {
    ReturnListRow r;
    r.id = id;
    r.returnDate = QStringLiteral("2026-03-14T10:20:00");
    r.total = total;
    r.partnerName = QStringLiteral("Huda Salem");
    r.originalInvoiceId = QStringLiteral("inv-7f3a");
    r.refundPaymentType = QStringLiteral("cash");
    r.returnStatus = status;
    r.returnReason = QStringLiteral("منتج تالف / عيب");
    return r;
}
} // namespace

// Each test function, and each row of a data-driven one, gets a new database scope and a new host
// window from init(). Tests first write sales and returns through the service and then open a
// dialog with manager(), because the dialog receives its rows when it is built.
class TestReturnsManager : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogTestScope> _scope;
    // Parent of the dialogs the tests open. It is declared after _scope, so it is destroyed before
    // the scope even without cleanup().
    std::unique_ptr<QWidget> _host;
    QString _tea, _customer;

    AccountingService& service() { return _scope->service(); }

    // A cash sale to the test customer, dated a day back so that returns made now come after it.
    // At 10 a unit, sale(5) is worth 50.
    QString sale(double q) {
        InvoiceCreateInput in;
        in.partnerId = _customer;
        in.invoiceDate = LocalTimestamp::currentDateTime().addDays(-1);
        in.lines = {sold(_tea, q, 10)};
        in.paymentKind = PaymentKind::Cash;
        return service().invoicing().createSale(in).invoiceId;
    }
    // The returned units carry the sale's own price of 10, so a return's amount follows from its
    // quantity: 1 unit is shown as 10.00, and 3 units as 30.00 on the voucher.
    QString saleReturn(const QString& invoice, double q) {
        return service().returns().createSaleReturn(_customer, {sold(_tea, q, 10)}, invoice, RefundKind::Cash,
                                                    QStringLiteral("تغيير رأي"));
    }
    // Reads up to 200 recent returns at the moment of the call, so a test must create its returns
    // first. The money format in the given setup is overwritten from the currency argument. The
    // caller owns the dialog through the returned pointer even though the host is its parent;
    // deleting it detaches it from the host.
    std::unique_ptr<ReturnsManagerDialog> manager(ReturnsManagerDialog::Setup setup = {},
                                                  const QString& currency = QStringLiteral("USD")) {
        setup.money = EditorMoneyFormat(currency, 2);
        auto d = std::make_unique<ReturnsManagerDialog>(service(), std::move(setup),
                                                        service().returns().listRecentSaleReturns(200), _host.get());
        d->show();
        return d;
    }
    // Finds a row by the return id kept in the item's user role and gives back the widget that
    // draws it, or null when no row has that id. The widget belongs to the list, so a test looks
    // it up again after an action that may change the row.
    QWidget* rowOf(ReturnsManagerDialog& d, const QString& id) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("returnsManagerList"));
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(Qt::UserRole).toString() == id) {
                return list->itemWidget(list->item(i));
            }
        }
        return nullptr;
    }

private Q_SLOTS:
    // Runs once, before the first test. A failed check here makes Qt Test skip the test functions,
    // since they would otherwise run without the program's look.
    void initTestCase() {
        QVERIFY(ScreenTestSetup::applyProgramLook());
    }
    // The language is set back to Arabic here because it lives in a process-wide singleton and
    // some rows switch to English. The scope must exist before the product and the customer are
    // added, as both are stored in its database.
    void init() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _scope = std::make_unique<CatalogTestScope>();
        _tea = _scope->addProduct(QStringLiteral("شاي أخضر"), QStringLiteral("6001111"), 50);
        _customer = _scope->addPartner("customers", QStringLiteral("هدى سالم"), QStringLiteral("0551234"));
        _host = ScreenTestSetup::shownHost();
        QVERIFY(_host);
    }
    // The host goes first: a dialog still under it holds the service that belongs to the scope. Qt
    // Test calls this after a failed test too, so the next one does not inherit a window.
    void cleanup() {
        _host.reset();
        _scope.reset();
    }

    // Where the amount is not the point of a case the total is 5, so it cannot help a text query
    // to match. The total and the status change only where the query is about them.
    void searchMatches_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<double>("total");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("match");
        const QString posted = QStringLiteral("posted");
        const QString voided = QStringLiteral("voided");
        // Three blanks count as no query, so surrounding space must be dropped before the query is
        // judged empty. An empty query keeps the row.
        QTest::newRow("empty query") << QStringLiteral("   ") << 5.0 << posted << true;
        QTest::newRow("partner, any case") << QStringLiteral("HUDA") << 5.0 << posted << true;
        QTest::newRow("part of the id") << QStringLiteral("a91c") << 5.0 << posted << true;
        QTest::newRow("original invoice id") << QStringLiteral("inv-7f") << 5.0 << posted << true;
        QTest::newRow("date") << QStringLiteral("2026-03-14") << 5.0 << posted << true;
        QTest::newRow("date as shown") << QStringLiteral("2026/03/14") << 5.0 << posted << true;
        QTest::newRow("reason") << QStringLiteral("تالف") << 5.0 << posted << true;
        QTest::newRow("refund") << QStringLiteral("CASH") << 5.0 << posted << true;
        // Here the comma stands for the decimal point, while in the money format case below it
        // separates thousands. Both have to match, so turning commas into points cannot be the one
        // and only reading of a query: 1,234.50 would be lost.
        QTest::newRow("comma reads as a point") << QStringLiteral("12,5") << 12.5 << posted << true;
        QTest::newRow("two decimals") << QStringLiteral("150.00") << 150.0 << posted << true;
        QTest::newRow("shortest form") << QStringLiteral("150.0 ") << 150.0 << posted << true;
        QTest::newRow("money format") << QStringLiteral("1,234.50") << 1234.5 << posted << true;
        QTest::newRow("voided word") << QStringLiteral("ملغى") << 5.0 << voided << true;
        // The same word that finds a voided row must miss a posted one. The state word searched
        // therefore has to depend on the status of the row.
        QTest::newRow("voided word, live row") << QStringLiteral("ملغى") << 5.0 << posted << false;
        QTest::newRow("live word") << QStringLiteral("مرتجع") << 5.0 << posted << true;
        QTest::newRow("status") << QStringLiteral("VOIDED") << 5.0 << voided << true;
        QTest::newRow("nothing like it") << QStringLiteral("xyz") << 5.0 << posted << false;
        QTest::newRow("wrong amount") << QStringLiteral("12,6") << 12.5 << posted << false;
    }
    // Calls the matcher directly, with no dialog and no database. The amount formatter is handed
    // in as a function, which lets the test use the same kind of money text that the dialog is set
    // up with.
    void searchMatches() {
        QFETCH(QString, query);
        QFETCH(double, total);
        QFETCH(QString, status);
        QFETCH(bool, match);
        const EditorMoneyFormat money(QStringLiteral("USD"), 2);
        const ReturnListRow r = row(QStringLiteral("RET-A91C-0001"), total, status);
        QCOMPARE(ReturnsManagerSearch::matches([money](double v) { return money.format(v); }, query, r), match);
    }

    // A whole number keeps one decimal, so 150 reads 150.0, and a fraction takes the fewest digits
    // that name it: 0.1 stays 0.1 instead of showing its binary expansion.
    void shortestDecimal_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 150.0 << QStringLiteral("150.0");
        QTest::newRow("zero") << 0.0 << QStringLiteral("0.0");
        QTest::newRow("half") << 12.5 << QStringLiteral("12.5");
        QTest::newRow("tenth") << 0.1 << QStringLiteral("0.1");
        QTest::newRow("negative") << -3.0 << QStringLiteral("-3.0");
    }
    void shortestDecimal() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(ReturnsManagerSearch::shortestDecimal(value), text);
    }

    // No returns: the empty text whatever is searched; with returns and no
    // match, the no-match text.
    void emptyTexts() {
        auto none = manager();
        QCOMPARE(none->emptyText(), L::rmEmpty());
        none->searchField()->setText(QStringLiteral("abc"));
        QCOMPARE(none->emptyText(), L::rmEmpty());
        saleReturn(sale(3), 1);
        // A second dialog is opened because the first one was given its rows before this return
        // existed. With a row on show the empty text is an empty string, and clearing the search
        // brings the row back.
        auto some = manager();
        QCOMPARE(some->shownIds().size(), 1);
        QCOMPARE(some->emptyText(), QString());
        some->searchField()->setText(QStringLiteral("لا شيء هنا"));
        QCOMPARE(some->emptyText(), L::rmNoMatch());
        QVERIFY(some->shownIds().isEmpty());
        some->searchField()->clear();
        QCOMPARE(some->shownIds().size(), 1);
    }

    // Newest first; voiding takes the goods out of stock again and the
    // cash back into the box, marks the row at once (searchable as voided,
    // no actions left) and a second void is refused with the service's
    // text while the row stays as it is.
    // A row names the invoice it returns by its number and writes its date
    // as the interface writes dates, never the stored ISO text.
    // The dialog reads in Arabic, right to left, in both languages, its
    // amounts with the store's Arabic currency name.
    void rowNamesTheInvoiceAndAReadableDate_data() {
        QTest::addColumn<bool>("english");
        QTest::newRow("ar") << false;
        QTest::newRow("en") << true;
    }
    // The checks do not branch on the language: the English row has to give the same Arabic title,
    // direction and currency name as the Arabic one.
    void rowNamesTheInvoiceAndAReadableDate() {
        QFETCH(bool, english);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        const QString inv = sale(5);
        const QString ret = saleReturn(inv, 1);
        // The number is read from the database and formatted as the program does it, so the
        // expected title does not depend on which number the sale was given.
        const QString number = _scope->text(QStringLiteral("SELECT invoiceNumber FROM salesInvoices WHERE id = ?"), {inv});
        auto d = manager({}, QStringLiteral("دولار"));
        QCOMPARE(d->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(d->windowTitle(), QStringLiteral("مرتجعات المبيعات"));
        QWidget* shown = rowOf(*d, ret);
        QVERIFY(shown);
        const QString title = shown->findChild<QLabel*>(QStringLiteral("returnsManagerRowTitle"))->text();
        QCOMPARE(BidiText::plain(title), QStringLiteral("مرتجع الفاتورة ") + InvoiceDisplayNumber::format(number) +
                                             QStringLiteral(" — 10.00 دولار"));
        // The title separates its parts with a long dash; a spaced hyphen must not appear.
        QVERIFY2(!title.contains(QStringLiteral(" - ")), qPrintable(title));
        const QString subtitle = shown->findChild<QLabel*>(QStringLiteral("returnsManagerRowSubtitle"))->text();
        const QString stored = _scope->text(QStringLiteral("SELECT returnDate FROM salesReturns WHERE id = ?"), {ret});
        // Besides the full stored text, the letter T is looked for. It separates date and time in
        // the stored form, so its absence also rules out a stored date that was merely shortened.
        QVERIFY2(!subtitle.contains(stored) && !subtitle.contains(QLatin1Char('T')), qPrintable(subtitle));
        QVERIFY2(subtitle.contains(UiDateTimeFormat::formatCalendarDateTime(LocalTimestamp::parse(stored), true)),
                 qPrintable(subtitle));
    }

    // Of five units sold, one and then two are returned. Voiding the second return has to lower
    // the stock by exactly 2 from where it stood with both returns posted, and must leave the
    // first return posted.
    void voidReversesAndMarksTheRow() {
        const QString inv = sale(5);
        const QString first = saleReturn(inv, 1);
        const QString second = saleReturn(inv, 2);
        const double stockBefore = _scope->stockQty(_tea);
        auto d = manager({});
        QCOMPARE(d->shownIds().size(), 2);
        QCOMPARE(d->shownIds().front(), second);
        QVERIFY(rowOf(*d, second)->findChild<QToolButton*>(QStringLiteral("returnsManagerVoid")));

        // The question is answered later, once the press has returned: a
        // question never answered voids nothing.
        std::function<void()> answer;
        ReturnsManagerDialog::Setup asked;
        // Keeps the callback instead of running it, which stands for a question that is still
        // open. The variable is captured by reference, so it is declared before the dialog that
        // writes to it.
        asked.confirmVoid = [&answer](std::function<void()> yes) { answer = std::move(yes); };
        auto declined = manager(asked);
        declined->voidReturn(second);
        QVERIFY(answer);
        QCOMPARE(_scope->text(QStringLiteral("SELECT returnStatus FROM salesReturns WHERE id = ?"), {second}),
                 QStringLiteral("posted"));
        // A yes that comes after the list went voids nothing either.
        declined.reset();
        // The dialog that handed out this callback is already destroyed. Running it must neither
        // touch that dialog nor void the return.
        answer();
        QCOMPARE(_scope->text(QStringLiteral("SELECT returnStatus FROM salesReturns WHERE id = ?"), {second}),
                 QStringLiteral("posted"));

        ReturnsManagerDialog::Setup yes;
        // Says yes within the call, so the void is finished when voidReturn() comes back and the
        // checks below need no waiting.
        yes.confirmVoid = [](std::function<void()> go) { go(); };
        d = manager(yes);
        d->voidReturn(second);
        QCOMPARE(SnackBar::lastMessage(), L::rmVoided());
        QCOMPARE(_scope->text(QStringLiteral("SELECT returnStatus FROM salesReturns WHERE id = ?"), {second}),
                 QStringLiteral("voided"));
        QCOMPARE(_scope->stockQty(_tea), stockBefore - 2);
        // The row is fetched again after the void. The chip has to be there and the void and print
        // buttons gone, without the dialog being opened anew.
        QWidget* marked = rowOf(*d, second);
        QVERIFY(marked->findChild<QLabel*>(QStringLiteral("returnsManagerVoidedChip")));
        QVERIFY(!marked->findChild<QToolButton*>(QStringLiteral("returnsManagerVoid")));
        QVERIFY(!marked->findChild<QToolButton*>(QStringLiteral("returnsManagerPrint")));
        d->searchField()->setText(QStringLiteral("ملغى"));
        QCOMPARE(d->shownIds(), QStringList{second});

        // The marked row has no void button left, so the method is called directly. The earlier
        // success text would still be the last message if nothing were shown, hence the check that
        // it has changed. The stock must not drop by another 2.
        d->voidReturn(second);
        QVERIFY(SnackBar::lastKind() == SnackBar::Kind::Error);
        QVERIFY(!SnackBar::lastMessage().isEmpty());
        QVERIFY(SnackBar::lastMessage() != L::rmVoided());
        QCOMPARE(_scope->stockQty(_tea), stockBefore - 2);
        QCOMPARE(_scope->text(QStringLiteral("SELECT returnStatus FROM salesReturns WHERE id = ?"), {first}),
                 QStringLiteral("posted"));
    }

    // The confirmation itself opens over the list and the press returns at
    // once: "رجوع" keeps the return, the filled button voids it.
    void voidAsksFirst() {
        // No confirmVoid is given here, so the dialog's own message box is tested and the answers
        // are real button clicks.
        const QString id = saleReturn(sale(2), 1);
        auto d = manager();
        const auto status = [this, &id] {
            return _scope->text(QStringLiteral("SELECT returnStatus FROM salesReturns WHERE id = ?"), {id});
        };
        // A box that is closed but not yet deleted can still be found as a child, so it counts as
        // the open question only while visible.
        const auto question = [&d]() -> QMessageBox* {
            auto* box = d->findChild<QMessageBox*>(QStringLiteral("returnsManagerVoidConfirm"));
            return box && box->isVisible() ? box : nullptr;
        };
        d->voidReturn(id);
        QTRY_VERIFY(question());
        QCOMPARE(question()->windowModality(), Qt::WindowModal);
        QCOMPARE(status(), QStringLiteral("posted"));
        // The guarded pointer turns null when the box is deleted. Waiting for that before asking
        // again keeps the next lookup from finding the old box.
        QPointer<QMessageBox> first = question();
        first->findChild<QPushButton*>(QStringLiteral("returnsManagerVoidBack"))->click();
        QTRY_VERIFY(!first);
        QCOMPARE(status(), QStringLiteral("posted"));
        d->voidReturn(id);
        QTRY_VERIFY(question());
        question()->findChild<QPushButton*>(QStringLiteral("returnsManagerVoidYes"))->click();
        QTRY_COMPARE(status(), QStringLiteral("voided"));
        QCOMPARE(SnackBar::lastMessage(), L::rmVoided());
    }

    // Closing the list while its question is open crashes nothing and
    // voids nothing.
    void closingWithTheQuestionOpenVoidsNothing() {
        const QString id = saleReturn(sale(2), 1);
        auto d = manager();
        d->voidReturn(id);
        QPointer<QMessageBox> box;
        QTRY_VERIFY((box = d->findChild<QMessageBox*>(QStringLiteral("returnsManagerVoidConfirm"))));
        QPushButton* yes = box->findChild<QPushButton*>(QStringLiteral("returnsManagerVoidYes"));
        QVERIFY(yes);
        // Destroys the dialog while the box is open. The box is its child, so it must be gone at
        // once, without waiting for the event loop. Queued events then get their chance to run
        // before the status is read, so a late answer would show up.
        d.reset();
        QVERIFY(!box);
        QVERIFY(queuedEventsRun());
        QCOMPARE(_scope->text(QStringLiteral("SELECT returnStatus FROM salesReturns WHERE id = ?"), {id}),
                 QStringLiteral("posted"));
    }

    // A reprint is the saved return's voucher: its partner, quantity and
    // amount, read through pdftotext.
    void reprintShowsTheVoucher() {
        // Three of four units are returned, so the voucher must say 30.00, an amount that cannot
        // be mistaken for the 40.00 of the sale.
        const QString id = saleReturn(sale(4), 3);
        QByteArray pdf;
        ReturnsManagerDialog::Setup setup;
        // The presenter receives the finished PDF bytes in place of a viewer. The buffer is
        // declared before the dialog, so the reference stays good as long as the dialog can call
        // it.
        setup.presenter = [&pdf](const QByteArray& bytes, const QString&, const QString&) { pdf = bytes; };
        auto d = manager(setup);
        rowOf(*d, id)->findChild<QToolButton*>(QStringLiteral("returnsManagerPrint"))->click();
        QTRY_VERIFY(!pdf.isEmpty());
        PdfProbe probe(pdf);
        QVERIFY(probe.isValid());
        const QString text = probe.text();
        QVERIFY2(text.contains(QStringLiteral("30.00")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("هدى سالم")), qPrintable(text));
        QVERIFY(d->isVisible());
    }

    // Without the returns right nothing opens.
    void refusedWithoutTheRight() {
        // The role is changed in this test's own scope. The static open() is used because the
        // check of the right belongs to it; the refusal has to leave its message and no manager
        // under the host.
        _scope->signInAs(QStringLiteral("viewer"));
        ReturnsManagerDialog::Setup setup;
        ReturnsManagerDialog::open(service(), _host.get(), setup);
        QCOMPARE(SnackBar::lastMessage(), CoreMessages::noRightCreateReturns());
        QVERIFY(!_host->findChild<ReturnsManagerDialog*>());
    }

    // From the desk's header: the manager opens on this side's returns and
    // its edit loads the return into the desk.
    void deskHeaderOpensTheManagerAndEdits() {
        const QString id = saleReturn(sale(5), 2);
        ReturnsDeskDialog::Setup setup;
        setup.side = DocumentSide::Sale;
        setup.money = EditorMoneyFormat(QStringLiteral("USD"), 2);
        ReturnsDeskDialog desk(service(), setup, _host.get());
        desk.show();
        QCoreApplication::processEvents();
        // The script is prepared before the click that opens the manager. It picks the dialog by
        // its object name and works on it while it is open, and the cast in the step relies on
        // that name belonging to the manager.
        ModalScript script;
        script.then(QStringLiteral("returnsManagerDialog"), [this, id](QWidget* w) {
            auto* m = static_cast<ReturnsManagerDialog*>(w);
            QCOMPARE(m->shownIds(), QStringList{id});
            picture(m, QStringLiteral("returns_manager_from_desk"));
            rowOf(*m, id)->findChild<QToolButton*>(QStringLiteral("returnsManagerEdit"))->click();
        });
        desk.findChild<QToolButton*>(QStringLiteral("returnsDeskSavedReturns"))->click();
        QTRY_VERIFY(script.finished());
        // The desk is filled after the manager's edit button was pressed, so the test waits for
        // the line. A quantity of 2 shows that the return was loaded, not the sale of 5, and the
        // changed button text shows that saving will be an edit.
        QTRY_COMPARE(desk.model().cart().lines().size(), size_t(1));
        QCOMPARE(desk.model().cart().lines().front().quantity, 2.0);
        QCOMPARE(desk.saveButton()->text(), QStringLiteral("حفظ التعديل"));
    }

    void pictures_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("window");
        QTest::newRow("ar 1600") << false << QSize(1600, 1000);
        QTest::newRow("ar 1024") << false << QSize(1024, 700);
        QTest::newRow("en 1600") << true << QSize(1600, 1000);
        QTest::newRow("en 1024") << true << QSize(1024, 700);
    }
    // Also useful without a picture folder, because it checks that the dialog fits into a host of
    // both sizes. The middle one of three returns is voided through the service beforehand, so the
    // marked row is loaded as voided and stands between two live ones.
    void pictures() {
        QFETCH(bool, english);
        QFETCH(QSize, window);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        _host->resize(window);
        const QString inv = sale(9);
        saleReturn(inv, 1);
        const QString voided = saleReturn(inv, 2);
        saleReturn(inv, 3);
        service().returns().voidSaleReturn(voided);
        auto d = manager();
        QCoreApplication::processEvents();
        QVERIFY(d->width() <= window.width() && d->height() <= window.height());
        // Gives names such as en_1024, so the four data rows do not overwrite one another's
        // pictures.
        const QString tag = QStringLiteral("%1_%2").arg(english ? QLatin1String("en") : QLatin1String("ar")).arg(window.width());
        picture(d.get(), QStringLiteral("returns_manager_") + tag);
        d->searchField()->setText(QStringLiteral("zzz"));
        picture(d.get(), QStringLiteral("returns_manager_nomatch_") + tag);
    }
};

// The dialogs are widgets and need a QApplication, which this macro creates. The moc include after
// it is required because the class with Q_OBJECT is defined in a source file.
QTEST_MAIN(TestReturnsManager)
#include "tst_returns_manager.moc"
