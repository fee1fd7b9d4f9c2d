/*
 * Copies the rows of a saved sale under new ids with prepared statements, as a floor to hold the
 * program's own save against. read() has to come first: it makes the table entries, with their
 * column lists and INSERTs, which write() then looks up by name alone. With Kept::none the object
 * works on a second connection, and write() notes the ids and stock changes it made so that the
 * destructor can take them back.
 */
#include "support/final_sale_rows.h"

#include "foundation/uuid_text.h"
#include "storage/sql.h"
#include "storage/sql_transaction.h"
#include "support/bare_statement.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <sqlite3.h>
#include <cstdio>
#include <stdexcept>

namespace {
// The tables of a sale's final rows, in the order they are written, and the
// column that names the sale in each (the items before their header).
struct SaleTable {
    const char* name;
    const char* invoiceColumn;
    const char* where; // how the sale's rows are found
};
// The header is found by its own id, so its invoiceColumn is "id"; write() tells the header from
// the other tables by that. The order by rowid hands a sale's lines back in one fixed order, which
// the copies then follow.
constexpr SaleTable kTables[] = {
    {"salesInvoiceItems", "invoiceId", "invoiceId = ? ORDER BY rowid"},
    {"salesInvoices", "id", "id = ?"},
    {"stockMovements", "referenceId", "referenceType = 'sale' AND referenceId = ? ORDER BY rowid"},
    {"partnerLedger", "referenceId", "referenceType = 'sale' AND referenceId = ? ORDER BY rowid"},
    {"cashTransactions", "referenceId", "referenceType = 'sale' AND referenceId = ? ORDER BY rowid"},
};
} // namespace

namespace {
sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant v = db.driver()->handle();
    // Qt hands the driver's handle over as a QVariant. The type name is compared first because the
    // cast below reads its raw bytes and would take another driver's handle for a sqlite3*.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) {
        throw std::runtime_error("not a SQLite connection");
    }
    return *static_cast<sqlite3* const*>(v.data());
}

// A connection of its own to db's file with db's page cache and settings,
// on which no trigger fires.
QSqlDatabase ownConnection(const QSqlDatabase& db, const QString& name) {
    QSqlDatabase own = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    own.setDatabaseName(db.databaseName());
    own.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (!own.open()) {
        throw std::runtime_error("the floor's connection did not open");
    }
    // SQLite keeps these four per connection, so a new one would start with its defaults and not
    // compare with db. A setting that cannot be read is passed over and keeps its default.
    for (const char* setting : {"cache_size", "synchronous", "temp_store", "mmap_size"}) {
        QSqlQuery read(db);
        if (read.exec(QStringLiteral("PRAGMA %1").arg(QLatin1String(setting))) && read.next()) {
            QSqlQuery(own).exec(QStringLiteral("PRAGMA %1 = %2").arg(QLatin1String(setting), read.value(0).toString()));
        }
    }
    sqlite3* handle = handleOf(own);
    int off = 1;
    // SQLite writes the resulting state back through the last pointer. As off starts at 1, a call
    // that fails and writes nothing is caught by the check below as well.
    sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, &off);
    if (off != 0) {
        throw std::runtime_error("the floor's connection still fires triggers");
    }
    return own;
}
} // namespace

FinalSaleRows::FinalSaleRows(const QSqlDatabase& db, Kept kept) : _db(db) {
    if (kept == Kept::none) {
        _own = QStringLiteral("bench_floor_without_triggers");
        // Replaced before the two stock statements are prepared, so that they, the table INSERTs
        // and read() all go over the connection without triggers.
        _db = ownConnection(db, _own);
        _checkpointer = std::make_unique<WalCheckpointer>();
        _checkpointer->install(handleOf(_db), _db.databaseName());
    }
    _stock = std::make_unique<BareStatement>(
        _db, QStringLiteral("UPDATE product_stock SET qty = qty + ? WHERE productId = ? AND warehouseId = ?"));
    _total = std::make_unique<BareStatement>(_db, QStringLiteral("UPDATE products SET stockQty = stockQty + ? WHERE id = ?"));
}

FinalSaleRows::~FinalSaleRows() {
    if (!_own.isEmpty()) {
        try {
            // Needs _stock and _total, so it runs before they are reset. An exception must not
            // leave a destructor, as that would end the process; it is printed instead.
            takeBackWritten();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "the floor's rows without kept figures were not taken back: %s\n", e.what());
        }
    }
    // The statements go before their connection is closed. _db is then set to an empty handle,
    // because removeDatabase expects that no QSqlDatabase object still refers to the name it
    // removes.
    _tables.clear();
    _stock.reset();
    _total.reset();
    if (_checkpointer) {
        _checkpointer->uninstall();
    }
    if (!_own.isEmpty()) {
        _db.close();
        _db = QSqlDatabase();
        QSqlDatabase::removeDatabase(_own);
    }
}

// Returns the entry for a table, building it from the schema on the first call. Later calls find
// it by name and ignore invoiceColumn, which is why write() may pass an empty one. The entries are
// held by pointer, so a reference handed out stays good when _tables grows.
FinalSaleRows::Table& FinalSaleRows::table(const QString& name, const QString& invoiceColumn) {
    for (const auto& t : _tables) {
        if (t->name == name) {
            return *t;
        }
    }
    auto t = std::make_unique<Table>();
    t->name = name;
    QSqlQuery columns(_db);
    columns.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(name));
    QStringList marks;
    while (columns.next()) {
        t->columns << columns.value(0).toString();
        marks << QStringLiteral("?");
    }
    t->idColumn = int(t->columns.indexOf(QStringLiteral("id")));
    t->invoiceColumn = int(t->columns.indexOf(invoiceColumn));
    // The other tables keep -1 here, and write() takes that as the sign to leave their rows
    // without a sale number.
    if (name == QLatin1String("salesInvoices")) {
        t->numberColumn = int(t->columns.indexOf(QStringLiteral("invoiceNumber")));
    }
    // A table name the schema does not know gives no columns at all, so both lookups return -1 and
    // it ends here too, before an INSERT is put together.
    if (t->idColumn < 0 || t->invoiceColumn < 0) {
        throw std::runtime_error("a sale table without its id columns: " + name.toStdString());
    }
    t->insert = std::make_unique<BareStatement>(
        _db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(name, t->columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        0);
    _tables.push_back(std::move(t));
    return *_tables.back();
}

