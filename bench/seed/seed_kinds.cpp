/*
 * Fills a database with shop data, one function for each kind, and all() ties an option name to
 * its function. Kinds build on each other: movements, invoices and finance need stock products,
 * payments need partners and returns need posted invoices. They meet through the id lists in
 * SeedRun, which a kind extends with what it creates and reads from the database when they are
 * empty. Most kinds hand a lambda to inGroups, which commits 500 items at a time; copiedMovements
 * and returns manage their own transactions. Rows are written by the services, except in
 * copiedMovements, which inserts copies with SQL.
 */
#include "seed/seed_kinds.h"

#include "seed/seed_run.h"

#include "banking/banking_service.h"
#include "catalog/catalog_service.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "foundation/uuid_text.h"
#include "inventory/inventory_service.h"
#include "invoicing/invoicing_service.h"
#include "partners/partner_service.h"
#include "returns/returns_service.h"
#include "foundation/service_exception.h"
#include "storage/sql.h"
#include "storage/growing_write_statistics.h"
#include "storage/sql_transaction.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {
// Work is committed in groups of this many items: the services still nest
// their own transactions inside (as savepoints), and a failure rolls back
// only the group in which it happened.
constexpr qint64 kGroup = 500;

// The Arabic and English lists are used in matching sets: products draws item, brand and size from
// one language, so a name does not mix the two.
const QStringList kArabicItems{
    QStringLiteral("حليب"),   QStringLiteral("أرز"),     QStringLiteral("سكر"),    QStringLiteral("زيت زيتون"),
    QStringLiteral("شاي"),    QStringLiteral("قهوة"),    QStringLiteral("عصير برتقال"), QStringLiteral("جبنة بيضاء"),
    QStringLiteral("معكرونة"), QStringLiteral("صابون"),   QStringLiteral("منظف أرضيات"), QStringLiteral("بسكويت"),
    QStringLiteral("طحينة"),  QStringLiteral("حمص"),     QStringLiteral("عدس"),    QStringLiteral("طحين"),
    QStringLiteral("لبنة"),   QStringLiteral("زبدة"),    QStringLiteral("تمر"),    QStringLiteral("عسل"),
    QStringLiteral("مربى"),   QStringLiteral("شوكولاتة"), QStringLiteral("ماء"),    QStringLiteral("مناديل"),
    QStringLiteral("معجون أسنان"), QStringLiteral("شامبو"), QStringLiteral("ملح"),  QStringLiteral("بهارات"),
    QStringLiteral("فول"),    QStringLiteral("تونة")};
const QStringList kArabicBrands{QStringLiteral("المراعي"), QStringLiteral("نادك"),   QStringLiteral("الوطنية"),
                                QStringLiteral("الصافي"),  QStringLiteral("الكسيح"), QStringLiteral("سنيورة"),
                                QStringLiteral("الجنيدي"), QStringLiteral("الريف"),  QStringLiteral("النخلة"),
                                QStringLiteral("الأصيل")};
const QStringList kArabicSizes{QStringLiteral("250 غ"), QStringLiteral("500 غ"), QStringLiteral("1 كغ"),
                               QStringLiteral("1 لتر"), QStringLiteral("2 لتر"), QStringLiteral("6 حبات"),
                               QStringLiteral("كبير"),  QStringLiteral("صغير")};
const QStringList kEnglishItems{"Milk",   "Rice",     "Sugar",      "Olive Oil", "Tea",     "Coffee",  "Orange Juice",
                                "Cheese", "Pasta",    "Soap",       "Detergent", "Biscuit", "Tahini",  "Chickpeas",
                                "Lentils", "Flour",   "Butter",     "Dates",     "Honey",   "Jam",     "Chocolate",
                                "Water",  "Tissues",  "Toothpaste", "Shampoo",   "Salt",    "Spices",  "Tuna",
                                "Cereal", "Ketchup"};
const QStringList kEnglishBrands{"Almarai", "Nestle", "Lipton", "Heinz", "Kiri", "Nescafe", "Tiffany", "Puck",
                                 "Galaxy",  "Colgate"};
const QStringList kEnglishSizes{"250 g", "500 g", "1 kg", "1 L", "2 L", "6 pack", "Large", "Small"};
// The first unit fills three of the seven places, which weights an even pick towards it.
const QStringList kBaseUnits{QStringLiteral("حبة"), QStringLiteral("حبة"), QStringLiteral("حبة"),
                             QStringLiteral("كيلو"), QStringLiteral("لتر"), QStringLiteral("قطعة"),
                             QStringLiteral("علبة")};
// The name is also the key by which ensureCatalogBase tells whether a category is already there,
// so changing one here adds a new category on the next run over an old folder.
const QStringList kCategoryNames{QStringLiteral("ألبان"),   QStringLiteral("مشروبات"), QStringLiteral("معلبات"),
                                 QStringLiteral("منظفات"),  QStringLiteral("حلويات"),  QStringLiteral("بقوليات"),
                                 QStringLiteral("زيوت"),    QStringLiteral("عناية شخصية"), "Imported", "Snacks",
                                 "Frozen",                  "Bakery"};

// An EAN-13 text: twelve digits and their check digit.
QString ean13(const QString& twelve) {
    // Needs at least twelve characters, as at(i) is not checked. For 628000007919 the weighted sum
    // is 82, the check digit 8 and the result 6280000079198.
    int sum = 0;
    for (int i = 0; i < 12; ++i) {
        const int d = twelve.at(i).digitValue();
        // Counting from zero, digits at even places weigh 1 and those at odd places 3.
        sum += (i % 2 == 0) ? d : 3 * d;
    }
    // The outer remainder turns 10 into 0 when the sum is already a multiple of ten; without it
    // the text would get a fourteenth character.
    return twelve + QString::number((10 - sum % 10) % 10);
}

// Distinct for every index below a billion: 7919 is prime to 10^9, so the
// multiplication is a permutation of the nine-digit bodies.
QString barcodeFor(const QString& prefix, qint64 index, quint32 seed) {
    // The seed only shifts the bodies by a constant, so they stay distinct among themselves. Even
    // the largest 32-bit seed gives a product of about 4.3 * 10^15, far inside qint64, and no term
    // is negative for an index from zero up.
    const qint64 body = ((index + 1) * 7919 + static_cast<qint64>(seed) * 1000003) % 1000000000;
    // Padding to nine digits after a three-digit prefix gives the twelve that ean13 needs. Index 0
    // with seed 0 has the body 7919 and becomes 628000007919 under the prefix 628.
    return ean13(prefix + QStringLiteral("%1").arg(body, 9, 10, QLatin1Char('0')));
}

// Rounds to two decimals, so 7.126 becomes 7.13; a half goes away from zero.
double money(double v) { return std::round(v * 100.0) / 100.0; }

