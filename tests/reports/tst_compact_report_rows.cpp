// A partner's invoices are kept as a compact table whose cells are made as
// they are read: every reader of a report table (its table on screen, the
// smart dialog's cards and search, the printed PDF) shows of it exactly
// what it shows of the same rows as a plain list, odd stored values and
// both languages included, and the cells are those the cell rules make of
// the stored values.
#include "foundation/local_timestamp.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "printing/report_export_helper.h"
#include "reports/query_report_formatters.h"
#include "invoicing/invoice_list_row.h"
#include "cash/cash_service.h"
#include "cash/expense_service.h"
#include "reports/report_catalogue.h"
#include "reports/report_spec_builders.h"
#include "reports/reports_service.h"
#include "reports/ui/query_report_result_screen.h"
#include "reports/ui/query_reports_dispatcher.h"
#include "reports/ui/report_parameter_pickers.h"
#include "reports/ui/report_row_search.h"
#include "reports/ui/smart_report_cards.h"
#include "support/fixed_report_pickers.h"
#include "support/pdf_probe.h"
#include "support/report_test_shop.h"
#include "ui_kit/adaptive_data_table.h"
#include "ui_kit/adaptive_table_model.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Both bounds go to the dispatcher and again to the services that make the expected rows, so both
// sides cover the same days. A row stored by a test must fall inside March 2026 to be counted.
const QDate kFrom(2026, 3, 1);
const QDate kTo(2026, 3, 31);

// March 2026: a customer's and a supplier's invoices, some stored oddly: a
// stamp with a blank for its "T", an id of Arabic letters, a total stored
// as text, a payment type that is null, blank, bytes or a number.
struct Shop {
    // Made before the constructor's body runs, so before the clock is fixed, and torn down after
    // the destructor has set the clock back.
    ReportTestShop shop;
    QString customer, supplier;
    // The clock is fixed before the first invoice is stored. The five sales all go to one customer
    // and the three purchases to one supplier, each on its own day, so newest first is a definite
    // order and the row counts of the tests follow from here.
    Shop() {
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 12), QTime(9, 30)); });
        customer = shop.customer(QStringLiteral("Ali"));
        supplier = shop.supplier(QStringLiteral("Sami"));
        shop.sale("2026-03-05T10:00:00.000", 100, "cash", {}, customer);
        shop.sale("2026-03-06T10:00:00", 80, "deferred", {}, customer);
        const QString spaced = shop.sale("2026-03-07 11:30:00", 12.5, {}, {}, customer);
        const QString arabic = shop.sale("2026-03-08T09:00:00.000", 7, QStringLiteral(" "), {}, customer);
        const QString bytes = shop.sale("2026-03-09T09:00:00.000", 9, "card", {}, customer);
        shop.purchase("2026-03-10T10:00:00.000", 60, "cash", {}, supplier);
        const QString number = shop.purchase("2026-03-11T10:00:00", 3.25, "cash", {}, supplier);
        shop.purchase("2026-03-12 08:00:00", 4, QStringLiteral("CARD "), {}, supplier);
        QSqlQuery q(shop.db());
        QVERIFY(q.exec(QStringLiteral("UPDATE salesInvoices SET total = '12.50' WHERE id = '%1'").arg(spaced)));
        QVERIFY(q.exec(QStringLiteral("UPDATE salesInvoices SET id = '%1' WHERE id = '%2'")
                           .arg(QString::fromUtf8("فاتورة-عربية-1"), arabic)));
        // A BLOB is not turned into text by the column's affinity in SQLite, so the query reads
        // this payment type back as a QByteArray. The expected rows have a branch of their own for
        // it.
        QVERIFY(q.exec(QStringLiteral("UPDATE salesInvoices SET paymentType = CAST('cash' AS BLOB) WHERE id = '%1'")
                           .arg(bytes)));
        // Reads as the text 7 whether SQLite keeps the number or the column's affinity makes it
        // text, since the expected rows take it through toString().
        QVERIFY(q.exec(QStringLiteral("UPDATE purchaseInvoices SET paymentType = 7 WHERE id = '%1'").arg(number)));
    }
    // The clock is shared by the whole program. Resetting it here also covers a test that leaves
    // early at a failed check, because the Shop is a local of the test.
    ~Shop() { LocalTimestamp::resetClock(); }

    // Resolves the report the way a user's choice would be, with pickers that answer at once with
    // this shop's customer or supplier. The labels follow the current language, so a test sets the
    // language before it calls this.
    QueryReportSpec spec(ReportId report) {
        FixedReportPickers pickers;
        pickers.customer = customer;
        pickers.supplier = supplier;
        QueryReportsDispatcher dispatcher(shop.service(), pickers);
        const QueryReportOutcome outcome = dispatcher.resolve(nullptr, {report, kFrom, kTo, 15});
        if (!outcome.spec) {
            // The function returns a value, so QVERIFY, which leaves with a bare return, cannot be
            // used here. A report without a table ends the whole run with the dispatcher's
            // message.
            qFatal("no table: %s", qPrintable(outcome.message));
        }
        return *outcome.spec;
    }
};

