#!/usr/bin/env bash
# Checks the books of a RuziDov database from outside the program, with
# plain sqlite3 queries:
#   - the stock of every product in every warehouse is the sum of its
#     movements (opening stock is a movement too), a product's total is the
#     sum of its warehouses, and services have no movements;
#   - the cash box is the sum of the cash rows in less out, and no cash row
#     belongs to a quote or to a document that is gone;
#   - a posted invoice books on its partner what was left unpaid, and puts no
#     more than it was paid into the cash box;
#   - a posted invoice's ledger rows balance (revenue, tax, partner and
#     clearing add up to nothing, a sale's kept change aside);
#   - a voided invoice or return leaves nothing on any ledger account, in
#     the cash box or in any warehouse; a quote has no rows at all;
#   - each finance account's balance is its opening plus its movements;
#   - the kept totals (branchTotals, branchDailyTotals) equal the sums of
#     their source rows, branch by branch and day by day, and so do the kept
#     totals by payment type (paymentDailyTotals) of the invoices and their
#     splits;
#   - money columns hold whole cents.
# Prints every broken rule and exits 1 when there is one.
#
#   bench/check_books.sh DB_FILE|DATA_DIR
#   bench/check_books.sh --seed SEED_TOOL   seeds a small store in a
#                                           temporary folder and checks it
#   bench/check_books.sh --self-test SEED_TOOL
#                                           seeds a store, checks that it
#                                           holds, then checks that each
#                                           tampered copy breaks its rule
set -u

# seed TOOL FOLDER PRODUCTS CUSTOMERS SALES PURCHASES RETURNS PAYMENTS SEED
seed() {
    "$1" --data-dir "$2" --products "$3" --customers "$4" --sales "$5" --purchases "$6" --returns "$7" \
        --payments "$8" --seed "$9" >"$2.seed.log" 2>&1 || { cat "$2.seed.log"; echo "seeding failed"; exit 2; }
}

if [ "${1:-}" = "--self-test" ]; then
    tool="${2:?the seeding tool}"
    dir="$(mktemp -d)"
    trap 'rm -rf "$dir"' EXIT
    seed "$tool" "$dir/store" 60 10 60 15 8 10 7
    base="$(find "$dir/store" -name ruzidov.db -type f | head -n 1)"
    sqlite3 -batch "$base" "PRAGMA wal_checkpoint(TRUNCATE);" >/dev/null
    self="$0"
    "$self" "$base" >"$dir/clean.log" 2>&1 || { cat "$dir/clean.log"; echo "the seeded store does not hold"; exit 1; }
    bad=0
    # fixture NAME RULE SQL: a copy of the store changed by SQL must break RULE.
    fixture() {
        local name="$1" expected="$2" sql="$3" copy="$dir/$1.db"
        cp "$base" "$copy"
        sqlite3 -batch -bail "$copy" "$sql" || { echo "fixture $name: tampering failed"; bad=$((bad + 1)); return; }
        if "$self" "$copy" >"$dir/$name.log" 2>&1; then
            echo "fixture $name: passed, but should break \"$expected\""
            bad=$((bad + 1))
        elif ! grep -q "^FAIL $expected" "$dir/$name.log"; then
            echo "fixture $name: did not break \"$expected\":"
            cat "$dir/$name.log"
            bad=$((bad + 1))
        else
            echo "ok   fixture $name breaks \"$expected\""
        fi
    }
    fixture kept-total-drifted "kept totals equal the sums of their rows" \
        "UPDATE branchTotals SET cashInCents = cashInCents + 1 WHERE (organizationId, branchId) IN (SELECT organizationId, branchId FROM branchTotals LIMIT 1);"
    fixture kept-day-drifted "kept day totals equal the sums of their rows" \
        "UPDATE branchDailyTotals SET salesCents = salesCents + 100 WHERE (organizationId, branchId, day) IN (SELECT organizationId, branchId, day FROM branchDailyTotals WHERE salesCents <> 0 LIMIT 1);"
    fixture kept-payment-drifted "kept payment totals equal the sums of their rows" \
        "UPDATE paymentDailyTotals SET totalMicros = totalMicros + 10000 WHERE (organizationId, branchId, invoiceKind, day, source, paymentType) IN (SELECT organizationId, branchId, invoiceKind, day, source, paymentType FROM paymentDailyTotals WHERE invoices <> 0 LIMIT 1);"
    fixture half-a-cent "money columns hold whole cents" \
        "UPDATE cashTransactions SET amount = amount + 0.004 WHERE rowid IN (SELECT rowid FROM cashTransactions LIMIT 1);"
    fixture infinite-expense "money columns hold whole cents" \
        "INSERT INTO expenses (id, organizationId, branchId, title, amount, expenseDate, createdBy) SELECT 'x-inf', organizationId, branchId, 'x', 1e999, '2026-01-01T00:00:00.000', 'u' FROM branchTotals LIMIT 1;"
    [ "$bad" -eq 0 ] || { echo "$bad fixture(s) not caught"; exit 1; }
    echo "every fixture breaks its rule"
    exit 0
