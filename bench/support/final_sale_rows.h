#pragma once

#include "storage/wal_checkpointer.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <memory>
#include <vector>

class BareStatement;

// The least work that leaves the rows a saved sale left, each written once:
// the sale's final rows are read back from the store (its header as posted,
// its items, movements, ledger rows and cash rows, every column), then a
// copy of them is written under new ids with plain prepared INSERTs, each
// row once, and the kept stock rows (the warehouse row and the product's
// total) move by what the movements took. The kept figures the schema's
// triggers keep follow from those rows as they follow from the program's.
// The items go in before their header, as the program writes them.
// Statements are prepared once per table on the connection given and kept.
// Without the kept figures (Kept::none) the copy is written on a connection
// of its own to the same file, with the same page cache and settings, on
// which no trigger fires: the sale's own rows and its stock rows alone, a
// bound below the least work of the whole sale; a checkpointer of the
// program's kind of its own copies its log back. Those copies are taken
// back when it is dropped, on the same connection: the store's kept figures
// never counted them, and a store left with them would find its kept
// figures apart from its rows at every later open.
class FinalSaleRows {
public:
    enum class Kept { byTheSchema, none };
    explicit FinalSaleRows(const QSqlDatabase& db, Kept kept = Kept::byTheSchema);
    ~FinalSaleRows();
    FinalSaleRows(const FinalSaleRows&) = delete;
    FinalSaleRows& operator=(const FinalSaleRows&) = delete;

    // The rows of one saved sale, read outside any timing.
    struct Sale {
        // Table name → its rows, each a value per column of `columns`.
        std::map<QString, std::vector<QVariantList>> rows;
        // Per movement: product, warehouse, signed change of its stock.
        struct Move {
            QString productId;
            QString warehouseId;
            double delta = 0;
        };
        std::vector<Move> moves;
    };
    Sale read(const QString& saleId);
    // Writes a copy of `sale` as sale number `number` (the caller keeps it
    // apart from the program's numbers) in one transaction; returns its id.
    QString write(const Sale& sale, qint64 number);

private:
    struct Table {
        QString name;
        QStringList columns;
        int idColumn = -1;
        int invoiceColumn = -1; // the column naming the sale (its own id for the header)
        int numberColumn = -1;
        std::unique_ptr<BareStatement> insert;
    };
    Table& table(const QString& name, const QString& invoiceColumn);
    QSqlDatabase _db;
    QString _own; // the connection of its own, when it has one
    // Its log copied back as the program's checkpointer copies the shared
    // connection's: its commits do not wake that one, and 200 sales on it
    // had grown the log to 273 MB.
    std::unique_ptr<WalCheckpointer> _checkpointer;
    std::vector<std::unique_ptr<Table>> _tables;
    std::unique_ptr<BareStatement> _stock;
    std::unique_ptr<BareStatement> _total;
    // What the copies without kept figures wrote, to take back.
    QStringList _written;
    std::map<std::pair<QString, QString>, double> _stockMoved; // (product, warehouse) → change
    void takeBackWritten();
};
