// Random sequences of every document the program keeps books for, on a real
// database. After each step the stock of every warehouse is its opening plus
// its movements, the cash box the sum of its rows, each partner's balance
// the sum of its ledger rows, and the home figures, the finance accounts and
// the partner lists read those same numbers. Whatever a document moved, its
// void, delete or return void moves back, to the cent.
#include "banking/banking_service.h"
#include "cash/cash_service.h"
#include "cash/expense_input.h"
#include "foundation/service_exception.h"
#include "foundation/uuid_text.h"
#include "reports/dashboard_figures_service.h"
#include "inventory/inventory_service.h"
#include "inventory/warehouse_transfer_line_input.h"
#include "invoicing/invoice_amounts.h"
#include "invoicing/invoicing_service.h"
#include "partners/partner_service.h"
#include "returns/returns_service.h"
#include "settings/store_settings_store.h"
#include "settings/store_ui_preferences.h"
#include "storage/sql.h"
#include "support/branch_totals_check.h"
#include "support/catalog_test_scope.h"
#include "support/partner_totals_check.h"
#include "support/payment_daily_totals_check.h"
#include "support/test_rows.h"

#include "support/side_of.h"
#include <QRandomGenerator>

#include <QtTest>
#include <cmath>
#include <map>

namespace {
// The organization and branch of the shared test scope. Partners inserted straight into the tables
// carry both, and the cash and ledger sums filter on both, so the two sides must use the same pair
// or the sums come out as zero.
const QString kOrg = CatalogTestScope::kOrg;
const QString kBranch = CatalogTestScope::kBranch;
// The tolerance for every comparison of balances and quantities here. It absorbs the noise of
// adding doubles, while a difference of 0.01 is ten thousand times larger and is reported.
constexpr double kCent = 1e-6;

// Every balance the books keep, by a readable key.
using Balances = std::map<QString, double>;

// b - a, entries within a cent of zero left out.
Balances booksDelta(const Balances& a, const Balances& b) {
    // A key absent from one side counts as zero there, because books() leaves zero balances out.
    // With a = {cash 5} and b = {cash 5, bank 3} the result is {bank 3}.
    Balances out;
    for (const auto& [key, value] : b) {
        const auto it = a.find(key);
        const double d = value - (it == a.end() ? 0.0 : it->second);
        if (std::fabs(d) > kCent) {
            out[key] = d;
        }
    }
    // The second pass finds balances that fell to zero and so vanished from b. With a = {cash 5}
    // and an empty b it adds cash -5; the first loop walks only b and would miss that.
    for (const auto& [key, value] : a) {
        if (!b.count(key) && std::fabs(value) > kCent) {
            out[key] = -value;
        }
    }
    return out;
}

// Adds b to a key by key, scaled by sign. With an empty a and sign -1 it gives the reverse of b:
// {cash 10, bank -3} becomes {cash -10, bank 3}, which is how the steps that undo a document state
// what they expect.
Balances booksSum(const Balances& a, const Balances& b, double sign = 1) {
    Balances out = a;
    for (const auto& [key, value] : b) {
        out[key] += sign * value;
        // Entries that cancel out are removed, so the sum keeps the form books() has, with no zero
        // entries.
        if (std::fabs(out[key]) <= kCent) {
            out.erase(key);
        }
    }
    return out;
}

// Used for failure messages only. The map is ordered by key, so the moved and expected lines of a
// message list their balances in the same order.
QString booksText(const Balances& b) {
    QStringList parts;
    for (const auto& [key, value] : b) {
        parts << key + "=" + QString::number(value, 'f', 4);
    }
    return parts.join(QStringLiteral(", "));
}

// Sets only the product, quantity and unit price; the other fields of the line keep their
// defaults.
InvoiceLineInput booksLine(const QString& product, double q, double p) {
    InvoiceLineInput l;
    l.productId = product;
    l.quantity = q;
    l.unitPrice = p;
    return l;
}

// The store under test with everything the random steps draw from: three stocked products, one
// service, two customers, two suppliers, two warehouses and one account of each finance kind. It
// also reads the books in two independent ways, books() for a snapshot to compare between steps
// and brokenRule() for the rules that hold within one state.
struct BooksShop {
    CatalogTestScope scope;
    QStringList products;
    QString service;
    QStringList customers, suppliers, warehouses;
    QString bank, card, wallet;
    // Members are initialised in the order they are declared, and this one takes its context and
    // services from scope, so scope has to stay declared above it.
    DashboardFiguresService home{scope.service().context(), scope.service().reports(), scope.service().inventory()};