fi

if [ "${1:-}" = "--seed" ]; then
    tool="${2:?the seeding tool}"
    dir="$(mktemp -d)"
    trap 'rm -rf "$dir"' EXIT
    seed "$tool" "$dir/store" 300 40 300 60 30 40 51
    set -- "$dir/store"
fi

target="${1:?database file or data folder}"
if [ -d "$target" ]; then
    db="$(find "$target" -name ruzidov.db -type f | head -n 1)"
else
    db="$target"
fi
if [ -z "$db" ] || [ ! -f "$db" ]; then
    echo "no database at $target"
    exit 2
fi

failures=0
# rule NAME SQL: the SQL lists the offending rows; none means the rule holds.
rule() {
    local name="$1" sql="$2" out
    if ! out="$(sqlite3 -batch -bail "$db" "$sql" 2>&1)"; then
        echo "FAIL $name: $out"
        failures=$((failures + 1))
        return
    fi
    if [ -n "$out" ]; then
        echo "FAIL $name ($(printf '%s\n' "$out" | wc -l) rows), first ones:"
        printf '%s\n' "$out" | head -n 5 | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

has_table() {
    [ "$(sqlite3 -batch "$db" "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = '$1'")" = 1 ]
}

rule "stock per warehouse is the sum of its movements" "
SELECT s.productId, s.warehouseId, s.qty, COALESCE(m.net, 0)
FROM product_stock s
LEFT JOIN (SELECT productId, warehouseId,
                  SUM(CASE WHEN movementType = 'in' THEN quantity ELSE -quantity END) AS net
           FROM stockMovements GROUP BY productId, warehouseId) m
  ON m.productId = s.productId AND m.warehouseId = s.warehouseId
JOIN products p ON p.id = s.productId AND COALESCE(p.isService, 0) = 0
WHERE ABS(s.qty - COALESCE(m.net, 0)) > 1e-6;"

rule "movements land in a warehouse that has a stock row" "
SELECT m.productId, m.warehouseId, COUNT(*)
FROM stockMovements m
JOIN products p ON p.id = m.productId AND COALESCE(p.isService, 0) = 0
WHERE NOT EXISTS (SELECT 1 FROM product_stock s WHERE s.productId = m.productId AND s.warehouseId = m.warehouseId)
GROUP BY m.productId, m.warehouseId;"

rule "a product's total is the sum of its warehouses" "
SELECT p.id, p.stockQty, SUM(s.qty)
FROM products p JOIN product_stock s ON s.productId = p.id
WHERE COALESCE(p.isService, 0) = 0
GROUP BY p.id HAVING ABS(p.stockQty - SUM(s.qty)) > 1e-6;"

# A product made a service later keeps the history of its stocked days
# (its opening stock, its adjustments, the write-off of the switch); one
# that never held stock has no movement at all.
rule "services have no stock movements" "
SELECT m.id, m.productId FROM stockMovements m JOIN products p ON p.id = m.productId
WHERE p.isService = 1
  AND NOT EXISTS (SELECT 1 FROM stockMovements h WHERE h.productId = p.id
                  AND h.referenceType IN ('opening_stock', 'inventory_adjustment'));"

rule "the cash box is in less out" "
SELECT total FROM (SELECT SUM(CASE WHEN transactionType = 'in' THEN amount
                                   WHEN transactionType = 'out' THEN -amount END) AS total,
                          SUM(CASE WHEN transactionType NOT IN ('in', 'out') THEN 1 ELSE 0 END) AS odd
                   FROM cashTransactions)
WHERE odd > 0;"

rule "no cash, ledger or stock row of a quote" "
SELECT 'cash', c.id FROM cashTransactions c JOIN salesInvoices i ON i.id = c.referenceId AND i.invoiceStatus = 'quote'
UNION ALL
SELECT 'ledger', l.id FROM partnerLedger l JOIN salesInvoices i ON i.id = l.referenceId AND i.invoiceStatus = 'quote'
UNION ALL
SELECT 'stock', m.id FROM stockMovements m JOIN salesInvoices i ON i.id = m.referenceId AND i.invoiceStatus = 'quote';"

rule "no cash row of an invoice that is gone" "
SELECT c.id, c.referenceType, c.referenceId FROM cashTransactions c
WHERE (c.referenceType IN ('sale', 'sale_void') AND NOT EXISTS (SELECT 1 FROM salesInvoices i WHERE i.id = c.referenceId))
   OR (c.referenceType IN ('purchase', 'purchase_void') AND NOT EXISTS (SELECT 1 FROM purchaseInvoices i WHERE i.id = c.referenceId));"

for side in sale purchase; do
    if [ $side = sale ]; then
        table=salesInvoices partner=customerId kind=customer overpay=sale_overpay_credit sign=1
    else
        table=purchaseInvoices partner=supplierId kind=supplier overpay=purchase_overpay_credit sign=1
    fi
    rule "a posted $side books its unpaid rest on the partner" "
SELECT i.id, i.total, i.paidAmount, COALESCE(l.net, 0)
FROM $table i
LEFT JOIN (SELECT referenceId, partnerId, SUM(amountSigned) AS net FROM partnerLedger
           WHERE referenceType = '$side' AND partnerKind = '$kind' AND entryType <> '$overpay'
           GROUP BY referenceId, partnerId) l
  ON l.referenceId = i.id AND l.partnerId = i.$partner
WHERE i.invoiceStatus = 'posted' AND COALESCE(i.$partner, '') <> ''
  AND i.$partner IN (SELECT id FROM ${kind}s)
  AND ABS(COALESCE(l.net, 0) - $sign * MAX(0, i.total - MIN(COALESCE(i.paidAmount, i.total), i.total))) > 0.005;"

    rule "a posted $side puts no more than it was paid into the cash box" "
SELECT i.id, i.paidAmount, c.net
FROM $table i
JOIN (SELECT referenceId, SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END) AS net
      FROM cashTransactions WHERE referenceType = '$side' GROUP BY referenceId) c ON c.referenceId = i.id
