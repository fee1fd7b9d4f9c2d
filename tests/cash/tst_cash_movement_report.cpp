// The cash movement report on a real database file, read back with
// pdftotext: the 800-row cut with its two sentences, the totals of the
// printed rows against the dialog's cards, opening and closing only for the
// whole period, the empty period, the store block, the cell and label texts,
// and the failure texts.
#include "cash/ui/cash_movement_dialog.h"
#include "cash/ui/cash_movement_pdf_preview.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "l10n/app_locale_state.h"
#include "printing/cash_movement_report_pdf.h"
#include "printing/report_export_helper.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "support/pdf_probe.h"
#include "ui_kit/background_task.h"
#include "ui_kit/snack_bar.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QThreadPool>
#include <QtTest>

namespace {
const QDateTime kReportNow(QDate(2026, 3, 20), QTime(15, 0));
// The second box as it is written and as the PDF's text clean-up prints it.
const QString kCutBox = QStringLiteral("Movements: 800 (of 1000 — latest in period)");
const QString kCutBoxPrinted = QStringLiteral("Movements: 800 - of 1000 - latest in period");

void cashReportRow(CatalogTestScope& scope, const QString& type, double amount, const QString& reference,
                   const QDateTime& when, const QString& description = QStringLiteral("row")) {
    QSqlDatabase db = scope.db();
    Sql::exec(db,
              "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, description, "
              "referenceType, referenceId, transactionDate, createdBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {UuidText::v4(), CatalogTestScope::kOrg, CatalogTestScope::kBranch, type, amount, description,
               reference, UuidText::v4(), LocalTimestamp::format(when), "user-1"});
}

// 1,000 rows this month, one a minute from the 1st at 08:00: even rows in
// (amount 10 + i % 7), odd rows out (amount 3 + i % 5), every fifth a
// manual one; and a deposit of 500 before the month.
void cashReportThousand(CatalogTestScope& scope) {
    QSqlDatabase db = scope.db();
    Sql::exec(db, "BEGIN");
    cashReportRow(scope, "in", 500, "manual", QDateTime(QDate(2026, 2, 10), QTime(9, 0)));
    const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
    for (int i = 0; i < 1000; ++i) {
        const bool in = i % 2 == 0;
        cashReportRow(scope, in ? "in" : "out", in ? 10 + i % 7 : 3 + i % 5, i % 5 == 0 ? "manual" : "sale",
                      start.addSecs(60 * i));
    }
    Sql::exec(db, "COMMIT");
}

struct CashReportCapture {
    QByteArray pdf;
    QString fileName;
    QString title;
    int shown = 0;
};

QString cashCardText(CashMovementDialog& d, int i) {
    const auto cards = d.findChildren<QLabel*>();
    int seen = 0;
    for (QLabel* l : cards) {
        if (l->property("cardLabel").isValid()) {
            if (seen++ == i) {
                // As the PDF carries it: without the direction marks.
                return PdfProbe::normalize(l->text().section(QLatin1Char('\n'), 1));
            }
        }
    }
    return {};
}
} // namespace

class TestCashMovementReport : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogTestScope> _scope;
    CashReportCapture _capture;
    const FinanceMoneyFormat _money{QStringLiteral("USD"), 2};

    void waitLoaded(CashMovementDialog& d) { QTRY_VERIFY_WITH_TIMEOUT(!d.isLoading(), 20000); }
    PdfProbe probe() { return PdfProbe(_capture.pdf); }
    // The report is laid out on a worker; the preview opens afterwards.
    void waitShown() { QTRY_COMPARE_WITH_TIMEOUT(_capture.shown, 1, 20000); }

