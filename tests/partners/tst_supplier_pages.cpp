// The supplier pages on a real database: the outstanding page's orders,
// total and vouchers that write nothing, the deferred balances tiles, the
// balances check with its search, and the supplier report dialog with its
// presets, search, failed reloads and Print read back with pdftotext.
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "l10n/app_locale_state.h"
#include "partners/partner_balances_check_view.h"
#include "partners/partner_service.h"
#include "partners/ui/partner_balances_check_screen.h"
#include "partners/ui/partner_load_state_stack.h"
#include "partners/ui/partner_voucher_printer.h"
#include "partners/ui/supplier_deferred_balances_page.h"
#include "partners/ui/supplier_outstanding_page.h"
#include "partners/ui/supplier_chooser_dialog.h"
#include "partners/ui/supplier_inline_report_view.h"
#include "partners/ui/supplier_report_dialog.h"
#include "partners/ui/supplier_report_menu.h"
#include "partners/ui/supplier_report_period_dialog.h"
#include "partners/ui/supplier_screen.h"
#include "partners/ui/partner_directory_query_bar.h"
#include "partners/ui/suppliers_directory_page.h"
#include "l10n/app_localizations.h"
#include "partners/ui/supplier_screen_reports.h"
#include "ui_kit/snack_bar.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/partner_test_context.h"
#include "support/banking_test_scope.h"
#include "support/modal_script.h"
#include "support/pdf_probe.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using Sort = SupplierOutstandingList::Sort;
using Preset = PartnerReportPeriod::Preset;
using Kind = SupplierSmartReport::Kind;
using L = AppLocalizations;

namespace {
// Builds expected amounts with the money formatter itself, at two decimals, so the tests do not
// depend on how a currency text is laid out.
QString usd(double v) { return FinanceMoneyFormat(QStringLiteral("USD"), 2).format(v); }

// Runs raw SQL for states the services are not asked to produce here, such as a table renamed away
// to make a load fail or an invoice marked voided.
void run(BankingTestScope& w, const QString& sql) {
    QSqlDatabase db = w.db();
    Sql::exec(db, sql, {});
}

PartnerModuleContext contextFor(AccountingService& service) { return partnerTestContext(service); }

// Optional fields are set only when text is given, so an omitted number or phone keeps the default
// of MasterEntity. A fixed id can be passed where its characters matter; otherwise a new one is
// made. The returned id is what owe() and purchase() need.
QString addSupplier(AccountingService& service, const QString& name, const QString& number = {},
                    const QString& phone = {}, const QString& notes = {}, const QString& id = {}) {
    MasterEntity e;
    e.id = id.isEmpty() ? UuidText::v4() : id;
    e.organizationId = BankingTestScope::kOrg;
    e.branchId = BankingTestScope::kBranch;
    e.name = name;
    if (!number.isEmpty()) e.partnerNumber = number;
    if (!phone.isEmpty()) e.phone = phone;
    if (!notes.isEmpty()) e.notes = notes;
    service.partners().records().addMaster(PartnerKind::Supplier, e);
    return e.id;
}

// Writes one ledger entry and no purchase invoice, so the supplier gets a balance but no last
// invoice date. A positive amount raises what is owed to the supplier and a negative one lowers
// it: 20 followed by -20 leaves 0.
void owe(BankingTestScope& w, const QString& supplier, double amount, const QString& date = "2026-03-02T10:00:00.000") {
    QSqlDatabase db = w.db();
    SqlTransaction tx(db);
    w.service().partners().ledger().insertPartnerLedger(db, "purchase_ap", {}, supplier, "supplier", amount,
                                                        UuidText::v4(), "purchase",
                                                        LocalTimestamp::parse(date));
    tx.commit();
}

// Inserts a posted, unpaid invoice straight into its table and adds no ledger entry itself. It
// therefore feeds invoice dates and report lines, and a test that also needs a balance calls owe()
// as well. Organization and branch are literals here, so they have to agree with the constants
// addSupplier() uses.
QString purchase(BankingTestScope& w, const QString& supplier, double total, const QString& type, const QString& date) {
    QSqlDatabase db = w.db();
    const QString id = UuidText::v4();
    Sql::exec(db,
              "INSERT INTO purchaseInvoices (id, organizationId, branchId, supplierId, invoiceDate, total, paidAmount, "
              "paymentType, invoiceStatus, createdBy) VALUES (?, 'org-1', 'br-1', ?, ?, ?, 0, ?, 'posted', 'u')",
              {id, supplier, date, total, type});
    return id;
}

QStringList namesOf(const std::vector<PartnerBalanceRow>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.name;
    return out;
}

// Adds up the row counts of four tables into one number. Taken before and after an action, an
// equal sum shows that the action left no additional ledger entry, cash transaction, invoice or
// payment.
qint64 writtenRows(BankingTestScope& w) {
    return w.count("SELECT (SELECT COUNT(*) FROM partnerLedger) + (SELECT COUNT(*) FROM cashTransactions) + "
                   "(SELECT COUNT(*) FROM purchaseInvoices) + (SELECT COUNT(*) FROM supplierPayments)");
}

// Queues an answer that rejects the print preview. It has to be queued before the print call,
// because the preview waits for the user.
void closePreview(ModalScript& script) {
    script.then("reportPdfPreviewDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
}

// Loading ends on success and on failure alike, so a caller that expects an error can use this
// too. The return type must stay void, since QTRY_VERIFY leaves the enclosing function with a bare
// return when it times out.
template <typename Page> void waitLoaded(Page& page) { QTRY_VERIFY(!page.body()->isLoading()); }
} // namespace

// Tests that need data open a BankingTestScope of their own, fill it through the helpers above and
// then drive the real widgets. Pages load through the event loop, so results are read after a
// wait, and modal dialogs are answered by a ModalScript prepared before the call that opens them.
class TestSupplierPages : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and each data row, also after a failed one.
    // Without it the English set in balancesCheck() or reportDialog() would carry over into tests
    // that expect Arabic text.
    void cleanup() { AppLocaleState::instance().resetForTesting(); }

