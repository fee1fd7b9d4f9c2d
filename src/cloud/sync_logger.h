#pragma once

#include "foundation/ordered_json.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>

// Writes the cloud runtime's errors into sync_logs (event "error", the
// details as JSON with the device, organization and branch where known)
// and keeps the table to its last 10000 rows. Details pass through
// CloudDiagnosticSanitizer. It never throws: a row that cannot be written
// is lost and a line says so on the console.
class SyncLogger {
public:
    static constexpr int kMaxRows = 10000;
    using Database = std::function<QSqlDatabase()>;
    using Context = std::function<OrderedJson()>;

    SyncLogger(Database database, Context context, int maxRows = kMaxRows);

    void logError(const QString& type, const QString& message, const QString& stackTrace,
                  const OrderedJson& context = OrderedJson::object());
    void log(const OrderedJson& details, const QString& message);
    // The details with the context's values where they have none, and no
    // entry without a value.
    OrderedJson mergeDetails(const OrderedJson& details) const;

private:
    void rotate(QSqlDatabase& db) const;

    Database _database;
    Context _context;
    int _maxRows;
};
