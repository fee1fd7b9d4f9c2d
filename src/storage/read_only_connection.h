#pragma once

#include <QSqlDatabase>
#include <QString>

#include <functional>

// A read-only connection of its own to the database file, for work that runs
// off the interface thread (a report read, a PDF of a long period). Each run
// gets a connection name nobody else holds, so two threads never share one,
// and the connection is closed and removed when the work returns or throws.
class ReadOnlyConnection {
public:
    // Opens path read-only and hands the connection to work. Returns the
    // driver's text when the file cannot be opened (work does not run), or
    // an empty text once work has run. What work throws passes through.
    // Whether another connection can open the same data: a file, not an
    // in-memory database.
    static bool readableElsewhere(const QString& path);

    static QString run(const QString& path, const QString& namePrefix,
                       const std::function<void(QSqlDatabase&)>& work);

    // A new connection named `name` to path, opened read-only; when it
    // cannot be opened it is removed again, failure holds the driver's text
    // and the connection handed back is not valid.
    static QSqlDatabase open(const QString& name, const QString& path, QString& failure);
    // A name for a new connection, unique in the process, that starts with
    // the prefix.
    static QString uniqueName(const QString& namePrefix);
};
