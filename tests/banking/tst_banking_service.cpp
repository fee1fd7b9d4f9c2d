// The banking service on a real database: account balances and
// adjustments, delete versus deactivate, the cheque lifecycle and its
// refusals, due alerts against a fixed day, the register query, the
// settlement split and its refusals, the voids, and the movement query.
#include "banking/banking_service.h"
#include "core/domain_context.h"
#include "foundation/local_timestamp.h"
#include "l10n/amount_entry.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/banking_test_scope.h"

#include "support/side_of.h"

#include <QtTest>
#include <ctime>

namespace {
using Kind = FinanceAccountKind;

// Builds a paid sale with neither card, wallet nor cheque set. Callers add the instrument their
// case needs, and a purchase is made by overwriting side afterwards, so side has to be set after
// this call. The stored word goes through PaymentKinds::fromStored, so tests name kinds as the
// database does.
InvoiceSettlementInput sale(const QString& id, const QString& type, double paid) {
    InvoiceSettlementInput in;
    in.invoiceId = id;
    in.side = DocumentSide::Sale;
    in.paymentKind = PaymentKinds::fromStored(type);
    in.paidAmount = paid;
    in.partnerName = QStringLiteral("Customer A");
    return in;
}

// "referenceType:movementType" of the bank's movements, oldest first.
QStringList bankTrail(BankingTestScope& w, const QString& bankId) {
    QStringList out;
    const auto rows = w.banking().listBankMovements(bankId);
    // The service lists movements newest first, so the reverse walk gives the order in which they
    // were written. A missing reference type becomes an empty string before the colon.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        out << it->referenceType.value_or(QString()) + QLatin1Char(':') + it->movementType;
    }
    return out;
}

// The same reversal for a cheque's events: chequeEvents puts the newest first, and the trail reads
// from "created" onwards. Tests that need the newest event take last() here, or front() on the
// service's own list.
QStringList eventTrail(BankingTestScope& w, const QString& chequeId) {
    QStringList out;
    const auto rows = w.banking().chequeEvents(chequeId);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        out << it->eventType;
    }
    return out;
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. Each test builds its own
// BankingTestScope, so no accounts or clock settings pass from one test to the next; the time zone
// set in initTestCase is what they share.
class TstBankingService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void cardBalanceFollowsFeesAndFreezesRowBalances();
    void setBalanceWritesOneAdjustmentOfTheKind();
    void deleteRemovesOrDeactivates();
    void upsertRefusesBlankNameAndUnknownId();

    void chequeLifecycle_data();
    void chequeLifecycle();
    void chequeRefusalsLeaveNothing_data();
    void chequeRefusalsLeaveNothing();
    void onIssueWithoutBankStoresNoCheque();

    void alertsClassifyByCalendarDays_data();
    void alertsClassifyByCalendarDays();
    void alertsCountCalendarDaysAcrossDaylightSaving();
    void alertsReadOnAWorkersConnectionMatch();
    void queryVirtualStatusesAndDueRange();
    void duplicateNumberAndRecentCheques();

    void invoiceSplitGoesToEachInstrument();
    void bankMeansCardAndCardMeansWallet_data();
    void bankMeansCardAndCardMeansWallet();
    void cardFeeAndChequeAmount();
    void bankAccountOnlyForTransfers_data();
    void bankAccountOnlyForTransfers();
    void settlementMovementFields_data();
    void settlementMovementFields();
    void attachRefusalsWriteNothing_data();
    void attachRefusalsWriteNothing();
    void movementsOfNoAmountRefused_data();
    void movementsOfNoAmountRefused();
    void attachInsideCallerTransactionRollsBackWithIt();

    void voidsNetToZeroExceptCardFee();
    void voidOfCollectedChequeReversesOnce();
    void voidRunsOncePerDocument();

    void movementQueryFiltersAndPeriod();
    void movementTotals();
};

// Runs once before the other slots, so each date the tests build is already read in the Berlin
// zone.
void TstBankingService::initTestCase() {
    // A zone with daylight saving, so the alert days meet a 23-hour day.
    qputenv("TZ", "Europe/Berlin");
    // The C library keeps the zone it has read; tzset makes it take up the new TZ value.
    tzset();
}

// Three card movements on an opening balance of 100: 50 in gives 150, 30 out gives 120, then 20 in
// with a fee of 2 gives 120 + 20 - 2 = 138. The fee lowers the balance but stays out of the row's
// amount.
void TstBankingService::cardBalanceFollowsFeesAndFreezesRowBalances() {
    BankingTestScope w;
    const QString card = w.addCard(QStringLiteral("Card"), 100);
    auto in = sale(QStringLiteral("s-1"), QStringLiteral("bank"), 50);
    in.cardId = card;
    w.banking().attachInvoiceSettlement(in);
    auto out = sale(QStringLiteral("p-1"), QStringLiteral("bank"), 30);
    // The helper fixed the side to Sale; turning it to Purchase is what makes this movement go
    // out.
    out.side = DocumentSide::Purchase;
    out.cardId = card;
    w.banking().attachInvoiceSettlement(out);
    auto third = sale(QStringLiteral("s-2"), QStringLiteral("bank"), 20);
    third.cardId = card;
    third.feeAmount = 2;
    w.banking().attachInvoiceSettlement(third);

    QCOMPARE(w.banking().cardBalance(card), 138.0);
    const auto rows = w.banking().listCardMovements(card);
    QCOMPARE(rows.size(), size_t(3));
    // The front row is the newest, the sale with the fee. Its balances were taken as it was
    // written: 120 before it and 138 after it, fee included.
    QCOMPARE(rows.front().balanceBefore.value(), 120.0);
    QCOMPARE(rows.front().balanceAfter.value(), 138.0);
    QCOMPARE(rows.front().feeAmount, 2.0);
    // An unknown id reads as a balance of zero, not as a refusal, so a caller can't tell a missing
    // card from an empty one by this value.
    QCOMPARE(w.banking().cardBalance(QStringLiteral("no-such-card")), 0.0);

    // A bank balance is opening + in − out, and its rows carry no balances.
    const QString bank = w.addBank(QStringLiteral("Bank"), 40);
    // Setting a balance writes the difference as a movement. From the opening 40, a target of 100
    // adds 60 in, and the next target of 75 adds 25 out: 40 + 60 - 25 = 75.
    w.banking().setBankCurrentBalance(bank, 100);
    w.banking().setBankCurrentBalance(bank, 75);
    QCOMPARE(w.banking().bankBalance(bank), 75.0);
    for (const auto& m : w.banking().listBankMovements(bank)) {
        QVERIFY(!m.balanceBefore && !m.balanceAfter);
        QCOMPARE(m.feeAmount, 0.0);
    }
}

void TstBankingService::setBalanceWritesOneAdjustmentOfTheKind() {
    BankingTestScope w;
    const QString wallet = w.addWallet(QStringLiteral("W"), 100);
    // The target differs from the balance by a ten-billionth, which counts as no change: without
    // that tolerance, floating point noise would leave an adjustment row behind.
    w.banking().setWalletCurrentBalance(wallet, 100.0000000001);
    QCOMPARE(w.count("SELECT COUNT(*) FROM wallet_movements"), 0);
    // 75 - 100 = -25 is stored as a positive amount of 25 with the direction "out"; the sign lives
    // in movementType, not in the amount.
    w.banking().setWalletCurrentBalance(wallet, 75);
    const auto rows = w.banking().listWalletMovements(wallet);
    QCOMPARE(rows.size(), size_t(1));
    QCOMPARE(rows[0].movementType, QStringLiteral("out"));
    QCOMPARE(rows[0].amount, 25.0);
    QCOMPARE(rows[0].referenceType.value(), QStringLiteral("adjustment"));
    // A wallet adjustment points at no document, so its reference id is absent. The bank
    // adjustment below differs on both counts: its type is "balance_adjust" and its reference id
    // is the bank's own.
    QVERIFY(!rows[0].referenceId);
    QCOMPARE(rows[0].reason, QStringLiteral("تعديل رصيد يدوي"));

    const QString bank = w.addBank();
    w.banking().setBankCurrentBalance(bank, 10);
    const auto bankRows = w.banking().listBankMovements(bank);
    QCOMPARE(bankRows[0].referenceType.value(), QStringLiteral("balance_adjust"));
    QCOMPARE(bankRows[0].referenceId.value(), bank);
}

