#pragma once

#include <QString>
#include <optional>

// The storage layer's decision log, db_migrate.log: one line per entry,
// "<local ISO time> <message>\n", only ever appended to. Not written when
// there is no local state folder.
class DatabaseMigrateLog {
public:
    static std::optional<QString> path();
    static void write(const QString& message);
};