FinalSaleRows::Sale FinalSaleRows::read(const QString& saleId) {
    Sale sale;
    for (const SaleTable& spec : kTables) {
        Table& t = table(QString::fromLatin1(spec.name), QString::fromLatin1(spec.invoiceColumn));
        QSqlQuery q(_db);
        // The columns are named in the order of t.columns, the same order the INSERT lists them
        // in, so a row read here can be bound there value by value.
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(t.columns.join(QStringLiteral(", ")), t.name, QString::fromLatin1(spec.where)));
        q.addBindValue(saleId);
        if (!q.exec()) {
            throw std::runtime_error("the sale's rows could not be read from " + t.name.toStdString());
        }
        std::vector<QVariantList>& rows = sale.rows[t.name];
        while (q.next()) {
            QVariantList row;
            row.reserve(t.columns.size());
            for (int c = 0; c < t.columns.size(); ++c) {
                row << q.value(c);
            }
            rows.push_back(std::move(row));
        }
    }
    const Table& moves = table(QStringLiteral("stockMovements"), QStringLiteral("referenceId"));
    const int product = int(moves.columns.indexOf(QStringLiteral("productId")));
    const int warehouse = int(moves.columns.indexOf(QStringLiteral("warehouseId")));
    const int type = int(moves.columns.indexOf(QStringLiteral("movementType")));
    const int quantity = int(moves.columns.indexOf(QStringLiteral("quantity")));
    // The movements are turned into signed changes once, outside the timing. An "out" of 3 becomes
    // -3, and a movement of another type keeps its sign; write() then simply adds the change to
    // the stock.
    for (const QVariantList& row : sale.rows[moves.name]) {
        const double q = row.at(quantity).toDouble();
        sale.moves.push_back({row.at(product).toString(), row.at(warehouse).toString(),
                              row.at(type).toString() == QLatin1String("out") ? -q : q});
    }
    // An unknown sale id makes no query fail, it only finds no rows, so the count of headers is
    // what shows it.
    if (sale.rows[QStringLiteral("salesInvoices")].size() != 1) {
        throw std::runtime_error("the saved sale was not found");
    }
    return sale;
}

// Writes the whole copy in one transaction. The new id is made first, since the items that name it
// go in before the header that carries it.
QString FinalSaleRows::write(const Sale& sale, qint64 number) {
    const QString id = UuidText::v4();
    SqlTransaction tx(_db);
    const auto insert = [&](const QString& name) {
        const auto rows = sale.rows.find(name);
        if (rows == sale.rows.end()) {
            return;
        }
        Table& t = table(name, QString()); // made by read()
        // Each row is taken by value: its ids are overwritten, while the Sale stays as read and
        // can be written again under another number.
        for (QVariantList row : rows->second) {
            // In the header both columns are the same one, so it gets the sale's new id. In the
            // other tables each row gets a fresh id of its own, and the next line ties it to the
            // sale.
            row[t.idColumn] = t.invoiceColumn == t.idColumn ? id : UuidText::v4();
            row[t.invoiceColumn] = id;
            if (t.numberColumn >= 0) {
                row[t.numberColumn] = number;
            }
            t.insert->run(row);
        }
    };
    insert(QStringLiteral("salesInvoiceItems"));
    insert(QStringLiteral("salesInvoices"));
    // The kept stock: each warehouse row once per line, each product's total
    // once per line (as the program moves them at the least).
    for (const Sale::Move& m : sale.moves) {
        _stock->run({m.delta, m.productId, m.warehouseId});
        _total->run({m.delta, m.productId});
    }
    insert(QStringLiteral("stockMovements"));
    insert(QStringLiteral("partnerLedger"));
    insert(QStringLiteral("cashTransactions"));
    tx.commit();
    // Noted only once the commit has returned. The changes add up per product and warehouse: two
    // copies that each move -3 are held as -6.
    if (!_own.isEmpty()) {
        _written << id;
        for (const Sale::Move& m : sale.moves) {
            _stockMoved[{m.productId, m.warehouseId}] += m.delta;
        }
    }
    return id;
}

// Deletes the noted copies from the five tables, then moves the stock back, in one transaction.
// The notes are cleared after the commit, so a second call finds nothing to do.
void FinalSaleRows::takeBackWritten() {
    if (_written.isEmpty()) {
        return;
    }
    SqlTransaction tx(_db);
    for (const SaleTable& spec : kTables) {
        QSqlQuery drop(_db);
        drop.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                         .arg(QLatin1String(spec.name), QLatin1String(spec.invoiceColumn)));
        for (const QString& id : std::as_const(_written)) {
            drop.addBindValue(id);
            if (!drop.exec()) {
                throw std::runtime_error(std::string("could not delete from ") + spec.name);
            }
        }
    }
    for (const auto& [where, delta] : _stockMoved) {
        // The opposite of the summed change: a noted -6 puts 6 back on the warehouse row and on
        // the product's total.
        _stock->run({-delta, where.first, where.second});
        _total->run({-delta, where.first});
    }
    tx.commit();
    _written.clear();
    _stockMoved.clear();
}