void TstBankingService::deleteRemovesOrDeactivates() {
    BankingTestScope w;
    const QString used = w.addBank(QStringLiteral("beta"));
    const QString unused = w.addBank(QStringLiteral("Alpha"));
    w.addBank(QStringLiteral("Gamma"));
    // One cheque naming the bank is enough to count as use. It is still pending and has posted no
    // bank movement, so the check can't rest on movements alone.
    w.banking().createChequeForInvoice(w.draft(QStringLiteral("1"), 100, used), QStringLiteral("s-1"), true,
                                       QStringLiteral("C"));
    // False means the account was kept and only switched off, true means its row is gone. The two
    // counts below confirm each outcome in the table itself.
    QVERIFY(!w.banking().deleteBank(used));
    QVERIFY(w.banking().deleteBank(unused));
    QCOMPARE(w.count("SELECT COUNT(*) FROM banks WHERE id = ?", {unused}), 0);
    QCOMPARE(w.count("SELECT isActive FROM banks WHERE id = ?", {used}), 0);
    // Without an argument the list holds active banks only, which leaves Gamma: beta is
    // deactivated and Alpha deleted.
    QCOMPARE(w.banking().listBanks().size(), size_t(1));
    QStringList names;
    // Passing false brings the inactive banks back into the list. A plain byte order would put
    // "Gamma" before "beta", as capitals sort before small letters, so the expected order rules
    // that out.
    for (const auto& b : w.banking().listBanks(false)) {
        names << b.name;
    }
    QCOMPARE(names, (QStringList{QStringLiteral("beta"), QStringLiteral("Gamma")}));

    const QString wallet = w.addWallet();
    // The adjustment of 5 is the movement that makes the wallet used. After the refused delete the
    // balance still reads 5, so deactivating an account keeps its history and its sum.
    w.banking().setWalletCurrentBalance(wallet, 5);
    QVERIFY(!w.banking().deleteWallet(wallet));
    QCOMPARE(w.banking().walletBalance(wallet), 5.0);
}

void TstBankingService::upsertRefusesBlankNameAndUnknownId() {
    BankingTestScope w;
    // refusal() runs the call and hands back the message it was refused with, or "<no refusal>"
    // when it went through. A name of blanks only counts as missing, the same as an empty one.
    QCOMPARE(BankingTestScope::refusal([&] { w.addBank(QStringLiteral("  ")); }), QStringLiteral("اسم البنك مطلوب."));
    QCOMPARE(BankingTestScope::refusal([&] { w.addWallet(QString()); }), QStringLiteral("اسم المحفظة مطلوب."));
    QCOMPARE(BankingTestScope::refusal([&] { w.addCard(QStringLiteral(" ")); }), QStringLiteral("اسم البطاقة مطلوب."));
    // An update that reaches no row is a refusal, not a silent success.
    QVERIFY(BankingTestScope::refusal([&] {
                w.banking().upsertBank(QStringLiteral("missing"), QStringLiteral("X"), {}, {}, 0, {}, true);
            }) != QStringLiteral("<no refusal>"));
    // Covers both refusals on banks: the blank name stored nothing, and the update of an unknown
    // id did not turn into an insert.
    QCOMPARE(w.count("SELECT COUNT(*) FROM banks"), 0);

    // An empty id asks for a new card, and the call returns the id it was given. The blanks around
    // the name and the number are gone when the row is read back.
    const QString card = w.banking().upsertCard({}, QStringLiteral(" Visa "), {}, QStringLiteral(" B "),
                                                QStringLiteral(" 123456 "), {}, 0, {}, true);
    const auto row = w.banking().accountById(Kind::Card, card);
    QCOMPARE(row->number, QStringLiteral("123456"));
    QCOMPARE(row->name, QStringLiteral("Visa"));
    // With an id the same call updates the row in place, here with an opening balance of 9 and the
    // active flag off. accountById still finds the card once it is inactive, so callers have to
    // look at isActive themselves.
    w.banking().upsertCard(card, QStringLiteral("Visa"), {}, QStringLiteral("B"), QStringLiteral("1"), {}, 9, {}, false);
    QCOMPARE(w.banking().accountById(Kind::Card, card)->openingBalance, 9.0);
    QVERIFY(!w.banking().accountById(Kind::Card, card)->isActive);
}

// Each row gives a posting mode, a direction and the statuses to set in turn, then what must be
// left: bank movements and events oldest first, the posted flag, and the balance of a bank that
// opened at zero with a cheque of 100.
void TstBankingService::chequeLifecycle_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("incoming");
    QTest::addColumn<QStringList>("statuses");
    QTest::addColumn<QStringList>("movements");
    QTest::addColumn<bool>("posted");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<double>("balance");

    const QStringList none;
    // In this mode registration writes only "created". Collecting posts first and records the
    // status second, so "bank_posted" stands before "status_change" in the trail.
    QTest::newRow("onClear collect") << "onClear" << true << QStringList{"collected"} << QStringList{"cheque:in"}
                                     << true << QStringList{"created", "bank_posted", "status_change"} << 100.0;
    // A bounce takes the posting back with an opposite movement instead of deleting the first one:
    // 100 in, 100 out, balance 0. The posted flag drops to false, which lets a later collection
    // post again.
    QTest::newRow("onClear collect then bounce")
        << "onClear" << true << QStringList{"collected", "bounced"}
        << QStringList{"cheque:in", "cheque_reverse:out"} << false
        << QStringList{"created", "bank_posted", "status_change", "bank_reversed", "status_change"} << 0.0;
    // Collecting after a bounce posts afresh: 100 - 100 + 100 = 100. A rule of one posting per
    // cheque for good would break this row; the rule is one open posting at a time.
    QTest::newRow("onClear bounce, collect again")
        << "onClear" << true << QStringList{"collected", "bounced", "collected"}
        << QStringList{"cheque:in", "cheque_reverse:out", "cheque:in"} << true
        << QStringList{"created", "bank_posted", "status_change", "bank_reversed", "status_change", "bank_posted",
                       "status_change"}
        << 100.0;
    QTest::newRow("onClear outgoing cashed") << "onClear" << false << QStringList{"cashed"}
                                             << QStringList{"cheque:out"} << true
                                             << QStringList{"created", "bank_posted", "status_change"} << -100.0;
    // Nothing was posted while the cheque was pending, so voiding it writes no reversal, only the
    // status event.
    QTest::newRow("onClear voided while pending") << "onClear" << true << QStringList{"voided"} << none << false
                                                  << QStringList{"created", "status_change"} << 0.0;
    // Setting the status the cheque already has does nothing at all: not even an event is added
    // after "created".
    QTest::newRow("onClear same status again") << "onClear" << true << QStringList{"pending"} << none << false
                                               << QStringList{"created"} << 0.0;
    // In this mode the bank moves as soon as the cheque is registered, before any status is set.
    QTest::newRow("onIssue registration posts") << "onIssue" << true << none << QStringList{"cheque:in"} << true
                                                << QStringList{"created", "bank_posted"} << 100.0;
    // The amount was posted at registration, so collecting must not post it a second time: one
    // movement, a balance of 100, and one more event for the status.
    QTest::newRow("onIssue collect adds only the status")
        << "onIssue" << true << QStringList{"collected"} << QStringList{"cheque:in"} << true
        << QStringList{"created", "bank_posted", "status_change"} << 100.0;
    // Going back to pending does not undo the posting here, because in this mode a pending cheque
    // is already counted in the bank.
    QTest::newRow("onIssue back to pending keeps the posting")
        << "onIssue" << true << QStringList{"collected", "pending"} << QStringList{"cheque:in"} << true
        << QStringList{"created", "bank_posted", "status_change", "status_change"} << 100.0;
    // Only the void reverses: 100 in at registration, nothing for collected or pending, then 100
    // out. The reversal event comes just before the last status event.
    QTest::newRow("onIssue pending then voided reverses")
        << "onIssue" << true << QStringList{"collected", "pending", "voided"}
        << QStringList{"cheque:in", "cheque_reverse:out"} << false
        << QStringList{"created", "bank_posted", "status_change", "status_change", "bank_reversed", "status_change"}
        << 0.0;
    // An outgoing cheque posts 100 out, so its reversal is 100 in. A reversal takes the opposite
    // of the cheque's own direction, not a fixed "out".
    QTest::newRow("onIssue outgoing bounced") << "onIssue" << false << QStringList{"bounced"}
                                              << QStringList{"cheque:out", "cheque_reverse:in"} << false
                                              << QStringList{"created", "bank_posted", "bank_reversed", "status_change"}
                                              << 0.0;
}