private slots:
    void init() {
        _scope = std::make_unique<CatalogTestScope>();
        LocalTimestamp::setClockForTesting([] { return kReportNow; });
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        _capture = {};
        CashMovementPdfPreview::output() = [this](QWidget*, const QByteArray& pdf, const QString& name,
                                                  const QString& title) {
            _capture.pdf = pdf;
            _capture.fileName = name;
            _capture.title = title;
            ++_capture.shown;
        };
    }
    void cleanup() {
        CashMovementPdfPreview::resetOutput();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        LocalTimestamp::resetClock();
        _scope.reset();
    }

    // A filtered list of 1,000 lines prints the newest 800, says so in the
    // second box and the footnote, and gives no opening or closing line.
    void filteredThousandIsCut() {
        QSqlDatabase db = _scope->db();
        Sql::exec(db, "BEGIN");
        const QDateTime start(QDate(2026, 3, 1), QTime(8, 0));
        for (int i = 0; i < 1200; ++i) {
            // 1,000 "in" lines and 200 "out" lines the filter leaves out.
            cashReportRow(*_scope, i < 1000 ? "in" : "out", 2 + i % 3, "sale", start.addSecs(60 * i));
        }
        Sql::exec(db, "COMMIT");
        CashMovementDialog d(_scope->service(), _money, nullptr, "Corner Shop", {"Main street 1"});
        d.show();
        waitLoaded(d);
        d.setDirection(CashMovementDialog::Direction::Inward);
        QCOMPARE(d.filtered().size(), size_t(1000));
        QVERIFY(d.printPdf());
        QCOMPARE(_capture.shown, 0); // not inside the call
        waitShown();
        QCOMPARE(CashMovementReportPdf::secondBoxText(800, 1000, true, true), kCutBox);
        QCOMPARE(ReportExportHelper::pdfText(kCutBox), kCutBoxPrinted);
        QCOMPARE(_capture.title, QString("Cash movement"));
        QVERIFY(_capture.fileName.startsWith("cash_20260320_150000"));
        const QString text = probe().text();
        QVERIFY2(text.contains(kCutBoxPrinted), qPrintable(text.left(600)));
        QVERIFY(text.contains("Showing latest 800 only - shorten the period for all."));
        QVERIFY(text.contains("Corner Shop"));
        QVERIFY(text.contains("Main street 1"));
        QVERIFY(!text.contains("Opening balance"));
        QVERIFY(!text.contains("Closing balance"));
        // The totals of the 800 newest "in" lines (i = 200 … 999).
        double in = 0;
        for (int i = 200; i < 1000; ++i) {
            in += 2 + i % 3;
        }
        QVERIFY2(text.contains("Total in " + _money.format(in)), qPrintable(_money.format(in)));
        QVERIFY(text.contains("Total out " + _money.format(0)));
        QVERIFY(text.contains("Net movement " + _money.format(in)));
    }

    // Under the cut, the report's totals are the dialog's In, Out and Net
    // cards; unfiltered it also carries the Opening and Closing cards.
    void totalsAreTheDialogCards_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("whole");
        QTest::newRow("whole period") << int(CashMovementDialog::Source::All) << "" << true;
        QTest::newRow("manual only") << int(CashMovementDialog::Source::Manual) << "" << false;
        QTest::newRow("searched") << int(CashMovementDialog::Source::All) << "rent" << false;
    }
    void totalsAreTheDialogCards() {
        QFETCH(int, source);
        QFETCH(QString, search);
        QFETCH(bool, whole);
        cashReportRow(*_scope, "in", 1000, "manual", QDateTime(QDate(2026, 2, 27), QTime(9, 0)));
        cashReportRow(*_scope, "in", 250.5, "sale", QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
        cashReportRow(*_scope, "out", 40, "manual", QDateTime(QDate(2026, 3, 3), QTime(9, 0)), "rent March");
        cashReportRow(*_scope, "in", 12.25, "manual", QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
        cashReportRow(*_scope, "out", 99.99, "expense", QDateTime(QDate(2026, 3, 5), QTime(9, 0)), "rent deposit");
        CashMovementDialog d(_scope->service(), _money, nullptr);
        d.show();
        waitLoaded(d);
        d.setSource(CashMovementDialog::Source(source));
        d.setSearch(search);
        QVERIFY(d.printPdf());
        waitShown();
        const QString text = probe().text();
        QVERIFY2(text.contains("Total in " + cashCardText(d, 1)), qPrintable(text));
        QVERIFY(text.contains("Total out " + cashCardText(d, 2)));
        QVERIFY(text.contains("Net movement " + cashCardText(d, 3)));
        QCOMPARE(text.contains("Opening balance " + cashCardText(d, 0)), whole);
        QCOMPARE(text.contains("Closing balance " + cashCardText(d, 4)), whole);
        QVERIFY(text.contains(QString("Movements: %1").arg(d.filtered().size())));
        QVERIFY(!text.contains("Showing latest"));
    }

    // The screen's direct report of this month: 800 of 1,000 rows, opening
    // and closing over all of them, totals over the printed ones.
    void directReportOfTheMonth() {
        cashReportThousand(*_scope);
        QWidget host;
        host.show();
        QVERIFY(CashMovementPdfPreview::openCashMovementPdfPreview(_scope->service(), &host, _money, "", {}));
        waitShown();
        const QString text = probe().text();
        QVERIFY(text.contains("Period: 2026-03-01 - 2026-03-20 · Issued:"));
        QVERIFY(text.contains("2026-03-20 15:00:00"));
        QVERIFY(text.contains(kCutBoxPrinted));
        double allIn = 0, allOut = 0, in = 0, out = 0;
        for (int i = 0; i < 1000; ++i) {
            const bool isIn = i % 2 == 0;
            const double amount = isIn ? 10 + i % 7 : 3 + i % 5;
            (isIn ? allIn : allOut) += amount;
            if (i >= 200) {
                (isIn ? in : out) += amount;
            }
        }
        QVERIFY(text.contains("Opening balance " + _money.format(500)));
        QVERIFY(text.contains("Closing balance " + _money.format(500 + allIn - allOut)));
        QVERIFY(text.contains("Total in " + _money.format(in)));
        QVERIFY(text.contains("Total out " + _money.format(out)));
        // The newest row prints the closing balance in its Balance cell.
        QVERIFY(probe().countOf(_money.format(500 + allIn - allOut)) >= 2);
    }

    // A period without rows: the empty text, no totals block, "Movements: 0";
    // a store name of blanks prints no store block and no store lines.
    void emptyPeriod() {
        CashMovementDialog d(_scope->service(), _money, nullptr, "   ", {"Hidden line"});
        d.show();
        waitLoaded(d);
        QVERIFY(d.printPdf());
        waitShown();
        const QString text = probe().text();
        QVERIFY(text.contains("No data in this period."));
        QVERIFY(text.contains("Movements: 0"));
        QVERIFY(!text.contains("Total in"));
        QVERIFY(!text.contains("Hidden line"));
    }

    // The Arabic report carries its texts right to left.
    void arabicCut() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        cashReportThousand(*_scope);
        QWidget host;
        host.show();
        QVERIFY(CashMovementPdfPreview::openCashMovementPdfPreview(_scope->service(), &host, _money, "متجر", {}));
        waitShown();
        QCOMPARE(_capture.title, QString("تقرير حركة الصندوق"));
        const PdfProbe p = probe();
        QVERIFY(p.text().contains(PdfProbe::normalize("حركة فقط")));
        QVERIFY(p.text().contains(PdfProbe::normalize("رصيد أول المدة")));
        QVERIFY(p.countOf("800") >= 2);
        QVERIFY(p.countOf("1000") >= 1);
    }

    // A closed host gets no preview; a failed build tells why.
    void closedHostAndFailure() {
        QWidget host;
        CashMovementReportPdf::Input in;
        in.english = true;
        QVERIFY(!CashMovementPdfPreview::show(&host, in)); // never shown
        QCOMPARE(_capture.shown, 0);
        QCOMPARE(CashMovementReportPdf::errorMessage("PdfWriter: TooManyPages", true),
                 QString("The report is too large. Shorten the period and try again."));
        QCOMPARE(CashMovementReportPdf::errorMessage("disk", false), QString("تعذر فتح التقرير: disk"));
        QCOMPARE(CashMovementReportPdf::errorMessage("disk", true), QString("Could not open report: disk"));
    }

    // Cancelling the progress window drops the report; a host closed while
    // the report is laid out gets none either, and nothing is left behind.
    void cancelAndClosedHostDropTheReport() {
        cashReportThousand(*_scope);
        QWidget host;
        host.show();
        QVERIFY(CashMovementPdfPreview::openCashMovementPdfPreview(_scope->service(), &host, _money, "", {}));
        const QList<BackgroundTask*> running = BackgroundTask::runningOf(&host);
        QCOMPARE(running.size(), 1);
        QVERIFY(running.first()->dialog());
        QPushButton* cancel = running.first()->dialog()->findChild<QPushButton*>();
        QVERIFY(cancel);
        cancel->click();
        QVERIFY(running.first()->isCancelled());
        QTRY_VERIFY_WITH_TIMEOUT(BackgroundTask::runningOf(&host).isEmpty(), 20000);
        QVERIFY(queuedEventsRun());
        QCOMPARE(_capture.shown, 0);

        auto* closing = new QWidget;
        closing->show();
        QVERIFY(CashMovementPdfPreview::openCashMovementPdfPreview(_scope->service(), closing, _money, "", {}));
        delete closing;
        QThreadPool::globalInstance()->waitForDone();
        QVERIFY(queuedEventsRun());
        QCOMPARE(_capture.shown, 0);

        // The next report still opens.
        QVERIFY(CashMovementPdfPreview::openCashMovementPdfPreview(_scope->service(), &host, _money, "", {}));
        waitShown();
    }

    void labels_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("expected");
        QTest::newRow("ref sale ar") << "ref" << " SALE " << false << "فاتورة بيع";
        QTest::newRow("ref sale en") << "ref" << "sale" << true << "Sales invoice";
        QTest::newRow("ref voucher en") << "ref" << "customer_payment" << true << "Customer receipt";
        QTest::newRow("ref unknown ar") << "ref" << "stock_count " << false << "stock_count ";
        QTest::newRow("ref empty") << "ref" << "  " << true << "-";
        QTest::newRow("desc english payment") << "desc" << "  Sales   Invoice payment " << false << "تحصيل فاتورة بيع";
        QTest::newRow("desc updated en") << "desc" << "purchase invoice payment (updated)" << true
                                         << "Purchase invoice payment (updated)";
        QTest::newRow("desc arabic to english") << "desc" << "سداد فاتورة شراء" << true << "Purchase invoice payment";
        QTest::newRow("desc void en") << "desc" << "إلغاء فاتورة بيع نقدي" << true << "Void cash sales invoice";
        QTest::newRow("desc void misdecoded")
            << "desc" << CashMovementReportPdf::misDecoded("إلغاء فاتورة شراء نقدي") << false << "إلغاء فاتورة شراء نقدي";
        QTest::newRow("desc other arabic in english") << "desc" << " إيجار المحل " << true << "إيجار المحل";
        QTest::newRow("desc empty") << "desc" << "" << true << "-";
        QTest::newRow("type in en") << "type" << " IN " << true << "Cash in";
        QTest::newRow("type out ar") << "type" << "out" << false << "صادر من الصندوق";
        QTest::newRow("type odd") << "type" << "Refund" << true << "refund";
        QTest::newRow("short id") << "short" << " 3f2a9c1e-aaaa-bbbb " << true << "3F2A9C1E";
        QTest::newRow("short id empty") << "short" << "" << true << "-";
        QTest::newRow("date") << "date" << "2026-03-05T14:07:09.123" << true << "2026-03-05 14:07";
        QTest::newRow("date not a date") << "date" << "yesterday" << true << "yesterday";
        QTest::newRow("cell in") << "cell" << "in" << true << "وارد للصندوق";
        QTest::newRow("cell blank") << "cell" << "  " << true << "-";
        QTest::newRow("cell moment") << "cell" << "2026-03-05T14:07:09.123" << true << "2026-03-05 14:07";
        QTest::newRow("cell text") << "cell" << "كاش 12" << true << "كاش 12";
    }
    void labels() {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(bool, english);
        QFETCH(QString, expected);
        using R = CashMovementReportPdf;
        QString got;
        if (kind == "ref") got = R::referenceText(value, english);
        else if (kind == "desc") got = R::descriptionText(value, english);
        else if (kind == "type") got = R::typeText(value, english);
        else if (kind == "short") got = R::shortId(value);
        else if (kind == "date") got = R::dateTimeText(value);
        else got = R::cellText(value, {});
        QCOMPARE(got, expected);
    }

    // Amounts print through the money format, a missing value as "-"; the
    // totals take only rows typed exactly "in" or "out".
    void cellsAndTotals() {
        const auto money = [](double v) { return FinanceMoneyFormat("USD", 3).format(v); };
        QCOMPARE(CashMovementReportPdf::cellText(QVariant(1500.5), money), QString("1,500.500 USD"));
        QCOMPARE(CashMovementReportPdf::cellText(QVariant(), money), QString("-"));
        const std::vector<QVariantMap> rows{
            {{"transactionType", "in"}, {"amount", 10.0}},
            {{"transactionType", "out"}, {"amount", 4.0}},
            {{"transactionType", "IN"}, {"amount", 100.0}},
            {{"transactionType", "in"}},
        };
        const auto [in, out] = CashMovementReportPdf::totals(rows);
        QCOMPARE(in, 10.0);
        QCOMPARE(out, 4.0);
        // The running balance takes |amount| and counts an odd type as out.
        const auto walked = CashMovementReportPdf::withRunningBalances(
            {{{"transactionType", "odd"}, {"amount", 5.0}}, {{"transactionType", " In "}, {"amount", -20.0}}}, 100);
        QCOMPARE(walked[1].second, 120.0);
        QCOMPARE(walked[0].second, 115.0);
        QCOMPARE(CashMovementReportPdf::firstBoxText("", QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)), true),
                 QString("Report issued: 2026-01-02 03:04:05"));
    }
};

QTEST_MAIN(TestCashMovementReport)
#include "tst_cash_movement_report.moc"