// Three warehouses beside the default one, and the categories.
void ensureCatalogBase(SeedRun& run) {
    InventoryService& inventory = run.service().inventory();
    CatalogService& catalog = run.service().catalog();
    // The filled list doubles as the sign that this was done, so later kinds of the same run skip
    // the block. A new run starts with an empty list and finds the warehouses by their codes
    // instead.
    if (run.warehouseIds.isEmpty()) {
        // The result is not used. The call stands before the listings so that a default warehouse
        // it may create is read along with the others.
        inventory.getDefaultWarehouseId();
        const QStringList names{QStringLiteral("مستودع الشمال"), QStringLiteral("مستودع الجنوب"), "Shop floor"};
        for (int i = 0; i < names.size(); ++i) {
            // Gives S2, S3 and S4. Presence is tested by code alone, so a warehouse renamed in the
            // folder is not created a second time.
            const QString code = QStringLiteral("S%1").arg(i + 2);
            bool present = false;
            for (const WarehouseRow& w : inventory.listWarehouses()) {
                present = present || w.code == code;
            }
            if (!present) {
                inventory.createWarehouse(code, names.at(i));
            }
        }
        // Listed again to pick up the ids of warehouses just created. Warehouses that were in the
        // folder before are taken too, so the list can be longer than the seeded set.
        for (const WarehouseRow& w : inventory.listWarehouses()) {
            run.warehouseIds << w.id;
        }
    }
    if (run.categoryIds.isEmpty()) {
        // Names are collected first, so a folder that holds some of the categories gets only those
        // it lacks.
        QStringList have;
        for (const ProductCategoryRow& c : catalog.listProductCategories()) {
            have << c.name;
        }
        for (const QString& name : kCategoryNames) {
            if (!have.contains(name)) {
                catalog.addProductCategory(name);
            }
        }
        // Takes the ids of the categories listed now, including ones that did not come from
        // kCategoryNames.
        for (const ProductCategoryRow& c : catalog.listProductCategories()) {
            run.categoryIds << c.id;
        }
    }
    catalog.listProductUnits(); // the branch's default units
}

// The planner's statistics, sampled after the 1st, 2nd, 4th, 8th, ...
// committed group of a kind: a seeding run starts on empty tables and keeps
// its one connection, so without this every plan of the run would be chosen
// without knowing the sizes.
void refreshSeedStatisticsAfterGroup(QSqlDatabase& db, qint64 groupsDone) {
    GrowingWriteStatistics::refreshAfterGroup(db, groupsDone);
}

// Runs make(i) for i in [0, count) in committed groups.
template <typename Make>
void inGroups(SeedRun& run, const QString& label, qint64 count, Make make) {
    // The lambda's service calls have to use this same database, since the group's transaction is
    // opened on it.
    QSqlDatabase db = run.service().context().database();
    qint64 groups = 0;
    run.progress(label, 0, count); // the kind's clock starts here
    for (qint64 start = 0; start < count; start += kGroup) {
        // The last group may be short: 1200 items run as [0, 500), [500, 1000) and [1000, 1200).
        // With a count of zero no transaction is opened.
        const qint64 end = std::min(count, start + kGroup);
        // Lives for one pass of the loop. An exception from make leaves the scope before the
        // commit, so this group is lost while earlier ones stay.
        SqlTransaction tx(db);
        for (qint64 i = start; i < end; ++i) {
            make(i);
        }
        tx.commit();
        // The counter is raised before the call, so the first committed group is reported as 1,
        // and the statistics are taken from committed rows.
        refreshSeedStatisticsAfterGroup(db, ++groups);
        run.progress(label, end, count);
    }
}
} // namespace

// The table is built on the first call and lives until the program ends, so the pointers that
// find() hands out stay valid and nobody has to free them.
const std::vector<SeedKind>& SeedKinds::all() {
    static const std::vector<SeedKind> kinds{
        {QStringLiteral("products"),
         QStringLiteral("products with Arabic and English names, barcodes, units, sale units and opening stock "
                        "over four warehouses"),
         &SeedKinds::products},
        {QStringLiteral("movements"),
         QStringLiteral("stock adjustments (gain then loss) on the seeded products, one stock movement each"),
         &SeedKinds::movements},
        {QStringLiteral("copied-movements"),
         QStringLiteral("stock adjustments copied from one gain and one loss posted through the service (the fast "
                        "way to a million movements)"),
         &SeedKinds::copiedMovements},
        {QStringLiteral("suppliers"),
         QStringLiteral("suppliers with credit limits, every second with an opening balance"), &SeedKinds::suppliers},
        {QStringLiteral("customers"),
         QStringLiteral("customers, and a supplier for every four when the folder has no suppliers yet, with credit "
                        "limits; a third of them with an opening balance (owed or in credit, some with cash)"),
         &SeedKinds::customers},
        {QStringLiteral("sales"),
         QStringLiteral("sales invoices over the seeded products: cash, card, split and deferred, some edited, every "
                        "tenth voided, every eighth converted from a price quote"),
         &SeedKinds::sales},
        {QStringLiteral("purchases"),
         QStringLiteral("purchase invoices over the seeded products: cash, card, split and deferred, some edited, "
                        "every tenth voided"),
         &SeedKinds::purchases},
        {QStringLiteral("returns"),
         QStringLiteral("sales and purchase returns against the seeded invoices, cash and credit refunds, every fifth "
                        "voided again"),
         &SeedKinds::returns},
        {QStringLiteral("payments"),
         QStringLiteral("customer receipts and supplier payments by cash and bank over the seeded partners, every "
                        "seventh cancelled"),
         &SeedKinds::payments},
        {QStringLiteral("finance"),
         QStringLiteral("banks, wallets and cards, with sales paid part by card and part by cheque and purchases paid "
                        "by cheque; cheques due from ten days ago to two months ahead, some collected or cashed, "
                        "some bounced"),
         &SeedKinds::finance},
        {QStringLiteral("expenses"),
         QStringLiteral("expenses over the last two years by cash, bank account, card, wallet and cheque, every "
                        "seventh renamed, every eleventh cancelled"),
         &SeedKinds::expenses},
    };
    return kinds;
}

// Matches the whole option text, case included. An unknown option gives a null pointer, which the
// caller has to test before using it.
const SeedKind* SeedKinds::find(const QString& option) {
    for (const SeedKind& k : all()) {
        if (k.option == option) {
            return &k;
        }
    }
    return nullptr;
}