// Registers one cheque, applies the row's statuses in order and compares what the service left
// behind. The trail and the balance are checked apart, so wrong rows that happen to add up to the
// right balance still fail.
void TstBankingService::chequeLifecycle() {
    QFETCH(QString, mode);
    QFETCH(bool, incoming);
    QFETCH(QStringList, statuses);
    QFETCH(QStringList, movements);
    QFETCH(bool, posted);
    QFETCH(QStringList, events);
    QFETCH(double, balance);

    BankingTestScope w;
    // The mode has to be set before the cheque is registered, as "onIssue" posts inside
    // createChequeForInvoice.
    w.setPostingMode(mode);
    const QString bank = w.addBank();
    const QString id = w.banking().createChequeForInvoice(w.draft(QStringLiteral("77"), 100, bank),
                                                          QStringLiteral("doc-1"), incoming, QStringLiteral("P"));
    for (const QString& s : statuses) {
        w.banking().setChequeStatus(id, s);
    }
    QCOMPARE(bankTrail(w, bank), movements);
    QCOMPARE(w.banking().chequeById(id)->bankPosted, posted);
    QCOMPARE(eventTrail(w, id), events);
    QCOMPARE(w.banking().bankBalance(bank), balance);
    // Rows without movements are left out because front() on an empty list is undefined. For the
    // others the newest movement is looked at, which in the bounce rows is the reversal: it must
    // name its cheque, number and drawer just as a posting does.
    if (!movements.isEmpty()) {
        const auto last = w.banking().listBankMovements(bank).front();
        QCOMPARE(last.chequeId.value(), id);
        QCOMPARE(last.chequeNumber.value(), QStringLiteral("77"));
        QCOMPARE(last.drawerName.value(), QStringLiteral("Drawer"));
    }
}

// The first two rows ask for a status that belongs to the other direction, and do have a bank, so
// the message can only come from the direction rule. The last row has the right direction and
// lacks the bank.
void TstBankingService::chequeRefusalsLeaveNothing_data() {
    QTest::addColumn<bool>("incoming");
    QTest::addColumn<bool>("withBank");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("collect outgoing") << false << true << "collected"
                                      << "تحصيل الشيك ينطبق على الشيكات الواردة فقط.";
    QTest::newRow("cash incoming") << true << true << "cashed" << "صرف الشيك ينطبق على الشيكات الصادرة فقط.";
    // Collecting is what posts the amount, and a posting needs a bank to go to. Registering the
    // cheque without one was fine up to this point.
    QTest::newRow("collect without bank") << true << false << "collected" << "اربط الشيك ببنك قبل ترحيل الرصيد.";
}

void TstBankingService::chequeRefusalsLeaveNothing() {
    QFETCH(bool, incoming);
    QFETCH(bool, withBank);
    QFETCH(QString, status);
    QFETCH(QString, message);
    BankingTestScope w;
    const QString bank = w.addBank();
    const QString id = w.banking().createChequeForInvoice(
        w.draft(QStringLiteral("5"), 100, withBank ? std::optional<QString>(bank) : std::nullopt),
        QStringLiteral("d"), incoming, QStringLiteral("P"));
    // The refused call must leave the cheque as it was: still pending, no movement, and no event
    // beyond the one from its registration.
    QCOMPARE(BankingTestScope::refusal([&] { w.banking().setChequeStatus(id, status); }), message);
    QCOMPARE(w.banking().chequeById(id)->status, QStringLiteral("pending"));
    QCOMPARE(w.count("SELECT COUNT(*) FROM bank_movements"), 0);
    QCOMPARE(eventTrail(w, id), QStringList{QStringLiteral("created")});
    // An id that matches no cheque has its own message whatever status is asked for, so it is not
    // mistaken for a wrong direction or a missing bank.
    QCOMPARE(BankingTestScope::refusal([&] { w.banking().setChequeStatus(QStringLiteral("nope"), status); }),
             QStringLiteral("الشيك غير موجود."));
}

// When registration also posts, a refused posting has to refuse the cheque as well. Otherwise a
// cheque would stay stored with its amount missing from the bank.
void TstBankingService::onIssueWithoutBankStoresNoCheque() {
    BankingTestScope w;
    w.setPostingMode(QStringLiteral("onIssue"));
    QCOMPARE(BankingTestScope::refusal([&] {
                 w.banking().createChequeForInvoice(w.draft(QStringLiteral("1"), 100, std::nullopt),
                                                    QStringLiteral("d"), true, QStringLiteral("P"));
             }),
             QStringLiteral("اربط الشيك ببنك قبل ترحيل الرصيد."));
    QCOMPARE(BankingTestScope::refusal([&] {
                 // Here a bank is given but the amount is 0, so it is the rule on bank movements
                 // that refuses. The counts below show that neither attempt kept its cheque or its
                 // "created" event.
                 w.banking().createChequeForInvoice(w.draft(QStringLiteral("1"), 0, w.addBank()), QStringLiteral("d"),
                                                    true, QStringLiteral("P"));
             }),
             QStringLiteral("مبلغ حركة البنك غير صالح."));
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheques"), 0);
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheque_events"), 0);
    QCOMPARE(BankingTestScope::refusal([&] {
                 // The mode is still "onIssue" and there is no bank, yet the answer is about the
                 // number: the cheque's own fields are checked before the posting is tried. The
                 // missing drawer below shows the same order.
                 w.banking().createChequeForInvoice(w.draft(QStringLiteral(" "), 1, std::nullopt), "d", true, "P");
             }),
             QStringLiteral("رقم الشيك مطلوب."));
    auto noDrawer = w.draft(QStringLiteral("2"), 1, std::nullopt);
    noDrawer.drawerName = QStringLiteral("  ");
    QCOMPARE(BankingTestScope::refusal([&] { w.banking().createChequeForInvoice(noDrawer, "d", true, "P"); }),
             QStringLiteral("اسم صاحب الشيك مطلوب."));
}

// The stored window is given as a QVariant because the setting can hold a number out of range or
// plain text, and each must still end as a usable count of days.
void TstBankingService::alertsClassifyByCalendarDays_data() {
    QTest::addColumn<QVariant>("window");
    QTest::addColumn<QStringList>("expected"); // "number:kind:days", in order
    // Sorted by due date, earliest first. With a window of 3 the cheque due in 3 days is in and
    // the one due in 4 is out, so the last day counts.
    const QStringList base{"y:overdue:-1", "t:due_today:0", "p3:upcoming:3"};
    QTest::newRow("window 3") << QVariant(3) << base;
    // A window of 0 still shows overdue cheques and those due today; the window limits upcoming
    // ones only.
    QTest::newRow("window 0") << QVariant(0) << QStringList{"y:overdue:-1", "t:due_today:0"};
    // The cheque due in 366 days is missing from the expected list: 500 is cut to 365. Without the
    // limit it would appear, as 366 is below 500.
    QTest::newRow("stored 500 acts as 365")
        << QVariant(500) << QStringList{"y:overdue:-1", "t:due_today:0", "p3:upcoming:3", "p4:upcoming:4",
                                        "p365:upcoming:365"};
    QTest::newRow("stored -5 acts as 0") << QVariant(-5) << QStringList{"y:overdue:-1", "t:due_today:0"};
    QTest::newRow("stored text acts as 3") << QVariant(QStringLiteral("abc")) << base;
}

void TstBankingService::alertsClassifyByCalendarDays() {
    QFETCH(QVariant, window);
    QFETCH(QStringList, expected);
    // The clock stands in mid-afternoon on purpose: a cheque due today must not turn overdue just
    // because part of the day has passed.
    BankingTestScope w(QDateTime(QDate(2026, 6, 10), QTime(15, 30)));
    w.setAlertDays(window);
    const QDate today(2026, 6, 10);
    // Registered out of date order, so the expected order can only come from the sorting of the
    // alerts, not from insertion.
    const std::vector<std::pair<QString, int>> due{{"p4", 4}, {"t", 0}, {"p365", 365}, {"p366", 366}, {"p3", 3}, {"y", -1}};
    for (const auto& [number, days] : due) {
        w.banking().createChequeForInvoice(w.draft(number, 10, std::nullopt, today.addDays(days)), "d", true, "P");
    }
    // A collected cheque and one whose due date does not read give no alert.
    const QString done = w.banking().createChequeForInvoice(w.draft("c", 10, w.addBank(), today), "d", true, "P");
    // Collecting posts to a bank, which is why this cheque has one while the others do without. It
    // is due today and would show in each window if its status were ignored.
    w.banking().setChequeStatus(done, QStringLiteral("collected"));
    w.banking().createChequeForInvoice(w.draft("bad", 10, std::nullopt, today), "d", true, "P");
    QSqlDatabase db = w.db();
    // The draft takes a real date, so the unreadable value is written straight into the table. The
    // cheque was due today at first, so any leftover use of that date would show up as an extra
    // line.
    Sql::exec(db, "UPDATE cheques SET dueDate = 'soon' WHERE chequeNumber = 'bad'");

    QStringList got;
    for (const auto& a : w.banking().chequeAlerts()) {
        got << QStringLiteral("%1:%2:%3").arg(a.cheque.chequeNumber, a.alertKind).arg(a.daysUntilDue);
    }
    QCOMPARE(got, expected);
}

