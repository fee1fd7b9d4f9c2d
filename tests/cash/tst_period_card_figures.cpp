// The period cards of the cash and expense screens show their whole figure,
// the custom card its whole dates, for a seven-digit amount of either sign,
// in Arabic and in English, in a small window and a large one; so do the
// summary cards of the expense reports.
#include "cash/ui/cash_screen.h"
#include "cash/ui/expense_screen.h"
#include "cash/ui/expense_smart_report_dialog.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "l10n/amount_text.h"
#include "l10n/app_locale_state.h"
#include "storage/sql.h"
#include "support/banking_test_scope.h"
#include "support/expense_test_rows.h"
#include "support/program_fonts.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/fitted_value_label.h"

#include <QApplication>
#include <QtTest>
#include <memory>

namespace {
// Clock handed to BankingTestScope. The rows under test are dated ten minutes earlier, 11:50 on
// the same day, so any period that holds the current day holds them too.
const QDateTime kNow(QDate(2026, 12, 28), QTime(12, 0));

// Writes one manual cash line straight into the table. The sign goes into transactionType and the
// amount is stored without it: -1234567.89 becomes "out" with 1234567.89. Zero would be stored as
// "in".
void cashRow(BankingTestScope& scope, double amount) {
    QSqlDatabase db = scope.db();
    Sql::exec(db,
              "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, description, "
              "referenceType, referenceId, transactionDate, createdBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {UuidText::v4(), BankingTestScope::kOrg, BankingTestScope::kBranch,
               amount < 0 ? QStringLiteral("out") : QStringLiteral("in"), std::abs(amount), QStringLiteral("manual"),
               QStringLiteral("manual"), UuidText::v4(), LocalTimestamp::format(kNow.addSecs(-600)),
               QStringLiteral("user-1")});
}
} // namespace