    void outstandingOrdersAndTotal() {
        BankingTestScope w;
        const QString beta = addSupplier(w.service(), "beta", "9", "0599");
        const QString alpha = addSupplier(w.service(), "Alpha", "10");
        const QString noor = addSupplier(w.service(), "نور");
        const QString settled = addSupplier(w.service(), "Zed");
        owe(w, beta, 100);
        owe(w, alpha, 300);
        owe(w, noor, 50);
        owe(w, settled, 20);
        // The two entries cancel out to 0, so this supplier must be missing from the page: three
        // rows remain, and the total is 100 + 300 + 50 = 450.
        owe(w, settled, -20);
        // Alpha gets no invoice although it has the largest balance. That makes the order by last
        // invoice differ from the order by name.
        purchase(w, beta, 100, "deferred", "2026-03-05T10:00:00.000");
        purchase(w, noor, 50, "deferred", "2026-02-01T10:00:00.000");

        SupplierOutstandingPage page(contextFor(w.service()));
        page.resize(1400, 700);
        page.show();
        waitLoaded(page);
        QCOMPARE(page.rows().size(), size_t(3));
        QCOMPARE(page.headerText(), QStringLiteral("عدد الموردين: 3   |   إجمالي الذمم: ") + usd(450));
        // The balances 300, 100 and 50 fall in the same order as the names, so this list fits both
        // of those sorts.
        QCOMPARE(namesOf(page.sortedRows()), QStringList({"Alpha", "beta", "نور"}));
        page.setSort(Sort::byName);
        QCOMPARE(namesOf(page.sortedRows()), QStringList({"Alpha", "beta", "نور"}));
        // Suppliers without a purchase invoice come after all others.
        page.setSort(Sort::byLastInvoiceDesc);
        // beta has 5 March, نور has 1 February and Alpha has no date, which gives this order.
        QCOMPARE(namesOf(page.sortedRows()), QStringList({"beta", "نور", "Alpha"}));
        QCOMPARE(page.table()->rowCount(), 3);
        // The table must follow the chosen sort as well as sortedRows(). Column 1 is the supplier
        // number, column 2 the name and column 7 the last invoice, cut down to its date or shown
        // as "-".
        QCOMPARE(page.table()->item(0, 2)->text(), QStringLiteral("beta"));
        QCOMPARE(page.table()->item(2, 1)->text(), QStringLiteral("10"));
        QCOMPARE(page.table()->item(2, 7)->text(), QStringLiteral("-"));
        QCOMPARE(page.table()->item(0, 7)->text(), QStringLiteral("2026-03-05"));
        // The stored order is the report's.
        QCOMPARE(page.sort(), Sort::byLastInvoiceDesc);
        // A reload fetches the rows again but must not put the sort back to its starting value.
        page.reload();
        QCOMPARE(page.sort(), Sort::byLastInvoiceDesc);
    }

    // Works on hand-made rows without a database. The fourth row has neither date nor balance set,
    // and the second has a date that cannot be read.
    void sortRules() {
        std::vector<PartnerBalanceRow> rows(4);
        rows[0].name = "b";
        rows[1].name = "B";
        rows[2].name = "ب";
        rows[3].name = "a";
        rows[0].lastInvoiceDate = "2026-01-01";
        rows[1].lastInvoiceDate = "garbage";
        rows[2].lastInvoiceDate = "2026-02-01T08:00:00.000";
        rows[0].balanceDue = 5;
        rows[1].balanceDue = 5;
        rows[2].balanceDue = 9;
        // Names compare by character code with case kept: "B" (0x42) comes before "a" (0x61), then
        // "b", and the Arabic letter follows the Latin ones.
        QCOMPARE(namesOf(SupplierOutstandingList::sorted(rows, Sort::byName)), QStringList({"B", "a", "b", "ب"}));
        // 1 February comes before 1 January. The unreadable date counts like a missing one, so "B"
        // and "a" both go to the end.
        QCOMPARE(namesOf(SupplierOutstandingList::sorted(rows, Sort::byLastInvoiceDesc)), QStringList({"ب", "b", "B", "a"}));
        // 9 comes first. The two rows with 5 stay in the order they had in the list, "b" before
        // "B", where a sort by name would swap them.
        QCOMPARE(namesOf(SupplierOutstandingList::sorted(rows, Sort::byBalanceDesc)), QStringList({"ب", "b", "B", "a"}));
        // The voucher number takes the first eight characters of the id, here 01234567, and the
        // date as yyyyMMdd. An id shorter than eight characters is used whole.
        QCOMPARE(SupplierOutstandingList::voucherNumber("0123456789abcdef0123456789abcdef0123", QDate(2026, 3, 9)),
                 QStringLiteral("ذمم-01234567-20260309"));
        QCOMPARE(SupplierOutstandingList::voucherNumber("short", QDate(2026, 3, 9)), QStringLiteral("ذمم-short-20260309"));
        PartnerBalanceRow bare;
        bare.name = "Nour";
        // A number made of spaces counts as missing, so the line ends after the name. Once it is "
        // 7 ", it is trimmed and gets its own part, as the phone does.
        bare.partnerNumber = "  ";
        QCOMPARE(SupplierOutstandingList::partyLine(bare), QStringLiteral("المورد: Nour"));
        bare.partnerNumber = " 7 ";
        bare.phone = "0599";
        QCOMPARE(SupplierOutstandingList::partyLine(bare), QStringLiteral("المورد: Nour — رقم المورد: 7 — هاتف: 0599"));
        // A blank date becomes "-", while text that is not a date is shown unchanged instead of
        // being lost.
        QCOMPARE(SupplierOutstandingList::dateCell(" "), QStringLiteral("-"));
        QCOMPARE(SupplierOutstandingList::dateCell("soon"), QStringLiteral("soon"));
    }