void TstBankingService::alertsCountCalendarDaysAcrossDaylightSaving() {
    // 29 March 2026 has 23 hours in Berlin: the cheque due the next day is
    // still one day away, and the one due the day before is overdue.
    QCOMPARE(QDateTime(QDate(2026, 3, 29), QTime(0, 0)).secsTo(QDateTime(QDate(2026, 3, 30), QTime(0, 0))), 82800);
    BankingTestScope w(QDateTime(QDate(2026, 3, 29), QTime(12, 0)));
    w.banking().createChequeForInvoice(w.draft("next", 10, std::nullopt, QDate(2026, 3, 30)), "d", true, "P");
    // The clock moves to the 30th to register a cheque whose due date is already past, then back
    // to noon on the 29th for the first reading, when that same cheque is due today.
    w.setNow(QDateTime(QDate(2026, 3, 30), QTime(8, 0)));
    w.banking().createChequeForInvoice(w.draft("prev", 10, std::nullopt, QDate(2026, 3, 29)), "d", true, "P");
    w.setNow(QDateTime(QDate(2026, 3, 29), QTime(12, 0)));
    const auto alerts = w.banking().chequeAlerts();
    QCOMPARE(alerts.size(), size_t(2));
    QCOMPARE(alerts[0].cheque.chequeNumber, QStringLiteral("prev"));
    QCOMPARE(alerts[0].alertKind, QStringLiteral("due_today"));
    QCOMPARE(alerts[1].alertKind, QStringLiteral("upcoming"));
    // The two midnights lie 82800 seconds apart. Dividing by 86400 and dropping the fraction would
    // give 0 days and call this cheque due today; counting calendar dates gives 1.
    QCOMPARE(alerts[1].daysUntilDue, 1);
    // Half an hour past midnight is enough to change the day: "prev" goes from due today to
    // overdue by one day, although far less than 24 hours have passed since noon.
    w.setNow(QDateTime(QDate(2026, 3, 30), QTime(0, 30)));
    const auto later = w.banking().chequeAlerts();
    QCOMPARE(later[0].cheque.chequeNumber, QStringLiteral("prev"));
    QCOMPARE(later[0].alertKind, QStringLiteral("overdue"));
    QCOMPARE(later[0].daysUntilDue, -1);
}

// The home reads the alerts on a connection of its own: the same list as
// the service's, due dates stored with or without their time, nothing of
// another branch, and only what the window reaches.
void TstBankingService::alertsReadOnAWorkersConnectionMatch() {
    BankingTestScope w(QDateTime(QDate(2026, 6, 10), QTime(15, 30)));
    w.setAlertDays(3);
    const QDate today(2026, 6, 10);
    // The days sit on both sides of each limit: -400 shows that overdue cheques have no lower
    // bound, 3 is the last day inside the window, and 4 is the first outside it.
    for (int days : {-400, -1, 0, 2, 3, 4, 30}) {
        w.banking().createChequeForInvoice(w.draft(QStringLiteral("n%1").arg(days), 10, std::nullopt, today.addDays(days)),
                                           "d", true, "P");
    }
    QSqlDatabase db = w.db();
    // Cuts three due dates to their first ten characters, the date alone. They lie next to the
    // limits, where a comparison of text with and without a time is most likely to go wrong: n-1
    // beside today, n3 and n4 on either side of the window's end.
    Sql::exec(db, "UPDATE cheques SET dueDate = substr(dueDate, 1, 10) WHERE chequeNumber IN ('n3', 'n4', 'n-1')");
    // Copying a whole row through a temporary table gives a complete cheque for another branch
    // without naming its columns. The id has to change before the insert so that it does not
    // repeat the original's.
    Sql::exec(db, "CREATE TEMP TABLE copied AS SELECT * FROM cheques WHERE chequeNumber = 'n0'");
    Sql::exec(db, "UPDATE copied SET id = 'other', branchId = 'another-branch', chequeNumber = 'elsewhere'");
    Sql::exec(db, "INSERT INTO cheques SELECT * FROM copied");
    Sql::exec(db, "DROP TABLE copied");
    // The service's own list is checked against fixed text first. Comparing only the two readings
    // with each other would pass if both were wrong in the same way.
    const auto service = w.banking().chequeAlerts();
    QStringList expected;
    for (const auto& a : service) {
        expected << QStringLiteral("%1:%2:%3").arg(a.cheque.chequeNumber, a.alertKind).arg(a.daysUntilDue);
    }
    QCOMPARE(expected, QStringList({"n-400:overdue:-400", "n-1:overdue:-1", "n0:due_today:0", "n2:upcoming:2",
                                    "n3:upcoming:3"}));
    // The static reader has no service to ask for the organization and the branch, so both are
    // taken from a stored cheque and handed over.
    const QString org = Sql::scalar(db, "SELECT organizationId FROM cheques WHERE chequeNumber = 'n0'")->toString();
    const QString branch = Sql::scalar(db, "SELECT branchId FROM cheques WHERE chequeNumber = 'n0' AND id <> 'other'")
                               ->toString();
    // A second, named connection to the same database file. The name keeps it apart from the
    // connection the scope works on.
    QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("worker"));
    other.setDatabaseName(db.databaseName());
    QVERIFY(other.open());
    QStringList read;
    // The window and the day are passed in as plain values, here 3 and 10 June, the same as the
    // service's setting and clock. If either differed, the two lists could rightly differ too.
    for (const auto& a : BankingService::readChequeAlerts(other, org, branch, 3, today)) {
        read << QStringLiteral("%1:%2:%3").arg(a.cheque.chequeNumber, a.alertKind).arg(a.daysUntilDue);
    }
    // The order matters: kept statements go while the connection is still open, then it is closed,
    // then the handle is emptied. Qt expects no QSqlDatabase object to hold a connection when
    // removeDatabase is called for its name.
    Sql::forgetKeptStatements(other);
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("worker"));
    // Compared only after the cleanup, because a failed QCOMPARE leaves the function at once and
    // would skip the lines that remove the connection.
    QCOMPARE(read, expected);
}

void TstBankingService::queryVirtualStatusesAndDueRange() {
    BankingTestScope w(QDateTime(QDate(2026, 6, 10), QTime(9, 0)));
    const QDate today(2026, 6, 10);
    const QString bank = w.addBank();
    w.banking().createChequeForInvoice(w.draft("far", 10, bank, today.addDays(365)), "d", true, "P");
    w.banking().createChequeForInvoice(w.draft("today", 10, bank, today), "d", true, "P");
    w.banking().createChequeForInvoice(w.draft("late", 10, bank, today.addDays(-2)), "d", true, "P");
    const QString in = w.banking().createChequeForInvoice(w.draft("in", 10, bank, today.addDays(1)), "d", true, "P");
    const QString out = w.banking().createChequeForInvoice(w.draft("out", 10, bank, today.addDays(1)), "d", false, "P");
    // "in" and "out" are both due tomorrow and both leave pending here, so they can tell a filter
    // on the due date alone from one that also looks at the status.
    w.banking().setChequeStatus(in, QStringLiteral("collected"));
    w.banking().setChequeStatus(out, QStringLiteral("cashed"));

    auto numbers = [&](const ChequeQueryFilter& f) {
        QStringList n;
        for (const auto& c : w.banking().queryCheques(f)) n << c.chequeNumber;
        return n;
    };
    ChequeQueryFilter f;
    // Only "far" is expected: there is no limit of days as there is for alerts, and the two
    // cheques due tomorrow are left out because they are no longer pending.
    f.virtualStatus = QStringLiteral("upcoming");
    QCOMPARE(numbers(f), QStringList{"far"});
    f.virtualStatus = QStringLiteral("today");
    QCOMPARE(numbers(f), QStringList{"today"});
    QCOMPARE(numbers(ChequeQueryFilter::pendingOverdue()), QStringList{"late"});
    // "cleared" is not a stored status; it gathers collected and cashed cheques, one of each here.
    f.virtualStatus = QStringLiteral("cleared");
    QCOMPARE(numbers(f).size(), 2);
    ChequeQueryFilter range;
    // Both ends of the range count, and the status plays no part: today's pending cheque and
    // tomorrow's two cleared ones are found, "late" and "far" are not. The order is by due date,
    // with the cheque registered later first on a shared day.
    range.dueFrom = today;
    range.dueTo = today.addDays(1);
    QCOMPARE(numbers(range), (QStringList{"today", "out", "in"}));
    ChequeQueryFilter dir;
    dir.direction = QStringLiteral("outgoing");
    // Part of a number is enough, and the blanks around the search text are ignored. Combined with
    // the direction, only the outgoing cheque is left.
    dir.chequeNumber = QStringLiteral(" ou ");
    QCOMPARE(numbers(dir), QStringList{"out"});
    // An empty filter returns each cheque whatever its status or date: 5 cheques of 10 make 50.
    QCOMPARE(BankingService::sumAmounts(w.banking().queryCheques({})), 50.0);
}