// Draws each product's traits from the run's generator and adds it through the catalogue. Each
// draw moves the shared generator on, so adding, removing or reordering one changes the values
// drawn after it, also in later kinds of the same run.
void SeedKinds::products(SeedRun& run, qint64 count) {
    ensureCatalogBase(run);
    CatalogService& catalog = run.service().catalog();
    const AppUserSession session = run.service().context().requireSession();
    // A second run on the same folder goes on numbering after the products
    // already there, so ids, names and barcodes stay distinct.
    QSqlDatabase db = run.service().context().database();
    // Services are counted too, since they take numbers from the same sequence. With 1000 products
    // present the next one has index 1000 and the name ending #1001.
    const qint64 first = Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM products WHERE organizationId = ? AND branchId = ?"),
                                    {session.organizationId, session.branchId});
    inGroups(run, QStringLiteral("products"), count, [&](qint64 n) {
        // n is the place within this call and i the place within the branch; ids, names and
        // barcodes must use i or a second run would repeat them.
        const qint64 i = first + n;
        const bool arabic = run.random().bounded(100) < 60;
        const QString item = run.pick(arabic ? kArabicItems : kEnglishItems);
        const QString brand = run.pick(arabic ? kArabicBrands : kEnglishBrands);
        const QString size = run.pick(arabic ? kArabicSizes : kEnglishSizes);
        // About two in a hundred are services, which get no stock, barcode or sale units.
        const bool service = run.random().bounded(100) < 2;
        // A service ends the test early, so no number is drawn for its barcode; of the other
        // products about 95 in a hundred get one.
        const bool withBarcode = !service && run.random().bounded(100) < 95;
        // Gives costs from 0.50 to 200.49.
        const double cost = money(0.5 + run.random().bounded(20000) / 100.0);

        ProductEntity p;
        p.id = run.stableId(QStringLiteral("product"), i);
        p.organizationId = session.organizationId;
        p.branchId = session.branchId;
        // The number keeps names unique in the branch, as a model code would.
        p.name = item + QLatin1Char(' ') + brand + QLatin1Char(' ') + size + QStringLiteral(" #") +
                 QString::number(i + 1);
        p.costPrice = cost;
        // The markup runs from 10 to 49 percent: a cost of 10.00 with a draw of 25 sells at 13.50.
        p.salePrice = money(cost * (1.1 + run.random().bounded(40) / 100.0));
        p.isService = service;
        // Roughly one stock product in five starts at zero, so later kinds also meet products with
        // nothing on hand; the others start with 1 to 240.
        p.stockQty = service ? 0 : run.between(0, 4) == 0 ? 0 : run.between(1, 240);
        if (withBarcode) {
            p.barcode = barcodeFor(QStringLiteral("628"), i, run.seed());
        }
        p.unitName = service ? QStringLiteral("قطعة") : run.pick(kBaseUnits);
        // Roughly fifteen in a hundred keep no category.
        if (!run.categoryIds.isEmpty() && run.random().bounded(100) < 85) {
            p.categoryId = run.pick(run.categoryIds);
        }
        const QString warehouse = run.pick(run.warehouseIds);
        // The product has to be stored before its sale units, which replaceProductSaleUnits
        // attaches by product id.
        catalog.addProduct(p, warehouse);
        if (service) {
            // Leaves the lambda for this item only; inGroups goes on with the next. A service thus
            // stays out of stockProductIds, whose members are used for stock adjustments and
            // invoice lines.
            return;
        }
        // Kinds that follow in the same run take products from this list without querying the
        // database.
        run.stockProductIds << p.id;

        // A third sell by the carton as well, some also by the pack; each
        // packing has its own barcode.
        std::vector<ProductSaleUnitInput> units;
        if (run.random().bounded(3) == 0) {
            ProductSaleUnitInput carton;
            carton.unitName = QStringLiteral("كرتونة");
            carton.toBaseFactor = run.random().bounded(2) == 0 ? 12 : 24;
            // The prefixes 628, 629 and 627 keep the codes of product, carton and pack apart, as
            // all three are built from the same index and seed.
            carton.barcode = barcodeFor(QStringLiteral("629"), i, run.seed());
            // Five percent below the price of the single pieces: 12 pieces at 13.50 give 153.90.
            // Even at the lowest markup the carton price is about 1.045 times its cost, so it is
            // not sold at a loss.
            carton.salePrice = money(p.salePrice * carton.toBaseFactor * 0.95);
            carton.costPrice = money(p.costPrice * carton.toBaseFactor);
            carton.sortOrder = 1;
            units.push_back(carton);
            // A pack is added only beside a carton, so about one stock product in six has both.
            // Its factor of 6 divides both carton sizes.
            if (run.random().bounded(2) == 0) {
                ProductSaleUnitInput pack;
                pack.unitName = QStringLiteral("باكو");
                pack.toBaseFactor = 6;
                pack.barcode = barcodeFor(QStringLiteral("627"), i, run.seed());
                // Three percent off, less than the carton's five: six pieces at 13.50 give 78.57.
                pack.salePrice = money(p.salePrice * 6 * 0.97);
                pack.costPrice = money(p.costPrice * 6);
                pack.sortOrder = 2;
                units.push_back(pack);
            }
        }
        // Both packings are handed over in one call, because the call replaces a product's units
        // and a second one would not add to the first.
        if (!units.empty()) {
            catalog.replaceProductSaleUnits(p.id, units);
        }
    });
}

namespace {
// The stock products in the catalogue's order, by id alone: reading every
// product whole costs seconds on a large catalogue and leaves the heap in
// pieces for the rest of the run.
void loadStockProducts(SeedRun& run, const char* refusal) {
    // A list filled by the products kind in this run is kept as it is, so the run then works on
    // those products and not on older ones in the folder.
    if (!run.stockProductIds.isEmpty()) {
        return;
    }
    const AppUserSession session = run.service().context().requireSession();
    QSqlDatabase db = run.service().context().database();
    // A missing isService counts as zero, so such a row is taken as a stock product. Sorting by
    // name after sortOrder settles the order of products that share a sort value.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT id FROM products WHERE organizationId = ? AND branchId = ? AND "
                                  "COALESCE(isService, 0) = 0 ORDER BY sortOrder ASC, name COLLATE NOCASE ASC"),
                   {session.organizationId, session.branchId})) {
        run.stockProductIds << r.value(QStringLiteral("id")).toString();
    }
    // Callers take remainders by the list's size and use front() without a test of their own, so
    // an empty list has to stop here. The message comes from the caller and names the kind to seed
    // first.
    if (run.stockProductIds.isEmpty()) {
        throw std::runtime_error(refusal);
    }
}

// INSERT INTO table (the row's columns) VALUES (?, ...), prepared once.
QSqlQuery prepareCopy(QSqlDatabase& db, const QString& table, const QVariantMap& row) {
    // Columns are written in the map's key order, which is sorted. insertCopy binds by position in
    // the same order, so the rows it gets must have the same keys as this one.
    QStringList columns;
    QStringList marks;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        // Column names cannot be bound as values, so they go into the statement's text and are
        // quoted.
        columns << Sql::quoteIdentifier(it.key());
        marks << QStringLiteral("?");
    }
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                       .arg(Sql::quoteIdentifier(table), columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))))) {
        throw std::runtime_error(("cannot copy rows of " + table).toStdString());
    }
    return q;
}