    // An empty supplierId lets addSupplier() make a random id. The last row fixes one whose first
    // eight characters are all digits, the case in which the printed number and its date can run
    // together.
    void vouchersPostNothing_data() {
        QTest::addColumn<bool>("payment");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("supplierId");
        QTest::newRow("payment voucher") << true << "سند صرف" << QString();
        QTest::newRow("receipt voucher") << false << "سند قبض" << QString();
        QTest::newRow("digits-only id") << false << "سند قبض" << "28002515-0000-4000-8000-000000000001";
    }
    void vouchersPostNothing() {
        QFETCH(bool, payment);
        QFETCH(QString, title);
        QFETCH(QString, supplierId);
        BankingTestScope w;
        const QString id = addSupplier(w.service(), "Rami", "7", "0599", {}, supplierId);
        owe(w, id, 250);
        purchase(w, id, 250, "deferred", "2026-03-05T10:00:00.000");
        SupplierOutstandingPage page(contextFor(w.service()));
        page.resize(700, 700);
        page.show();
        waitLoaded(page);
        // At 700 pixels the page may show cards instead of the table, so either layout is accepted
        // as long as the table, when used, holds the one row.
        QVERIFY(page.showsCards() || page.table()->rowCount() == 1);
        // Counted after the setup has written its own rows, so a difference can come only from
        // printing.
        const qint64 before = writtenRows(w);
        // Peeking does not take a number. If printing a voucher used one up from this sequence,
        // the second peek below would return a different value.
        const QString voucherNumbers =
            w.service().partners().openingBalances().peekNextSupplierOpeningVoucherNumber();
        ModalScript script;
        closePreview(script);
        page.printVoucher(page.rows().front(), payment);
        // The PDF is read only after the preview has been opened and closed.
        QTRY_VERIFY(script.finished());
        QCOMPARE(writtenRows(w), before);
        QCOMPARE(w.service().partners().openingBalances().peekNextSupplierOpeningVoucherNumber(),
                 voucherNumbers);
        const PdfProbe pdf(PartnerVoucherPrinter::lastPdf());
        QVERIFY(pdf.isValid());
        const QString text = pdf.text();
        // The number is "ذمم-<id>-<date>"; when the id's first eight characters are all digits the
        // two numbers form one run and the extracted text may give them in either order.
        QVERIFY2(text.contains(id.left(8)), qPrintable(text));
        QVERIFY2(text.contains(LocalTimestamp::currentDateTime().date().toString("yyyyMMdd")), qPrintable(text));
        QVERIFY(text.contains("250.00"));
        QVERIFY(text.contains("Rami"));
        QVERIFY(text.contains(title));

        // A row that no longer owes anything prints nothing.
        PartnerBalanceRow none = page.rows().front();
        none.balanceDue = 0;
        // lastPdf() holds the most recent document, so unchanged bytes show that the call produced
        // no new one.
        const QByteArray last = PartnerVoucherPrinter::lastPdf();
        page.printVoucher(none, payment);
        QCOMPARE(PartnerVoucherPrinter::lastPdf(), last);
    }