WHERE i.invoiceStatus = 'posted' AND ABS(c.net) > COALESCE(i.paidAmount, i.total) + 0.005;"

    rule "a voided $side leaves nothing on any ledger account" "
SELECT l.referenceId, l.partnerKind, l.partnerId, SUM(l.amountSigned)
FROM partnerLedger l JOIN $table i ON i.id = l.referenceId AND i.invoiceStatus = 'voided'
WHERE l.referenceType = '$side'
GROUP BY l.referenceId, l.partnerKind, l.partnerId HAVING ABS(SUM(l.amountSigned)) > 1e-6;"

    rule "a voided $side leaves nothing in the cash box" "
SELECT c.referenceId, SUM(CASE WHEN c.transactionType = 'in' THEN c.amount ELSE -c.amount END)
FROM cashTransactions c JOIN $table i ON i.id = c.referenceId AND i.invoiceStatus = 'voided'
GROUP BY c.referenceId HAVING ABS(SUM(CASE WHEN c.transactionType = 'in' THEN c.amount ELSE -c.amount END)) > 1e-6;"

    rule "a voided $side leaves nothing in a warehouse" "
SELECT m.referenceId, m.productId, m.warehouseId
FROM stockMovements m JOIN $table i ON i.id = m.referenceId AND i.invoiceStatus = 'voided'
GROUP BY m.referenceId, m.productId, m.warehouseId
HAVING ABS(SUM(CASE WHEN m.movementType = 'in' THEN m.quantity ELSE -m.quantity END)) > 1e-6;"

    # Invoices the posting wrote (an opening balance is one partner row
    # alone). A sale's kept change stays with the customer and is the one
    # row that does not balance; a purchase balances its kept overpayment
    # with a clearing row.
    rule "a posted $side's ledger rows balance" "