// Runs the prepared statement for one copy of row, with the values in changes put in place of the
// original ones. A key in changes that is not a column of row is passed over without an error, so
// a misspelt column would keep the original value.
void insertCopy(QSqlQuery& q, const QVariantMap& row, const QVariantMap& changes) {
    int i = 0;
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        // The position advances for each column, changed or not; skipping one would shift the
        // values after it into the wrong columns.
        q.bindValue(i++, changes.contains(it.key()) ? changes.value(it.key()) : it.value());
    }
    if (!q.exec()) {
        throw std::runtime_error(q.lastError().text().toStdString());
    }
}
} // namespace

// Avoids a service call per item: two adjustments are posted for real, read back as whole rows and
// then inserted again and again with new ids, products and warehouses. Since the stock movements
// are inserted directly, gains and losses have to come in equal pairs for the stock to balance.
void SeedKinds::copiedMovements(SeedRun& run, qint64 count) {
    ensureCatalogBase(run);
    loadStockProducts(run, "movements need stock products: seed --products first");
    InventoryService& inventory = run.service().inventory();
    QSqlDatabase db = run.service().context().database();
    // One gain and one loss of the same amount, posted for real: every copy
    // repeats one of them for another product and warehouse, in pairs, so
    // the rows are what the service writes and every stock stays as it was.
    const QString product = run.stockProductIds.front();
    const QString warehouse = run.warehouseIds.front();
    // Position 0 holds the gain and position 1 the loss in both lists; the remainder called which
    // relies on that order.
    QList<QVariantMap> adjustments;
    QList<QVariantMap> movements;
    // These two are posted ahead of the copy groups and come on top of count, so even a count of
    // zero leaves them in the folder.
    for (const double amount : {1.0, -1.0}) {
        const QString id = inventory.createInventoryAdjustment(amount > 0 ? QStringLiteral("gain") : QStringLiteral("loss"),
                                                               product, warehouse, amount);
        adjustments << *Sql::row(db, QStringLiteral("SELECT * FROM inventoryAdjustments WHERE id = ?"), {id});
        const auto rows = Sql::rows(db,
                                    QStringLiteral("SELECT * FROM stockMovements WHERE referenceType = "
                                                   "'inventory_adjustment' AND referenceId = ?"),
                                    {id});
        // The loop below writes one movement for each copied adjustment, which would be an
        // incomplete copy if the service had written more, or none.
        if (rows.size() != 1) {
            throw std::runtime_error("an adjustment did not write exactly one stock movement");
        }
        movements << rows.front();
    }
    // Prepared from the gain row but used for the loss as well: both come from SELECT * on the
    // same table and so have the same columns.
    QSqlQuery adjustment = prepareCopy(db, QStringLiteral("inventoryAdjustments"), adjustments.front());
    QSqlQuery movement = prepareCopy(db, QStringLiteral("stockMovements"), movements.front());
    // Counted over the whole table after the two originals were posted. Adding it to the index
    // moves a second run on to new ids.
    const qint64 first = Sql::count(db, QStringLiteral("SELECT COUNT(*) FROM stockMovements"));
    // Much larger than kGroup because an item here is just two prepared inserts; a full group
    // commits 40000 rows.
    constexpr qint64 kCopyGroup = 20000;
    for (qint64 start = 0; start < count; start += kCopyGroup) {
        const qint64 end = std::min(count, start + kCopyGroup);
        SqlTransaction tx(db);
        for (qint64 i = start; i < end; ++i) {
            // Two neighbouring numbers share a pair, and so a product and a warehouse: 102 and 103
            // both give pair 51, the first as a gain and the second as a loss.
            const qint64 pair = (first + i) / 2;
            const int which = int((first + i) % 2);
            const QString& p = run.stockProductIds.at(static_cast<qsizetype>(pair % run.stockProductIds.size()));
            // The product changes with each pair but the warehouse only after seven, so the two do
            // not move in step. Pair 51 with four warehouses gives 51 / 7 = 7 and then place 3.
            const QString& w = run.warehouseIds.at(static_cast<qsizetype>((pair / 7) % run.warehouseIds.size()));
            // Kept in a variable because the copied movement must refer to this adjustment and not
            // to the original one.
            const QString adjustmentId = run.stableId(QStringLiteral("copied-adjustment"), first + i);
            // Columns not named here keep the original's value, so a new column that must be
            // unique would have to be added to the changes.
            insertCopy(adjustment, adjustments.at(which),
                       {{QStringLiteral("id"), adjustmentId}, {QStringLiteral("productId"), p},
                        {QStringLiteral("warehouseId"), w}});
            // Takes the same product and warehouse as its adjustment; a difference would leave the
            // document and its stock movement in disagreement.
            insertCopy(movement, movements.at(which),
                       {{QStringLiteral("id"), run.stableId(QStringLiteral("copied-movement"), first + i)},
                        {QStringLiteral("referenceId"), adjustmentId}, {QStringLiteral("productId"), p},
                        {QStringLiteral("warehouseId"), w}});
        }
        tx.commit();
        run.progress(QStringLiteral("copied-movements"), end, count);
    }
}

// Posts each adjustment through the inventory service, unlike copiedMovements. The gain comes
// first so that a product without stock has something to lose. A group holds an even number of
// items, so a pair is not split between two commits.
void SeedKinds::movements(SeedRun& run, qint64 count) {
    ensureCatalogBase(run);
    loadStockProducts(run, "movements need stock products: seed --products first");
    InventoryService& inventory = run.service().inventory();
    // Pairs: a gain, then a loss of the same amount in the same warehouse,
    // so every stock stays what the products kind left.
    inGroups(run, QStringLiteral("movements"), count, [&](qint64 i) {
        const qint64 pair = i / 2;
        const QString& product = run.stockProductIds.at(static_cast<qsizetype>(pair % run.stockProductIds.size()));
        const QString& warehouse = run.warehouseIds.at(static_cast<qsizetype>((pair / 7) % run.warehouseIds.size()));
        // Pairs cycle through the amounts 1 to 5; both halves compute it from the pair, which
        // makes them cancel out.
        const double amount = 1 + static_cast<double>(pair % 5);
        if (i % 2 == 0) {
            inventory.createInventoryAdjustment(QStringLiteral("gain"), product, warehouse, amount);
        } else {
            // A loss is passed with a negative amount, in step with the rows that copiedMovements
            // posts.
            inventory.createInventoryAdjustment(QStringLiteral("loss"), product, warehouse, -amount);
        }
    });
}