// The same report with its rows as a plain list made from the compact one.
QueryReportSpec listed(const QueryReportSpec& spec) {
    // The copy keeps title, summary and everything else, and only the rows are replaced. A
    // difference between the two specs in any reader can then come only from how the rows are
    // kept.
    QueryReportSpec out = spec;
    out.rows = ReportRows(spec.rows.list());
    return out;
}

// Each cell as its kind of value and the text the cell rule writes.
QStringList cellsOf(const QList<ReportRow>& rows) {
    // The name of the type is part of the text, so a number and a string that look alike still
    // differ: a double 7 starts with "total=double:", a string 7 with "total=QString:". An invalid
    // value has an empty type name, which keeps "no value" apart from an empty string. The order
    // of the keys counts as well.
    QStringList out;
    for (const ReportRow& row : rows) {
        QStringList cells;
        for (const auto& [key, value] : row) {
            cells << key + QLatin1Char('=') + QString::fromLatin1(value.metaType().name()) + QLatin1Char(':') +
                         QueryReportFormatters::formatCell(value);
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The table the report's screen shows, read cell by cell.
QStringList tableTexts(ReportTestShop& shop, const QueryReportSpec& spec) {
    // The window owns the screen and its table, so all the texts are copied out before it goes out
    // of scope. The failures come back as a single entry because a function that returns a list
    // cannot use QVERIFY.
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* screen = new QueryReportResultScreen(spec, shop.service(), {}, &window);
    column->addWidget(screen);
    window.resize(1024, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        return {QStringLiteral("not shown")};
    }
    // Searches all levels below the screen, so the table may sit inside other widgets. The display
    // role gives what a cell shows, not the value behind it.
    auto* table = screen->findChild<AdaptiveDataTable*>();
    if (!table || !table->model()) {
        return {QStringLiteral("no table")};
    }
    const AdaptiveTableModel* model = table->model();
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c) {
            cells << model->data(model->index(r, c), Qt::DisplayRole).toString();
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Walks the rows themselves, so the cells of a compact table are made during the loop. Heading and
// chips are joined apart, with "#" between them, so a text that moves from one to the other counts
// as a difference.
QStringList cardTexts(const QueryReportSpec& spec) {
    const SmartReportCardLayout layout(spec, false, QFont());
    QStringList out;
    for (const ReportRow& row : spec.rows) {
        const SmartReportCardLayout::Card card = layout.cardOf(row, 600);
        out << card.heading.join(QLatin1Char('/')) + QLatin1Char('#') + card.chips.join(QLatin1Char('/'));
    }
    return out;
}

// An unreadable PDF gives an empty text. Two failed prints would therefore compare equal, which is
// why the tests first ask that the printed text is not empty or holds a known word.
QString pdfText(const QueryReportSpec& spec) {
    const PdfProbe pdf(ReportExportHelper::buildPdfBytes(
        AppLocalizations::emptyData(), &QueryReportFormatters::formatCell, {}, {},
        QueryReportResultScreen::rowsForPdf(spec, spec.rows), !AppLocalizations::isEnglish(), spec.title));
    return pdf.isValid() ? pdf.text() : QString();
}
} // namespace

// Each comparison test goes in two steps. The compact cells are first held against rows made
// another way from the same database, then each reader is run on the compact spec and on its plain
// twin from listed(). The first step shows the cells are right, the second that no reader treats
// the two kinds of rows differently.
class TestCompactReportRows : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each data row, not just after each test. The language is shared
    // state, so without it an English row would pass its language on to the long list test, which
    // sets none.
    void cleanup() { AppLocaleState::instance().applySavedLanguageCode(QStringLiteral("ar")); }

    // The report travels as an int and is cast back in the test, so the enum needs no registration
    // as a meta type. The counts 5 and 3 are the sales and purchases that Shop stores.
    void readersShowWhatTheListShows_data() {
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("rows");
        for (const char* language : {"ar", "en"}) {
            QTest::addRow("customer invoices, %s", language) << int(ReportId::CustomerInvoices) << language << 5;
            QTest::addRow("supplier invoices, %s", language) << int(ReportId::SupplierInvoices) << language << 3;
        }
    }
    void readersShowWhatTheListShows() {
        QFETCH(int, report);
        QFETCH(QString, language);
        QFETCH(int, rows);
        // Set before the spec is made and before the expected labels are, as both take the payment
        // labels from the current language.
        AppLocaleState::instance().applySavedLanguageCode(language);
        Shop s;
        const QueryReportSpec compact = s.spec(ReportId(report));
        const QueryReportSpec list = listed(compact);
        QCOMPARE(compact.rows.size(), qsizetype(rows));

        // The cells are those the cell rules make of the stored values,
        // newest first, odd values written out the long way.
        const bool sales = ReportId(report) == ReportId::CustomerInvoices;
        QSqlQuery q(s.shop.db());
        // Names no partner and no period, so it matches the report only while Shop stores nothing
        // beyond its one customer, its one supplier and March. The order is that of the stored
        // text, which is also the order of time here because no two invoices share a day.
        QVERIFY(q.exec(QStringLiteral("SELECT invoiceDate, total, paymentType, id FROM %1 ORDER BY invoiceDate DESC")
                           .arg(sales ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices"))));
        QList<ReportRow> expected;
        while (q.next()) {
            const QVariant payment = q.value(2);
            expected.append({{QStringLiteral("invoiceDate"), QueryReportFormatters::dateTimeCell(q.value(0))},
                             {QStringLiteral("total"), q.value(1).toDouble()},
                             {QStringLiteral("paymentType"),
                              AppLocalizations::invoicePaymentMethodLabel(
                                  payment.typeId() == QMetaType::QByteArray ? QString::fromUtf8(payment.toByteArray())
                                                                            : payment.toString())},
                             {QStringLiteral("id"), QueryReportFormatters::shortIdCell(q.value(3))}});
        }
        // A difference in length stops the test here, so expected.at(i) in the loop below stays
        // within the list.
        QCOMPARE(cellsOf(compact.rows.list()), cellsOf(expected));
        QCOMPARE(cellsOf(compact.shownRows()), cellsOf(list.shownRows()));
        QCOMPARE(cellsOf(compact.shownRows()), cellsOf(expected));
        for (qsizetype i = 0; i < compact.rows.size(); ++i) {
            // Reading one row by its place must give the same cells as making the whole list. A
            // key the table does not have gives an invalid value instead of an error.
            QCOMPARE(cellsOf({compact.rows.at(i)}), cellsOf({expected.at(i)}));
            QCOMPARE(compact.rows.value(i, QStringLiteral("nothing")), QVariant());
        }

        // The table on screen, the cards, the printed table.
        const QStringList onScreen = tableTexts(s.shop, compact);
        // When no table appears, tableTexts() returns the same single entry for both specs, and
        // these would compare equal. The count rules that out.
        QCOMPARE(onScreen.size(), qsizetype(rows));
        QCOMPARE(onScreen, tableTexts(s.shop, list));
        QCOMPARE(cardTexts(compact), cardTexts(list));
        const QString printed = pdfText(compact);
        QVERIFY(!printed.isEmpty());
        QCOMPARE(printed, pdfText(list));

        // The search keeps the same rows for a code, a day, a label, an
        // amount and a text nothing holds.
        ReportRowSearch compactSearch(compact.rows);
        // One search object serves all the texts in turn, so an answer must not depend on the text
        // searched before it.
        ReportRowSearch listSearch(list.rows);
        // The code is that of the newest row. "2026-03-0" fits the customer's days 05 to 09 but
        // not the supplier's 10 to 12, and " 11:30" is the time of the sale stored with a blank
        // for its "T". The empty text is only compared between the two searches.
        for (const QString& text : {QueryReportFormatters::formatCell(expected.first().last().second),
                                    QStringLiteral("2026-03-0"), QStringLiteral(" 11:30"),
                                    AppLocalizations::invoicePaymentMethodLabel(QStringLiteral("cash")),
                                    QStringLiteral("12.50"), QStringLiteral("nowhere"), QString()}) {
            QCOMPARE(cellsOf(compactSearch.rowsFor(text)), cellsOf(listSearch.rowsFor(text)));
        }
        // Two fixed answers, as a search that found nothing, or kept everything, on both sides
        // would pass the comparisons above. Each row's day holds "2026-03-", so that text must
        // keep them all.
        QVERIFY(compactSearch.rowsFor(QStringLiteral("nowhere")).isEmpty());
        QCOMPARE(compactSearch.rowsFor(QStringLiteral("2026-03-")).size(), qsizetype(rows));
    }

    // The expense listings keep the cells the typed rows of the expenses
    // make, as the long way shows them: the notes read apart into the
    // payment method and the rest, repeated, single, null, plain, bytes;
    // an account stored as bytes; a stamp with a blank for its "T"; an id
    // of Arabic letters.
    void expensesShowWhatTheirRowsShow_data() {
        // The nine rows are the nine notes of the test. Seven of them are booked under Rent, which
        // is the account the second report is asked for.
        QTest::addColumn<int>("report");
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("rows");
        for (const char* language : {"ar", "en"}) {
            QTest::addRow("expenses, %s", language) << int(ReportId::Expenses) << language << 9;
            QTest::addRow("one account's expenses, %s", language) << int(ReportId::ExpensesForAccount) << language << 7;
        }
    }
    void expensesShowWhatTheirRowsShow() {
        QFETCH(int, report);
        QFETCH(QString, language);
        QFETCH(int, rows);
        AppLocaleState::instance().applySavedLanguageCode(language);
        Shop s;
        const QString cash = QString::fromUtf8("طريقة الدفع: نقدي");
        // Newest first, the bytes then the nulls come after notes of words.
        const QStringList notes{QStringLiteral(""),
                                cash,
                                cash,
                                QString::fromUtf8("طريقة الدفع: بنك — فاتورة 12"),
                                cash,
                                QString(),
                                QString(),
                                QStringLiteral("paid at the door"),
                                QStringLiteral("bytes")};
        QSqlQuery q(s.shop.db());
        // Note i belongs to day 2 + i, so i = 0 is 2026-03-02 with amount 10 and i = 8 is
        // 2026-03-10 with amount 18. The first seven get the title Rent and the last two another
        // one.
        for (int i = 0; i < notes.size(); ++i) {
            s.shop.expense(QStringLiteral("2026-03-%1T08:15:00.000").arg(2 + i, 2, 10, QLatin1Char('0')), 10 + i,
                           i < 7 ? QStringLiteral("Rent") : QString::fromUtf8("كهرباء"));
            // The expense is found by its day, so no two may share one. The day is filled in
            // before the note replaces the "?", so arg() never reads the note's text. A null
            // QString becomes NULL while an empty one becomes '', which keeps the two cases apart
            // in the table.
            QVERIFY(q.exec(QStringLiteral("UPDATE expenses SET notes = ? WHERE expenseDate LIKE '2026-03-%1%'")
                               .arg(2 + i, 2, 10, QLatin1Char('0'))
                               .replace(QLatin1Char('?'), notes.at(i).isNull() ? QStringLiteral("NULL")
                                                                                : QStringLiteral("'%1'").arg(notes.at(i)))));
        }
        // Done after the loop, which can only write text or NULL. Only the expense of 10 March
        // holds this note, and the next statement turns its title into bytes too, so both odd
        // values meet in one row of the full listing.
        QVERIFY(q.exec(QStringLiteral("UPDATE expenses SET notes = CAST('bytes' AS BLOB) WHERE notes = 'bytes'")));
        QVERIFY(q.exec(QStringLiteral("UPDATE expenses SET title = CAST(title AS BLOB) WHERE expenseDate LIKE '2026-03-10%'")));
        // The day stays the same and only the form and time change, so the row keeps its place
        // between 3 and 5 March.
        QVERIFY(q.exec(QStringLiteral("UPDATE expenses SET expenseDate = '2026-03-04 09:45:00' WHERE expenseDate LIKE "
                                      "'2026-03-04%'")));
        QVERIFY(q.exec(QStringLiteral("UPDATE expenses SET id = '%1' WHERE expenseDate LIKE '2026-03-05%'")
                           .arg(QString::fromUtf8("مصروف-عربي-1"))));

        const QueryReportSpec compact = s.spec(ReportId(report));
        const QueryReportSpec list = listed(compact);
        QCOMPARE(compact.rows.size(), qsizetype(rows));

        // What the typed rows of the expenses show, the long way.
        const bool one = ReportId(report) == ReportId::ExpensesForAccount;
        ExpenseService& expenses = s.shop.service().cash().expenses();
        // The same expenses by the other road: the service reads them as typed rows and the
        // builder makes the table from those. The account and the title handed to the builder must
        // fit the report under test, or the titles compared below would differ.
        const QueryReportSpec typed = ReportSpecBuilders::expensesPeriodTable(
            one ? expenses.expensesForTitleBetween(QStringLiteral("Rent"), kFrom, kTo) : expenses.expensesBetween(kFrom, kTo),
            kFrom, kTo, one ? QStringLiteral("Rent") : QString());
        QCOMPARE(cellsOf(compact.rows.list()), cellsOf(typed.rows.list()));
        QCOMPARE(cellsOf(compact.shownRows()), cellsOf(list.shownRows()));
        QCOMPARE(*compact.summary, *typed.summary);
        QCOMPARE(compact.title, typed.title);
        for (qsizetype i = 0; i < compact.rows.size(); ++i) {
            QCOMPARE(cellsOf({compact.rows.at(i)}), cellsOf({typed.rows.at(i)}));
        }
        const QStringList cells = cellsOf(compact.rows.list());
        // Equal lists could both lack the odd rows, so these two are looked for by name. They are
        // the expenses of 5 and 4 March, both under Rent, hence one hit in either report.
        QVERIFY(cells.filter(QString::fromUtf8("فاتورة 12")).size() == 1);
        QVERIFY(cells.filter(QStringLiteral("2026-03-04 09:45")).size() == 1);

        QCOMPARE(tableTexts(s.shop, compact), tableTexts(s.shop, list));
        QCOMPARE(cardTexts(compact), cardTexts(list));
        const QString printed = pdfText(compact);
        QVERIFY(printed.contains(QStringLiteral("Rent")));
        QCOMPARE(printed, pdfText(list));
        for (const QString& text : {QString::fromUtf8("نقدي"), QStringLiteral("door"), QStringLiteral("Rent"),
                                    QStringLiteral("2026-03-0"), QStringLiteral("nowhere")}) {
            QCOMPARE(cellsOf(ReportRowSearch(compact.rows).rowsFor(text)), cellsOf(ReportRowSearch(list.rows).rowsFor(text)));
        }
        // The cash notes are those of 3, 4 and 6 March, all under Rent, so the count is three in
        // both reports. The word is stored text, so it is found in English as well.
        QCOMPARE(ReportRowSearch(compact.rows).rowsFor(QString::fromUtf8("نقدي")).size(), qsizetype(3));
    }

    // The opening balances of all partners keep the cells the plain list
    // of invoices made: the partner's id and name beside them, none for a
    // sale without a customer or a supplier no longer on file.
    void openingsShowWhatTheInvoiceListShowed_data() {
        QTest::addColumn<bool>("sales");
        QTest::addColumn<QString>("language");
        for (const char* language : {"ar", "en"}) {
            QTest::addRow("customers, %s", language) << true << language;
            QTest::addRow("suppliers, %s", language) << false << language;
        }
    }
    void openingsShowWhatTheInvoiceListShowed() {
        QFETCH(bool, sales);
        QFETCH(QString, language);
        AppLocaleState::instance().applySavedLanguageCode(language);
        Shop s;
        if (sales) {
            // A sale with no customer, dated after all the others, so it comes first in the list.
            // The checks on row 0 below rely on that.
            s.shop.sale("2026-03-13T10:00:00.000", 11, "bank");
            // A name of bytes that are not UTF-8, and an empty one.
            const QString odd = s.shop.customer(QStringLiteral("odd"));
            const QString blank = s.shop.customer(QStringLiteral("blank"));
            QSqlQuery q(s.shop.db());
            // The cast makes the bytes a TEXT value without checking them. ff never occurs in
            // UTF-8 and c3 opens a pair that never ends, so each reads back as the replacement
            // character, between and after the plain A and B.
            QVERIFY(q.exec(QStringLiteral("UPDATE customers SET name = CAST(x'41ff42c3' AS TEXT) WHERE id = '%1'").arg(odd)));
            QVERIFY(q.exec(QStringLiteral("UPDATE customers SET name = '' WHERE id = '%1'").arg(blank)));
            // These two are the oldest sales, one hour apart, so the customer with the broken name
            // ends up in the last row and the one with the empty name just before it.
            s.shop.sale("2026-03-02T10:00:00.000", 2, "cash", {}, odd);
            s.shop.sale("2026-03-02T11:00:00.000", 3, "cash", {}, blank);
        } else {
            // No supplier has this id, so the row keeps the partner's id but has no name to show.
            s.shop.purchase("2026-03-13T10:00:00.000", 11, "wallet", {}, QStringLiteral("gone-supplier"));
        }
        const QueryReportSpec compact = s.spec(sales ? ReportId::CustomerOpening : ReportId::SupplierOpening);
        const QueryReportSpec list = listed(compact);
        // Customers: the five sales of Shop and the three added above. Suppliers: the three
        // purchases and the one added.
        QCOMPARE(compact.rows.size(), qsizetype(sales ? 8 : 4));

        ReportsService& reports = s.shop.service().reports();
        const QString partnerId = sales ? QStringLiteral("customerId") : QStringLiteral("supplierId");
        const QString partnerName = sales ? QStringLiteral("customerName") : QStringLiteral("supplierName");
        QList<ReportRow> expected;
        for (const InvoiceListRow& r : sales ? reports.salesOpeningBalancesBetween(kFrom, kTo)
                                             : reports.purchaseOpeningBalancesBetween(kFrom, kTo)) {
            // The day and the code are cells of their own kind that write
            // out what the plain list held.
            const QVariant day = QueryReportFormatters::dateTimeCell(QVariant(r.invoiceDate));
            const QVariant code = QueryReportFormatters::shortIdCell(QVariant(r.id));
            QCOMPARE(QueryReportFormatters::formatCell(day), QueryReportFormatters::formatDateTime(r.invoiceDate));
            QCOMPARE(QueryReportFormatters::formatCell(code), QueryReportFormatters::shortId(r.id));
            // A missing partner becomes an invalid value, whereas a partner with an empty name
            // becomes an empty string. cellsOf() writes the type, so the comparison would notice
            // one standing in for the other.
            expected.append({{QStringLiteral("invoiceDate"), day},
                             {QStringLiteral("total"), r.total},
                             {QStringLiteral("paymentType"), AppLocalizations::invoicePaymentMethodLabel(r.paymentKind)},
                             {QStringLiteral("id"), code},
                             {partnerId, r.partnerId ? QVariant(*r.partnerId) : QVariant()},
                             {partnerName, r.partnerName ? QVariant(*r.partnerName) : QVariant()}});
        }
        QCOMPARE(cellsOf(compact.rows.list()), cellsOf(expected));
        QCOMPARE(cellsOf(compact.shownRows()), cellsOf(list.shownRows()));
        const qsizetype last = compact.rows.size() - 1;
        QCOMPARE(compact.rows.value(0, partnerId), sales ? QVariant() : QVariant(QStringLiteral("gone-supplier")));
        QCOMPARE(compact.rows.value(0, partnerName), QVariant());
        // The place of the named partner's oldest invoice. With eight sales last is 7 and the two
        // added customers hold 7 and 6, so it is 5; with four purchases it is the last row, 3.
        const qsizetype ali = sales ? last - 2 : last;
        QCOMPARE(compact.rows.value(ali, partnerName).toString(), sales ? QStringLiteral("Ali") : QStringLiteral("Sami"));
        QCOMPARE(compact.rows.value(ali, partnerId).toString(), sales ? s.customer : s.supplier);
        if (sales) {
            QCOMPARE(compact.rows.value(last, partnerName).toString(), QString::fromUtf16(u"A\uFFFDB\uFFFD"));
            // The empty name is still a string, unlike the invalid value that row 0 gives for a
            // name that does not exist.
            QCOMPARE(compact.rows.value(last - 1, partnerName), QVariant(QString()));
        }

        QCOMPARE(tableTexts(s.shop, compact), tableTexts(s.shop, list));
        QCOMPARE(cardTexts(compact), cardTexts(list));
        const QString printed = pdfText(compact);
        QVERIFY(printed.contains(sales ? QStringLiteral("Ali") : QStringLiteral("Sami")));
        QCOMPARE(printed, pdfText(list));
        const QString name = sales ? QStringLiteral("Ali") : QStringLiteral("Sami");
        QCOMPARE(cellsOf(ReportRowSearch(compact.rows).rowsFor(name)), cellsOf(ReportRowSearch(list.rows).rowsFor(name)));
        QCOMPARE(ReportRowSearch(compact.rows).rowsFor(name).size(), qsizetype(sales ? 5 : 3));
    }

    // A long list is searched on a worker, its cells made there.
    void longListSearchedOnAWorker() {
        Shop s;
        // Three hundred rows above the size that is still searched at once, so the search has to
        // go to the worker even without the three purchases of Shop.
        const int extra = int(ReportRowSearch::kSearchedAtOnce) + 300;
        for (int i = 0; i < extra; ++i) {
            // Days run from 1 to 28 and so stay inside the period. Even numbers are deferred and
            // odd ones cash, which makes half of the added purchases match the search below.
            s.shop.purchase(QStringLiteral("2026-03-%1T10:%2:00.000")
                                .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                .arg(i % 60, 2, 10, QLatin1Char('0')),
                            1 + i % 9, i % 2 ? "cash" : "deferred", {}, s.supplier);
        }
        const QueryReportSpec compact = s.spec(ReportId::SupplierInvoices);
        QCOMPARE(compact.rows.size(), qsizetype(extra + 3));
        const QueryReportSpec list = listed(compact);
        ReportRowSearch search(compact.rows);
        QSignalSpy shown(&search, &ReportRowSearch::shown);
        const QString needle = AppLocalizations::invoicePaymentMethodLabel(QStringLiteral("deferred"));
        search.search(needle);
        // Checked before the event loop runs again: search() must return with the work still open.
        // QTRY_VERIFY then keeps the events going until the result has arrived or its time is up.
        QVERIFY(!search.settled());
        QTRY_VERIFY(search.settled());
        QVERIFY(search.shownPlaces());
        // The worker's result is held against placesOf() called directly here on the plain list,
        // so both the thread and the kind of rows differ between the two sides.
        QCOMPARE(search.shownPlaces()->size(),
                 ReportRowSearch::placesOf(list.rows, ReportRowSearch::needleOf(needle), std::nullopt, nullptr)->size());
        // Half of the added rows are deferred, so a third is a floor with room to spare. It keeps
        // two empty results from passing as equal.
        QVERIFY(search.shownPlaces()->size() > extra / 3);
        QCOMPARE(cellsOf(search.rowsFor(needle)), cellsOf(ReportRowSearch(list.rows).rowsFor(needle)));
    }
};

// Supplies main() with the application object that the widgets of tableTexts() need. The moc file
// is included after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestCompactReportRows)
#include "tst_compact_report_rows.moc"
