// The cash movement dialog on a real database file: period presets, the
// running balance over the whole period whatever the filters, the source
// and direction filters, the cards, and a failed load with its retry.
#include "cash/ui/cash_movement_dialog.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_locale_state.h"
#include "foundation/uuid_text.h"
#include "storage/sql.h"
#include "support/catalog_test_scope.h"
#include "ui_kit/bidi_text.h"

#include <QApplication>
#include <QLabel>
#include <QListView>
#include <QSet>
#include <QPushButton>
#include <QtTest>

namespace {
void cashDialogRow(CatalogTestScope& scope, const QString& type, double amount, const QString& reference,
                   const QDateTime& when) {
    QSqlDatabase db = scope.db();
    Sql::exec(db,
              "INSERT INTO cashTransactions (id, organizationId, branchId, transactionType, amount, description, "
              "referenceType, referenceId, transactionDate, createdBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {UuidText::v4(), CatalogTestScope::kOrg, CatalogTestScope::kBranch, type, amount, reference,
               reference, UuidText::v4(), LocalTimestamp::format(when), "user-1"});
}
// Waits for the dialog's load itself, however slow the machine is.
#define CASH_DIALOG_LOADED(d) QTRY_VERIFY_WITH_TIMEOUT(!(d).isLoading(), 20000)
QDateTime on(int m, int d, int h = 10) { return QDateTime(QDate(2026, m, d), QTime(h, 0)); }
} // namespace

class TestCashMovementDialog : public QObject {
    Q_OBJECT
    std::unique_ptr<CatalogTestScope> _scope;

private slots:
    void init() {
        _scope = std::make_unique<CatalogTestScope>();
        LocalTimestamp::setClockForTesting([] { return QDateTime(QDate(2026, 3, 15), QTime(12, 0)); });
    }
    void cleanup() {
        LocalTimestamp::resetClock();
        _scope.reset();
    }