    BooksShop() {
        // The posting preferences are set before any partner, account or document is made, so the
        // whole run works under one set of rules: wallet payments go to the cash box too, bank and
        // cheque payments do not.
        StoreSettingsStore().patchStoreUiPreferences([](const StoreUiPreferences& p) {
            return p.copyWith({.postBankPaymentsToCashBox = false,
                               .postWalletPaymentsToCashBox = true,
                               .postCheckPaymentsToCashBox = false,
                               .chequeBankPostingMode = QStringLiteral("onIssue")});
        });
        for (const char* name : {"Tea", "Sugar", "Rice"}) {
            products << scope.addProduct(QString::fromLatin1(name), {}, 30);
        }
        service = scope.addProduct(QStringLiteral("Delivery"), {}, 0, true);
        // Index 0 is the default warehouse and index 1 is W2. The transfer step finds the other
        // warehouse by comparing with these two positions, so a third one would need a change
        // there.
        warehouses << scope.service().inventory().getDefaultWarehouseId() << scope.addWarehouse(QStringLiteral("W2"));
        for (const char* name : {"C1", "C2"}) {
            customers << addPartner("customers", name);
        }
        for (const char* name : {"S1", "S2"}) {
            suppliers << addPartner("suppliers", name);
        }
        BankingService& b = banking();
        bank = b.upsertBank(std::nullopt, "B", "B-1", std::nullopt, 500, std::nullopt, true);
        // The card takes the id of the bank made on the line above, so the bank has to come first.
        card = b.upsertCard(std::nullopt, "K", bank, "B", "4242", std::nullopt, 0, std::nullopt, true);
        wallet = b.upsertWallet(std::nullopt, "W", "W-1", std::nullopt, 0, std::nullopt, true);
    }
    // Writes the row directly, without the partner service, so a partner starts with no ledger
    // rows of its own. The id is made here and returned, since later steps pick partners by id.
    QString addPartner(const char* table, const char* name) {
        const QString id = UuidText::v4();
        QSqlDatabase db = scope.db();
        TestRows::insert(db, table,
                         {{"id", id}, {"organizationId", kOrg}, {"branchId", kBranch}, {"name", name},
                          {"createdAt", "2026-01-01T00:00:00.000"}});
        return id;
    }
    AccountingService& s() { return scope.service(); }
    InvoicingService& invoices() { return s().invoicing(); }
    BankingService& banking() { return s().banking(); }
    PartnerService& partners() { return s().partners(); }
    double scalar(const QString& sql, const QVariantList& binds = {}) {
        QSqlDatabase db = scope.db();
        const auto v = Sql::scalar(db, sql, binds);
        // No value reads as 0. The sums in the queries also use COALESCE, because SQL gives NULL
        // and not 0 for a SUM over no rows.
        return v ? v->toDouble() : 0.0;
    }
    double cashRows() {
        // Amounts are stored without a sign, so the type decides it: 'in' adds and anything else
        // subtracts. An 'in' of 10 and an 'out' of 4 give 6.
        return scalar("SELECT COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0) FROM "
                      "cashTransactions WHERE organizationId = ? AND branchId = ?",
                      {kOrg, kBranch});
    }
    double ledgerRows(const QString& kind, const QString& partner) {
        // Unlike the cash rows, ledger rows carry their sign in amountSigned, so a plain sum is
        // the balance.
        return scalar("SELECT COALESCE(SUM(amountSigned), 0) FROM partnerLedger WHERE organizationId = ? AND "
                      "branchId = ? AND partnerKind = ? AND partnerId = ?",
                      {kOrg, kBranch, kind, partner});
    }
    // The books as the rows hold them.
    Balances books() {
        // Stock, cash and ledger entries come from the rows, while the bank, card and wallet come
        // from the banking service; brokenRule() ties those three to their movement rows. Ids are
        // cut short because these keys appear in failure messages.
        Balances out;
        QSqlDatabase db = scope.db();
        for (const QVariantMap& r : Sql::rows(db, "SELECT productId, warehouseId, qty FROM product_stock")) {
            const double q = r.value("qty").toDouble();
            if (std::fabs(q) > kCent) {
                out["stock " + r.value("productId").toString().left(6) + "@" + r.value("warehouseId").toString().left(6)] = q;
            }
        }
        out["cash"] = cashRows();
        for (const QVariantMap& r : Sql::rows(db, "SELECT partnerKind, partnerId, SUM(amountSigned) AS net FROM "
                                                  "partnerLedger GROUP BY partnerKind, partnerId")) {
            out["ledger " + r.value("partnerKind").toString() + "/" + r.value("partnerId").toString().left(8)] =
                r.value("net").toDouble();
        }
        out["bank"] = banking().bankBalance(bank);
        out["card"] = banking().cardBalance(card);
        out["wallet"] = banking().walletBalance(wallet);
        // Drops zero balances, so an untouched balance and one that returned to zero look alike.
        // The loop goes on from the iterator erase() returns, since the erased one is no longer
        // valid.
        for (auto it = out.begin(); it != out.end();) {
            it = std::fabs(it->second) <= kCent ? out.erase(it) : std::next(it);
        }
        return out;
    }
    // The rules every state keeps; the first broken one, or empty.
    QString brokenRule(const Balances& openingStock) {
        QSqlDatabase db = scope.db();
        // Stock per warehouse: opening plus movements.
        for (const QVariantMap& r : Sql::rows(db, "SELECT productId, warehouseId, qty FROM product_stock")) {
            // The key uses the full ids, unlike the short ones in books(), and must be built just
            // as the test builds it for openingStock. A mismatch would make every opening read as
            // zero.
            const QString key = r.value("productId").toString() + "@" + r.value("warehouseId").toString();
            const double moved =
                scalar("SELECT COALESCE(SUM(CASE WHEN movementType = 'in' THEN quantity ELSE -quantity END), 0) "
                       "FROM stockMovements WHERE productId = ? AND warehouseId = ?",
                       {r.value("productId"), r.value("warehouseId")});
            const auto it = openingStock.find(key);
            // A pair missing from openingStock got its stock row after the start, so its opening
            // is zero and movements must explain all of it. With no opening, 10 in and 3 out, the
            // row must hold 7.
            const double expected = (it == openingStock.end() ? 0.0 : it->second) + moved;
            if (std::fabs(r.value("qty").toDouble() - expected) > kCent) {
                return QStringLiteral("stock of %1 is %2, opening plus movements %3")
                    .arg(key)
                    .arg(r.value("qty").toDouble())
                    .arg(expected);
            }
        }
        if (scalar("SELECT COUNT(*) FROM stockMovements m JOIN products p ON p.id = m.productId WHERE p.isService = 1") >
            0) {
            return QStringLiteral("a service has a stock movement");
        }
        // The product row stores its own total beside the rows per warehouse, and both must move
        // together: 4 in one warehouse and 6 in the other require a stockQty of 10. The service is
        // not in this list; the count above covers it.
        for (const QString& p : products) {
            const double total = scalar("SELECT COALESCE(SUM(qty), 0) FROM product_stock WHERE productId = ?", {p});
            const double stored = scalar("SELECT stockQty FROM products WHERE id = ?", {p});
            if (std::fabs(total - stored) > kCent) {
                return QStringLiteral("product total %1 against warehouses %2").arg(stored).arg(total);
            }
        }
        // Partners: the service's balance and the partner lists read the
        // ledger rows.
        const auto checkList = [&](const std::vector<PartnerBalanceRow>& rows, const QString& kind) -> QString {
            // Compares each row of a report with the ledger sum of the same partner. The kind must
            // be spelled as partnerKind is in the ledger, because it goes into the query as well
            // as the message. The lambda names its return type because an empty brace return gives
            // the compiler nothing to deduce from.
            for (const PartnerBalanceRow& row : rows) {
                const double rowsSum = ledgerRows(kind, row.id);
                if (std::fabs(row.balanceDue - rowsSum) > kCent) {
                    return QStringLiteral("%1 list shows %2, ledger rows %3").arg(kind).arg(row.balanceDue).arg(rowsSum);
                }
            }
            return {};
        };
        // Every customer is asked for by id here, so this check covers the ledger service apart
        // from what the balance reports further down choose to list.
        for (const QString& c : customers) {
            if (std::fabs(partners().ledger().partnerBalance(PartnerKind::Customer, c) -
                          ledgerRows("customer", c)) > kCent) {
                return QStringLiteral("customer balance differs from its ledger rows");
            }
        }
        for (const QString& sp : suppliers) {
            if (std::fabs(partners().ledger().partnerBalance(PartnerKind::Supplier, sp) -
                          ledgerRows("supplier", sp)) > kCent) {
                return QStringLiteral("supplier balance differs from its ledger rows");
            }
        }
        if (const QString e = checkList(partners().balances().customerBalancesReport(), "customer");
            !e.isEmpty()) {
            return e;
        }
        if (const QString e = checkList(partners().balances().supplierBalancesReport(), "supplier");
            !e.isEmpty()) {
            return e;
        }
        // Finance accounts: opening plus movements less fees.
        for (const auto& [kind, table, column, id] :
             {std::tuple{FinanceAccountKind::Bank, "bank_movements", "bankId", bank},
              std::tuple{FinanceAccountKind::Card, "card_movements", "cardId", card},
              std::tuple{FinanceAccountKind::Wallet, "wallet_movements", "walletId", wallet}}) {
            const QString t = QString::fromLatin1(table);
            // Only card and wallet movements have a fee read from them; for a bank the term is a
            // literal 0, so one query text serves all three tables.
            const QString fee = kind == FinanceAccountKind::Bank ? QStringLiteral("0") : QStringLiteral("COALESCE(feeAmount, 0)");
            const double opening =
                scalar(QStringLiteral("SELECT openingBalance FROM %1 WHERE id = ?")
                           .arg(kind == FinanceAccountKind::Bank     ? "banks"
                                : kind == FinanceAccountKind::Card ? "payment_cards"
                                                                   : "wallets"),
                       {id});
            // The fee stands outside the CASE, so it lowers the balance whether money comes in or
            // goes out. From an opening of 0, an 'in' of 100 with a fee of 2 and an 'out' of 30
            // with no fee must leave 68. Table and column names cannot be bound as SQL parameters,
            // so they are put into the text, while the id is bound.
            const double moved = scalar(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN movementType = 'in' THEN amount "
                                                       "ELSE -amount END - %1), 0) FROM %2 WHERE %3 = ?")
                                            .arg(fee, t, QString::fromLatin1(column)),
                                        {id});
            const double shown = banking().accountBalance(kind, id);
            if (std::fabs(shown - (opening + moved)) > kCent) {
                return QStringLiteral("%1 balance %2, opening plus movements %3").arg(t).arg(shown).arg(opening + moved);
            }
            const auto listed = banking().listAccounts(kind, false);
            // A named copy, because before C++20 a lambda may not capture a structured binding
            // such as id.
            const QString accountId = id;
            const auto it = std::find_if(listed.begin(), listed.end(),
                                         [&accountId](const FinanceAccountRow& r) { return r.id == accountId; });
            // Only the presence of the account is checked in the list; its balance was compared
            // just above.
            if (it == listed.end()) {
                return QStringLiteral("%1 account missing from the hub list").arg(t);
            }
        }
        // The kept day and branch totals: the sums of the rows.
        if (const QString d = BranchTotalsCheck::firstDifference(db); !d.isEmpty()) {
            return QStringLiteral("kept totals ") + d;
        }
        if (const QString d = PaymentDailyTotalsCheck::firstDifference(db); !d.isEmpty()) {
            return QStringLiteral("kept payment totals ") + d;
        }
        // The kept figures of every partner: the grouped ledger and invoices.
        if (const QString d = PartnerTotalsCheck::firstDifference(db); !d.isEmpty()) {
            return QStringLiteral("kept partner figures ") + d;
        }
        return {};
    }
    // The home's cash figure for all time, read fresh.
    double homeCash() {
        // The figure is asked for after every step, so an answer kept from an earlier step would
        // be compared with newer cash rows.
        home.invalidateDashboardCaches();
        return home.kpiSummary().cashBalance;
    }
};

