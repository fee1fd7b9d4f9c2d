// Every guarded operation of the services, tried in the service itself as
// each role and without a session: the service refuses exactly what the
// role table below denies, with the operation's own refusal, and a check
// without a session refuses (it never opens the guest session to say yes).
// The table is written out here, not read from the guard, so a role given
// a right by mistake shows as a failing row.
#include "banking/banking_messages.h"
#include "banking/banking_service.h"
#include "cash/cash_messages.h"
#include "cash/cash_service.h"
#include "core/core_messages.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/service_exception.h"
#include "identity/identity_service.h"
#include "invoicing/invoicing_service.h"
#include "partners/partner_messages.h"
#include "partners/partner_service.h"
#include "partners/partner_settlements.h"
#include "partners/partner_voucher_archive.h"
#include "platform/app_data_paths.h"
#include "reports/dashboard_figures_service.h"
#include "reports/report_catalogue.h"
#include "reports/report_spec_builders.h"
#include "reports/reports_messages.h"
#include "reports/reports_service.h"
#include "returns/returns_service.h"
#include "storage/database_service.h"
#include "support/test_app_data.h"

#include <QtTest>
#include <functional>
#include <map>
#include <memory>

namespace {
using Operation = std::function<void(AccountingService&)>;

// One row of the table. Both the call and its refusal are stored as functions, so building the
// list runs no operation and reads no refusal text; that happens only when a test row is executed.
// This lets the data function and the test function each build the list for themselves.
struct Guarded {
    QString name;
    // Points to a string literal, so copies of the struct can share it. The spelling must match an
    // entry in roleHolds(): a key that no role holds would make the test expect a refusal for
    // every role.
    const char* right; // the role table's key
    Operation run;
    // Called while the row runs, so the expected text and the thrown one are made under the same
    // language setting.
    std::function<QString()> refusal;
};

// The roles' rights for the keys these operations use, as the store ships
// them: the owner, a branch manager and an accountant hold all of them; a
// cashier sells, takes returns and keeps the cash box; a distributor sells
// and takes returns. The guest (nobody signed in on an open program) holds
// every one of them; without a session nothing is allowed.
bool roleHolds(const QString& role, const QString& right) {
    // Built once, on the first call. The cashier shows how the keys divide: it holds manageCash
    // but not manageExpenses, so "cash movement add" must pass for it while "expense add" must be
    // refused. The last entry, with an empty key, stands for no session; an empty QString compares
    // equal to a null one, so the role "" finds it and holds nothing.
    static const std::map<QString, QStringList> table{
        {QStringLiteral("owner"), {"createSales", "createPurchases", "modifyInvoices", "manageCash", "manageExpenses",
                                   "viewFinancialReports"}},
        {QStringLiteral("branch_manager"), {"createSales", "createPurchases", "modifyInvoices", "manageCash",
                                            "manageExpenses", "viewFinancialReports"}},
        {QStringLiteral("accountant"), {"createSales", "createPurchases", "modifyInvoices", "manageCash",
                                        "manageExpenses", "viewFinancialReports"}},
        {QStringLiteral("cashier"), {"createSales", "manageCash"}},
        {QStringLiteral("distributor"), {"createSales"}},
        {QStringLiteral("guest"), {"createSales", "createPurchases", "modifyInvoices", "manageCash", "manageExpenses",
                                   "viewFinancialReports"}},
        {QString(), {}},
    };
    // A role that the table does not list is treated as holding nothing, the same answer as for no
    // session.
    const auto it = table.find(role);
    return it != table.end() && it->second.contains(right);
}

// Fixed dates, both in 2026, so the range handed to the readers does not move with the day on
// which the test runs.
const QDate kFrom(2026, 1, 1);
const QDate kTo(2026, 12, 31);

// An id that the tests never insert. It lets an operation on an existing row be called without
// preparing one: a denied role must be refused before the row is looked for, and an allowed role
// may fail because the row is absent, which the test accepts as long as the text is not the
// refusal.
QString missing() { return QStringLiteral("no-such-row"); }

// Creating a sale and creating a purchase each have their own right and message, while editing,
// voiding and deleting share modifyInvoices and one message. A distributor, who holds only
// createSales, must therefore pass "sale create" and be refused in the other six rows.
std::vector<Guarded> invoicingOperations() {
    const auto modify = [] { return CoreMessages::noRightModifyInvoices(); };
    // The create calls get an empty input. For an allowed role the service may reject it for its
    // content; for a denied role the refusal has to come first, or the wrong message would be
    // compared. The returned invoiceId is read and dropped, since only what is thrown counts.
    return {
        {"sale create", "createSales", [](AccountingService& a) { a.invoicing().createSale({}).invoiceId; },
         [] { return CoreMessages::noRightCreateSales(); }},
        {"purchase create", "createPurchases",
         [](AccountingService& a) { a.invoicing().createPurchase({}).invoiceId; },
         [] { return CoreMessages::noRightCreatePurchases(); }},
        {"sale edit", "modifyInvoices",
         [](AccountingService& a) { a.invoicing().updateSaleInvoice(missing(), {}); }, modify},
        {"purchase edit", "modifyInvoices",
         [](AccountingService& a) { a.invoicing().updatePurchaseInvoice(missing(), {}); }, modify},
        {"sale void", "modifyInvoices",
         [](AccountingService& a) { a.invoicing().voidSaleInvoice(missing()); }, modify},
        {"purchase void", "modifyInvoices",
         [](AccountingService& a) { a.invoicing().voidPurchaseInvoice(missing()); }, modify},
        {"sale delete", "modifyInvoices",
         [](AccountingService& a) { a.invoicing().deleteSaleInvoice(missing()); }, modify},
    };
}

// Cash movements and expenses are guarded by different keys. The movements share one refusal,
// listing included, while adding, editing and cancelling an expense each have their own, so a
// check that throws a neighbour's message fails the row even though it did refuse.
std::vector<Guarded> cashOperations() {
    const auto cash = [] { return CashMessages::cashManageRefused(); };
    return {
        {"cash movement add", "manageCash",
         [](AccountingService& a) {
             // Filled with an amount and a description, unlike the rows that use missing(), so an
             // allowed role can get past the right to the real work. What it writes stays in the
             // store for later rows, because the store is set up once for the whole test case.
             CashTransactionInput in;
             in.transactionType = QStringLiteral("in");
             in.amount = 5;
             in.description = QStringLiteral("till float");
             a.cash().book().addCashTransaction(in);
         },
         cash},
        {"cash movement edit", "manageCash",
         [](AccountingService& a) {
             // The cast discards the result on purpose; the row is judged by the exception alone.
             static_cast<void>(a.cash().book().updateManualCashDescription(missing(), QStringLiteral("x")));
         },
         cash},
        {"cash movement cancel", "manageCash",
         [](AccountingService& a) { a.cash().book().cancelManualCashTransactionById(missing()); }, cash},
        {"cash movement list", "manageCash",
         [](AccountingService& a) {
             a.cash().book().listManualCashTransactions(QStringLiteral("in"), {}, 10);
         },
         cash},
        {"expense add", "manageExpenses",
         [](AccountingService& a) {
             ExpenseInput in;
             in.title = QStringLiteral("rent");
             in.amount = 5;
             // Leaves the cash side out, so this row is about manageExpenses and does not also ask
             // for a cash movement.
             in.recordCash = false;
             a.cash().addExpense(in);
         },
         [] { return CashMessages::expenseAddRefused(); }},
        {"expense edit", "manageExpenses",
         [](AccountingService& a) { a.cash().expenses().updateExpense(missing(), QStringLiteral("x")); },
         [] { return CashMessages::expenseEditRefused(); }},
        {"expense cancel", "manageExpenses",
         [](AccountingService& a) { a.cash().expenses().cancelExpenseWithCashById(missing()); },
         [] { return CashMessages::expenseCancelRefused(); }},
    };
}

// Banks, wallets and cards all answer to manageCash with one shared refusal, so a cashier passes
// every row here and a distributor passes none.
std::vector<Guarded> bankingOperations() {
    const auto refused = [] { return BankingMessages::accountsChangeRefused(); };
    return {
        {"bank add", "manageCash",
         [](AccountingService& a) {
             // No id is given here, while "bank edit" calls the same method with missing(). Both
             // ways into upsertBank are tried, so a check placed on only one of them would show.
             a.banking().upsertBank(std::nullopt, QStringLiteral("Bank"), QStringLiteral("1"), std::nullopt, 0,
                                    std::nullopt, true);
         },
         refused},
        {"bank edit", "manageCash",
         [](AccountingService& a) {
             a.banking().upsertBank(missing(), QStringLiteral("Bank"), QStringLiteral("1"), std::nullopt, 0,
                                    std::nullopt, true);
         },
         refused},
        {"wallet add", "manageCash",
         [](AccountingService& a) {
             a.banking().upsertWallet(std::nullopt, QStringLiteral("Wallet"), QStringLiteral("1"), std::nullopt, 0,
                                      std::nullopt, true);
         },
         refused},
        {"card add", "manageCash",
         [](AccountingService& a) {
             a.banking().upsertCard(std::nullopt, QStringLiteral("Card"), std::nullopt, QString(),
                                    QStringLiteral("1234"), std::nullopt, 0, std::nullopt, true);
         },
         refused},
        {"bank balance set", "manageCash", [](AccountingService& a) { a.banking().setBankCurrentBalance(missing(), 9); },
         refused},
        {"wallet balance set", "manageCash",
         [](AccountingService& a) { a.banking().setWalletCurrentBalance(missing(), 9); }, refused},
        {"card balance set", "manageCash", [](AccountingService& a) { a.banking().setCardCurrentBalance(missing(), 9); },
         refused},
        {"bank delete", "manageCash", [](AccountingService& a) { a.banking().deleteBank(missing()); }, refused},
        {"wallet delete", "manageCash", [](AccountingService& a) { a.banking().deleteWallet(missing()); }, refused},
        {"card delete", "manageCash", [](AccountingService& a) { a.banking().deleteCard(missing()); }, refused},
    };
}

// The right follows the partner's side and not the movement of money: a receipt from a customer
// needs createSales, a payment to a supplier needs createPurchases. A cashier must pass the first
// and be refused the second. Cancelling and listing vouchers need manageCash, so a distributor may
// take a receipt but not cancel it.
std::vector<Guarded> settlementOperations() {
    // Captured by value in the operations below, because they are called long after this function
    // has returned and its locals are gone.
    const QDateTime when(QDate(2026, 3, 1), QTime(10, 0));
    // settlementRefused() takes true for the customer side and false for the supplier side.
    // Swapping them would make the denied roles fail on the text, although the service had refused
    // them.
    return {
        {"customer receipt", "createSales",
         [when](AccountingService& a) {
             a.partners().settlements().recordCustomerPayment(missing(), {}, when, PaymentKind::Cash, {}, 5);
         },
         [] { return PartnerMessages::settlementRefused(true); }},
        {"supplier payment", "createPurchases",
         [when](AccountingService& a) {
             a.partners().settlements().recordSupplierPayment(missing(), {}, when, PaymentKind::Cash, {}, 5);
         },
         [] { return PartnerMessages::settlementRefused(false); }},
        {"voucher cancel", "manageCash",
         [](AccountingService& a) {
             a.partners().settlements().cancelPartnerPayment(QStringLiteral("customer"), missing());
         },
         [] { return PartnerMessages::voidVoucherRefused(); }},
        {"cash voucher list", "manageCash",
         [](AccountingService& a) {
             a.partners().vouchers().listCashPartnerPaymentVouchers(QStringLiteral("customer"));
         },
         [] { return PartnerMessages::voidVoucherRefused(); }},
    };
}

// Each reader is called by itself, because each has to make its own check: a guard on one summary
// says nothing about the list or the count beside it. All rows share viewFinancialReports and one
// refusal, so cashier, distributor and no session must be refused throughout, and the other four
// roles must not be.
std::vector<Guarded> reportReaders() {
    const auto refused = [] { return ReportsMessages::financialReportsRefused(); };
    // Capturing refused by reference is enough, since reader is used only inside this function.
    // Each Guarded takes its own copy, so nothing in the returned list points back to these
    // locals.
    const auto reader = [&refused](const char* name, Operation run) {
        return Guarded{QString::fromLatin1(name), "viewFinancialReports", std::move(run), refused};
    };
    // These rows are written by hand, so a new reader in the reports service is covered only once
    // it is added here. Variants with an extra argument, such as the sales count by kind, have
    // rows of their own because they may take another path to the data.
    std::vector<Guarded> out{
        reader("cash movements", [](AccountingService& a) { a.reports().cashMovementReportBetween(kFrom, kTo); }),
        reader("sales invoices", [](AccountingService& a) { a.reports().salesInvoicesBetween(kFrom, kTo); }),
        reader("purchase invoices", [](AccountingService& a) { a.reports().purchaseInvoicesBetween(kFrom, kTo); }),
        reader("deferred sales", [](AccountingService& a) { a.reports().salesDeferredBetween(kFrom, kTo); }),
        reader("sales openings", [](AccountingService& a) { a.reports().salesOpeningBalancesBetween(kFrom, kTo); }),
        reader("purchase openings", [](AccountingService& a) { a.reports().purchaseOpeningBalancesBetween(kFrom, kTo); }),
        reader("sales count", [](AccountingService& a) { a.reports().salesInvoicesBetweenSummary(kFrom, kTo); }),
        reader("sales count by kind",
               [](AccountingService& a) { a.reports().salesInvoicesBetweenSummary(kFrom, kTo, QStringLiteral("cash")); }),
        reader("purchase count", [](AccountingService& a) { a.reports().purchaseInvoicesBetweenSummary(kFrom, kTo); }),
        reader("invoice list scope",
               [](AccountingService& a) { a.reports().invoiceListScope(true, kFrom, kTo, QString()); }),
        reader("sales summary", [](AccountingService& a) { a.reports().salesSummaryBetween(kFrom, kTo); }),
        reader("purchases summary", [](AccountingService& a) { a.reports().purchasesSummaryBetween(kFrom, kTo); }),
        reader("sales by payment", [](AccountingService& a) { a.reports().salesTotalsByPaymentTypeBetween(kFrom, kTo); }),
        reader("purchases by payment",
               [](AccountingService& a) { a.reports().purchaseTotalsByPaymentTypeBetween(kFrom, kTo); }),
        reader("deferred by customer",
               [](AccountingService& a) { a.reports().deferredSalesTotalsByCustomerBetween(kFrom, kTo); }),
        reader("deferred by supplier",
               [](AccountingService& a) { a.reports().deferredPurchasesTotalsBySupplierBetween(kFrom, kTo); }),
        reader("customer totals",
               [](AccountingService& a) { a.reports().customerInvoiceTotalsBetween(missing(), kFrom, kTo); }),
        reader("supplier totals",
               [](AccountingService& a) { a.reports().supplierInvoiceTotalsBetween(missing(), kFrom, kTo); }),
        reader("customer products",
               [](AccountingService& a) { a.reports().customerProductTotalsBetween(missing(), kFrom, kTo); }),
        reader("customer cash",
               [](AccountingService& a) { a.reports().cashReceiptsFromCustomerSalesBetween(missing(), kFrom, kTo); }),
        reader("supplier cash",
               [](AccountingService& a) { a.reports().cashPaymentsToSupplierPurchasesBetween(missing(), kFrom, kTo); }),
        reader("tax by customer",
               [](AccountingService& a) { a.reports().estimatedSalesTaxByCustomerBetween(kFrom, kTo, 15); }),
        reader("tax by product", [](AccountingService& a) { a.reports().estimatedSalesTaxByProductBetween(kFrom, kTo, 15); }),
        reader("profit", [](AccountingService& a) { a.reports().profitByProductBetween(kFrom, kTo); }),
        reader("profit request", [](AccountingService& a) { a.reports().profitRequest(kFrom, kTo); }),
        reader("warehouse stock", [](AccountingService& a) { a.reports().listWarehouseStockReport(QString()); }),
        reader("inventory", [](AccountingService& a) { a.reports().inventoryReport(); }),
        reader("stock page", [](AccountingService& a) { a.reports().inventoryStockPage(InventoryStockQuery{}); }),
        reader("stock figures", [](AccountingService& a) { a.reports().inventoryStockFigures(InventoryStockQuery{}); }),
        reader("reader scope", [](AccountingService& a) { a.reports().readerScope(); }),
        reader("classic reports", [](AccountingService& a) { a.reports().classicReportsRequest(kFrom, kTo, 10); }),
        reader("stock movements", [](AccountingService& a) { a.reports().stockMovementsBetween(kFrom, kTo); }),
        reader("stock by day", [](AccountingService& a) { a.reports().stockActivityByDayBetween(kFrom, kTo); }),
        reader("product movements",
               [](AccountingService& a) { a.reports().stockMovementsForProductsBetween({missing()}, kFrom, kTo); }),
        reader("expiry", [](AccountingService& a) { a.reports().inventoryExpiryBetween(kFrom, kTo); }),
        reader("product count",
               [](AccountingService& a) { a.reports().inventoryProductCountBetween(kFrom, kTo, {missing()}, std::nullopt); }),
        reader("category count",
               [](AccountingService& a) { a.reports().inventoryCategoryCountBetween(kFrom, kTo, std::nullopt); }),
        reader("damaged stock", [](AccountingService& a) { a.reports().damagedStockBetween(kFrom, kTo); }),
        reader("store movement", [](AccountingService& a) { a.reports().storeMovementSummaryBetween(kFrom, kTo, 15); }),
        reader("store movement kept",
               [](AccountingService& a) { a.reports().keptStoreMovementSummary(kFrom, kTo, 15); }),
        reader("store movement request",
               [](AccountingService& a) { a.reports().storeMovementSummaryRequest(kFrom, kTo, 15); }),
    };
    // Every table report of the catalogue, read the one way the screens
    // read them.
    for (const ReportCatalogue::Entry& entry : ReportCatalogue::entries()) {
        // An entry without a builder has no table to read, so there is nothing to run and it gets
        // no row.
        if (!entry.build) {
            continue;
        }
        // Copied out of the entry so that the operation owns its builder and does not depend on
        // the catalogue entry after the loop has moved on.
        const ReportCatalogue::Builder build = entry.build;
        // The prefix keeps catalogue titles apart from the hand-written names above in the test
        // output. Reports added to the catalogue with a builder get their seven role rows without
        // a change here.
        out.push_back(Guarded{QStringLiteral("table ") + entry.title(), "viewFinancialReports",
                              [build](AccountingService& a) {
                                  // The sources are gathered inside the operation, from the
                                  // service it is handed, so they exist only for the length of the
                                  // call and are collected under the session of that row. Fetching
                                  // these parts comes before the guarded read, so for a denied
                                  // role it must not throw anything other than the refusal.
                                  const ReportSources sources{a.reports(),
                                                              a.partners(),
                                                              a.returns(),
                                                              a.cash().book(),
                                                              a.cash().expenses(),
                                                              a.context().audit(),
                                                              [&a] {
                                                                  // Built only if a report asks for the dashboard
                                                                  // figures. The reference to the service stays valid,
                                                                  // since this callback lives inside sources and ends
                                                                  // with the call.
                                                                  DashboardFiguresService figures(
                                                                      a.context(), a.reports(), a.inventory());
                                                                  return figures.kpiSummary();
                                                              }};
                                  // The last step is the one expected to refuse: the table is read
                                  // here, through the builder, and its result is dropped.
                                  ReportSpecBuilders::readTable(build, sources, ReportInputs{kFrom, kTo, {}, {}, 15});
                              },
                              refused});
    }
    return out;
}

// The order of the parts matters. A test row stores only a position in this list, and the data
// function and the test function build the list separately, so both builds must give the same
// sequence.
std::vector<Guarded> everyOperation() {
    std::vector<Guarded> all;
    // Each part is copied into the loop variable and then again into the result. The lists are
    // small and the functions in them own what they captured, so the copies stay usable after the
    // parts are gone.
    for (auto part : {invoicingOperations(), cashOperations(), bankingOperations(), settlementOperations(),
                      reportReaders()}) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The refusal the operation gave, or empty when it was not refused (it ran,
// or failed for another reason: a row that does not exist, an empty sale).
QString messageOf(const Operation& run, AccountingService& service) {
    try {
        run(service);
    } catch (const ServiceException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}
} // namespace

// Each row pairs one operation with one role. The row sets its session, runs the operation through
// messageOf() and compares the outcome with roleHolds(). One store serves all rows, so data
// written by allowed roles piles up; the checks therefore look only at messages and at the
// session, never at row counts.
class TestServiceRightsTable : public QObject {
    Q_OBJECT

    std::unique_ptr<TestAppData> _app;
    std::unique_ptr<AccountingService> _acc;
    // A copy of the real guest session, kept because the rows replace or clear the live one. It
    // also supplies the organisation and branch for the staff sessions.
    AppUserSession _guest;

private Q_SLOTS:
    // Runs once, not per row. The defaults are created before guest mode is entered, and the guest
    // session is copied last, because it does not exist until then.
    void initTestCase() {
        _app = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        _acc = std::make_unique<AccountingService>(DatabaseService::instance());
        _acc->identity().bootstrapDefaults();
        _acc->identity().enterGuestMode();
        _guest = *_acc->context().session();
    }
    // The service is released before the app data it works on, and the process-wide clock is put
    // back.
    void cleanupTestCase() {
        _acc.reset();
        _app.reset();
        LocalTimestamp::resetClock();
    }

    void everyGuardedOperationAsEveryRole_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("role");
        const std::vector<Guarded> all = everyOperation();
        // The row carries an index because the operation itself holds functions, which are not a
        // simple value to put in a column. With seven roles for each operation, index 0 gives
        // "sale create / owner" through "sale create / no session".
        for (int i = 0; i < int(all.size()); ++i) {
            for (const char* role : {"owner", "branch_manager", "accountant", "cashier", "distributor", "guest", ""}) {
                QTest::addRow("%s / %s", qPrintable(all[size_t(i)].name), *role ? role : "no session")
                    << i << QString::fromLatin1(role);
            }
        }
    }
    void everyGuardedOperationAsEveryRole() {
        QFETCH(int, operation);
        QFETCH(QString, role);
        // Static, so the list is built once and not for every row; the reference taken below stays
        // valid for the same reason.
        static const std::vector<Guarded> all = everyOperation();
        const Guarded& op = all[size_t(operation)];
        DomainContext& context = _acc->context();
        // The session is set anew in each row, so it does not matter what the row before left. The
        // empty role means no session at all, not a session with an empty role. The guest gets its
        // saved session back, and the others share one staff user, so only the role differs
        // between them.
        if (role.isEmpty()) {
            context.clearSession();
        } else if (role == QLatin1String("guest")) {
            context.setSession(_guest);
        } else {
            context.setSession(AppUserSession{_guest.organizationId, _guest.branchId, QStringLiteral("staff-user"), role,
                                              QStringLiteral("staff")});
        }
        const QString refusal = op.refusal();
        // messageOf() returns an empty text when nothing was thrown. An empty refusal would
        // therefore let an operation that ran for a denied role count as refused.
        QVERIFY(!refusal.isEmpty());
        const QString got = messageOf(op.run, *_acc);
        // An allowed role may still fail, for example on the missing row, so only the refusal text
        // itself is ruled out. A denied role must give exactly that text: the cashier running
        // "supplier payment" has to get the supplier's refusal and no other error.
        if (roleHolds(role, QString::fromLatin1(op.right))) {
            QVERIFY2(got != refusal, qPrintable(op.name + QStringLiteral(" refused to ") + role));
        } else {
            QCOMPARE(got, refusal);
            // The check did not open a session to answer.
            QCOMPARE(context.session().has_value(), !role.isEmpty());
        }
    }
};

// Runs without a GUI application, since nothing here needs a window. The generated moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServiceRightsTable)
#include "tst_service_rights_table.moc"