    void emptyOutstandingAndDeferredTiles() {
        BankingTestScope w;
        // This page loads before a supplier exists, which makes it show the empty notice and a
        // header of zero suppliers and a zero total.
        SupplierOutstandingPage empty(contextFor(w.service()));
        empty.show();
        waitLoaded(empty);
        QCOMPARE(empty.headerText(), QStringLiteral("عدد الموردين: 0   |   إجمالي الذمم: ") + usd(0));
        QVERIFY(empty.findChild<QLabel*>("supplierOutstandingEmpty")->isVisible());

        const QString owed = addSupplier(w.service(), "Owed");
        const QString zero = addSupplier(w.service(), "Zero");
        const QString credit = addSupplier(w.service(), "Credit");
        owe(w, owed, 20);
        owe(w, credit, -5);
        SupplierDeferredBalancesPage page(contextFor(w.service()));
        page.show();
        waitLoaded(page);
        // Each balance pill is matched to its supplier through the first label in the same tile,
        // which holds the name.
        QHash<QString, bool> owedByName;
        for (QLabel* pill : page.findChildren<QLabel*>("partnerBalancePill")) {
            const QString name = pill->parentWidget()->findChildren<QLabel*>().first()->text();
            owedByName[name] = pill->property("owed").toBool();
        }
        QCOMPARE(owedByName.value("Owed"), true);
        // On this page only a balance above zero is marked as owed. Zero is not, and neither is
        // -5, where the supplier owes us.
        QCOMPARE(owedByName.value("Zero"), false);
        QCOMPARE(owedByName.value("Credit"), false);
        // value() returns false for a missing name, so the two false checks above would also pass
        // without a tile. The size proves that all three suppliers are shown, including the one at
        // zero.
        QCOMPARE(owedByName.size(), 3);
        Q_UNUSED(zero);
    }

    void failedLoadOffersRetry() {
        BankingTestScope w;
        // Added before the table goes away, so the retry has one row to find.
        addSupplier(w.service(), "Owed");
        // The balances come from the kept partner figures.
        run(w, "ALTER TABLE partnerTotals RENAME TO partnerTotalsAway");
        SupplierDeferredBalancesPage page(contextFor(w.service()));
        page.show();
        waitLoaded(page);
        QVERIFY(!page.body()->errorText().isEmpty());
        run(w, "ALTER TABLE partnerTotalsAway RENAME TO partnerTotals");
        // The table is back by now. The checks follow the click without a wait, so the retry has
        // to complete its load within the click itself.
        page.findChild<QPushButton*>("partnerLoadRetry")->click();
        QVERIFY(page.body()->errorText().isEmpty());
        QCOMPARE(page.rows().size(), size_t(1));
    }

    void balancesCheck() {
        BankingTestScope w;
        const QString tiny = addSupplier(w.service(), "Tiny", "A07");
        const QString owes = addSupplier(w.service(), "owes us", "12", "0700");
        const QString owed = addSupplier(w.service(), "Owed", "13", "", "pay monthly");
        // A remainder of 0.00005 is smaller than money can show and must count as settled, so
        // Tiny's pill is not marked.
        owe(w, tiny, -0.00005);
        owe(w, owes, -20);
        owe(w, owed, 20);
        PartnerBalancesCheckScreen screen(contextFor(w.service()), PartnerKind::Supplier, true);
        screen.resize(900, 700);
        screen.show();
        waitLoaded(screen);
        QCOMPARE(screen.findChild<QLabel*>("partnerBalancesCheckStore")->text(), QStringLiteral("Test Store"));
        QHash<QString, bool> owedByName;
        for (QLabel* pill : screen.findChildren<QLabel*>("partnerBalancePill"))
            owedByName[pill->parentWidget()->findChildren<QLabel*>().first()->text()] = pill->property("owed").toBool();
        QCOMPARE(owedByName.value("Tiny"), false);
        // Unlike the deferred balances page, this screen marks a balance in either direction: -20
        // and 20 both count as open.
        QCOMPARE(owedByName.value("owes us"), true);
        QCOMPARE(owedByName.value("Owed"), true);
        screen.setSearchText(" 07 ");
        // The search text is trimmed to "07" and found in two different fields: the number "A07"
        // of Tiny and the phone "0700" of the other supplier.
        QCOMPARE(namesOf(screen.filteredRows()), QStringList({"owes us", "Tiny"}));
        screen.setSearchText("OWE");
        // Case does not matter in the search. The expected order also fits names compared without
        // case, since "owed" comes before "owes".
        QCOMPARE(namesOf(screen.filteredRows()), QStringList({"Owed", "owes us"}));
        // Lets the screen finish building the lines for the new search before the labels are
        // collected. They then belong to the two suppliers still shown.
        QApplication::processEvents();
        QStringList lines;
        for (QLabel* l : screen.findChildren<QLabel*>("partnerBalancesCheckLine")) lines << l->text();
        QVERIFY2(lines.contains("ملاحظات: pay monthly"), qPrintable(lines.join('|')));
        // owe() creates no invoice, so the last invoice line has only a dash after its label.
        QVERIFY(lines.contains("آخر فاتورة: -"));
        QVERIFY(lines.contains("هاتف: 0700"));
        auto emptyText = [&screen] {
            // Widgets released with deleteLater() stay findable until their deferred delete is
            // delivered, and processEvents() does not ensure that. Sending it here keeps
            // findChild() from returning a label left from the previous search.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return screen.findChild<QLabel*>("partnerBalancesCheckEmpty")->text();
        };
        screen.setSearchText("nobody");
        QCOMPARE(emptyText(), QStringLiteral("لا توجد بيانات"));
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // The trailing space makes this a different text from the one already set, while still
        // matching no supplier. The notice can then be checked again in the new language.
        screen.setSearchText("nobody ");
        QCOMPARE(emptyText(), QStringLiteral("No data"));
        // The long date begins with the year and ends with the day without a leading zero. The
        // month between them is not checked.
        QCOMPARE(PartnerBalancesCheckView::lastInvoiceText("2026-03-05T10:00:00.000").left(5), QStringLiteral("2026 "));
        QVERIFY(PartnerBalancesCheckView::lastInvoiceText("2026-03-05T10:00:00.000").endsWith(" 5"));
    }