// Both tests store rows first, then build a real window at a given size and language, wait for its
// load and ask the labels whether their text fits. The data functions multiply amounts, languages
// and window sizes.
class TestPeriodCardFigures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // The fonts must be in place before the theme and any widget, because whether a figure
        // fits depends on the glyph widths. A failure here keeps the test functions from running.
        QVERIFY(useProgramFonts());
        AppTheme::applyAndFollow(*qApp);
    }
    // Runs after each data row, a failed one included. Language and direction belong to the whole
    // process, so without this an English row would leak into what follows.
    void cleanup() {
        AppLocaleState::instance().resetForTesting();
        QApplication::setLayoutDirection(Qt::LeftToRight);
    }

    void cardsShowTheWholeFigure_data() {
        QTest::addColumn<bool>("expenses");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        struct Case {
            const char* name;
            bool expenses;
            double amount;
            const char* figure;
        };
        // The expected figures are written out by hand, so an error in the formatter cannot hide
        // in the expectation. The six cases, two languages and three sizes make 36 rows.
        const Case cases[] = {
            {"cash -1,234,567.89", false, -1234567.89, "-1,234,567.89"},
            {"cash 1,234,567.00", false, 1234567.00, "1,234,567.00"},
            {"expenses 1,234,567.89", true, 1234567.89, "1,234,567.89"},
            {"expenses 1,234,567.00", true, 1234567.00, "1,234,567.00"},
            // A short figure gets the largest type: the dates must still fit.
            {"expenses 12.50", true, 12.5, "12.50"},
            {"cash 12.50", false, 12.5, "12.50"},
        };
        for (const Case& c : cases) {
            for (const bool english : {false, true}) {
                for (const QSize size : {QSize(900, 640), QSize(1024, 700), QSize(1600, 1000)}) {
                    QTest::addRow("%s, %s, %dx%d", c.name, english ? "en" : "ar", size.width(), size.height())
                        << c.expenses << c.amount << QString::fromLatin1(c.figure) << english << size;
                }
            }
        }
    }
    void cardsShowTheWholeFigure() {
        QFETCH(bool, expenses);
        QFETCH(double, amount);
        QFETCH(QString, figure);
        QFETCH(bool, english);
        QFETCH(QSize, size);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        // The direction is read from the locale state, so the language has to be set first; both
        // precede the screen, which is then built in its final language.
        QApplication::setLayoutDirection(AppLocaleState::instance().layoutDirection());
        BankingTestScope scope(kNow);
        // Declared after the scope and so destroyed before it: the screen never outlives the
        // service it uses. It also frees the screen when a failed check returns early.
        std::unique_ptr<QWidget> screen;
        QString prefix;
        if (expenses) {
            // Stored before the screen exists, so that its first load already finds the row.
            ExpenseTestRows::store(scope, QStringLiteral("بضاعة"), amount, kNow.addSecs(-600));
            auto* e = new ExpenseScreen(scope.service(), nullptr);
            screen.reset(e);
            e->resize(size);
            e->show();
            QTRY_VERIFY_WITH_TIMEOUT(!e->isLoading(), 20000);
            // The custom card chosen, as after a tap on it: filled, its
            // range under the figure.
            e->selectPeriod(ExpenseScreen::Period::Custom);
            // Waits again, since choosing the period may start another load and the cards must be
            // read in their final state.
            QTRY_VERIFY_WITH_TIMEOUT(!e->isLoading(), 20000);
            prefix = QStringLiteral("expensePeriodFigure");
        } else {
            cashRow(scope, amount);
            auto* c = new CashScreen(scope.service(), std::nullopt, nullptr);
            screen.reset(c);
            c->resize(size);
            c->show();
            QTRY_VERIFY_WITH_TIMEOUT(!c->isLoading(), 20000);
            prefix = QStringLiteral("cashPeriodFigure");
        }
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        const QString dir = qEnvironmentVariable("RUZIDOV_SCREENSHOT_DIR");
        // The cards are found by object name, such as cashPeriodFigure1 to cashPeriodFigure4. The
        // single stored row must show up in all four.
        for (int i = 1; i <= 4; ++i) {
            auto* card = screen->findChild<FittedValueLabel*>(prefix + QString::number(i));
            QVERIFY2(card, qPrintable(prefix + QString::number(i)));
            // The whole amount, and (on the custom card) whole dates.
            QVERIFY2(AmountText::withoutMarks(card->text()).contains(figure), qPrintable(card->text()));
            // Retried rather than asked once, because the label may still be resized and refitted
            // while events run. The message gives the type size and the label size at failure.
            QTRY_VERIFY2(card->showsWhole(), qPrintable(QStringLiteral("%1 at %2 px in %3x%4")
                                                            .arg(card->text())
                                                            .arg(card->shownPixelSize())
                                                            .arg(card->width())
                                                            .arg(card->height())));
            // A label can show its whole text and still lie partly off the screen. In a 900 px
            // wide screen, one at x 880 with a width of 40 would end at 919 and fail.
            const QRect inScreen(card->mapTo(screen.get(), QPoint(0, 0)), card->size());
            QVERIFY2(screen->rect().contains(inScreen), qPrintable(card->objectName()));
        }
        if (!dir.isEmpty()) {
            QString tag = QString::fromLatin1(QTest::currentDataTag());
            // Each run of other characters becomes one underscore, so the tag can serve as a file
            // name: "cash -1,234,567.89, ar, 900x640" gives "cash_-1_234_567.89_ar_900x640".
            tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]+")), QStringLiteral("_"));
            screen->grab().save(QStringLiteral("%1/period_cards_%2.png").arg(dir, tag));
        }
    }

    void expenseReportSummariesShowTheWholeFigure_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QSize>("size");
        // Two amounts, two languages and three sizes make 12 rows.
        for (const double amount : {1234567.89, 1234567.00}) {
            for (const bool english : {false, true}) {
                for (const QSize size : {QSize(900, 640), QSize(1024, 700), QSize(1600, 1000)}) {
                    QTest::addRow("%.2f, %s, %dx%d", amount, english ? "en" : "ar", size.width(), size.height())
                        << amount << english << size;
                }
            }
        }
    }
    void expenseReportSummariesShowTheWholeFigure() {
        QFETCH(double, amount);
        QFETCH(bool, english);
        QFETCH(QSize, size);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        QApplication::setLayoutDirection(AppLocaleState::instance().layoutDirection());
        BankingTestScope scope(kNow);
        ExpenseTestRows::store(scope, QStringLiteral("بضاعة"), amount, kNow.addSecs(-600));
        // A second expense of the same amount under another name makes the report's total twice
        // the amount, a figure that neither expense has by itself.
        ExpenseTestRows::store(scope, QStringLiteral("إيجار"), amount, kNow.addDays(-1));
        // The host must be declared before the report. The report is its child but lives on the
        // stack, so it has to be destroyed first; otherwise the host would try to delete it.
        QWidget host;
        host.resize(size);
        host.show();
        ExpenseSmartReportDialog report(scope.service(), ExpenseSmartReport::Kind::ByAccount,
                                        FinanceMoneyFormat(QStringLiteral("دولار")), &host);
        report.show();
        report.start();
        QTRY_VERIFY_WITH_TIMEOUT(!report.loading(), 20000);
        const QList<FittedValueLabel*> values = report.findChildren<FittedValueLabel*>(QStringLiteral("expenseReportSummaryValue"));
        // Without this check an empty list would skip the loop, and no label would be tested for
        // fit.
        QVERIFY(!values.isEmpty());
        bool total = false;
        // For 1234567.89 this is the text of 2469135.78. Marks are stripped on both sides, so only
        // the visible characters are compared.
        const QString both = AmountText::withoutMarks(AmountText::number(2 * amount, 2));
        for (FittedValueLabel* value : values) {
            // One card with the total is enough, while the fit is demanded of every card in the
            // list.
            total = total || AmountText::withoutMarks(value->text()).contains(both);
            QTRY_VERIFY2(value->showsWhole(), qPrintable(QStringLiteral("%1 at %2 px in %3x%4")
                                                             .arg(value->text())
                                                             .arg(value->shownPixelSize())
                                                             .arg(value->width())
                                                             .arg(value->height())));
        }
        QVERIFY2(total, "no card shows the report's total");
        // The dialog may not grow wider than its host in order to make the figures fit.
        QVERIFY(report.width() <= size.width());
    }
};

QTEST_MAIN(TestPeriodCardFigures)
#include "tst_period_card_figures.moc"