namespace {
// The live partners of the branch, oldest first, the walk-in partner left
// out.
QStringList livePartners(SeedRun& run, PartnerKind kind) {
    const AppUserSession session = run.service().context().requireSession();
    // Supplies the table name and the walk-in partner's id, so one query serves customers and
    // suppliers.
    const PartnerKindInfo& info = PartnerKindInfo::of(kind);
    QSqlDatabase db = run.service().context().database();
    QStringList ids;
    // The table name is put into the text, as it cannot be bound. A partner counts as live when
    // archivedAt is null or an empty string.
    for (const QVariantMap& r :
         Sql::rows(db,
                   QStringLiteral("SELECT id FROM %1 WHERE organizationId = ? AND branchId = ? AND id != ? AND "
                                  "(archivedAt IS NULL OR archivedAt = '') ORDER BY rowid")
                       .arg(info.table),
                   {session.organizationId, session.branchId, info.walkInId(session.organizationId)})) {
        ids << r.value(QStringLiteral("id")).toString();
    }
    return ids;
}

void loadPartners(SeedRun& run) {
    // Each list is loaded on its own, so partners added earlier in the run are kept while the
    // other list is still filled from the database.
    if (run.customerIds.isEmpty()) {
        run.customerIds = livePartners(run, PartnerKind::Customer);
    }
    if (run.supplierIds.isEmpty()) {
        run.supplierIds = livePartners(run, PartnerKind::Supplier);
    }
}

// One customer or supplier through the partner service, numbered after the
// ones already there.
QString addSeedPartner(SeedRun& run, PartnerKind kind, qint64 index) {
    // Writes the record and returns its id without touching the run's lists; the callers append
    // it. The index must be new for the kind, since the id, name and phone are derived from it.
    const AppUserSession session = run.service().context().requireSession();
    const bool customer = kind == PartnerKind::Customer;
    MasterEntity e;
    e.id = run.stableId(customer ? QStringLiteral("customer") : QStringLiteral("supplier"), index);
    e.organizationId = session.organizationId;
    e.branchId = session.branchId;
    const bool arabic = run.random().bounded(100) < 70;
    e.name = (customer ? (arabic ? QStringLiteral("عميل ") : QStringLiteral("Customer "))
                       : (arabic ? QStringLiteral("مورد ") : QStringLiteral("Supplier "))) +
             QString::number(index + 1);
    // The number after 059 lies between 1000000 and 9999999, so it has seven digits: index 0 gives
    // 0591000000 and index 1 gives 0591007919.
    e.phone = QStringLiteral("059%1").arg(1000000 + (index * 7919) % 9000000, 7, 10, QLatin1Char('0'));
    // Half have a ceiling, some tight enough that sales on account pass it.
    if (run.random().bounded(2) == 0) {
        // Limits go from 500 to 20000 in steps of 100; a partner that skips this line keeps the
        // entity's default.
        e.creditLimit = 100.0 * run.between(5, 200);
    }
    if (run.random().bounded(4) == 0) {
        e.overdueAlertDays = run.between(7, 60);
    }
    run.service().partners().records().addMaster(kind, e);
    return e.id;
}

// A few partners for the invoices on account when no customers were seeded.
QStringList ensureSeedPartners(SeedRun& run, bool customers) {
    loadPartners(run);
    // A reference into the run, so partners added here are also seen by the kinds that follow.
    QStringList& ids = customers ? run.customerIds : run.supplierIds;
    // Tops the list up to twenty: with five partners present it adds those with index 5 to 19, and
    // with twenty or more it adds none. Callers can therefore take remainders by its size.
    for (qint64 i = ids.size(); i < 20; ++i) {
        ids << addSeedPartner(run, customers ? PartnerKind::Customer : PartnerKind::Supplier, i);
    }
    return ids;
}
} // namespace

// Loads the existing partners first, because the length of the list is where the numbering of the
// new suppliers starts.
void SeedKinds::suppliers(SeedRun& run, qint64 count) {
    loadPartners(run);
    PartnerService& partners = run.service().partners();
    // Fixed before the loop: the list grows with each supplier, so adding its current size to n
    // would count the new ones twice.
    const qint64 first = run.supplierIds.size();
    // The evening before 1 January 2026, the first day that payments and seedInvoices use, so the
    // opening balances come before those documents.
    const QDateTime opened(QDate(2025, 12, 31), QTime(18, 0));
    inGroups(run, QStringLiteral("suppliers"), count, [&](qint64 n) {
        const QString s = addSeedPartner(run, PartnerKind::Supplier, first + n);
        run.supplierIds << s;
        if (n % 2 == 0) {
            // Amounts run from 50.00 to 10049.99, and the flag after the amount is true for about
            // three in four.
            partners.openingBalances().addSupplierOpeningBalance(
                s, money(50 + run.random().bounded(1000000) / 100.0), run.random().bounded(4) != 0, opened,
                std::nullopt);
        }
    });
}

// Adds the customers and, when the branch had no suppliers at the start, one supplier for every
// fourth customer. Both are created within the same groups, so a failure takes back the customers
// and suppliers of that group together.
void SeedKinds::customers(SeedRun& run, qint64 count) {
    loadPartners(run);
    PartnerService& partners = run.service().partners();
    const qint64 firstCustomer = run.customerIds.size();
    const qint64 firstSupplier = run.supplierIds.size();
    // Suppliers seeded on their own (before the customers) are enough.
    const bool withSuppliers = run.supplierIds.isEmpty();
    const QDateTime opened(QDate(2025, 12, 31), QTime(18, 0));
    qint64 suppliers = 0;
    inGroups(run, QStringLiteral("customers"), count, [&](qint64 n) {
        const QString c = addSeedPartner(run, PartnerKind::Customer, firstCustomer + n);
        run.customerIds << c;
        if (n % 3 == 0) {
            // Among the customers with a balance the two directions alternate: 0 and 6 owe, 3 and
            // 9 are in credit.
            const bool owes = n % 2 == 0;
            const double amount = money(10 + run.random().bounded(500000) / 100.0);
            // Only every third balance touches the cash box, and the direction follows from owes:
            // customer 0 takes money out, customer 9 puts money in, and 3 and 6 leave it alone.
            const CustomerOpeningBalanceCashEffect cashEffect =
                n % 9 == 0 ? (owes ? CustomerOpeningBalanceCashEffect::removeFromCashBox
                                   : CustomerOpeningBalanceCashEffect::addToCashBox)
                           : CustomerOpeningBalanceCashEffect::none;
            partners.openingBalances().addCustomerOpeningBalance(c, amount, owes, opened,
                                                                 QStringLiteral("رصيد مرحّل"), cashEffect);
        }
        // withSuppliers was fixed before the loop on purpose: testing the list here would stop
        // after the first supplier had been added to it.
        if (withSuppliers && n % 4 == 0) {
            // The old value of the counter is the index, and the raised one is tested below, so
            // the first, third and fifth supplier get an opening balance.
            const QString s = addSeedPartner(run, PartnerKind::Supplier, firstSupplier + suppliers++);
            run.supplierIds << s;
            if (suppliers % 2 == 1) {
                partners.openingBalances().addSupplierOpeningBalance(
                    s, money(50 + run.random().bounded(1000000) / 100.0), run.random().bounded(4) != 0,
                    opened, std::nullopt);
            }
        }
    });
}