    // The dialog on a real supplier: presets reload, a search that hides
    // every line still prints them all, and a failed reload turns Print off
    // so old lines are never printed under the new period.
    void reportDialog() {
        BankingTestScope w;
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        const QString id = addSupplier(w.service(), "Nour");
        // March holds 100 and 40, February holds 70. The three amounts show which period a result
        // was loaded for: two lines in March, three in the whole year.
        purchase(w, id, 100, "deferred", "2026-03-05T10:00:00.000");
        purchase(w, id, 40, "cash", "2026-03-07T10:00:00.000");
        purchase(w, id, 70, "deferred", "2026-02-10T10:00:00.000");
        // The last argument stands in for today, so the presets give the same dates whenever the
        // test runs.
        SupplierReportDialog dialog(contextFor(w.service()), id, "Nour", Kind::invoices, nullptr, QDate(2026, 3, 20));
        dialog.show();
        QTRY_VERIFY(!dialog.session().loading());
        QCOMPARE(dialog.shownLines().size(), size_t(2));
        QVERIFY(dialog.printButton()->isEnabled());
        // The second summary is the total of the loaded period, 100 + 40 = 140. The February
        // invoice is not part of it.
        QCOMPARE(dialog.session().content().summaries[1].value, usd(140));

        // Two chips before any load ran: only the last one loads and shows.
        dialog.choosePreset(Preset::lastMonth);
        // Print goes off as soon as a reload is due, before the event loop runs, because the
        // content still belongs to the former period.
        QVERIFY(!dialog.printButton()->isEnabled());
        dialog.choosePreset(Preset::year);
        QTRY_VERIFY(!dialog.session().loading());
        // contentPeriod() tells which period the loaded lines belong to, so this shows that the
        // year was loaded and last month was dropped.
        QCOMPARE(dialog.session().contentPeriod().from(), QDate(2026, 1, 1));
        QCOMPARE(dialog.shownLines().size(), size_t(3));

        dialog.setSearchText("zzz");
        QCOMPARE(dialog.bodyText(), QStringLiteral("No data in this period."));
        ModalScript script;
        closePreview(script);
        dialog.print();
        QTRY_VERIFY(script.finished());
        const QString text = PdfProbe(PartnerVoucherPrinter::lastPdf()).text();
        QVERIFY2(text.contains("Supplier invoices"), qPrintable(text));
        QVERIFY(text.contains("Supplier: Nour"));
        QVERIFY(text.contains("From 2026-01-01 to 2026-03-20"));
        // The search still hides all lines at this point. The February invoice in the PDF shows
        // that printing uses the loaded content and not the shown lines.
        QVERIFY(text.contains("2026-02-10"));
        QVERIFY(text.contains(usd(70)));
        QVERIFY(text.contains("Test Store"));
        // A search without matches and an empty period give the same text. Clearing the search
        // makes the later check speak of the period.
        dialog.setSearchText("");

        // The reload for a new period fails: the error shows and nothing prints.
        run(w, "ALTER TABLE purchaseInvoices RENAME TO purchaseInvoicesAway");
        dialog.pickFrom(QDate(2026, 3, 6));
        QTRY_VERIFY(!dialog.session().loading());
        QVERIFY(!dialog.session().error().isEmpty());
        QVERIFY(!dialog.printButton()->isEnabled());
        const QByteArray before = PartnerVoucherPrinter::lastPdf();
        // Called directly, past the disabled button, so print() itself has to refuse while the
        // last load stands as failed.
        dialog.print();
        QCOMPARE(PartnerVoucherPrinter::lastPdf(), before);
        QVERIFY(dialog.bodyText().contains(dialog.session().error()));
        run(w, "ALTER TABLE purchaseInvoicesAway RENAME TO purchaseInvoices");
        // The end moves before the start of 6 March, so the start is pulled back to 1 March and
        // the period becomes a single day.
        dialog.pickTo(QDate(2026, 3, 1));
        QTRY_VERIFY(!dialog.session().loading());
        QCOMPARE(dialog.session().period(), PartnerReportPeriod(Preset::custom, QDate(2026, 3, 1), QDate(2026, 3, 1)));
        // An empty period is a successful load: no invoice falls on 1 March, yet Print is
        // available again.
        QVERIFY(dialog.printButton()->isEnabled());
        QCOMPARE(dialog.bodyText(), QStringLiteral("No data in this period."));

        // "All" for a supplier with no ledger rows goes back ten years.
        dialog.choosePreset(Preset::all);
        QTRY_VERIFY(!dialog.session().loading());
        // purchase() adds no ledger entry, so the start is not taken from the February invoice but
        // becomes 1 January of 2026 - 10 = 2016.
        QCOMPARE(dialog.session().period().from(), QDate(2016, 1, 1));
        // This dialog does not serve the statement, so open() has to report that nothing was
        // opened. The statement goes through the opener given to SupplierScreenReports.
        QVERIFY(!SupplierReportDialog::open(contextFor(w.service()), nullptr, id, "Nour", ReportId::SupplierStatement));
    }

