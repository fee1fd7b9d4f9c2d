#pragma once

#include <QString>
#include <exception>

// Turns a failed save into a sentence for the user. SQLite names a unique
// index in its message only for expression indexes; for plain column indexes
// it lists the columns ("UNIQUE constraint failed: users.organizationId,
// users.username"), so each index is recognised both ways.
class DatabaseErrorMessages {
public:
    static bool looksLikeSqliteError(const std::exception& error);
    static bool looksLikeSqliteErrorText(const QString& printable);
    static QString translate(const std::exception& error);
    // The message for the printable text of an error already known to come
    // from the database.
    static QString translateSqliteText(const QString& printable);
    static QString printableText(const std::exception& error);

    static QString unexpectedSaveError();

    // Rethrows the exception being handled (call inside a catch block): a
    // plain refusal unchanged, a database failure as its translated text.
    [[noreturn]] static void rethrowAsServiceError();
};