void TstBankingService::duplicateNumberAndRecentCheques() {
    BankingTestScope w;
    w.banking().createChequeForInvoice(w.draft("12 ", 10, std::nullopt), "d", true, "P");
    const QString gone = w.banking().createChequeForInvoice(w.draft("34", 10, std::nullopt), "d", true, "P");
    w.banking().setChequeStatus(gone, QStringLiteral("voided"));
    // Blanks on either side do not hide a duplicate: the draft's "12 " is found by " 12 ". A
    // search of blanks only is never a duplicate, and a voided cheque gives its number back for
    // use.
    QVERIFY(w.banking().chequeNumberTaken(QStringLiteral(" 12 ")));
    QVERIFY(!w.banking().chequeNumberTaken(QStringLiteral("   ")));
    QVERIFY(!w.banking().chequeNumberTaken(QStringLiteral("34")));
    // With the first cheque this makes 126 that are not voided, more than the 120 the recent list
    // returns, so the limit really has something to cut. The last number is 1000 + 124 = 1124,
    // which must come first.
    for (int i = 0; i < 125; ++i) {
        w.banking().createChequeForInvoice(w.draft(QString::number(1000 + i), 1, std::nullopt), "d", true, "P");
    }
    const auto recent = w.banking().recentCheques();
    QCOMPARE(recent.size(), size_t(120));
    QCOMPARE(recent.front().chequeNumber, QStringLiteral("1124"));
    for (const auto& c : recent) QVERIFY(c.status != QLatin1String("voided"));

    // The image can still be changed on a voided cheque, and the change is recorded as an event of
    // its own.
    w.banking().updateChequeDetails(gone, QStringLiteral("cheque_images/x.jpg"));
    QCOMPARE(w.banking().chequeById(gone)->imagePath.value(), QStringLiteral("cheque_images/x.jpg"));
    QCOMPARE(eventTrail(w, gone).last(), QStringLiteral("image_change"));
}

void TstBankingService::invoiceSplitGoesToEachInstrument() {
    BankingTestScope w;
    const QString card = w.addCard();
    const QString wallet = w.addWallet();
    auto in = sale(QStringLiteral("inv-300"), QStringLiteral("split"), 300);
    // The parts add up to the paid 300. Cash has no account in this service and leaves no
    // movement; 120 goes to the wallet and 80 to the card, since a bank part with no bank account
    // means the card.
    in.paymentSplits = {{100, PaymentKind::Cash}, {120, PaymentKind::Wallet}, {80, PaymentKind::Bank}};
    in.cardId = card;
    in.walletId = wallet;
    w.banking().attachInvoiceSettlement(in);
    const auto c = w.banking().listCardMovements(card);
    const auto wm = w.banking().listWalletMovements(wallet);
    QCOMPARE(c.size(), size_t(1));
    QCOMPARE(wm.size(), size_t(1));
    QCOMPARE(c[0].amount, 80.0);
    QCOMPARE(wm[0].amount, 120.0);
    QCOMPARE(c[0].movementType, QStringLiteral("in"));
    QCOMPARE(c[0].referenceType.value(), QStringLiteral("sale"));
    QCOMPARE(wm[0].referenceId.value(), QStringLiteral("inv-300"));
    QCOMPARE(wm[0].partnerKind.value(), QStringLiteral("customer"));
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheques"), 0);
}

// The stored words do not match the account they reach on an invoice: "bank" and "transfer" go to
// a card, while "card" goes to a wallet. Reading the words literally would book the money in the
// wrong place.
void TstBankingService::bankMeansCardAndCardMeansWallet_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("wallets");
    QTest::newRow("bank is the card") << "bank" << 1 << 0;
    QTest::newRow("transfer is the card") << "transfer" << 1 << 0;
    QTest::newRow("card is the wallet") << "card" << 0 << 1;
    QTest::newRow("cash touches nothing") << "cash" << 0 << 0;
    QTest::newRow("deferred touches nothing") << "deferred" << 0 << 0;
}

void TstBankingService::bankMeansCardAndCardMeansWallet() {
    QFETCH(QString, type);
    QFETCH(int, cards);
    QFETCH(int, wallets);
    BankingTestScope w;
    auto in = sale(QStringLiteral("i"), type, 60);
    // Both a card and a wallet are given in each case, so the payment kind alone decides. An
    // account that is merely filled in must not get a movement, which the cash and deferred rows
    // rely on.
    in.cardId = w.addCard();
    in.walletId = w.addWallet();
    w.banking().attachInvoiceSettlement(in);
    QCOMPARE(w.count("SELECT COUNT(*) FROM card_movements"), cards);
    QCOMPARE(w.count("SELECT COUNT(*) FROM wallet_movements"), wallets);
    QCOMPARE(w.count("SELECT COUNT(*) FROM bank_movements"), 0);
}

// A fee is kept only for money coming in on a card, and a cheque draft without an amount takes the
// amount paid.
void TstBankingService::cardFeeAndChequeAmount() {
    BankingTestScope w;
    const QString card = w.addCard();
    auto a = sale("s-fee", "bank", 100);
    a.cardId = card;
    a.feeAmount = 5;
    w.banking().attachInvoiceSettlement(a);
    // 100 in less the fee of 5.
    QCOMPARE(w.banking().cardBalance(card), 95.0);
    auto p = sale("p-fee", "bank", 10);
    p.side = DocumentSide::Purchase;
    p.cardId = card;
    // The fee on a purchase is dropped and stored as 0, so the balance goes from 95 to 85, not to
    // 80.
    p.feeAmount = 5;
    w.banking().attachInvoiceSettlement(p);
    auto n = sale("s-neg", "bank", 10);
    n.cardId = card;
    // A negative fee is stored as 0 too; kept as it is, it would add 3 to the card. The sale
    // brings 85 back to 95, and these two rows are the ones counted with no fee.
    n.feeAmount = -3;
    w.banking().attachInvoiceSettlement(n);
    QCOMPARE(w.count("SELECT COUNT(*) FROM card_movements WHERE feeAmount = 0"), 2);
    QCOMPARE(w.banking().cardBalance(card), 95.0);

    auto c0 = sale("s-ch0", "check", 250);
    // The draft's 0 stands for "not given", so the cheque takes the 250 paid. The next draft has
    // its own 240, which is kept although the invoice says 250.
    c0.cheque = w.draft("c0", 0, std::nullopt);
    w.banking().attachInvoiceSettlement(c0);
    auto c1 = sale("s-ch1", "check", 250);
    c1.cheque = w.draft("c1", 240, std::nullopt);
    w.banking().attachInvoiceSettlement(c1);
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheques WHERE chequeNumber = 'c0' AND amount = 250 AND invoiceKind = "
                     "'sale' AND direction = 'incoming'"),
             1);
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheques WHERE chequeNumber = 'c1' AND amount = 240"), 1);
}