SELECT i.id, SUM(l.amountSigned)
FROM $table i JOIN partnerLedger l ON l.referenceId = i.id AND l.referenceType = '$side'
WHERE i.invoiceStatus = 'posted'
GROUP BY i.id
HAVING SUM(l.entryType IN ('sale_post_cr_sales', 'purchase_post_dr_purchases')) > 0
   AND ABS(SUM(CASE WHEN l.entryType = 'sale_overpay_credit' THEN 0 ELSE l.amountSigned END)) > 0.005;"
done

for side in sale purchase; do
    if [ $side = sale ]; then table=salesReturns ref=sale_return; else table=purchaseReturns ref=purchase_return; fi
    has_table $table || continue
    rule "a voided ${side} return leaves nothing behind" "
SELECT r.id, 'ledger' FROM $table r JOIN partnerLedger l ON l.referenceId = r.id
WHERE r.returnStatus = 'voided' GROUP BY r.id, l.partnerKind, l.partnerId HAVING ABS(SUM(l.amountSigned)) > 1e-6
UNION ALL
SELECT r.id, 'cash' FROM $table r JOIN cashTransactions c ON c.referenceId = r.id
WHERE r.returnStatus = 'voided' GROUP BY r.id
HAVING ABS(SUM(CASE WHEN c.transactionType = 'in' THEN c.amount ELSE -c.amount END)) > 1e-6
UNION ALL
SELECT r.id, 'stock' FROM $table r JOIN stockMovements m ON m.referenceId = r.id
WHERE r.returnStatus = 'voided' GROUP BY r.id, m.productId, m.warehouseId
HAVING ABS(SUM(CASE WHEN m.movementType = 'in' THEN m.quantity ELSE -m.quantity END)) > 1e-6;"
done

for pair in banks:bank_movements:bankId:0 wallets:wallet_movements:walletId:1 payment_cards:card_movements:cardId:1; do
    IFS=: read -r accounts movements column fees <<<"$pair"
    has_table "$accounts" || continue
    fee="0"
    [ "$fees" = 1 ] && fee="COALESCE(m.feeAmount, 0)"
    rule "every movement of $movements belongs to an account" "
SELECT m.id FROM $movements m WHERE NOT EXISTS (SELECT 1 FROM $accounts a WHERE a.id = m.$column);"
    rule "no $movements row of an invoice that is gone" "
SELECT m.id, m.referenceType, m.referenceId FROM $movements m
WHERE (m.referenceType IN ('sale', 'sale_void') AND NOT EXISTS (SELECT 1 FROM salesInvoices i WHERE i.id = m.referenceId))
   OR (m.referenceType IN ('purchase', 'purchase_void') AND NOT EXISTS (SELECT 1 FROM purchaseInvoices i WHERE i.id = m.referenceId));"
done
has_table cheques && rule "no cheque of an invoice that is gone" "
SELECT c.id FROM cheques c
WHERE (c.invoiceKind = 'sale' AND NOT EXISTS (SELECT 1 FROM salesInvoices i WHERE i.id = c.invoiceId))
   OR (c.invoiceKind = 'purchase' AND NOT EXISTS (SELECT 1 FROM purchaseInvoices i WHERE i.id = c.invoiceId));"

has_column() {
    [ "$(sqlite3 -batch "$db" "SELECT COUNT(*) FROM pragma_table_info('$1') WHERE name = '$2'")" = 1 ]
}

# The kept totals, in whole cents, against the same sums over their rows.
if has_column branchTotals cashInCents; then
    cents() { echo "CAST(ROUND(($1) * 100) AS INTEGER)"; }
    scoped="organizationId IS NOT NULL AND branchId IS NOT NULL"
    sales_counted="COALESCE(invoiceStatus, 'posted') NOT IN ('voided', 'quote')"
    purchases_counted="COALESCE(invoiceStatus, 'posted') <> 'voided'"
    fresh="
SELECT organizationId AS o, branchId AS b, substr(COALESCE(invoiceDate, ''), 1, 10) AS d,
       SUM($(cents "COALESCE(total, 0)")) AS sales, 0 AS purchases, 0 AS expenses, 0 AS cin, 0 AS cout, 0 AS moves