void SeedKinds::payments(SeedRun& run, qint64 count) {
    loadPartners(run);
    // Both lists are needed because the items alternate between them, and an empty one would mean
    // a division by zero in the remainder below.
    if (run.customerIds.isEmpty() || run.supplierIds.isEmpty()) {
        throw std::runtime_error("payments need customers and suppliers: seed --customers first");
    }
    PartnerService& partners = run.service().partners();
    // Receipts and payments alternate; every third goes by bank (no cash-box
    // row) and every seventh is cancelled again, so the archive and the
    // cash book hold both kinds.
    inGroups(run, QStringLiteral("payments"), count, [&](qint64 i) {
        const bool customer = i % 2 == 0;
        const QStringList& ids = customer ? run.customerIds : run.supplierIds;
        // Halving the index makes each side walk its list without gaps: items 0, 2 and 4 take
        // customers 0, 1 and 2, while items 1 and 3 take suppliers 0 and 1.
        const QString& partner = ids.at(static_cast<qsizetype>((i / 2) % ids.size()));
        // Days run from 1 January to 27 October 2026 and then start again. The time stays between
        // 10:00 and 17:47, so adding the seconds does not wrap past midnight.
        const QDateTime when(QDate(2026, 1, 1).addDays(static_cast<int>(i % 300)),
                             QTime(10, 0).addSecs(static_cast<int>((i * 37) % 28000)));
        // Items 2, 5 and 8 go by bank; as 2 and 8 are receipts and 5 is a payment, both sides get
        // some.
        const PaymentKind method = i % 3 == 2 ? PaymentKind::Bank : PaymentKind::Cash;
        const double amount = money(5 + run.random().bounded(200000) / 100.0);
        const QString id = customer ? partners.settlements().recordCustomerPayment(partner, QString(), when,
                                                                                   method, QString(), amount)
                                    : partners.settlements().recordSupplierPayment(partner, QString(), when,
                                                                                   method, QString(), amount);
        // Starts with items 6, 13 and 20, so receipts and payments are both cancelled, and item 20
        // is one that went by bank.
        if (i % 7 == 6) {
            partners.settlements().cancelPartnerPayment(
                customer ? QStringLiteral("customer") : QStringLiteral("supplier"), id);
        }
    });
}

namespace {
// Makes sales or purchases from one body so that both get the same mix. Date, warehouse, partner
// and payment kind follow from the index; the lines are random. An invoice may then be edited or
// voided within the same group.
void seedInvoices(SeedRun& run, qint64 count, bool sale) {
    ensureCatalogBase(run);
    loadStockProducts(run, "invoices need stock products: seed --products first");
    // Called for all invoices even though only three of the five payment cases name a partner; it
    // may add partners before the first group starts.
    const QStringList partners = ensureSeedPartners(run, sale);
    InvoicingService& invoices = run.service().invoicing();
    const QString label = sale ? QStringLiteral("sales") : QStringLiteral("purchases");
    inGroups(run, label, count, [&](qint64 i) {
        InvoiceCreateInput in;
        // The date cycles through 300 days from 1 January 2026, and the time lies between 9:00 and
        // 17:20.
        in.invoiceDate = QDateTime(QDate(2026, 1, 1).addDays(static_cast<int>(i % 300)), QTime(9, 0).addSecs(static_cast<int>(i % 30000)));
        const int lines = run.between(1, 6);
        double total = 0;
        for (int l = 0; l < lines; ++l) {
            InvoiceLineInput line;
            // Drawn independently for each line, so a product can stand on two lines of one
            // invoice.
            line.productId = run.stockProductIds.at(run.between(0, static_cast<int>(run.stockProductIds.size()) - 1));
            line.quantity = run.between(1, 4);
            line.unitPrice = money(1 + run.random().bounded(5000) / 100.0);
            // Kept because the split, part-paid and overpaid cases below work out their amounts
            // from it before the invoice exists.
            total += line.quantity * line.unitPrice;
            in.lines.push_back(line);
        }
        in.warehouseId = run.warehouseIds.at(static_cast<qsizetype>(i % run.warehouseIds.size()));
        // The first two cases name no partner. Those that do use the index for the place in the
        // list, so with twenty partners the deferred case lands on places 3, 8, 13 and 18.
        switch (i % 5) {
        case 0:
            in.paymentKind = PaymentKind::Cash;
            break;
        case 1:
            in.paymentKind = PaymentKind::Wallet;
            break;
        case 2:
            in.partnerId = partners.at(static_cast<qsizetype>(i % partners.size()));
            in.paymentKind = PaymentKind::Split;
            // About half the seeded partners have a credit limit, which the deferred part may
            // pass; the override lets the invoice through.
            in.allowCreditLimitOverride = true;
            // The deferred part is the total less the rounded half, not a second rounded half, so
            // the two add up to the total whichever way a half cent went.
            in.paymentSplits = QList<InvoicePaymentSplitInput>{
                {PaymentKind::Cash, money(total / 2)}, {PaymentKind::Deferred, total - money(total / 2)}};
            break;
        case 3:
            in.partnerId = partners.at(static_cast<qsizetype>(i % partners.size()));
            in.paymentKind = PaymentKind::Deferred;
            // A quarter is paid at once and the rest stays on the partner's account.
            in.paidAmount = money(total / 4);
            in.allowCreditLimitOverride = true;
            break;
        default:
            in.partnerId = partners.at(static_cast<qsizetype>(i % partners.size()));
            in.paymentKind = PaymentKind::Cash;
            // Rounded up to the next ten, as if paid in notes: a total of 43.20 is paid with 50,
            // which is 6.80 too much.
            in.paidAmount = std::ceil(total / 10) * 10;
            // Varies within this case: item 4 sets the flag and item 9 does not.
            in.creditOverpayToCustomer = (i % 2) == 0;
        }
        QString id;
        if (sale && i % 8 == 5) {
            // A quote first, converted into the sale paid in full in cash.
            PriceQuoteInput quote;
            // Only the customer, lines and date go into the quote; the payment chosen by the
            // switch above is not used for these sales.
            quote.customerId = in.partnerId;
            quote.lines = in.lines;
            quote.invoiceDate = in.invoiceDate;
            const QString quoteId = invoices.createPriceQuote(quote);
            // Read back from the stored quote, so the amount paid is the total the service worked
            // out and not the sum kept here.
            const double quoted = invoices.invoiceHeaderById(quoteId, DocumentSide::Sale)->total;
            id = invoices.convertPriceQuoteToSale(std::nullopt, quoteId, true, quoted);
        } else {
            id = sale ? invoices.createSale(in).invoiceId : invoices.createPurchase(in).invoiceId;
        }
        // Only cash and wallet invoices are edited, because split and part-paid amounts would have
        // to be worked out again for the new total. Items 10 and 31 are the first.
        if (i % 5 <= 1 && i % 7 == 3) {
            // Edited afterwards: one more of the first line, paid in full.
            in.lines.front().quantity += 1;
            // Without a stated amount nothing from before the edit can disagree with the larger
            // total.
            in.paidAmount.reset();
            in.notes = QStringLiteral("edited");
            sale ? invoices.updateSaleInvoice(id, in) : invoices.updatePurchaseInvoice(id, in);
        }
        // Items 9, 19 and so on fall in the last payment case, so an invoice that was edited above
        // is not voided here.
        if (i % 10 == 9) {
            sale ? invoices.voidSaleInvoice(id) : invoices.voidPurchaseInvoice(id);
        }
    });
}
} // namespace