// A bank account on a settlement matters for transfers only. The last four columns are the rows
// expected in each table, so money booked twice, or in the wrong account, shows up as well.
void TstBankingService::bankAccountOnlyForTransfers_data() {
    QTest::addColumn<int>("doc"); // 0 customer, 1 supplier, 2 expense
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("banks");
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("wallets");
    QTest::addColumn<int>("cheques");
    // With a bank account the transfer goes straight to the bank. The next row has the same word
    // without an account and falls to the card.
    QTest::newRow("supplier bank transfer") << 1 << "bank" << 1 << 0 << 0 << 0;
    QTest::newRow("customer card without bank account") << 0 << "bank" << 0 << 1 << 0 << 0;
    QTest::newRow("customer cheque with bank account") << 0 << "check" << 0 << 0 << 0 << 1;
    QTest::newRow("supplier wallet with bank account") << 1 << "wallet" << 0 << 0 << 1 << 0;
    QTest::newRow("expense transfer") << 2 << "transfer" << 1 << 0 << 0 << 0;
    // No bank movement is expected, although the cheque names a bank: it is only registered here
    // and posts when it clears.
    QTest::newRow("expense cheque with bank account") << 2 << "check" << 0 << 0 << 0 << 1;
    QTest::newRow("expense wallet with bank account") << 2 << "wallet" << 0 << 0 << 1 << 0;
    QTest::newRow("expense cash with bank account") << 2 << "cash" << 0 << 0 << 0 << 0;
}

void TstBankingService::bankAccountOnlyForTransfers() {
    QFETCH(int, doc);
    QFETCH(QString, type);
    QFETCH(int, banks);
    QFETCH(int, cards);
    QFETCH(int, wallets);
    QFETCH(int, cheques);
    BankingTestScope w;
    const QString bank = w.addBank();
    const QString card = w.addCard();
    const QString wallet = w.addWallet();
    // The customer transfer is the one case left without a bank account, so that it falls to the
    // card. The other rows carry one even where it must be ignored.
    const bool withBank = !(doc == 0 && type == QLatin1String("bank"));
    if (doc < 2) {
        PartnerSettlementInput in;
        in.paymentId = QStringLiteral("pay-1");
        in.isCustomer = doc == 0;
        in.method = SettlementMethods::fromStored(type);
        in.amount = 70;
        // A draft of 0 is passed whatever the method. It must be ignored unless the method is a
        // cheque, and then it takes the settlement's 70.
        in.cheque = w.draft("p1", 0, bank);
        if (withBank) in.bankId = bank;
        in.cardId = card;
        in.walletId = wallet;
        in.partnerName = QStringLiteral("Partner");
        w.banking().attachPartnerSettlement(in);
    } else {
        ExpenseSettlementInput in;
        in.expenseId = QStringLiteral("exp-1");
        in.paymentKind = PaymentKinds::fromStored(type);
        in.amount = 70;
        in.cheque = w.draft("e1", 0, bank);
        in.bankId = bank;
        in.cardId = card;
        in.walletId = wallet;
        w.banking().attachExpenseSettlement(in);
    }
    QCOMPARE(w.count("SELECT COUNT(*) FROM bank_movements"), banks);
    QCOMPARE(w.count("SELECT COUNT(*) FROM card_movements"), cards);
    QCOMPARE(w.count("SELECT COUNT(*) FROM wallet_movements"), wallets);
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheques"), cheques);
    // The cheque also records which kind of document it came from, one value for each of the three
    // documents.
    if (cheques) {
        QCOMPARE(w.count("SELECT COUNT(*) FROM cheques WHERE amount = 70 AND invoiceKind = ?",
                         {doc == 0 ? "customer_payment" : doc == 1 ? "supplier_payment" : "expense"}),
                 1);
    }
    // Paying a supplier takes money out: the bank opened at zero and ends at -70.
    if (doc == 1 && banks) {
        QCOMPARE(w.banking().bankBalance(bank), -70.0);
    }
}

// Each wallet or card part of a settlement carries its document's fields.
void TstBankingService::settlementMovementFields_data() {
    QTest::addColumn<QString>("doc"); // sale, purchase, customer, supplier, expense
    QTest::addColumn<QString>("type"); // bank (the card) or wallet
    QTest::addColumn<QString>("row"); // the stored columns joined by "|"
    // The fields stand in this order: direction, reference type, id and number, partner kind, id
    // and name, notes, fee, reason. A fee of 2 is sent for this sale and kept, because it comes in
    // on a card.
    QTest::newRow("sale card") << "sale" << "bank"
                               << "in|sale|doc-1|R-1|customer|p-1|Partner|n|2|تحصيل فاتورة بيع عبر البطاقة";
    // The same fee of 2 is sent, but a wallet row stores 0.
    QTest::newRow("sale wallet") << "sale" << "wallet"
                                 << "in|sale|doc-1|R-1|customer|p-1|Partner|n|0|تحصيل فاتورة بيع عبر المحفظة";
    QTest::newRow("purchase card") << "purchase" << "bank"
                                   << "out|purchase|doc-1|R-1|supplier|p-1|Partner|n|0|سداد فاتورة شراء بالبطاقة";
    QTest::newRow("customer card") << "customer" << "bank"
                                   << "in|customer_payment|doc-1|R-1|customer|p-1|Partner|n|2|تحصيل تسديد عميل عبر البطاقة";
    QTest::newRow("supplier wallet") << "supplier" << "wallet"
                                     << "out|supplier_payment|doc-1|R-1|supplier|p-1|Partner|n|0|سداد ذمة مورد بالمحفظة";
    // An expense has no partner kind and no partner id, so two fields are empty between the bars.
    // The partner's name is still stored.
    QTest::newRow("expense card") << "expense" << "bank" << "out|expense|doc-1|R-1|||Partner|n|0|مصروف عبر البطاقة";
    QTest::newRow("expense wallet") << "expense" << "wallet" << "out|expense|doc-1|R-1|||Partner|n|0|مصروف عبر المحفظة";
}

void TstBankingService::settlementMovementFields() {
    QFETCH(QString, doc);
    QFETCH(QString, type);
    QFETCH(QString, row);
    BankingTestScope w;
    const QString card = w.addCard();
    const QString wallet = w.addWallet();
    // Fills the fields that the three input types share. The partner input names its way of paying
    // "method" and the others "paymentKind", so the choice has to be made at compile time: with a
    // plain if, both branches would have to compile for each type.
    auto common = [&](auto& in) {
        if constexpr (std::is_same_v<std::decay_t<decltype(in)>, PartnerSettlementInput>) {
            in.method = SettlementMethods::fromStored(type);
        } else {
            in.paymentKind = PaymentKinds::fromStored(type);
        }
        in.cardId = card;
        in.walletId = wallet;
        in.referenceNumber = QStringLiteral("R-1");
        in.notes = QStringLiteral("n");
        in.partnerName = QStringLiteral("Partner");
    };
    if (doc == QLatin1String("sale") || doc == QLatin1String("purchase")) {
        InvoiceSettlementInput in = sale(QStringLiteral("doc-1"), type, 40);
        common(in);
        // Set after the helper, which always starts from Sale. The partner's name from the helper
        // has likewise been replaced by the shared one.
        in.side = doc == QLatin1String("sale") ? DocumentSide::Sale : DocumentSide::Purchase;
        in.feeAmount = 2;
        in.partnerId = QStringLiteral("p-1");
        w.banking().attachInvoiceSettlement(in);
    } else if (doc == QLatin1String("expense")) {
        ExpenseSettlementInput in;
        common(in);
        in.expenseId = QStringLiteral("doc-1");
        in.amount = 40;
        w.banking().attachExpenseSettlement(in);
    } else {
        PartnerSettlementInput in;
        common(in);
        in.paymentId = QStringLiteral("doc-1");
        in.isCustomer = doc == QLatin1String("customer");
        in.amount = 40;
        in.feeAmount = 2;
        in.partnerId = QStringLiteral("p-1");
        w.banking().attachPartnerSettlement(in);
    }
    // Both accounts exist, but only the one the type leads to has a row, so the list is chosen the
    // same way.
    const auto rows = type == QLatin1String("wallet") ? w.banking().listWalletMovements(wallet)
                                                      : w.banking().listCardMovements(card);
    QCOMPARE(rows.size(), size_t(1));
    const FinanceMovementRow& m = rows.front();
    QCOMPARE(m.amount, 40.0);
    // Absent optional fields become empty strings, so a missing value and an empty one look alike
    // in this comparison. The fee is printed without decimals when whole, which gives the "2" and
    // "0" of the table.
    const QStringList got = {m.movementType, m.referenceType.value_or(""), m.referenceId.value_or(""),
                             m.referenceNumber.value_or(""), m.partnerKind.value_or(""), m.partnerId.value_or(""),
                             m.partnerName.value_or(""), m.notes.value_or(""), QString::number(m.feeAmount), m.reason};
    QCOMPARE(got.join(QLatin1Char('|')), row);
}

