#pragma once

#include "reports/warehouse_stock_pages.h"

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>
#include <atomic>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// The PDF of the whole full inventory report as the page lists it (its
// warehouse, kind filter, search and order), every row, loaded on screen or
// not. It is read page after page on a worker's own connection and laid out
// there, behind a progress window whose cancel stops the work.
class WarehouseStockPdfJob {
public:
    struct Input {
        QString databasePath;
        WarehouseStockPages::Scope scope;
        std::vector<WarehouseRow> warehouses;
        WarehouseStockQuery query;
        QString currencyCode;
        int decimals = 2;
        // How many rows to expect, for the progress.
        qint64 expected = 0;
    };
    struct Built {
        QByteArray bytes;
        QString failure;
        bool cancelled = false;
        qint64 rows = 0;
    };
    using Progress = std::function<void(qint64 read, qint64 total)>;

    // Reads the rows on `db` and builds the PDF; `cancel` is looked at
    // between pages and before the layout.
    static Built build(QSqlDatabase& db, const Input& input, const Progress& progress, const std::atomic_bool& cancel);
    // build() on a read-only connection of the calling thread to the file.
    static Built buildOnOwnConnection(const Input& input, const Progress& progress, const std::atomic_bool& cancel);
    // build() on a worker behind a progress window with a cancel button;
    // done gets the bytes on the interface thread once they are ready. It
    // is not called when the user cancelled or the build failed (each told
    // in a snack bar), nor when the parent was destroyed meanwhile.
    using Done = std::function<void(const QByteArray& bytes)>;
    static void buildWithProgress(QWidget* parent, const Input& input, const Done& done);

    // Any report's PDF built the same way: `work` runs on a worker with a
    // read-only connection of its own to the file; `expected` rows measure
    // the progress (0: none known).
    using Work = std::function<Built(QSqlDatabase& db, const Progress& progress, const std::atomic_bool& cancel)>;
    static void runWithProgress(QWidget* parent, const QString& databasePath, qint64 expected, const Work& work,
                                const Done& done);
};