void SeedKinds::sales(SeedRun& run, qint64 count) { seedInvoices(run, count, true); }

void SeedKinds::purchases(SeedRun& run, qint64 count) { seedInvoices(run, count, false); }

// Creates invoices paid in parts and then attaches the settlement that names the cheque and card
// behind those parts. Invoice, settlement and change of cheque status happen within one group, so
// a failure does not leave an invoice without its settlement.
void SeedKinds::finance(SeedRun& run, qint64 count) {
    ensureCatalogBase(run);
    loadStockProducts(run, "finance needs stock products: seed --products first");
    BankingService& bank = run.service().banking();
    // The accounts once; a second run reuses them.
    std::vector<FinanceAccountRow> banks = bank.listBanks(true);
    if (banks.empty()) {
        bank.upsertBank(std::nullopt, QStringLiteral("البنك الأهلي"), QStringLiteral("SA03 8000 0000 6080 1016 7519"),
                        std::nullopt, 25000, std::nullopt, true);
        bank.upsertBank(std::nullopt, QStringLiteral("Riyad Bank"), QStringLiteral("2040 5566"), std::nullopt, 8000,
                        std::nullopt, true);
        bank.upsertWallet(std::nullopt, QStringLiteral("محفظة جوال"), QStringLiteral("0599 123 456"), std::nullopt, 1200,
                          std::nullopt, true);
        // Read again before the cards are made, since the first card is tied to a listed bank by
        // id and the cheques below rotate over this list.
        banks = bank.listBanks(true);
        bank.upsertCard(std::nullopt, QStringLiteral("مدى"), banks.front().id, banks.front().name, QStringLiteral("4242"),
                        std::nullopt, 0, std::nullopt, true);
        bank.upsertCard(std::nullopt, QStringLiteral("Visa"), std::nullopt, QStringLiteral("Riyad Bank"),
                        QStringLiteral("5830"), std::nullopt, 0, std::nullopt, true);
    }
    const std::vector<FinanceAccountRow> cards = bank.listCards(true);
    const QStringList customers = ensureSeedPartners(run, true);
    const QStringList suppliers = ensureSeedPartners(run, false);
    InvoicingService& invoices = run.service().invoicing();
    const QDate today = LocalTimestamp::currentDateTime().date();
    // Moves the cheque numbers of a second run past the cheques already listed.
    const qint64 first = bank.recentCheques().size();
    QSqlDatabase db = run.service().context().database();
    const AppUserSession session = run.service().context().requireSession();
    inGroups(run, QStringLiteral("finance"), count, [&](qint64 i) {
        // Two sales, then one purchase.
        const bool sale = i % 3 != 2;
        InvoiceCreateInput in;
        // Puts the invoices an hour apart: the first lies count hours back and the last one hour
        // before now.
        in.invoiceDate = LocalTimestamp::currentDateTime().addSecs(-3600 * (count - i));
        double total = 0;
        // The lowest draw is 1, so an invoice has at least one line and its total is above zero.
        for (int l = 0; l < run.between(1, 3); ++l) {
            InvoiceLineInput line;
            line.productId = run.stockProductIds.at(run.between(0, static_cast<int>(run.stockProductIds.size()) - 1));
            line.quantity = run.between(1, 3);
            line.unitPrice = money(20 + run.random().bounded(20000) / 100.0);
            total += line.quantity * line.unitPrice;
            in.lines.push_back(line);
        }
        in.warehouseId = run.warehouseIds.at(static_cast<qsizetype>(i % run.warehouseIds.size()));
        const QStringList& partners = sale ? customers : suppliers;
        in.partnerId = partners.at(static_cast<qsizetype>(i % partners.size()));
        in.allowCreditLimitOverride = true;
        // A sale: a third by card, the rest by cheque; a purchase: all by cheque.
        const double cardPart = sale ? money(total / 3) : 0;
        const double chequePart = total - cardPart;
        in.paymentKind = PaymentKind::Split;
        in.paymentSplits = QList<InvoicePaymentSplitInput>{{PaymentKind::Check, chequePart}};
        // A purchase has no card part, so its split holds the cheque alone and no zero amount is
        // added.
        if (cardPart > 0) {
            in.paymentSplits->append({PaymentKind::Bank, cardPart});
        }
        // The invoice has to exist first: the settlement below refers to it by id.
        const QString id = sale ? invoices.createSale(in).invoiceId : invoices.createPurchase(in).invoiceId;

        const FinanceAccountRow& chequeBank = banks.at(static_cast<size_t>(i % static_cast<qint64>(banks.size())));
        ChequeDraft cheque;
        cheque.chequeNumber = QString::number(100100 + first + i);
        // A fallback for a sale: the name is replaced further down when the partner's record is
        // found.
        cheque.drawerName = sale ? QStringLiteral("عميل ") + QString::number(i % partners.size() + 1)
                                 : QStringLiteral("محلاتنا");
        cheque.bankId = chequeBank.id;
        cheque.bankName = chequeBank.name;
        // Fifteen days back, which is before the earliest due date of ten days ago.
        cheque.issueDate = QDateTime(today.addDays(-15), QTime(0, 0));
        // The remainder runs from 0 to 70, so due dates lie from ten days ago to sixty days ahead.
        // As 7 and 71 share no factor, 71 items in a row hit each day once: item 0 gives -10, item
        // 1 gives -3 and item 10 gives 60.
        cheque.dueDate = QDateTime(today.addDays(static_cast<int>(i * 7 % 71) - 10), QTime(0, 0));
        cheque.amount = chequePart;
        InvoiceSettlementInput settle;
        settle.invoiceId = id;
        settle.side = sale ? DocumentSide::Sale : DocumentSide::Purchase;
        settle.paymentKind = PaymentKind::Split;
        // This split type takes the amount first, the reverse of the invoice's own splits above;
        // the amounts repeat those the invoice was created with.
        settle.paymentSplits = {{chequePart, PaymentKind::Check}};
        if (cardPart > 0) {
            settle.paymentSplits.push_back({cardPart, PaymentKind::Bank});
            settle.cardId = cards.at(static_cast<size_t>(i % static_cast<qint64>(cards.size()))).id;
            // A fee of one and a half percent of the card part: 0.45 on 30.00.
            settle.feeAmount = money(cardPart * 0.015);
        }
        settle.cheque = cheque;
        settle.partnerId = in.partnerId;
        if (const auto partner = run.service().partners().records().partnerById(
                sale ? PartnerKind::Customer : PartnerKind::Supplier, *in.partnerId)) {
            settle.partnerName = partner->name;
            if (sale) {
                cheque.drawerName = partner->name;
                // Assigned again because settle holds its own copy of the cheque, taken before the
                // drawer's name was changed.
                settle.cheque = cheque;
            }
        }
        bank.attachInvoiceSettlement(settle);
        // Some cheques move on: every fourth clears, every seventh bounces.
        // The invoice's cheque is found by the invoice (an index): the
        // register's number search reads every cheque for its substring.
        const auto mine = Sql::scalar(db,
                                      QStringLiteral("SELECT id FROM cheques WHERE invoiceKind = ? AND invoiceId = ? "
                                                     "AND organizationId = ? AND branchId = ? LIMIT 1"),
                                      {sale ? QStringLiteral("sale") : QStringLiteral("purchase"), id,
                                       session.organizationId, session.branchId});
        if (mine && !mine->isNull()) {
            // Clearing is tested first, so item 17, which fits both rules, clears and does not
            // bounce. The status word depends on the side: a customer's cheque is collected, one
            // of our own is cashed.
            if (i % 4 == 1) {
                bank.setChequeStatus(mine->toString(), sale ? QStringLiteral("collected") : QStringLiteral("cashed"));
            } else if (i % 7 == 3) {
                bank.setChequeStatus(mine->toString(), QStringLiteral("bounced"));
            }
        }
    });
}

