// The expenses kind of the seeding tool: expenses over the last two years
// recorded through the expense service with all five payment methods (the
// non-cash side through the banking service in the same transaction), some
// renamed and some cancelled.
#include "seed/seed_kinds.h"
#include "seed/seed_run.h"

#include "banking/banking_service.h"
#include "cash/cash_service.h"
#include "cash/expense_payment_method.h"
#include "cash/expense_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "storage/sql_transaction.h"

#include <QSqlQuery>

#include <cmath>
#include <optional>

namespace {
// Expenses per transaction: a count of 1200 commits after 500, 1000 and 1200, and a failure undoes
// no more than the group in progress.
constexpr qint64 kExpenseGroup = 500;

const QStringList kExpenseTitles{QStringLiteral("إيجار المحل"),   QStringLiteral("كهرباء"),
                                 QStringLiteral("مياه"),          QStringLiteral("رواتب"),
                                 QStringLiteral("نقل وتوصيل"),    QStringLiteral("صيانة"),
                                 QStringLiteral("إنترنت وهاتف"),  QStringLiteral("قرطاسية"),
                                 QStringLiteral("ضيافة"),         QStringLiteral("تسويق وإعلان"),
                                 QStringLiteral("Cleaning"),      QStringLiteral("Fuel"),
                                 QStringLiteral("Bank fees"),     QStringLiteral("Insurance")};

// Gives the id of the first listed account, creating one when the list is empty. Kind 0 is a bank,
// 1 a card and any other value a wallet; rows must come from the matching list call.
QString seedAccount(BankingService& bank, std::vector<FinanceAccountRow> rows, int kind) {
    if (rows.empty()) {
        if (kind == 0) {
            bank.upsertBank(std::nullopt, QStringLiteral("بنك المصاريف"), QStringLiteral("EXP-001"), std::nullopt,
                            5000000, std::nullopt, true);
            // Listed again because the id is taken from a row: front() below needs the new account
            // to be in the list.
            rows = bank.listBanks(true);
        } else if (kind == 1) {
            bank.upsertCard(std::nullopt, QStringLiteral("بطاقة المصاريف"), std::nullopt, QStringLiteral("بنك"),
                            QStringLiteral("7788"), std::nullopt, 5000000, std::nullopt, true);
            rows = bank.listCards(true);
        } else {
            bank.upsertWallet(std::nullopt, QStringLiteral("محفظة المصاريف"), QStringLiteral("0500"), std::nullopt,
                              5000000, std::nullopt, true);
            rows = bank.listWallets(true);
        }
    }
    return rows.front().id;
}
} // namespace

// The payment method follows from the index, while title, amount and date are drawn at random. The
// three accounts are settled before the first group, so expenses paid by the same non-cash method
// share one account.
void SeedKinds::expenses(SeedRun& run, qint64 count) {
    AccountingService& service = run.service();
    BankingService& bank = service.banking();
    ExpenseService& expenses = service.cash().expenses();
    const QString bankId = seedAccount(bank, bank.listBanks(true), 0);
    const QString cardId = seedAccount(bank, bank.listCards(true), 1);
    const QString walletId = seedAccount(bank, bank.listWallets(true), 2);
    const QStringList methods = ExpensePaymentMethod::codes();
    const QDateTime now = LocalTimestamp::currentDateTime();
    // Drawn once per call and put into its cheque numbers; the index after it keeps them distinct
    // within the call.
    const quint32 batch = run.random().generate();
    QSqlDatabase db = service.context().database();
    for (qint64 start = 0; start < count; start += kExpenseGroup) {
        const qint64 end = std::min(count, start + kExpenseGroup);
        SqlTransaction tx(db);
        for (qint64 i = start; i < end; ++i) {
            const QString method = methods.at(static_cast<qsizetype>(i % methods.size()));
            NewExpense in;
            in.title = run.pick(kExpenseTitles);
            // The draw runs from 0 to 249999, which gives amounts from 5.00 to 2504.99.
            in.amount = std::round((5 + run.random().bounded(250000) / 100.0) * 100) / 100;
            // Goes back from now by less than 730 days, counted in seconds.
            in.expenseDate = now.addSecs(-qint64(run.random().bounded(730 * 86400)));
            const ExpensePayment::Instrument instrument = ExpensePaymentMethod::instrumentOf(method);
            // Only the account branch below passes this note on.
            const QString captureNotes = i % 4 == 0 ? QStringLiteral("فاتورة %1").arg(i) : QString();
            // Cash enters neither this branch nor the next, so in.payment keeps its default for
            // it.
            if (instrument == ExpensePayment::Instrument::cheque) {
                ChequeDraft d;
                d.chequeNumber = QStringLiteral("EX-%1-%2").arg(batch).arg(i);
                d.drawerName = in.title;
                d.bankId = bankId;
                d.bankName = QStringLiteral("بنك المصاريف");
                d.issueDate = *in.expenseDate;
                // Counted from the expense's own date, so an expense of ten days ago has a cheque
                // due in twenty days.
                d.dueDate = in.expenseDate->addDays(30);
                d.amount = in.amount;
                in.payment = ExpensePayment::byCheque(d);
            } else if (instrument != ExpensePayment::Instrument::cash) {
                // Whatever is neither a bank account nor a card is taken as a wallet here.
                const QString account = instrument == ExpensePayment::Instrument::bankAccount ? bankId
                                        : instrument == ExpensePayment::Instrument::card      ? cardId
                                                                                              : walletId;
                in.payment = ExpensePayment::fromAccount(instrument, account, std::nullopt, captureNotes);
            }
            const QString id = expenses.recordExpense(in);
            // Renaming comes before cancelling because one expense can get both: index 38 leaves 3
            // when divided by 7 and 5 when divided by 11.
            if (i % 7 == 3) {
                expenses.updateExpense(id, in.title + QStringLiteral(" (معدّل)"));
            }
            if (i % 11 == 5) {
                expenses.cancelExpenseWithCashById(id);
            }
        }
        tx.commit();
        // Fresh statistics (on a bounded sample), so the planner keeps using
        // the reference indexes as the tables grow.
        QSqlQuery(db).exec(QStringLiteral("PRAGMA analysis_limit = 400"));
        // Runs after the commit, so the group's own rows are sampled; the limit set just above
        // belongs to this connection and has to come first.
        for (const char* table : {"expenses", "cashTransactions", "bank_movements", "wallet_movements", "card_movements",
                                  "cheques"}) {
            QSqlQuery(db).exec(QStringLiteral("ANALYZE ") + QString::fromLatin1(table));
        }
        run.progress(QStringLiteral("expenses"), end, count);
    }
}