// What the test remembers about one document so that later steps can pick it, change it and undo
// it. Objects are built from brace lists in field order (kind, id, effect, input, invoiceId), so a
// new field belongs at the end or every such list must change.
struct BooksDocument {
    enum Kind { SaleInvoice, PurchaseInvoice, SaleReturn, PurchaseReturn, CustomerPayment, SupplierPayment };
    Kind kind;
    QString id;
    // Always the net of the document as it stands. It is cleared when the document is voided, so
    // deleting a voided invoice is expected to move nothing.
    Balances effect;             // what it moved, kept up to date by edits
    // Edits start from a copy of this, and a return takes its product and price from the first
    // line, so it has to follow every change made to the invoice.
    InvoiceCreateInput input;    // invoices: the version in force
    QString invoiceId;           // returns: the invoice returned against
    bool voided = false;
    bool isInvoice() const { return kind == SaleInvoice || kind == PurchaseInvoice; }
    // False for receipts and payments as well as for purchases, so it tells the side only once the
    // caller has narrowed the choice to invoices or returns.
    bool isSale() const { return kind == SaleInvoice || kind == SaleReturn; }
};

} // namespace

// Runs a random sequence of operations and keeps its own list of the documents made. Each step is
// bracketed by two snapshots of the books: the difference becomes the effect of a new document, or
// is compared with the reverse of a known effect when something is undone. The rules of the shop
// and the home's cash figure are then checked, whatever the step did.
class TestBooksProperty : public QObject {
    Q_OBJECT

private slots:
    void everyStepKeepsTheBooks_data() {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        // Each seed is a row of its own with 250 steps. A fixed seed makes the generator give the
        // same numbers on every run, so the seed and step named in a failure can be reached again.
        for (quint32 seed : {7u, 51u, 404u, 2026u}) {
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed << 250;
        }
    }
    void everyStepKeepsTheBooks() {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        BooksShop shop;
        // Every choice in the run is drawn from this one generator. Adding, removing or reordering
        // a draw shifts all later ones, so the same seed then plays a different sequence.
        QRandomGenerator rng(seed);
        // The opening of each warehouse: what it held that no movement
        // explains (none on a new store).
        Balances openingStock;
        {
            QSqlDatabase db = shop.scope.db();
            for (const QVariantMap& r : Sql::rows(db, "SELECT productId, warehouseId, qty FROM product_stock")) {
                const double moved =
                    shop.scalar("SELECT COALESCE(SUM(CASE WHEN movementType = 'in' THEN quantity ELSE -quantity END), 0) "
                                "FROM stockMovements WHERE productId = ? AND warehouseId = ?",
                                {r.value("productId"), r.value("warehouseId")});
                // Taken once, before the first step. Working it out again later would take any
                // drift between stock and movements into the opening, and the stock rule could
                // then no longer fail.
                openingStock[r.value("productId").toString() + "@" + r.value("warehouseId").toString()] =
                    r.value("qty").toDouble() - moved;
            }
        }
        std::vector<BooksDocument> docs;
        // A deleted invoice leaves docs but is kept here with its effect and the record the
        // deletion returned, which is what a restore needs.
        struct Deleted {
            BooksDocument doc;
            InvoiceDeletionRecord record;
        };
        std::vector<Deleted> deleted;
        // Quotes stay here after they are converted, so the same one can be drawn again.
        std::vector<QString> quotes;
        QStringList kinds;

        // The list must not be empty. The result is a copy, not a reference, so a temporary list
        // can be passed as the payment step does.
        const auto pick = [&](const QStringList& list) { return list[rng.bounded(int(list.size()))]; };
        const auto randomLines = [&](bool sale, double& total) {
            std::vector<InvoiceLineInput> lines;
            total = 0;
            for (int i = 0, n = 1 + rng.bounded(3); i < n; ++i) {
                const bool serviceLine = sale && rng.bounded(6) == 0;
                const double q = 1 + rng.bounded(4);
                // Prices run from 0.25 to 10.00 in quarters, which a double holds exactly; a draw
                // of 39 gives 0.25 * 40 = 10. Quantities are whole, 1 to 4, so line totals carry
                // no rounding of their own before tax.
                const double p = 0.25 * (1 + rng.bounded(40));
                lines.push_back(booksLine(serviceLine ? shop.service : pick(shop.products), q, p));
                total += q * p;
            }
            return lines;
        };
        // An invoice of one of the payment kinds, with its instrument.
        const auto randomInvoice = [&](bool sale, QString& type) {
            static const QStringList types{"cash", "bank", "wallet", "check", "split", "deferred"};
            // The drawn name goes back through type because the input alone does not tell it: a
            // split is stored with the payment kind Cash and is recognised by its parts.
            type = pick(types);
            double total = 0;
            InvoiceCreateInput in;
            in.lines = randomLines(sale, total);
            in.partnerId = rng.bounded(5) == 0 ? std::optional<QString>()
                                               : std::optional<QString>(pick(sale ? shop.customers : shop.suppliers));
            in.invoiceDate = QDateTime::currentDateTime();
            in.warehouseId = pick(shop.warehouses);
            in.taxPercent = rng.bounded(3) == 0 ? 15 : 0;
            in.discountAmount = rng.bounded(4) == 0 ? 1 : 0;
            if (type == "split") {
                in.paymentKind = PaymentKind::Cash;
                // These amounts only hold the place, since the total is not worked out yet.
                // createInvoice replaces them or drops the split before the invoice is made.
                in.paymentSplits = QList<InvoicePaymentSplitInput>{
                    {PaymentKind::Cash, 2}, {PaymentKind::Bank, 1}, {PaymentKind::Deferred, 1000}};
            } else if (type == "deferred") {
                // A deferred invoice leaves an amount owed, so a customer or supplier is chosen
                // when the earlier draw left it out. The amount paid at once is 0, 1 or 2.
                if (!in.partnerId) {
                    in.partnerId = pick(sale ? shop.customers : shop.suppliers);
                }
                in.paymentKind = PaymentKind::Deferred;
                in.paidAmount = rng.bounded(3);
            } else {
                in.paymentKind = PaymentKinds::fromStored(type);
            }
            return in;
        };
        const auto settlementFor = [&](bool sale, const QString& type, const QString& id, double paid) {
            InvoiceSettlementInput settle;
            settle.invoiceId = id;
            settle.side = sideOf(sale);
            settle.paymentKind = PaymentKinds::fromStored(type == "split" ? QString("split") : type);
            settle.paidAmount = paid;
            // The card, wallet and cheque are filled in whatever the type is, which keeps the
            // number of draws the same for each settlement: the cheque number is drawn even for a
            // wallet payment.
            settle.cardId = shop.card;
            settle.walletId = shop.wallet;
            if (type == "split") {
                // Only the parts paid now are listed; the deferred rest appears in the invoice's
                // own splits. The amount comes first here and the kind second, the other way round
                // from InvoicePaymentSplitInput.
                settle.paymentSplits = {PaymentSplitItem{2, PaymentKind::Cash},
                                        PaymentSplitItem{1, PaymentKind::Bank}};
            }
            ChequeDraft cheque;
            cheque.chequeNumber = QString::number(rng.bounded(1000000));
            cheque.drawerName = "D";
            cheque.bankId = shop.bank;
            cheque.bankName = "B";
            cheque.dueDate = QDateTime::currentDateTime().addDays(10);
            cheque.amount = paid;
            settle.cheque = cheque;
            return settle;
        };
        const auto createInvoice = [&](bool sale) -> std::optional<BooksDocument> {
            QString type;
            InvoiceCreateInput in = randomInvoice(sale, type);
            // A split's deferred part is the rest of the total.
            if (type == "split") {
                const double total =
                    InvoiceAmounts::computeInvoiceHeaderAmounts(in.lines, in.discountAmount, in.taxPercent).grandTotal;
                // The paid parts take 2 + 1 = 3, so a total of at least 4 leaves 1 or more to
                // defer: 10 becomes 2, 1 and 7. A smaller total falls back to plain cash, which
                // the payment kind already says.
                if (total < 4) {
                    in.paymentSplits = std::nullopt;
                    type = "cash";
                } else {
                    in.paymentSplits = QList<InvoicePaymentSplitInput>{
                        {PaymentKind::Cash, 2}, {PaymentKind::Bank, 1}, {PaymentKind::Deferred, total - 3}};
                    if (!in.partnerId) {
                        in.partnerId = pick(sale ? shop.customers : shop.suppliers);
                    }
                }
            }
            const double total =
                InvoiceAmounts::computeInvoiceHeaderAmounts(in.lines, in.discountAmount, in.taxPercent).grandTotal;
            if (type == "bank" || type == "wallet" || type == "check" || type == "split") {
                // The settlement names no invoice because none exists yet, and its amount is the
                // total after discount and tax. Cash and deferred invoices go without one.
                in.settlement = settlementFor(sale, type, QString(), total);
            }
            const QString id = sale ? shop.invoices().createSale(in).invoiceId
                                    : shop.invoices().createPurchase(in).invoiceId;
            // The input is kept as the base for later edits, which choose a new payment kind, so
            // the instrument used at creation must not travel with it.
            in.settlement = std::nullopt;
            // The effect is left empty here; the caller fills it in from the snapshots around the
            // call.
            return BooksDocument{sale ? BooksDocument::SaleInvoice : BooksDocument::PurchaseInvoice, id, {}, in, {}};
        };
        // An invoice with a return that still stands is passed over by the edit, void, delete and
        // return steps. Its own effect then stays separate from that of the return, and each can
        // be reversed alone.
        const auto hasLiveReturn = [&](const QString& invoiceId) {
            return std::any_of(docs.begin(), docs.end(), [&](const BooksDocument& d) {
                return (d.kind == BooksDocument::SaleReturn || d.kind == BooksDocument::PurchaseReturn) &&
                       d.invoiceId == invoiceId && !d.voided;
            });
        };
        const auto liveDocs = [&](auto pred) {
            // Gives positions in docs, not references. They hold only until docs grows or shrinks,
            // so each step picks one and uses it before changing the list.
            std::vector<size_t> out;
            for (size_t i = 0; i < docs.size(); ++i) {
                if (!docs[i].voided && pred(docs[i])) {
                    out.push_back(i);
                }
            }
            return out;
        };

        Balances before = shop.books();
        // The new shop must keep the rules before anything happens, so that a failure at step 0
        // can be put down to that step.
        QVERIFY2(shop.brokenRule(openingStock).isEmpty(), qPrintable(shop.brokenRule(openingStock)));
        for (int step = 0; step < steps; ++step) {
            const QString where = QStringLiteral("seed %1 step %2").arg(seed).arg(step);
            QString what;
            // What the step should have moved, when the test knows it: the
            // reverse of a document's own effect.
            std::optional<Balances> expected;
            // Draws 0 to 16. Sales take 0, 1 and 2, so they come up three times as often as any
            // other operation and give the later steps documents to work on; 16 falls to the stock
            // operations in the last branch.
            const int op = rng.bounded(17);
            // A refusal by a service fails the test, so each branch has to ask only for what the
            // services accept. That is why some check the stock first or add a partner, and do
            // nothing when there is no suitable document.
            try {
                if (op <= 3) {
                    const bool sale = op <= 2;
                    what = sale ? "sale" : "purchase";
                    if (auto doc = createInvoice(sale)) {
                        doc->effect = booksDelta(before, shop.books());
                        docs.push_back(*doc);
                    }
                } else if (op == 4) {
                    what = "edit";
                    const auto live = liveDocs([&](const BooksDocument& d) { return d.isInvoice() && !hasLiveReturn(d.id); });
                    if (!live.empty()) {
                        BooksDocument& d = docs[live[rng.bounded(int(live.size()))]];
                        // The date, warehouse, tax and discount stay as they were; the lines and
                        // the way of payment are replaced.
                        InvoiceCreateInput in = d.input;
                        double total = 0;
                        in.lines = randomLines(d.isSale(), total);
                        in.paymentSplits = std::nullopt;
                        in.paymentKind = PaymentKinds::fromStored(rng.bounded(2) ? "cash" : "deferred");
                        in.paidAmount = in.paymentKind == PaymentKind::Deferred ? std::optional<double>(1.0)
                                                                                : std::nullopt;
                        if (!in.partnerId) {
                            in.partnerId = pick(d.isSale() ? shop.customers : shop.suppliers);
                        }
                        d.isSale() ? shop.invoices().updateSaleInvoice(d.id, in)
                                   : shop.invoices().updatePurchaseInvoice(d.id, in);
                        d.input = in;
                        // The old effect plus the change gives the effect of the edited invoice.
                        // If a sale brought 20 in cash and the edit takes 8 back, the effect
                        // becomes 12, and a later void must move -12.
                        d.effect = booksSum(d.effect, booksDelta(before, shop.books()));
                    }
                } else if (op == 5) {
                    what = "void";
                    const auto live = liveDocs([&](const BooksDocument& d) { return d.isInvoice() && !hasLiveReturn(d.id); });
                    if (!live.empty()) {
                        BooksDocument& d = docs[live[rng.bounded(int(live.size()))]];
                        d.isSale() ? shop.invoices().voidSaleInvoice(d.id) : shop.invoices().voidPurchaseInvoice(d.id);
                        // Has to be read before the effect is cleared below, or the step would
                        // expect nothing to move.
                        expected = booksSum({}, d.effect, -1);
                        d.voided = true;
                        d.effect.clear();
                    }
                } else if (op == 6) {
                    what = "delete";
                    std::vector<size_t> candidates;
                    for (size_t i = 0; i < docs.size(); ++i) {
                        // Voided invoices may be deleted too, so this does not go through
                        // liveDocs, which leaves them out.
                        if (docs[i].isInvoice() && !hasLiveReturn(docs[i].id)) {
                            candidates.push_back(i);
                        }
                    }
                    if (!candidates.empty()) {
                        const size_t at = candidates[rng.bounded(int(candidates.size()))];
                        // A copy, because the element is erased from docs below while its effect,
                        // still whole, moves on to the deleted list.
                        BooksDocument d = docs[at];
                        InvoiceDeletionRecord record =
                            d.isSale() ? shop.invoices().deleteSaleInvoice(d.id) : shop.invoices().deletePurchaseInvoice(d.id);
                        expected = booksSum({}, d.effect, -1);
                        docs.erase(docs.begin() + static_cast<std::ptrdiff_t>(at));
                        deleted.push_back({d, record});
                    }
                } else if (op == 7) {
                    what = "restore";
                    if (!deleted.empty()) {
                        const size_t at = rng.bounded(int(deleted.size()));
                        Deleted d = deleted[at];
                        d.doc.isSale() ? shop.invoices().restoreDeletedSaleInvoice(d.record)
                                       : shop.invoices().restoreDeletedPurchaseInvoice(d.record);
                        // A restore must bring back exactly what the deletion took away. The
                        // document returns to docs under its old id and with its voided mark, so
                        // later steps treat it as if it had never left.
                        expected = d.doc.effect;
                        deleted.erase(deleted.begin() + static_cast<std::ptrdiff_t>(at));
                        docs.push_back(d.doc);
                    }
                } else if (op == 8) {
                    what = "quote";
                    double total = 0;
                    PriceQuoteInput q;
                    q.customerId = pick(shop.customers);
                    q.lines = randomLines(true, total);
                    quotes.push_back(shop.invoices().createPriceQuote(q));
                    // An empty map is not the same as no value: it demands that the quote moved
                    // nothing, while an unset expectation skips the comparison.
                    expected = Balances{};
                } else if (op == 9) {
                    what = "quote converted";
                    if (!quotes.empty()) {
                        const QString quote = quotes[rng.bounded(int(quotes.size()))];
                        const double total = shop.invoices()
                                                 .invoiceHeaderById(quote, DocumentSide::Sale)
                                                 ->total;
                        const QString id = shop.invoices().convertPriceQuoteToSale(std::nullopt, quote, true, total);
                        BooksDocument d{BooksDocument::SaleInvoice, id, booksDelta(before, shop.books()), {}, {}};
                        const auto header = shop.invoices().invoiceHeaderById(id, DocumentSide::Sale);
                        // The quote was not made from an input kept here, so one is rebuilt from
                        // the stored header and items. Edits and returns can then use this sale
                        // like any other.
                        d.input.partnerId = header->partnerId;
                        d.input.invoiceDate = QDateTime::currentDateTime();
                        d.input.paymentKind = PaymentKind::Cash;
                        for (const InvoiceItemRow& item : shop.invoices().salesInvoiceItemsForEdit(id)) {
                            d.input.lines.push_back(booksLine(item.productId, item.quantity, item.unitPrice));
                        }
                        docs.push_back(d);
                    }
                } else if (op == 10) {
                    what = "return";
                    const auto live = liveDocs([&](const BooksDocument& d) { return d.isInvoice() && !hasLiveReturn(d.id); });
                    if (!live.empty()) {
                        const BooksDocument inv = docs[live[rng.bounded(int(live.size()))]];
                        const InvoiceLineInput& l = inv.input.lines.front();
                        const auto header = shop.invoices().invoiceHeaderById(inv.id, sideOf(inv.isSale()));
                        // A purchase return takes the goods out of the
                        // warehouse they went into; it needs them there.
                        const bool stocked =
                            inv.isSale() || l.productId == shop.service ||
                            shop.scope.qty(l.productId, header->warehouseId.value_or(QString())) >= 1;
                        if (stocked) {
                        // One unit of the first line goes back. Drawn quantities are at least 1
                        // and an invoice has one standing return at a time, so such a return stays
                        // within what was sold or bought.
                        std::vector<InvoiceLineInput> back{booksLine(l.productId, 1, l.unitPrice)};
                        const RefundKind refund = rng.bounded(2) ? RefundKind::Cash : RefundKind::Credit;
                        const QString partner = header->partnerId.value_or(QString());
                        ReturnsService& returns = shop.s().returns();
                        // The two calls take the partner in different places, first for a sale and
                        // last for a purchase. An invoice without a partner passes an empty
                        // string.
                        const QString id = inv.isSale()
                                               ? returns.createSaleReturn(partner, back, inv.id, refund, {})
                                               : returns.createPurchaseReturn(back, inv.id, refund, {}, partner);
                        BooksDocument r{inv.isSale() ? BooksDocument::SaleReturn : BooksDocument::PurchaseReturn, id,
                                        booksDelta(before, shop.books()), {}, inv.id};
                        docs.push_back(r);
                        }
                    }
                } else if (op == 11) {
                    what = "return void";
                    const auto live = liveDocs([](const BooksDocument& d) {
                        return d.kind == BooksDocument::SaleReturn || d.kind == BooksDocument::PurchaseReturn;
                    });
                    if (!live.empty()) {
                        BooksDocument& d = docs[live[rng.bounded(int(live.size()))]];
                        d.isSale() ? shop.s().returns().voidSaleReturn(d.id) : shop.s().returns().voidPurchaseReturn(d.id);
                        expected = booksSum({}, d.effect, -1);
                        // From here the return no longer counts in hasLiveReturn, so its invoice
                        // can be edited, voided, deleted or returned against again.
                        d.voided = true;
                        d.effect.clear();
                    }
                } else if (op == 12) {
                    const bool customer = rng.bounded(2) == 0;
                    what = customer ? "receipt" : "payment";
                    const double amount = 0.5 * (1 + rng.bounded(60));
                    PartnerSettlementInput instrument;
                    const QString method = pick({"cash", "bank", "wallet"});
                    instrument.method = SettlementMethods::fromStored(method);
                    instrument.cardId = shop.card;
                    instrument.walletId = shop.wallet;
                    const QString partner = pick(customer ? shop.customers : shop.suppliers);
                    const QString id = shop.partners().settlements().settlePartner(
                        customer ? PartnerKind::Customer : PartnerKind::Supplier, partner, {},
                        QDateTime::currentDateTime(), {}, amount, instrument);
                    // The effect is measured here and not predicted. The rules judge it now, and a
                    // later void has to reverse it exactly.
                    docs.push_back({customer ? BooksDocument::CustomerPayment : BooksDocument::SupplierPayment, id,
                                    booksDelta(before, shop.books()), {}, {}});
                } else if (op == 13) {
                    what = "receipt or payment void";
                    const auto live = liveDocs([](const BooksDocument& d) {
                        return d.kind == BooksDocument::CustomerPayment || d.kind == BooksDocument::SupplierPayment;
                    });
                    if (!live.empty()) {
                        BooksDocument& d = docs[live[rng.bounded(int(live.size()))]];
                        QVERIFY2(
                            shop.partners().settlements().cancelPartnerPayment(
                                d.kind == BooksDocument::CustomerPayment ? "customer" : "supplier", d.id),
                            qPrintable(where));
                        expected = booksSum({}, d.effect, -1);
                        d.voided = true;
                        d.effect.clear();
                    }
                } else if (op == 14) {
                    what = "expense";
                    ExpenseInput e;
                    e.title = "Rent";
                    e.amount = 0.5 * (1 + rng.bounded(20));
                    e.recordCash = true;
                    // No document is kept for an expense, so it is never undone in this run; the
                    // rules and the home's cash figure are what check it. Opening balances and the
                    // stock operations below work the same way.
                    shop.s().cash().addExpense(e);
                } else if (op == 15) {
                    const int which = rng.bounded(3);
                    what = which == 0 ? "customer opening balance" : which == 1 ? "supplier opening balance" : "opening stock";
                    const double amount = 0.5 * (1 + rng.bounded(40));
                    if (which == 0) {
                        shop.partners().openingBalances().addCustomerOpeningBalance(
                            pick(shop.customers), amount, rng.bounded(2) == 0, QDateTime::currentDateTime(),
                            std::nullopt, static_cast<CustomerOpeningBalanceCashEffect>(rng.bounded(3)));
                    } else if (which == 1) {
                        shop.partners().openingBalances().addSupplierOpeningBalance(
                            pick(shop.suppliers), amount, rng.bounded(2) == 0, QDateTime::currentDateTime(),
                            std::nullopt);
                    } else {
                        shop.s().inventory().createOpeningStock(pick(shop.products), 1 + rng.bounded(5),
                                                                pick(shop.warehouses));
                    }
                } else {
                    const int which = rng.bounded(3);
                    const QString product = pick(shop.products);
                    const QString from = pick(shop.warehouses);
                    const double available = shop.scope.qty(product, from);
                    if (which == 0) {
                        what = "transfer";
                        if (available >= 1) {
                            const QString to = from == shop.warehouses[0] ? shop.warehouses[1] : shop.warehouses[0];
                            // Moves whole units only, at most 3 and never more than the warehouse
                            // holds: 7 in stock gives 3, and 2.5 gives 2. The check above makes
                            // sure at least one can go.
                            shop.s().inventory().createWarehouseTransfer(
                                from, {WarehouseTransferLineInput{product, std::floor(std::min(available, 3.0))}}, {}, to);
                        }
                    } else if (which == 1) {
                        what = "adjustment";
                        const double amount = 1 + rng.bounded(3);
                        if (rng.bounded(2) == 0) {
                            // A gain passes a positive amount and needs no stock. A loss passes a
                            // negative one and is tried only when the warehouse holds that much;
                            // otherwise the step changes nothing and is still checked.
                            shop.s().inventory().createInventoryAdjustment("gain", product, from, amount);
                        } else if (available >= amount) {
                            shop.s().inventory().createInventoryAdjustment("loss", product, from, -amount);
                        }
                    } else {
                        what = "write-off";
                        if (available >= 1) {
                            shop.s().inventory().recordDamagedStock("damage", product, from, 1);
                        }
                    }
                }
            } catch (const ServiceException& e) {
                QFAIL(qPrintable(where + " " + what + ": " + e.message()));
            }
            const Balances after = shop.books();
            const QString context = where + " " + what;
            if (expected) {
                // Comparing the two differences with booksDelta catches both kinds of error. If
                // the step moved {cash -10, bank 2} and only {cash -10} was expected, bank -2 is
                // left over and the check fails; a movement that was expected but did not come is
                // left over in the same way.
                QVERIFY2(booksDelta(booksDelta(before, after), *expected).empty(),
                         qPrintable(context + "\n moved: " + booksText(booksDelta(before, after)) +
                                    "\n expected: " + booksText(*expected)));
            }
            // Runs after every step, even one that found nothing to do, so a broken rule is
            // reported at the step that caused it and not at the end.
            const QString broken = shop.brokenRule(openingStock);
            QVERIFY2(broken.isEmpty(), qPrintable(context + ": " + broken));
            QVERIFY2(std::fabs(shop.homeCash() - shop.cashRows()) <= kCent,
                     qPrintable(context + QStringLiteral(": the home shows %1 in cash, the cash rows hold %2")
                                              .arg(shop.homeCash())
                                              .arg(shop.cashRows())));
            kinds << what;
            // This snapshot is the starting point of the next step. Without the update, the next
            // effect would also contain everything this step moved.
            before = after;
        }
        // Makes sure the drawn sequence got as far as these operations, so a change of seeds,
        // steps or the table of operations cannot quietly drop them. A name counts once its step
        // was drawn, even if there was no document to act on.
        QVERIFY(kinds.contains("return") && kinds.contains("delete") && kinds.contains("receipt or payment void"));
        // Setting the variable to anything prints how often each kind of step came up; its value
        // is not read and does not change the number of steps.
        if (qEnvironmentVariableIsSet("BOOKS_PROPERTY_STEPS")) {
            QMap<QString, int> seen;
            for (const QString& k : kinds) {
                ++seen[k];
            }
            qInfo() << seen;
        }
    }
};

// Supplies a main() with a QCoreApplication, so the test needs no display. The moc include after
// it is required because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestBooksProperty)
#include "tst_books_property.moc"