    void presets_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("preset");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        using P = CashMovementDialog::Preset;
        QTest::newRow("this month") << QDate(2026, 3, 15) << int(P::Month) << QDate(2026, 3, 1) << QDate(2026, 3, 15);
        QTest::newRow("last month") << QDate(2026, 3, 15) << int(P::LastMonth) << QDate(2026, 2, 1)
                                    << QDate(2026, 2, 28);
        QTest::newRow("last month in January") << QDate(2026, 1, 9) << int(P::LastMonth) << QDate(2025, 12, 1)
                                               << QDate(2025, 12, 31);
        QTest::newRow("this year") << QDate(2026, 3, 15) << int(P::Year) << QDate(2026, 1, 1) << QDate(2026, 3, 15);
        QTest::newRow("all without rows") << QDate(2026, 3, 15) << int(P::All) << QDate(2016, 1, 1)
                                          << QDate(2026, 3, 15);
    }
    void presets() {
        QFETCH(QDate, today);
        QFETCH(int, preset);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        const auto days = CashMovementDialog::presetDays(CashMovementDialog::Preset(preset), today, std::nullopt);
        QCOMPARE(days.first, from);
        QCOMPARE(days.second, to);
    }

    // Opening, closing and now ignore the filters; a filtered list keeps the
    // balances of the whole period.
    void runningBalanceAndFilters() {
        cashDialogRow(*_scope, "in", 100, "sale", on(2, 20));
        cashDialogRow(*_scope, "out", 30, "expense", on(3, 2));
        cashDialogRow(*_scope, "in", 50, "manual", on(3, 3));
        cashDialogRow(*_scope, "out", 5, "damage", on(3, 4));
        CashMovementDialog d(_scope->service(), FinanceMoneyFormat(), nullptr);
        CASH_DIALOG_LOADED(d);
        QCOMPARE(d.fromDay(), QDate(2026, 3, 1));
        QCOMPARE(d.opening(), 100.0);
        QCOMPARE(d.closing(), 115.0);
        QCOMPARE(d.current(), 115.0);
        auto lines = d.filtered();
        QCOMPARE(lines.size(), size_t(3));
        QCOMPARE(lines[0].balanceAfter, 115.0);
        QCOMPARE(lines[2].balanceAfter, 70.0);
        d.setSource(CashMovementDialog::Source::Manual);
        lines = d.filtered();
        QCOMPARE(lines.size(), size_t(1));
        QCOMPARE(lines[0].balanceAfter, 120.0);
        d.setSource(CashMovementDialog::Source::Expenses);
        d.setDirection(CashMovementDialog::Direction::Inward);
        QVERIFY(d.filtered().empty());
        d.setSource(CashMovementDialog::Source::All);
        d.setDirection(CashMovementDialog::Direction::Outward);
        QCOMPARE(d.filtered().size(), size_t(2)); // the damage row only passes under all sources
        QCOMPARE(d.opening(), 100.0);
        QCOMPARE(d.closing(), 115.0);
        d.setDirection(CashMovementDialog::Direction::All);
        d.setSearch("  MANUAL ");
        QCOMPARE(d.filtered().size(), size_t(1));
    }

    // The header line: the period's days as "yyyy-MM-dd", each one unit, and
    // the number of lines shown, in the order of each language.
    void headerLine_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("line");
        const QString I(BidiText::kLeftToRightIsolate);
        const QString P(BidiText::kPopDirectionalIsolate);
        const QString from = I + "2026-03-01" + P;
        const QString to = I + "2026-03-15" + P;
        QTest::newRow("arabic") << false << "" << QStringLiteral("حركات: 3  ·  من ") + from + " إلى " + to;
        QTest::newRow("english") << true << "" << from + " → " + to + " · moves: 3";
        QTest::newRow("arabic, narrowed") << false << "manual" << QStringLiteral("حركات: 1  ·  من ") + from + " إلى " + to;
        QTest::newRow("english, narrowed") << true << "manual" << from + " → " + to + " · moves: 1";
    }
    void headerLine() {
        QFETCH(bool, english);
        QFETCH(QString, search);
        QFETCH(QString, line);
        cashDialogRow(*_scope, "in", 100, "sale", on(3, 1));
        cashDialogRow(*_scope, "out", 30, "expense", on(3, 2));
        cashDialogRow(*_scope, "in", 50, "manual", on(3, 3));
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        CashMovementDialog d(_scope->service(), FinanceMoneyFormat(), nullptr);
        CASH_DIALOG_LOADED(d);
        if (!search.isEmpty()) {
            d.setSearch(search);
        }
        const QString shown = d.findChild<QLabel*>(QStringLiteral("cashMovementHeader"))->text();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        QCOMPARE(shown, line);
    }

    // The From and To chips: a From after To moves To, a To before From
    // moves From, a cancelled pick changes nothing; each pick loads again.
    void customRange_data() {
        QTest::addColumn<bool>("fromChip");
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("lines");
        QTest::newRow("from earlier") << true << QDate(2026, 2, 15) << QDate(2026, 2, 15) << QDate(2026, 3, 15) << 4;
        QTest::newRow("from after to") << true << QDate(2026, 4, 2) << QDate(2026, 4, 2) << QDate(2026, 4, 2) << 1;
        QTest::newRow("to before from") << false << QDate(2026, 2, 10) << QDate(2026, 2, 10) << QDate(2026, 2, 10) << 0;
        QTest::newRow("to later") << false << QDate(2026, 4, 30) << QDate(2026, 3, 1) << QDate(2026, 4, 30) << 4;
        QTest::newRow("cancelled") << true << QDate() << QDate(2026, 3, 1) << QDate(2026, 3, 15) << 3;
    }
    void customRange() {
        QFETCH(bool, fromChip);
        QFETCH(QDate, picked);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, lines);
        cashDialogRow(*_scope, "in", 100, "sale", on(2, 20));
        cashDialogRow(*_scope, "out", 30, "expense", on(3, 2));
        cashDialogRow(*_scope, "in", 50, "manual", on(3, 3));
        cashDialogRow(*_scope, "in", 9, "manual", on(3, 12));
        cashDialogRow(*_scope, "in", 7, "manual", on(4, 2));
        CashMovementDialog d(_scope->service(), FinanceMoneyFormat(), nullptr);
        CASH_DIALOG_LOADED(d);
        QString help;
        QDate offered;
        d.setDatePickerForTesting([&](QWidget*, const QString& h, const QDate& first, const QDate& last,
                                      const QDate& current, const CashDatePicker::Picked& answer) {
            help = h;
            offered = current;
            if (first != QDate(2000, 1, 1) || last != QDate(2100, 1, 1)) {
                answer(std::nullopt);
                return;
            }
            answer(picked.isValid() ? std::optional<QDate>(picked) : std::nullopt);
        });
        d.findChild<QPushButton*>(fromChip ? "cashDialogFrom" : "cashDialogTo")->click();
        CASH_DIALOG_LOADED(d);
        QCOMPARE(help, fromChip ? QString("من تاريخ") : QString("إلى تاريخ"));
        QCOMPARE(offered, fromChip ? QDate(2026, 3, 1) : QDate(2026, 3, 15));
        QCOMPARE(d.fromDay(), from);
        QCOMPARE(d.toDay(), to);
        QCOMPARE(int(d.filtered().size()), lines);
        QCOMPARE(d.preset(), picked.isValid() ? CashMovementDialog::Preset::Custom : CashMovementDialog::Preset::Month);
        // No preset chip shows as chosen for a custom range.
        QCOMPARE(d.findChild<QPushButton*>("cashDialogPreset0")->isChecked(), !picked.isValid());
        QCOMPARE(d.findChild<QPushButton*>(fromChip ? "cashDialogFrom" : "cashDialogTo")->text(),
                 (fromChip ? QString("من ") : QString("إلى ")) + BidiText::unit((fromChip ? from : to).toString("MM/dd")));
    }

    // A long month is read a page at a time as the list scrolls: the
    // cards and the count come from the whole month at once, the balances
    // of the later pages carry on from the earlier ones, and a row saved
    // between two pages (or many sharing one stamp) is neither shown twice
    // nor skipped.
    void longMonthPagesAsTheListScrolls() {
        cashDialogRow(*_scope, "in", 1000, "opening_balance", on(2, 27));
        const int rows = 2 * CashMovementDialog::kPageRows + 50;
        for (int i = 0; i < rows; ++i) {
            // Every fifth row shares the stamp of the one before it.
            cashDialogRow(*_scope, i % 3 ? "in" : "out", 1 + i % 7, i % 2 ? "sale" : "expense",
                          on(3, 1 + i / 40, 8).addSecs(60 * (i - i % 5 / 4)));
        }
        CashMovementDialog d(_scope->service(), FinanceMoneyFormat(), nullptr);
        CASH_DIALOG_LOADED(d);
        QCOMPARE(d.readLines(), size_t(CashMovementDialog::kPageRows));
        QVERIFY(!d.periodComplete());
        QSqlDatabase db = _scope->db();
        const auto sum = [&](const char* type) {
            return Sql::scalar(db, "SELECT COALESCE(SUM(amount), 0) FROM cashTransactions WHERE transactionType = ? "
                                   "AND transactionDate >= '2026-03-01'", {type})->toDouble();
        };
        QCOMPARE(d.opening(), 1000.0);
        QCOMPARE(d.closing(), 1000.0 + sum("in") - sum("out"));
        auto* list = d.findChild<QListView*>("cashDialogList");
        QAbstractItemModel* model = list->model();
        QCOMPARE(model->rowCount(), CashMovementDialog::kPageRows);
        // A row saved now, before the next page, is after the rows shown.
        cashDialogRow(*_scope, "in", 5000, "manual", on(3, 15, 11));
        while (model->canFetchMore({})) {
            model->fetchMore({});
        }
        QCOMPARE(model->rowCount(), rows);
        QVERIFY(d.periodComplete());
        // The lines as one walk of the whole month from its opening.
        const std::vector<CashMovementDialog::Line> all = d.filtered();
        QCOMPARE(int(all.size()), rows);
        QSet<QString> ids;
        double balance = d.opening();
        for (size_t k = all.size(); k-- > 0;) {
            balance += all[k].inward ? all[k].amount : -all[k].amount;
            QCOMPARE(all[k].balanceAfter, balance);
            ids.insert(all[k].row.id);
        }
        QCOMPARE(int(ids.size()), rows);
        QCOMPARE(balance, d.closing());
        // A load afterwards shows the new row first.
        d.reload();
        CASH_DIALOG_LOADED(d);
        QCOMPARE(d.filtered().front().amount, 5000.0);
        QCOMPARE(d.closing(), balance + 5000.0);
    }

    void failedLoadOffersRetry() {
        cashDialogRow(*_scope, "in", 10, "sale", on(3, 10));
        QSqlDatabase db = _scope->db();
        Sql::exec(db, "ALTER TABLE cashTransactions RENAME TO cashAside");
        CashMovementDialog d(_scope->service(), FinanceMoneyFormat(), nullptr);
        CASH_DIALOG_LOADED(d);
        QVERIFY(!d.errorText().isEmpty());
        auto* retry = d.findChild<QPushButton*>("cashDialogRetry");
        QVERIFY(retry && retry->isVisibleTo(&d));
        Sql::exec(db, "ALTER TABLE cashAside RENAME TO cashTransactions");
        retry->click();
        CASH_DIALOG_LOADED(d);
        QVERIFY(d.errorText().isEmpty());
        QCOMPARE(d.filtered().size(), size_t(1));
    }
};

QTEST_MAIN(TestCashMovementDialog)
#include "tst_cash_movement_dialog.moc"