// Walks the posted invoices and returns part of one line at a time until count returns are made or
// the tries run out. It cannot use inGroups, because a refused invoice makes no return and the
// number of passes is not known beforehand.
void SeedKinds::returns(SeedRun& run, qint64 count) {
    // Posted invoices of both kinds, newest first, taken in turn.
    QSqlDatabase db = run.service().context().database();
    const AppUserSession session = run.service().context().requireSession();
    QStringList sales;
    QStringList purchases;
    for (const bool sale : {true, false}) {
        // A null or blank status counts as posted; voided invoices and others with a different
        // status are left out.
        for (const QVariantMap& r :
             Sql::rows(db,
                       QStringLiteral("SELECT id FROM %1 WHERE organizationId = ? AND branchId = ? AND "
                                      "COALESCE(NULLIF(TRIM(invoiceStatus), ''), 'posted') = 'posted' ORDER BY "
                                      "invoiceDate DESC, rowid DESC")
                           .arg(sale ? QStringLiteral("salesInvoices") : QStringLiteral("purchaseInvoices")),
                       {session.organizationId, session.branchId})) {
            (sale ? sales : purchases) << r.value(QStringLiteral("id")).toString();
        }
    }
    // One kind of invoice is enough: the choice of side below falls back to the list that has
    // entries.
    if (sales.isEmpty() && purchases.isEmpty()) {
        throw std::runtime_error("returns need invoices: seed --sales or --purchases first");
    }
    ReturnsService& returns = run.service().returns();
    qint64 made = 0;
    qint64 tried = 0;
    // Part of one line of each invoice comes back; a purchase return that
    // finds too little stock left is refused (its own savepoint undone) and
    // the next invoice is tried. Committed in groups like the other kinds.
    QSqlDatabase groupDb = run.service().context().database();
    // Optional because a group starts and ends in the middle of the loop, when enough returns have
    // been made, and not with one pass.
    std::optional<SqlTransaction> group;
    qint64 groupStart = 0;
    run.progress(QStringLiteral("returns"), 0, count);
    // The limit on tries ends the loop when too few invoices can still be returned: for ten
    // returns it stops after 48 tries, possibly with fewer made.
    while (made < count && tried < 4 * count + 8) {
        if (!group) {
            group.emplace(groupDb);
            // Groups are measured in returns made, so refused tries do not fill one up.
            groupStart = made;
        }
        if (made - groupStart >= kGroup) {
            group->commit();
            group.reset();
            // Groups close at exact multiples of 500, so the division gives 1, 2, 3 as the number
            // of committed groups.
            refreshSeedStatisticsAfterGroup(groupDb, made / kGroup);
            run.progress(QStringLiteral("returns"), made, count);
            // Goes back to the loop's condition, so a new transaction is opened only when more
            // returns are wanted.
            continue;
        }
        // Two tries go to sales and the third to a purchase as long as both lists have entries.
        const bool sale = purchases.isEmpty() || (!sales.isEmpty() && tried % 3 != 2);
        const QStringList& ids = sale ? sales : purchases;
        // Tries 0 and 1 take the newest sale and try 2 the newest purchase; try 3 moves on to the
        // second sale. The remainder starts a list over at its end.
        const QString invoiceId = ids.at(static_cast<qsizetype>((tried / 3) % ids.size()));
        // Raised before the steps that can skip an invoice; otherwise one that is skipped would
        // come up again without end.
        ++tried;
        const std::vector<ReturnableLine> lines =
            returns.returnableItemsForInvoice(invoiceId, sale ? DocumentSide::Sale : DocumentSide::Purchase);
        // Nothing on this invoice is left to return, for instance after earlier returns.
        if (lines.empty()) {
            continue;
        }
        const ReturnableLine& pickLine = lines.at(static_cast<size_t>(run.between(0, static_cast<int>(lines.size()) - 1)));
        InvoiceLineInput line;
        line.productId = pickLine.productId;
        // Not more than what remains: with one piece left and a draw of two, one comes back.
        line.quantity = std::min(pickLine.remainingQty, static_cast<double>(run.between(1, 2)));
        line.unitPrice = pickLine.unitPrice;
        const RefundKind refund = made % 2 == 0 ? RefundKind::Cash : RefundKind::Credit;
        const QString reason = made % 3 == 0 ? QStringLiteral("تالف") : QString();
        QString id;
        try {
            id = sale ? returns.createSaleReturn(std::nullopt, {line}, invoiceId, refund, reason)
                      : returns.createPurchaseReturn({line}, invoiceId, refund, reason, std::nullopt);
        } catch (const ServiceException&) {
            // Only a refusal by the service is passed over. Other exceptions leave the function,
            // and the open group is rolled back.
            continue;
        }
        // Tested before the counter is raised, so the fifth, tenth and fifteenth returns are
        // voided; cash and credit refunds alternate among them.
        if (made % 5 == 4) {
            sale ? returns.voidSaleReturn(id) : returns.voidPurchaseReturn(id);
        }
        ++made;
    }
    // Commits the last group, which is usually short; without this its returns would be lost when
    // the transaction goes out of scope.
    if (group) {
        group->commit();
    }
    // Reports what was really made, which can be less than count.
    run.progress(QStringLiteral("returns"), made, count);
}