// A settlement part of no amount is no movement: each account says so in
// its own words and nothing is written; a fraction of a cent is the amount
// rule's to refuse.
void TstBankingService::movementsOfNoAmountRefused_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("message");
    const QString bank = QStringLiteral("مبلغ حركة البنك غير صالح.");
    const QString other = QStringLiteral("مبلغ الحركة غير صالح.");
    QTest::newRow("bank, zero") << "bank_account" << 0.0 << bank;
    QTest::newRow("bank, below zero") << "bank_account" << -70.0 << bank;
    // A billionth is above zero, yet it is treated as no amount and gets the bank's message, so
    // the check allows a small tolerance rather than comparing with zero exactly.
    QTest::newRow("bank, a billionth") << "bank_account" << 1e-9 << bank;
    QTest::newRow("card, zero") << "card" << 0.0 << other;
    QTest::newRow("wallet, below zero") << "wallet" << -0.5 << other;
    // Half a cent is large enough to pass as an amount, so another rule refuses it. The text is
    // taken from AmountEntry instead of being written out, so the test follows that rule's
    // wording.
    QTest::newRow("wallet, half a cent") << "wallet" << 0.005 << AmountEntry::refusal(BookLimits::Sign::Positive);
}

void TstBankingService::movementsOfNoAmountRefused() {
    QFETCH(QString, type);
    QFETCH(double, amount);
    QFETCH(QString, message);
    BankingTestScope w;
    PartnerSettlementInput in;
    in.paymentId = QStringLiteral("pay-0");
    in.isCustomer = true;
    // "card" and "bank_account" share one method. The bank id set below for the second is what
    // sends it to the bank, and with it the bank's own message.
    in.method = type == QLatin1String("wallet") ? SettlementMethod::Wallet : SettlementMethod::Bank;
    in.amount = amount;
    if (type == QLatin1String("bank_account")) in.bankId = w.addBank();
    in.cardId = w.addCard();
    in.walletId = w.addWallet();
    in.partnerName = QStringLiteral("Partner");
    QCOMPARE(BankingTestScope::refusal([&] { w.banking().attachPartnerSettlement(in); }), message);
    // The three counts are added up and must give 0, which works because none of them can be
    // negative.
    QCOMPARE(w.count("SELECT COUNT(*) FROM bank_movements") + w.count("SELECT COUNT(*) FROM card_movements") +
                 w.count("SELECT COUNT(*) FROM wallet_movements"),
             0);
}

// Each row leaves out one of the three instruments a split invoice needs and expects the message
// that asks for it.
void TstBankingService::attachRefusalsWriteNothing_data() {
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("message");
    QTest::newRow("cheque") << "cheque" << "بيانات الشيك مطلوبة لطريقة الدفع شيك.";
    QTest::newRow("card") << "card" << "اختر البطاقة لطريقة الدفع بطاقة.";
    QTest::newRow("wallet") << "wallet" << "اختر المحفظة لطريقة الدفع محفظة.";
}

void TstBankingService::attachRefusalsWriteNothing() {
    QFETCH(QString, missing);
    QFETCH(QString, message);
    BankingTestScope w;
    auto in = sale(QStringLiteral("i"), QStringLiteral("split"), 300);
    // The parts are cheque, card and wallet, 100 + 80 + 120 = 300. When the wallet is the one
    // missing, the other two parts are complete and come before it, so this is the row that tests
    // most of the undoing.
    in.paymentSplits = {{100, PaymentKind::Check}, {80, PaymentKind::Bank}, {120, PaymentKind::Wallet}};
    if (missing != QLatin1String("cheque")) in.cheque = w.draft("x", 0, std::nullopt);
    if (missing != QLatin1String("card")) in.cardId = w.addCard();
    if (missing != QLatin1String("wallet")) in.walletId = w.addWallet();
    QCOMPARE(BankingTestScope::refusal([&] { w.banking().attachInvoiceSettlement(in); }), message);
    // The parts before the refused one are taken back with it.
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheques"), 0);
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheque_events"), 0);
    QCOMPARE(w.count("SELECT COUNT(*) FROM card_movements"), 0);
    QCOMPARE(w.count("SELECT COUNT(*) FROM wallet_movements"), 0);
}

void TstBankingService::attachInsideCallerTransactionRollsBackWithIt() {
    BankingTestScope w;
    const QString wallet = w.addWallet();
    QSqlDatabase db = w.db();
    {
        // Leaving the block without commit rolls the transaction back. The settlement inside must
        // join it: if it committed by itself, the movement would outlive the caller's failed save.
        SqlTransaction outer(db);
        auto in = sale(QStringLiteral("i"), QStringLiteral("wallet"), 40);
        in.walletId = wallet;
        w.banking().attachInvoiceSettlement(in);
        // Read on the same connection before the rollback, so the movement is visible here. It
        // shows that the row was really written and that the later count of 0 is due to the
        // rollback.
        QCOMPARE(w.banking().walletBalance(wallet), 40.0);
        // The caller's own save fails afterwards: nothing of it stays.
    }
    QCOMPARE(w.count("SELECT COUNT(*) FROM wallet_movements"), 0);
    {
        // The same steps with a commit at the end keep the movement, so the first block fails to
        // store only because its transaction was dropped.
        SqlTransaction outer(db);
        auto in = sale(QStringLiteral("i"), QStringLiteral("wallet"), 40);
        in.walletId = wallet;
        w.banking().attachInvoiceSettlement(in);
        outer.commit();
    }
    QCOMPARE(w.banking().walletBalance(wallet), 40.0);
}

// Each void adds an opposite movement and leaves the original in place. The bank goes 500, 440,
// 500. The wallet goes 100, 220, 205, then 85 after the invoice is voided and 100 after the
// expense.
void TstBankingService::voidsNetToZeroExceptCardFee() {
    BankingTestScope w;
    const QString bank = w.addBank(QStringLiteral("B"), 500);
    const QString card = w.addCard(QStringLiteral("C"), 100);
    const QString wallet = w.addWallet(QStringLiteral("W"), 100);
    auto in = sale(QStringLiteral("inv"), QStringLiteral("split"), 200);
    in.paymentSplits = {{80, PaymentKind::Bank}, {120, PaymentKind::Wallet}};
    in.cardId = card;
    in.walletId = wallet;
    // The fee goes to the card part of the split: 100 + 80 - 2 = 178. The void takes out 80 and
    // leaves 98, because the reversing row has no fee of its own.
    in.feeAmount = 2;
    w.banking().attachInvoiceSettlement(in);

    PartnerSettlementInput pay;
    pay.paymentId = QStringLiteral("pay");
    pay.isCustomer = false;
    pay.method = SettlementMethod::Bank;
    pay.bankId = bank;
    pay.amount = 60;
    w.banking().attachPartnerSettlement(pay);

    ExpenseSettlementInput exp;
    exp.expenseId = QStringLiteral("exp");
    exp.paymentKind = PaymentKind::Wallet;
    exp.walletId = wallet;
    exp.amount = 15;
    w.banking().attachExpenseSettlement(exp);

    w.banking().voidChequesForInvoice(QStringLiteral("inv"), DocumentSide::Sale);
    w.banking().voidSettlementInstruments(false, QStringLiteral("pay"));
    w.banking().voidExpenseInstruments(QStringLiteral("exp"));

    QCOMPARE(w.banking().bankBalance(bank), 500.0);
    QCOMPARE(w.banking().walletBalance(wallet), 100.0);
    QCOMPARE(w.banking().cardBalance(card), 98.0); // the card fee is not given back
    const auto walletRows = w.banking().listWalletMovements(wallet);
    // Two originals and two reversals; the voids must not delete or rewrite a row.
    QCOMPARE(walletRows.size(), size_t(4));
    QCOMPARE(w.count("SELECT COUNT(*) FROM wallet_movements WHERE referenceType = 'sale_void' AND movementType = "
                     "'out' AND amount = 120 AND feeAmount = 0 AND referenceId = 'inv'"),
             1);
    QCOMPARE(w.count("SELECT COUNT(*) FROM bank_movements WHERE referenceType = 'supplier_payment_void' AND "
                     "movementType = 'in' AND reason = ?",
                     {QStringLiteral("عكس حركة بنك بسبب إلغاء سند التسديد")}),
             1);
    QCOMPARE(w.count("SELECT COUNT(*) FROM wallet_movements WHERE referenceType = 'expense_void' AND reason = ?",
                     {QStringLiteral("عكس حركة بسبب إلغاء مصروف")}),
             1);
    // The compensating rows keep the frozen balances right.
    QCOMPARE(walletRows.front().balanceAfter.value(), 100.0);

    // Voiding a document that has no instruments is neither refused nor recorded, so a caller need
    // not check first whether there is something to void.
    const qint64 before = w.count("SELECT COUNT(*) FROM bank_movements");
    w.banking().voidChequesForInvoice(QStringLiteral("nothing-here"), DocumentSide::Sale);
    QCOMPARE(w.count("SELECT COUNT(*) FROM bank_movements"), before);
}