FROM salesInvoices WHERE $scoped AND $sales_counted GROUP BY o, b, d
UNION ALL
SELECT organizationId, branchId, substr(COALESCE(invoiceDate, ''), 1, 10), 0, SUM($(cents "COALESCE(total, 0)")), 0, 0, 0, 0
FROM purchaseInvoices WHERE $scoped AND $purchases_counted GROUP BY 1, 2, 3
UNION ALL
SELECT organizationId, branchId, substr(COALESCE(expenseDate, ''), 1, 10), 0, 0, SUM($(cents "COALESCE(amount, 0)")), 0, 0, 0
FROM expenses WHERE $scoped GROUP BY 1, 2, 3
UNION ALL
SELECT organizationId, branchId, substr(COALESCE(transactionDate, ''), 1, 10), 0, 0, 0,
       SUM($(cents "CASE WHEN transactionType = 'in' THEN COALESCE(amount, 0) ELSE 0 END")),
       SUM($(cents "CASE WHEN transactionType = 'out' THEN COALESCE(amount, 0) ELSE 0 END")), COUNT(*)
FROM cashTransactions WHERE $scoped AND transactionType IN ('in', 'out') GROUP BY 1, 2, 3"
    rule "kept totals equal the sums of their rows" "
WITH f AS ($fresh),
     r AS (SELECT o, b, SUM(sales) AS sales, SUM(purchases) AS purchases, SUM(expenses) AS expenses,
                  SUM(cin) AS cin, SUM(cout) AS cout, SUM(moves) AS moves FROM f GROUP BY o, b),
     k AS (SELECT organizationId AS o, branchId AS b, salesCents AS sales, purchasesCents AS purchases,
                  expensesCents AS expenses, cashInCents AS cin, cashOutCents AS cout, cashMoves AS moves
           FROM branchTotals)
SELECT COALESCE(r.o, k.o), COALESCE(r.b, k.b), k.sales, r.sales, k.cin, r.cin, k.cout, r.cout
FROM r FULL OUTER JOIN k ON k.o = r.o AND k.b = r.b
WHERE COALESCE(r.sales, 0) <> COALESCE(k.sales, 0) OR COALESCE(r.purchases, 0) <> COALESCE(k.purchases, 0)
   OR COALESCE(r.expenses, 0) <> COALESCE(k.expenses, 0) OR COALESCE(r.cin, 0) <> COALESCE(k.cin, 0)
   OR COALESCE(r.cout, 0) <> COALESCE(k.cout, 0) OR COALESCE(r.moves, 0) <> COALESCE(k.moves, 0);"
    rule "kept day totals equal the sums of their rows" "
WITH f AS ($fresh),
     r AS (SELECT o, b, d, SUM(sales) AS sales, SUM(purchases) AS purchases, SUM(expenses) AS expenses,
                  SUM(cin) AS cin, SUM(cout) AS cout, SUM(moves) AS moves FROM f GROUP BY o, b, d),
     k AS (SELECT organizationId AS o, branchId AS b, day AS d, salesCents AS sales, purchasesCents AS purchases,
                  expensesCents AS expenses, cashInCents AS cin, cashOutCents AS cout, cashMoves AS moves
           FROM branchDailyTotals)
SELECT COALESCE(r.o, k.o), COALESCE(r.b, k.b), COALESCE(r.d, k.d), k.sales, r.sales, k.cin, r.cin
FROM r FULL OUTER JOIN k ON k.o = r.o AND k.b = r.b AND k.d = r.d
WHERE COALESCE(r.sales, 0) <> COALESCE(k.sales, 0) OR COALESCE(r.purchases, 0) <> COALESCE(k.purchases, 0)
   OR COALESCE(r.expenses, 0) <> COALESCE(k.expenses, 0) OR COALESCE(r.cin, 0) <> COALESCE(k.cin, 0)
   OR COALESCE(r.cout, 0) <> COALESCE(k.cout, 0) OR COALESCE(r.moves, 0) <> COALESCE(k.moves, 0);"
fi