    // The screen's panels: the chip and the menu items toggle them, a page
    // shown again reloads, and every change drops the inline report.
    void panelToggles() {
        BankingTestScope w;
        const QString id = addSupplier(w.service(), "Owed");
        SupplierScreen screen(w.service());
        SupplierScreenReports* reports = SupplierScreenReports::install(screen, QDate(2026, 3, 20));
        screen.show();
        using P = SupplierMainPanel;
        QVERIFY(!reports->deferredChip()->property("panelShown").toBool());
        QTest::mouseClick(reports->deferredChip(), Qt::LeftButton);
        QCOMPARE(screen.currentPanel(), P::deferredBalances);
        QVERIFY(reports->deferredChip()->property("panelShown").toBool());
        auto* deferred = qobject_cast<SupplierDeferredBalancesPage*>(screen.directory()->shownPanel());
        QVERIFY(deferred);
        waitLoaded(*deferred);
        // The supplier has no balance yet but is listed all the same, since this page also shows
        // settled suppliers.
        QCOMPARE(deferred->rows().size(), size_t(1));
        // The list's search controls make no sense above a panel, so they are hidden until the
        // directory returns.
        QVERIFY(!screen.directory()->queryBar()->isVisible());
        screen.togglePanel(P::deferredBalances);
        QCOMPARE(screen.currentPanel(), P::directory);
        QVERIFY(!reports->deferredChip()->property("panelShown").toBool());
        QVERIFY(screen.directory()->queryBar()->isVisible());

        // Shown again, the page reads the balances of now.
        owe(w, id, 75);
        screen.togglePanel(P::deferredBalances);
        // The directory keeps the page and shows the same object again. New figures therefore have
        // to come from a reload on showing and not from building a new page.
        QCOMPARE(screen.directory()->shownPanel(), static_cast<QWidget*>(deferred));
        waitLoaded(*deferred);
        QCOMPARE(deferred->rows().front().balanceDue, 75.0);

        reports->choose(SupplierReportMenu::Panel::outstanding);
        QCOMPARE(screen.currentPanel(), P::outstanding);
        QVERIFY(qobject_cast<SupplierOutstandingPage*>(screen.directory()->shownPanel()));
        // Choosing another panel switches to it directly. Choosing the one already shown, as done
        // next, goes back to the directory.
        reports->choose(SupplierReportMenu::Panel::balancesCheck);
        QCOMPARE(screen.currentPanel(), P::balancesCheck);
        QVERIFY(qobject_cast<PartnerBalancesCheckScreen*>(screen.directory()->shownPanel()));
        reports->choose(SupplierReportMenu::Panel::balancesCheck);
        QCOMPARE(screen.currentPanel(), P::directory);

        // An inline report stands under the list's header until a panel change.
        ModalScript script;
        script.then("supplierReportPeriodDialog", [](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
        reports->run(ReportId::SuppliersDeferred);
        QTRY_VERIFY(script.finished());
        QVERIFY(qobject_cast<SupplierInlineReportView*>(reports->inlineReport()));
        QCOMPARE(screen.directory()->shownPanel(), reports->inlineReport());
        // An inline report is not a panel: it takes the place of the list, but the query bar above
        // it stays visible.
        QVERIFY(screen.directory()->queryBar()->isVisible());
        screen.togglePanel(P::deferredBalances);
        QVERIFY(!reports->inlineReport());
        QCOMPARE(screen.currentPanel(), P::deferredBalances);
        // The statement is offered only where it can be opened.
        QVERIFY(!reports->offersStatement());
    }

    // The screen's reports: the period dialog pulls bounds along and is kept
    // for the next report, the payment reports show inline, a row's report
    // goes to its supplier, and an unknown one asks for the supplier.
    void screenReports() {
        BankingTestScope w;
        const QString nour = addSupplier(w.service(), "Nour", {}, "0599");
        const QString sami = addSupplier(w.service(), "Sami");
        purchase(w, nour, 100, "deferred", "2026-03-05T10:00:00.000");
        purchase(w, nour, 30, "deferred", "2026-02-05T10:00:00.000");
        purchase(w, sami, 40, "cash", "2026-03-06T10:00:00.000");
        purchase(w, sami, 500, "deferred", "2026-03-06T10:00:00.000");
        // The amount 500 occurs once, so it picks out Sami's second invoice. A voided invoice must
        // not appear in the counts or sums below, although its date lies within the period.
        run(w, "UPDATE purchaseInvoices SET invoiceStatus = 'voided' WHERE total = 500");
        SupplierScreen screen(w.service());
        SupplierScreenReports* reports = SupplierScreenReports::install(screen, QDate(2026, 3, 20));
        screen.show();
        // Hides the file's own usd() on purpose of scope: amounts here are formatted with the
        // money format the screen itself uses.
        auto usd = [&screen](double v) { return screen.context().money.format(v); };
        // Before a dialog was answered, the period runs from the first of the month to the date
        // given to install().
        QCOMPARE(reports->from(), QDate(2026, 3, 1));
        QCOMPARE(reports->to(), QDate(2026, 3, 20));

        ModalScript script;
        script.then("supplierReportPeriodDialog", [](QWidget* d) {
            auto* dialog = static_cast<SupplierReportPeriodDialog*>(d);
            // An end before the start of 1 March pulls the start along to 20 February. The two
            // picks after it widen the period to 1 February through 31 March, past the given
            // today.
            dialog->pickTo(QDate(2026, 2, 20));
            QCOMPARE(dialog->period().from(), QDate(2026, 2, 20));
            dialog->pickFrom(QDate(2026, 2, 1));
            dialog->pickTo(QDate(2026, 3, 31));
            dialog->accept();
        });
        reports->run(ReportId::SuppliersDeferred);
        QTRY_VERIFY(script.finished());
        QCOMPARE(reports->from(), QDate(2026, 2, 1));
        QCOMPARE(reports->to(), QDate(2026, 3, 31));
        auto* view = qobject_cast<SupplierInlineReportView*>(reports->inlineReport());
        QVERIFY(view);
        // Only Nour has deferred invoices left, 100 + 30 = 130. Sami's 40 was paid in cash and his
        // 500 is voided.
        QCOMPARE(view->report().rows, QList<QStringList>({{"Nour", "2", usd(130)}}));

        // By payment type, the period offered again; a cancelled dialog
        // leaves the shown report alone.
        ModalScript again;
        // The first answer checks that the bounds from the previous report are offered again, and
        // accepts them. The second cancels the dialog of the next run.
        again.then("supplierReportPeriodDialog", [](QWidget* d) {
            QCOMPARE(static_cast<SupplierReportPeriodDialog*>(d)->period().from(), QDate(2026, 2, 1));
            static_cast<QDialog*>(d)->accept();
        });
        again.then("supplierReportPeriodDialog", [](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
        // The call returns with the period dialog open; the report follows
        // its answer.
        reports->run(ReportId::SuppliersByPayment);
        // Returns an empty list while no inline report is there, so the comparison can be repeated
        // safely until the new report replaces the former one.
        const auto shownRows = [reports] {
            auto* shown = qobject_cast<SupplierInlineReportView*>(reports->inlineReport());
            return shown ? shown->report().rows : QList<QStringList>();
        };
        QTRY_COMPARE(shownRows(), QList<QStringList>({{"نقدي", "1", usd(40)}, {"آجل", "2", usd(130)}}));
        // Fetched again because the earlier pointer belongs to the report that has just been
        // replaced.
        view = qobject_cast<SupplierInlineReportView*>(reports->inlineReport());
        QVERIFY(view);
        reports->run(ReportId::SuppliersByPayment);
        QTRY_VERIFY(again.finished());
        // The same object is still shown, so cancelling neither removed the report nor built a new
        // one.
        QCOMPARE(reports->inlineReport(), static_cast<QWidget*>(view));

        // A row's report opens for that supplier; a gone id asks first.
        ModalScript ofRow;
        ofRow.then("supplierReportDialog", [](QWidget* d) {
            QCOMPARE(d->findChild<QLabel*>("supplierReportName")->text(), QStringLiteral("Nour"));
            static_cast<QDialog*>(d)->reject();
        });
        // Through the directory's row report, as a row's action sends it: the
        // report opens over the screen and the call returns at once.
        screen.directory()->reportHandler()(ReportId::SupplierInvoices, nour);
        QTRY_VERIFY(ofRow.finished());
        ModalScript perSupplier;
        // Both suppliers are offered at first. The phone search is trimmed and leaves Nour, then
        // "SAM" finds Sami without regard to case. chooseShown(0) counts within the filtered rows,
        // so the search has to come first.
        perSupplier.then("supplierChooserDialog", [](QWidget* d) {
            auto* chooser = static_cast<SupplierChooserDialog*>(d);
            QCOMPARE(chooser->shownRows().size(), size_t(2));
            chooser->setSearchText(" 0599 ");
            QCOMPARE(chooser->shownRows().size(), size_t(1));
            chooser->setSearchText("SAM");
            chooser->chooseShown(0);
        });
        // The name in the report dialog shows that the choice made in the first dialog was carried
        // over to the second.
        perSupplier.then("supplierReportDialog", [](QWidget* d) {
            QCOMPARE(d->findChild<QLabel*>("supplierReportName")->text(), QStringLiteral("Sami"));
            static_cast<QDialog*>(d)->reject();
        });
        // No supplier has this id, so the report cannot go straight to one and the chooser has to
        // open.
        reports->run(ReportId::SupplierInvoices, "gone");
        QTRY_VERIFY(perSupplier.finished());
    }

    // Each item of the "Pick report" menu opens what it names, whichever the
    // interface language: the English menu opens the same panels and reports.
    void menuItemsOpenWhatTheyName_data() {
        // The item column is the position in the menu without separators: 0 and 1 are panels, 2 to
        // 4 are reports. The opens column is a key for the branches below and does not depend on
        // the language. Two languages with five items give ten rows.
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("opens");
        for (const bool english : {false, true}) {
            const QString lang = english ? QStringLiteral("English ") : QStringLiteral("Arabic ");
            QTest::newRow(qPrintable(lang + "outstanding")) << english << 0 << "outstanding";
            QTest::newRow(qPrintable(lang + "balances check")) << english << 1 << "balancesCheck";
            QTest::newRow(qPrintable(lang + "statement")) << english << 2 << "statement";
            QTest::newRow(qPrintable(lang + "deferred")) << english << 3 << "deferred";
            QTest::newRow(qPrintable(lang + "by payment")) << english << 4 << "byPayment";
        }
    }
    void menuItemsOpenWhatTheyName() {
        QFETCH(bool, english);
        QFETCH(int, item);
        QFETCH(QString, opens);
        BankingTestScope w;
        const QString nour = addSupplier(w.service(), "Nour");
        purchase(w, nour, 100, "deferred", "2026-03-05T10:00:00.000");
        // Sets the language for the lifetime of the object and puts Arabic back even when a check
        // leaves the test early. It is created before the screen, so the screen is built in that
        // language and destroyed before it changes back.
        struct Language {
            explicit Language(bool english) {
                AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                               : AppLocaleState::Language::Arabic);
            }
            ~Language() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); }
        } language(english);
        SupplierScreen screen(w.service());
        SupplierScreenReports* reports = SupplierScreenReports::install(screen, QDate(2026, 3, 20));
        QString statementOf;
        // Records which supplier the statement was asked for. It is set before the menu is read,
        // because the five expected items include the statement.
        reports->setStatementOpener([&statementOf](QWidget*, const PartnerRow& s) { statementOf = s.id; });
        screen.show();
        QList<QAction*> items;
        // Separators are skipped so that the positions line up with the list of entries, panels
        // first and then reports.
        for (QAction* a : reports->reportButton()->menu()->actions()) {
            if (!a->isSeparator()) items << a;
        }
        QCOMPARE(items.size(), 5);
        const QList<SupplierReportMenu::Entry> entries = SupplierReportMenu::panels() + SupplierReportMenu::reports();
        QCOMPARE(entries.size(), 5);

        ModalScript script;
        // Panels open without a dialog, so only the statement and the two payment reports have an
        // answer to wait for.
        bool modal = false;
        if (opens == QLatin1String("statement")) {
            modal = true;
            script.then("supplierChooserDialog",
                        [](QWidget* d) { static_cast<SupplierChooserDialog*>(d)->chooseShown(0); });
        } else if (opens == QLatin1String("deferred") || opens == QLatin1String("byPayment")) {
            modal = true;
            script.then("supplierReportPeriodDialog", [](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
        }
        // Triggering the action takes the same path as a click, without opening the menu.
        items[item]->trigger();
        if (modal) QTRY_VERIFY(script.finished());

        using P = SupplierMainPanel;
        auto* view = qobject_cast<SupplierInlineReportView*>(reports->inlineReport());
        if (opens == QLatin1String("outstanding")) {
            QCOMPARE(screen.currentPanel(), P::outstanding);
            QCOMPARE(entries[item].label, L::suppliersChipOutstandingReport());
        } else if (opens == QLatin1String("balancesCheck")) {
            QCOMPARE(screen.currentPanel(), P::balancesCheck);
            QCOMPARE(entries[item].label, L::suppliersMenuBalancesCheck());
        } else if (opens == QLatin1String("statement")) {
            // Nour is the only supplier, so the first row of the chooser must be that id. The
            // statement opens through the opener and leaves no inline report behind.
            QCOMPARE(statementOf, nour);
            QCOMPARE(entries[item].title, L::supplierStatementMenuTitle());
            QVERIFY(!view);
        } else if (opens == QLatin1String("deferred")) {
            QVERIFY(view);
            QCOMPARE(view->report().title, entries[item].title);
            // The first column tells the two payment reports apart: this one lists suppliers, the
            // other payment methods. value() gives an empty text when a row is missing, so the
            // check fails instead of stopping the program.
            QCOMPARE(view->report().headers.value(0), L::supplierPaymentsColSupplier());
            QCOMPARE(view->report().rows.value(0).value(0), QStringLiteral("Nour"));
        } else {
            QVERIFY(view);
            QCOMPARE(view->report().title, entries[item].title);
            QCOMPARE(view->report().headers.value(0), L::supplierPaymentsColMethod());
        }
        // An item must open its own target and nothing else: the opener stays unused for the other
        // four, and the three reports leave the directory as the current panel.
        if (opens != QLatin1String("statement")) QVERIFY(statementOf.isEmpty());
        if (opens != QLatin1String("outstanding") && opens != QLatin1String("balancesCheck"))
            QCOMPARE(screen.currentPanel(), P::directory);
    }

    void noSuppliersToReportOn() {
        BankingTestScope w;
        SupplierScreen screen(w.service());
        SupplierScreenReports* reports = SupplierScreenReports::install(screen, QDate(2026, 3, 20));
        // No dialog is scripted, because with no supplier to choose from the call must end in a
        // message. It is read right after the call, so it has to be shown before run() returns.
        reports->run(ReportId::SupplierInvoices);
        QCOMPARE(SnackBar::lastMessage(), QStringLiteral("لا يوجد موردون. أضف موردًا أولًا."));
    }
};

// The test class is declared in this source file, so the moc output has to be included after it
// for its slots to be found.
QTEST_MAIN(TestSupplierPages)
#include "tst_supplier_pages.moc"