// The cheque is already in the bank when its invoice is voided. The money must come out once, by
// the cheque's own reversal, with no second movement for the void itself.
void TstBankingService::voidOfCollectedChequeReversesOnce() {
    BankingTestScope w;
    const QString bank = w.addBank();
    auto in = sale(QStringLiteral("inv"), QStringLiteral("check"), 90);
    in.cheque = w.draft("ch", 0, bank);
    w.banking().attachInvoiceSettlement(in);
    // The settlement call's result is not used, so the cheque is looked up; it is the only one in
    // this database, which makes front() the right one.
    const QString cheque = w.banking().queryCheques({}).front().id;
    w.banking().setChequeStatus(cheque, QStringLiteral("collected"));
    w.banking().voidChequesForInvoice(QStringLiteral("inv"), DocumentSide::Sale);
    QCOMPARE(w.banking().chequeById(cheque)->status, QStringLiteral("voided"));
    QCOMPARE(bankTrail(w, bank), (QStringList{"cheque:in", "cheque_reverse:out"}));
    QCOMPARE(w.banking().bankBalance(bank), 0.0);
    // The newest event carries the reason for the void, so the trail tells a cheque voided with
    // its invoice from one voided by hand.
    QCOMPARE(w.banking().chequeEvents(cheque).front().note.value(), QStringLiteral("إلغاء الفاتورة المرتبطة"));
}

void TstBankingService::voidRunsOncePerDocument() {
    BankingTestScope w;
    const QString bank = w.addBank();
    const QString wallet = w.addWallet();
    // Two equal movements of one document: each gets its own twin, once.
    for (int i = 0; i < 2; ++i) {
        // Both payments use the same id and the same amount, so their rows can't be told apart by
        // document and sum. A void that looked only for some matching reversal would stop after
        // the first and leave 25 in the wallet.
        PartnerSettlementInput pay;
        pay.paymentId = QStringLiteral("pay");
        pay.isCustomer = true;
        pay.method = SettlementMethod::Wallet;
        pay.walletId = wallet;
        pay.amount = 25;
        w.banking().attachPartnerSettlement(pay);
    }
    ExpenseSettlementInput exp;
    exp.expenseId = QStringLiteral("exp");
    exp.paymentKind = PaymentKind::Check;
    exp.cheque = w.draft("e", 30, bank);
    exp.amount = 30;
    w.banking().attachExpenseSettlement(exp);
    // The second run must find nothing left to undo: still two reversals, a balance of 25 + 25 -
    // 25 - 25 = 0, and a single status event for the expense's cheque.
    for (int run = 0; run < 2; ++run) {
        w.banking().voidSettlementInstruments(true, QStringLiteral("pay"));
        w.banking().voidExpenseInstruments(QStringLiteral("exp"));
    }
    QCOMPARE(w.count("SELECT COUNT(*) FROM wallet_movements WHERE referenceType = 'customer_payment_void'"), 2);
    QCOMPARE(w.banking().walletBalance(wallet), 0.0);
    QCOMPARE(w.count("SELECT COUNT(*) FROM cheque_events WHERE eventType = 'status_change'"), 1);
}

void TstBankingService::movementQueryFiltersAndPeriod() {
    BankingTestScope w(QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
    const QString bank = w.addBank();
    const QString wallet = w.addWallet();
    // Moves the scope's clock, which gives the following movements their time. The four times are
    // the edges of 4 May: its first moment, its last whole second, half a second after that, and
    // the next midnight.
    auto at = [&](const QDate& d, const QTime& t) { w.setNow(QDateTime(d, t)); };
    const QDate day(2026, 5, 4);
    at(day, QTime(0, 0));
    w.banking().setBankCurrentBalance(bank, 100); // in 100 at 00:00:00.000
    at(day, QTime(23, 59, 59));
    w.banking().setBankCurrentBalance(bank, 50); // out 50 at 23:59:59.000
    at(day, QTime(23, 59, 59, 500));
    auto s = sale(QStringLiteral("inv-9"), QStringLiteral("card"), 100);
    s.walletId = wallet;
    s.partnerName = QStringLiteral("Omar");
    w.banking().attachInvoiceSettlement(s); // wallet in 100 at 23:59:59.500
    at(day.addDays(1), QTime(0, 0));
    w.banking().voidChequesForInvoice(QStringLiteral("inv-9"),
                                      DocumentSide::Sale); // wallet out at next midnight

    auto count = [&](const FinanceMovementQuery& q) { return int(w.banking().queryFinanceMovements(q).size()); };
    FinanceMovementQuery period;
    // The period names the same day twice and covers it whole. The row at 23:59:59.500 counts, so
    // the end can't be cut at the last whole second, and the row at the next midnight stays out.
    period.from = day;
    period.to = day;
    QCOMPARE(count(period), 3);
    FinanceMovementQuery all;
    QCOMPARE(count(all), 4);
    FinanceMovementQuery banks;
    banks.kind = QStringLiteral("bank");
    const auto bankRows = w.banking().queryFinanceMovements(banks);
    QCOMPARE(bankRows.size(), size_t(2));
    QVERIFY(!bankRows[0].balanceAfter);
    FinanceMovementQuery cash;
    // Cash has no movements here, so this kind finds nothing; it must not be taken for an unknown
    // value and return everything.
    cash.kind = QStringLiteral("cash");
    QCOMPARE(count(cash), 0);
    FinanceMovementQuery flow;
    // The flow can name a reference type, and then it has to match in full: "sale" does not bring
    // in the "sale_void" row.
    flow.flow = QStringLiteral("sale");
    QCOMPARE(count(flow), 1);
    FinanceMovementQuery outs;
    // The same field also takes a direction: the bank's 50 out and the wallet's reversal.
    outs.flow = QStringLiteral("out");
    QCOMPARE(count(outs), 2);
    FinanceMovementQuery exact;
    // Both limits count, so equal limits ask for one exact amount. The bank's 100 in, the wallet's
    // 100 in and its reversal match; the 50 does not.
    exact.minAmount = 100;
    exact.maxAmount = 100;
    QCOMPARE(count(exact), 3);
    FinanceMovementQuery partner;
    // The search for a partner tells small letters from capitals, so "omar" does not find "Omar".
    // Below, blanks are ignored and part of the name is enough, and only one of the wallet's two
    // rows is found.
    partner.partnerQuery = QStringLiteral("omar");
    QCOMPARE(count(partner), 0);
    partner.partnerQuery = QStringLiteral(" Om ");
    QCOMPARE(count(partner), 1);
    FinanceMovementQuery ref;
    // Part of the document's id finds both the sale and its reversal, since both refer to "inv-9".
    ref.referenceQuery = QStringLiteral("inv-");
    QCOMPARE(count(ref), 2);
    // Newest first.
    QCOMPARE(w.banking().queryFinanceMovements(all).front().referenceType.value(), QStringLiteral("sale_void"));
}

// The totals are worked out from the rows passed in, with no database. Money in is 120 + 80 = 200,
// out is 50, fees are 2, and the net is 200 - 50 - 2 = 148.
void TstBankingService::movementTotals() {
    std::vector<FinanceMovementRow> rows(3);
    rows[0].kind = Kind::Wallet;
    rows[0].movementType = QStringLiteral("in");
    rows[0].amount = 120;
    rows[1].kind = Kind::Card;
    rows[1].movementType = QStringLiteral("in");
    rows[1].amount = 80;
    rows[1].feeAmount = 2;
    rows[2].movementType = QStringLiteral("out");
    rows[2].amount = 50;
    const FinanceMovementTotals t = BankingService::financeMovementTotals(rows);
    QCOMPARE(t.in, 200.0);
    QCOMPARE(t.out, 50.0);
    QCOMPARE(t.fees, 2.0);
    QCOMPARE(t.net, 148.0);
    // No rows give zeros in each total, so a caller can show the result of an empty query as it
    // is.
    const FinanceMovementTotals none = BankingService::financeMovementTotals({});
    QCOMPARE(none.net, 0.0);
    QCOMPARE(none.in + none.out + none.fees, 0.0);
}

// Runs the tests without a graphical application. The moc file is included below because the class
// with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TstBankingService)
#include "tst_banking_service.moc"
