// The two voiding pages of the admin menu from the user's side: what the
// rows say, the source and direction switches, the confirmation, the
// answers of a void (voided, already gone, refused), and the four layouts
// of each page. With RUZIDOV_SCREENSHOT_DIR set, each layout is saved as a
// picture.
#include "cash/ui/cancel_amounts_screen.h"
#include "cash/ui/cancel_cash_voucher_screen.h"
#include "cash/ui/manual_cash_cancel_tab.h"
#include "cash/ui/partner_payment_cancel_tab.h"
#include "cash/ui/void_list_area.h"
#include "cash/ui/void_list_text.h"
#include "cash/ui/void_row_card.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "l10n/app_locale_state.h"
#include "partners/partner_service.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "ui_kit/snack_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

namespace {
// Date of the newest rows. The scope is created without it, so it serves to date and order the
// rows and is not the program's clock.
const QDateTime kNow(QDate(2026, 3, 18), QTime(11, 0));

// The caller picks the id, because the pages print a shortened form of it, and may pass another
// referenceType to make a row that the manual lists must leave out.
void manualRow(CatalogTestScope& s, const QString& id, const QString& type, double amount, const QString& description,
               const QDateTime& when, const QString& referenceType = QStringLiteral("manual")) {
    QSqlDatabase db = s.db();
    Sql::exec(db,
              "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, description, "
              "referenceType, referenceId, transactionDate, createdBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 'user-1')",
              {id, CatalogTestScope::kOrg, CatalogTestScope::kBranch, type, amount, description, referenceType,
               UuidText::v4(), LocalTimestamp::format(when)});
}

QString partner(CatalogTestScope& s, PartnerKind kind, const QString& name) {
    MasterEntity e;
    e.id = UuidText::v4();
    e.organizationId = CatalogTestScope::kOrg;
    e.branchId = CatalogTestScope::kBranch;
    e.name = name;
    s.service().partners().records().addMaster(kind, e);
    return e.id;
}

// Answers the confirmation the press left open with the named button.
bool answerConfirmation(const char* button) {
    // Runs the event loop until the box is up, so the press must have returned with the
    // confirmation still open. The object name is checked to keep some other modal window from
    // being answered in its place.
    const bool shown = QTest::qWaitFor([] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        return box && box->isVisible() && box->objectName() == QLatin1String("voidConfirmDialog");
    });
    // Reported to the caller, whose QVERIFY then fails, instead of looking for a button in a
    // window that never came.
    if (!shown) {
        return false;
    }
    QApplication::activeModalWidget()->findChild<QPushButton*>(button)->click();
    return true;
}

// A click on a card's delete button; its action runs once the click is
// over, from the event loop.
void pressDelete(VoidRowCard* card) {
    // Taken before the click, so that the card need not be touched afterwards.
    QWidget* window = card->window();
    card->deleteButton()->click();
    // Delivers only the queued calls addressed to the window itself. The card's action must
    // therefore be queued on its window; a call queued on another object would stay waiting.
    QCoreApplication::sendPostedEvents(window, QEvent::MetaCall);
}

// Titles in the order shown, so a comparison checks the sorting and the number of cards too.
QStringList titles(VoidListArea* area) {
    QStringList out;
    for (VoidRowCard* c : area->cards()) {
        out << c->title();
    }
    return out;
}

void savePicture(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
        w->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

// Labels cut short, buttons narrower than their text and widgets past the
// window's sides.
QStringList layoutFaults(QWidget* window) {
    // Collects the faults and does not stop at the first, so one failed run names all that it
    // found. An empty list means that nothing stuck out.
    QStringList faults;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Widgets that are not on show, such as those on the other tabs, may have no final
        // geometry yet.
        if (!w->isVisible() || w->width() <= 0) {
            continue;
        }
        // Only the sides are checked, with a pixel of slack; a long list may well run past the
        // bottom. In a window 1024 wide, a widget at 1000 with a width of 30 ends at 1029, over
        // the limit of 1025.
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        if (r.left() < -1 || r.right() > window->width() + 1) {
            faults << QStringLiteral("%1 '%2' outside the window").arg(w->metaObject()->className(), w->objectName());
        }
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            // A wrapped label needs the height its text takes at the present width, any other the
            // height of its size hint. With the 2 px of slack, a label that needs 40 passes at 38
            // and is reported at 37.
            const int need = l->wordWrap() ? l->heightForWidth(l->width()) : l->sizeHint().height();
            if (need > l->height() + 2) {
                faults << QStringLiteral("label '%1' needs %2 px, has %3").arg(l->text().left(30)).arg(need).arg(l->height());
            }
        }
        if (auto* b = qobject_cast<QPushButton*>(w); b && !b->text().isEmpty()) {
            // Four pixels are held back from the inner width: with 80 px inside, a text of 76
            // passes and one of 77 is reported.
            if (b->fontMetrics().horizontalAdvance(b->text()) > b->contentsRect().width() - 4) {
                faults << QStringLiteral("button '%1' too narrow").arg(b->text());
            }
        }
    }
    return faults;
}
} // namespace