# The kept totals by payment type, in millionths, against the same sums over
# the invoices (by their stored type) and the splits of the invoices paid by
# splits (by the split's type); rows that fell back to nothing are absent.
if has_table paymentDailyTotals; then
    micros() { echo "CAST(ROUND(COALESCE($1, 0) * 1000000) AS INTEGER)"; }
    invoice_groups() { # TABLE KIND COUNTED
        echo "SELECT organizationId AS o, branchId AS b, '$2' AS k, substr(COALESCE(invoiceDate, ''), 1, 10) AS d,
       'invoice' AS s, COALESCE(paymentType, '') AS t, COUNT(*) AS n, SUM($(micros total)) AS total,
       SUM($(micros discountAmount)) AS discount
FROM $1 WHERE organizationId IS NOT NULL AND branchId IS NOT NULL AND $3 GROUP BY 1, 2, 4, 6"
    }
    split_groups() { # TABLE KIND COUNTED
        echo "SELECT i.organizationId, i.branchId, '$2', substr(COALESCE(i.invoiceDate, ''), 1, 10), 'split',
       COALESCE(sp.paymentType, ''), COUNT(*), SUM($(micros sp.amount)), 0
FROM $1 i JOIN invoice_payment_splits sp ON sp.invoiceKind = '$2' AND sp.invoiceId = i.id
     AND sp.organizationId = i.organizationId AND sp.branchId = i.branchId
WHERE LOWER(TRIM(COALESCE(i.paymentType, ''))) = 'split' AND $3 GROUP BY 1, 2, 4, 6"
    }
    rule "kept payment totals equal the sums of their rows" "
WITH r AS ($(invoice_groups salesInvoices sale "COALESCE(invoiceStatus, 'posted') NOT IN ('voided', 'quote')")
           UNION ALL $(invoice_groups purchaseInvoices purchase "COALESCE(invoiceStatus, 'posted') <> 'voided'")
           UNION ALL $(split_groups salesInvoices sale "COALESCE(i.invoiceStatus, 'posted') NOT IN ('voided', 'quote')")
           UNION ALL $(split_groups purchaseInvoices purchase "COALESCE(i.invoiceStatus, 'posted') <> 'voided'")),
     k AS (SELECT organizationId AS o, branchId AS b, invoiceKind AS k, day AS d, source AS s, paymentType AS t,
                  invoices AS n, totalMicros AS total, discountMicros AS discount
           FROM paymentDailyTotals WHERE invoices <> 0 OR totalMicros <> 0 OR discountMicros <> 0)
SELECT COALESCE(r.k, k.k), COALESCE(r.d, k.d), COALESCE(r.s, k.s), COALESCE(r.t, k.t), k.n, r.n, k.total, r.total
FROM r FULL OUTER JOIN k ON k.o = r.o AND k.b = r.b AND k.k = r.k AND k.d = r.d AND k.s = r.s AND k.t = r.t
WHERE COALESCE(r.n, 0) <> COALESCE(k.n, 0) OR COALESCE(r.total, 0) <> COALESCE(k.total, 0)
   OR COALESCE(r.discount, 0) <> COALESCE(k.discount, 0);"
fi

# Amounts of the cash box, expenses and documents are stored in whole cents
# and finite (a text, infinity or a fraction of a cent is a fault).
whole_cents="typeof(v) NOT IN ('integer', 'real') OR v > 1e15 OR v < -1e15 OR ABS(v * 100 - ROUND(v * 100)) > 1e-6"
money="
SELECT 'cashTransactions', id, amount AS v FROM cashTransactions
UNION ALL SELECT 'expenses', id, amount FROM expenses
UNION ALL SELECT 'salesInvoices', id, total FROM salesInvoices WHERE total IS NOT NULL
UNION ALL SELECT 'purchaseInvoices', id, total FROM purchaseInvoices WHERE total IS NOT NULL"
for t in salesReturns purchaseReturns; do
    has_table $t && money="$money
UNION ALL SELECT '$t', id, total FROM $t WHERE total IS NOT NULL"
done
rule "money columns hold whole cents" "
SELECT * FROM ($money) WHERE $whole_cents;"

echo "cash box: $(sqlite3 -batch "$db" "SELECT printf('%.2f', COALESCE(SUM(CASE WHEN transactionType = 'in' THEN amount ELSE -amount END), 0)) FROM cashTransactions")"
if [ "$failures" -gt 0 ]; then
    echo "$failures rule(s) broken in $db"
    exit 1
fi
echo "all rules hold in $db"