// Each test fills the store, opens a page on it and works the page through its named widgets.
// Loading runs through the event loop, so the cards are read after isLoading() has gone false, and
// the rows are counted in the database where the page's word is not enough.
class TestVoidPages : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogTestScope> _s;

private slots:
    // Runs before each test and each data row: a fresh store, and English because most expected
    // texts are English.
    void init() {
        _s = std::make_unique<CatalogTestScope>();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }
    // The pages are locals of the test functions, so they are gone by the time the store they use
    // is released here.
    void cleanup() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        _s.reset();
    }

    void shortIdentifiers_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("amounts");
        QTest::addColumn<QString>("vouchers");
        // The two forms differ at their limits. The amounts form leaves up to ten characters as
        // they are and cuts longer ids to ten in capitals. The voucher form adds the ellipsis even
        // to an empty id, and cuts to eight in capitals from nine characters on.
        QTest::newRow("empty") << "" << "" << "…";
        QTest::newRow("8 characters") << "abcdefgh" << "abcdefgh" << "abcdefgh…";
        QTest::newRow("9 characters") << "abcdefghi" << "abcdefghi" << "ABCDEFGH…";
        QTest::newRow("10 characters") << "abcdefghij" << "abcdefghij" << "ABCDEFGH…";
        QTest::newRow("11 characters") << "abcdefghijk" << "ABCDEFGHIJ…" << "ABCDEFGH…";
    }
    void shortIdentifiers() {
        QFETCH(QString, id);
        QFETCH(QString, amounts);
        QFETCH(QString, vouchers);
        QCOMPARE(VoidListText::shortId(id), amounts);
        QCOMPARE(VoidListText::voucherShortId(id), vouchers);
    }

    void rowTexts_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("label");
        QTest::newRow("in") << "in" << "Receipt";
        QTest::newRow("out") << "out" << "Payment";
        // A type that is neither "in" nor "out" is shown as stored, and an empty one as a dash, so
        // the title of a row never starts blank.
        QTest::newRow("other") << "adjust" << "adjust";
        QTest::newRow("none") << "" << "-";
    }
    void rowTexts() {
        QFETCH(QString, type);
        QFETCH(QString, label);
        QCOMPARE(VoidListText::cashTypeLabel(type), label);
        // A date that cannot be read gives a dash, the same as an empty one, and never raises an
        // error.
        QCOMPARE(VoidListText::dateText("not a date"), QString("-"));
        QCOMPARE(VoidListText::dateText(""), QString("-"));
        // The number is trimmed before it is judged, so blanks alone count as no voucher number.
        QCOMPARE(VoidListText::voucherLine("  "), QString("No voucher #"));
        QCOMPARE(VoidListText::voucherLine(" R-9 "), QString("Voucher #: R-9"));
    }

    // The cashbook lists manual lines only, by direction; payments hide the
    // chips and the direction chosen before still holds on return.
    void amountsPageSourcesAndDirections() {
        // The two ids have ten and eleven characters, one on each side of the limit for
        // shortening: the first is shown whole, the second as "ABCDEFGHIJ…".
        manualRow(*_s, "abcdefghij", "in", 50, "Float", kNow);
        manualRow(*_s, "abcdefghijk", "out", 20, "", kNow.addDays(-1));
        // A cash row that is not manual. It is as recent as the first line, so it would stand near
        // the top if the filter on the reference type failed.
        manualRow(*_s, UuidText::v4(), "in", 999, "Invoice", kNow, "sale");
        const QString c = partner(*_s, PartnerKind::Customer, "Hala");
        _s->service().partners().settlements().recordCustomerPayment(c, "Paid in cash", kNow.addDays(-2),
                                                                     PaymentKind::Cash, "R-55", 75);

        // The currency and the number of decimals appear in the titles: 50 becomes "50.00 USD".
        CancelAmountsScreen page(_s->service(), "USD", 2);
        page.resize(1100, 800);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        // The same list area serves both sources, so the pointer stays good through the switches
        // below; the cards in it have to be fetched anew after a load.
        VoidListArea* list = page.listArea();
        QCOMPARE(titles(list), QStringList({"Receipt — 50.00 USD", "Payment — 20.00 USD"}));
        const QStringList first = list->cards()[0]->lines();
        QCOMPARE(first[0], QString("ID: abcdefghij"));
        QCOMPARE(first.last(), QString("Float"));
        QCOMPARE(list->cards()[1]->lines()[0], QString("ID: ABCDEFGHIJ…"));
        // A row without a description has no line for it, not an empty one.
        QCOMPARE(list->cards()[1]->lines().size(), 3);

        page.findChild<QPushButton*>("cancelAmountsChipOut")->click();
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(titles(list), QStringList({"Payment — 20.00 USD"}));

        page.findChild<QPushButton*>("cancelAmountsPayments")->click();
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(!page.findChild<QPushButton*>("cancelAmountsChipAll")->isVisible());
        QCOMPARE(titles(list), QStringList({"Receipt — 75.00 USD"}));
        const QStringList lines = list->cards()[0]->lines();
        QCOMPARE(lines[0], QString("Customer: Hala"));
        QVERIFY(lines.contains("Voucher #: R-55"));
        // Counted and not merely looked for, so that a description printed twice on the card would
        // fail.
        QCOMPARE(lines.count("Paid in cash"), 1);

        page.findChild<QPushButton*>("cancelAmountsCashbook")->click();
        QTRY_VERIFY(!page.isLoading());
        // The chip alone could be stale, so the titles are compared too: the list must really be
        // filtered by the kept direction.
        QVERIFY(page.findChild<QPushButton*>("cancelAmountsChipOut")->isChecked());
        QCOMPARE(titles(list), QStringList({"Payment — 20.00 USD"}));

        page.findChild<QLineEdit*>("cancelAmountsMovement")->setText("zzz-nothing");
        // The text is searched for on the press of the button. With no match, the list shows the
        // empty text that belongs to the cashbook source.
        page.findChild<QToolButton*>("cancelAmountsSearch")->click();
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(list->emptyText(), QString("No manual cashbox amount to void."));
    }

    // Delete voids after "Delete"; "Cancel" keeps the row; a line deleted
    // elsewhere meanwhile says so and the list stays as it was.
    void amountsPageVoiding() {
        manualRow(*_s, "line-one", "in", 10, "", kNow);
        manualRow(*_s, "line-two", "out", 5, "", kNow.addDays(-1));
        CancelAmountsScreen page(_s->service(), "USD", 2);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        VoidListArea* list = page.listArea();
        QCOMPARE(list->cards().size(), size_t(2));

        pressDelete(list->cards()[0]);
        QVERIFY(answerConfirmation("voidConfirmNo"));
        // Asked of the database, since a card that is still shown does not prove that the row was
        // kept.
        QCOMPARE(_s->count("SELECT COUNT(*) FROM cashTransactions"), qint64(2));

        // After the refusal nothing was reloaded, so the first card is still the same line.
        pressDelete(list->cards()[0]);
        QVERIFY(answerConfirmation("voidConfirmYes"));
        // Read right after the answer, so the void has to finish and report within the click; the
        // list is reloaded after that and is waited for.
        QCOMPARE(SnackBar::lastMessage(), QString("Voided."));
        QTRY_VERIFY(!page.isLoading());
        QCOMPARE(titles(list), QStringList({"Payment — 5.00 USD"}));

        QSqlDatabase db = _s->db();
        // Removes the row behind the page's back. The card stays on show, and the void that
        // follows meets a row that is gone.
        Sql::exec(db, "DELETE FROM cashTransactions WHERE id = 'line-two'");
        pressDelete(list->cards()[0]);
        QVERIFY(answerConfirmation("voidConfirmYes"));
        QCOMPARE(SnackBar::lastMessage(), QString("Record not found or cannot be voided."));
        QCOMPARE(SnackBar::lastKind(), SnackBar::Kind::Error);
        // Checked without waiting: a failed void must not have started a reload, which is why the
        // card of the vanished line is still listed.
        QVERIFY(!page.isLoading());
        QCOMPARE(titles(list), QStringList({"Payment — 5.00 USD"}));
    }

    // A session without the cash right sees the refusal, not an empty list
    // passed off as "nothing to void".
    void refusedSessionIsTold() {
        // There is a line that could be voided, so a page that said the list was empty would
        // mislead the user.
        manualRow(*_s, "line-one", "in", 10, "", kNow);
        // The role changes before the page is built, so already its first load is refused.
        _s->signInAs("distributor");
        CancelAmountsScreen page(_s->service(), "USD", 2);
        page.show();
        QTRY_VERIFY(!page.isLoading());
        QVERIFY(SnackBar::lastMessage().contains("Cash movements cannot be recorded in this session."));
        QCOMPARE(SnackBar::lastKind(), SnackBar::Kind::Error);
    }

    // The customer tab never shows a supplier's voucher, also when the
    // search matches both; a bank voucher is on no tab; the manual tab has
    // no identifiers and a two-line summary without a description.
    void voucherPageTabs() {
        const QString c = partner(*_s, PartnerKind::Customer, "Cust");
        const QString sup = partner(*_s, PartnerKind::Supplier, "Supp");
        PartnerService& p = _s->service().partners();
        // The three vouchers V-100 to V-102 share a date and the start of their number. Only
        // partner kind and payment method can keep them apart in the tabs.
        const QString receipt =
            p.settlements().recordCustomerPayment(c, "", kNow, PaymentKind::Cash, "V-100", 40);
        p.settlements().recordSupplierPayment(sup, "", kNow, PaymentKind::Cash, "V-101", 30);
        p.settlements().recordCustomerPayment(c, "", kNow, PaymentKind::Bank, "V-102", 60);
        manualRow(*_s, "manual-1", "out", 7, "", kNow);

        CancelCashVoucherScreen page(_s->service(), "USD", 2);
        page.resize(1100, 800);
        page.show();
        QTabWidget* tabs = page.tabs();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QString("Customer"));
        QCOMPARE(tabs->tabText(2), QString("Manual cash"));
        // The tabs are taken by position: customers, suppliers, manual lines. The first two are of
        // one class and differ in the kind they list.
        auto* customers = qobject_cast<PartnerPaymentCancelTab*>(tabs->widget(0));
        auto* suppliers = qobject_cast<PartnerPaymentCancelTab*>(tabs->widget(1));
        auto* manual = qobject_cast<ManualCashCancelTab*>(tabs->widget(2));
        // All three are waited for, although only one is in front, because the supplier tab is
        // read further down without being opened.
        QTRY_VERIFY(!customers->isLoading() && !suppliers->isLoading() && !manual->isLoading());
        // Typed in the customer tab only; the supplier tab keeps its own unfiltered list. "V-10"
        // fits all three numbers, so the search itself excludes none.
        customers->findChild<QLineEdit*>("cancelVoucherSearch")->setText("V-10");
        customers->findChild<QToolButton*>("cancelVoucherSearchButton")->click();
        QTRY_VERIFY(!customers->isLoading());
        QCOMPARE(titles(customers->listArea()), QStringList({"Receipt — 40.00 USD"}));
        const QStringList lines = customers->listArea()->cards()[0]->lines();
        // The lines have fixed places: the voucher number is the second and the shortened id the
        // fourth.
        QCOMPARE(lines[1], QString("Voucher #: V-100"));
        QCOMPARE(lines[3], "ID: " + VoidListText::voucherShortId(receipt));
        QCOMPARE(titles(suppliers->listArea()), QStringList({"Payment — 30.00 USD"}));

        tabs->setCurrentIndex(2);
        // lines() does not count the title, so one line here makes the summary two lines high.
        QCOMPARE(manual->listArea()->cards()[0]->lines().size(), 1);
        pressDelete(manual->listArea()->cards()[0]);
        QVERIFY(answerConfirmation("voidConfirmYes"));
        QTRY_VERIFY(!manual->isLoading());
        QCOMPARE(manual->listArea()->emptyText(), QString("No manual movement to void."));

        tabs->setCurrentIndex(0);
        pressDelete(customers->listArea()->cards()[0]);
        QVERIFY(answerConfirmation("voidConfirmYes"));
        QCOMPARE(SnackBar::lastMessage(), QString("Voided."));
        QTRY_VERIFY(!customers->isLoading());
        // The search text is still in its field, yet the tab shows its general text for an empty
        // list.
        QCOMPARE(customers->listArea()->emptyText(), QString("No vouchers in this list."));
        // The customer paid 40 in cash and 60 by bank, which makes -100. Voiding the cash voucher
        // leaves the -60 of the bank payment.
        QCOMPARE(p.ledger().partnerBalance(PartnerKind::Customer, c), -60.0);
    }

    void layouts_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        QTest::newRow("ar 1600") << false << QSize(1600, 1000);
        QTest::newRow("ar 1024") << false << QSize(1024, 700);
        QTest::newRow("en 1600") << true << QSize(1600, 1000);
        QTest::newRow("en 1024") << true << QSize(1024, 700);
    }
    void layouts() {
        QFETCH(bool, english);
        QFETCH(QSize, size);
        // Replaces the English set in init() and must come before the pages are built, as they are
        // measured in this language.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        const QString tag = QStringLiteral("%1_%2").arg(english ? "en" : "ar").arg(size.width());
        // The rows are chosen to strain the layout: a large amount with a long description, a
        // plain one, and one with no description. The supplier payment below has no voucher
        // number.
        manualRow(*_s, UuidText::v4(), "in", 125000.75, "إيداع رأس مال إضافي للصندوق", kNow);
        manualRow(*_s, UuidText::v4(), "out", 3400, "سحب للمصاريف اليومية", kNow.addDays(-1));
        manualRow(*_s, UuidText::v4(), "out", 12.5, "", kNow.addDays(-2));
        const QString c = partner(*_s, PartnerKind::Customer, "شركة النور للتجارة");
        const QString sup = partner(*_s, PartnerKind::Supplier, "مؤسسة الأمل");
        _s->service().partners().settlements().recordCustomerPayment(c, "دفعة من الحساب", kNow,
                                                                     PaymentKind::Cash, "R-2041", 1500);
        _s->service().partners().settlements().recordSupplierPayment(sup, "", kNow.addDays(-1),
                                                                     PaymentKind::Cash, "", 870.25);

        CancelAmountsScreen amounts(_s->service(), "دولار", 2);
        amounts.resize(size);
        amounts.show();
        QTRY_VERIFY(!amounts.isLoading());
        // Lets pending layout work finish, since the load can end before the new cards have their
        // final size. Measuring earlier would report faults that the user never sees.
        QApplication::processEvents();
        // The direction is not set by this test, so the page has to take it from the language.
        QCOMPARE(amounts.layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
        savePicture(&amounts, "void_amounts_cashbook_" + tag);
        QStringList faults = layoutFaults(&amounts);
        QVERIFY2(faults.isEmpty(), qPrintable(tag + ": " + faults.join("; ")));
        // The payments have other lines and hide the direction chips, so the page is measured
        // again after the switch.
        amounts.findChild<QPushButton*>("cancelAmountsPayments")->click();
        QTRY_VERIFY(!amounts.isLoading());
        QApplication::processEvents();
        savePicture(&amounts, "void_amounts_payments_" + tag);
        faults = layoutFaults(&amounts);
        QVERIFY2(faults.isEmpty(), qPrintable(tag + " payments: " + faults.join("; ")));

        CancelCashVoucherScreen vouchers(_s->service(), "دولار", 2);
        vouchers.resize(size);
        vouchers.show();
        // The supplier tab at index 1 is left out, being of the same class as the customer tab at
        // 0.
        for (int i : {0, 2}) {
            vouchers.tabs()->setCurrentIndex(i);
            QWidget* tab = vouchers.tabs()->widget(i);
            // Asks the list area and not the tab, so the same line works for both classes of tab.
            QTRY_VERIFY(!tab->findChild<VoidListArea*>()->isLoadingShown());
            QApplication::processEvents();
            // The names count from one: index 2 in English at 1024 gives
            // "void_vouchers_tab3_en_1024".
            savePicture(&vouchers, QStringLiteral("void_vouchers_tab%1_").arg(i + 1) + tag);
            faults = layoutFaults(&vouchers);
            QVERIFY2(faults.isEmpty(), qPrintable(tag + " vouchers: " + faults.join("; ")));
        }
        QCOMPARE(vouchers.layoutDirection(), english ? Qt::LeftToRight : Qt::RightToLeft);
        for (QScrollArea* s : vouchers.findChildren<QScrollArea*>()) {
            if (s->isVisible()) {
                // Content wider than its viewport would have to be scrolled sideways to be read.
                // Hidden areas are passed over, as those on a tab not in front may not be laid
                // out.
                QVERIFY(s->widget()->width() <= s->viewport()->width());
            }
        }
    }
};

QTEST_MAIN(TestVoidPages)
#include "tst_void_pages.moc"
