/*
 * Turns exceptions from storage work into messages fit for a screen. An error is first reduced to
 * text, then tested for the engine's words, and only then matched against a marker table that
 * names the message. rethrowAsServiceError wraps these steps for use in a catch block. The
 * matching rests on the English wording of SQLite and Qt, so a marker must repeat that wording
 * exactly.
 */
#include "storage/database_error_messages.h"

#include "storage/storage_messages.h"
#include "foundation/service_exception.h"

#include <QStringList>

namespace {
// The message is a function and not a finished text, so it is asked for only when its marker
// matches.
struct Marker {
    QStringList all; // every text must be present
    QString (*message)();
};

// The first match wins, so the order matters: named indexes and columns come before "UNIQUE
// constraint failed", and that comes before "constraint failed", which it contains. "UNIQUE
// constraint failed: users.organizationId, users.username" therefore gives usernameTaken; with the
// general entries first it would give duplicateValue.
const Marker kMarkers[] = {
    {{QStringLiteral("uq_branches_org_code_nocase")}, &StorageMessages::branchCodeTaken},
    {{QStringLiteral("branches.organizationId, branches.code")}, &StorageMessages::branchCodeTaken},
    {{QStringLiteral("uq_users_org_username_nocase")}, &StorageMessages::usernameTaken},
    {{QStringLiteral("users.organizationId, users.username")}, &StorageMessages::usernameTaken},
    {{QStringLiteral("uq_products_scope_name_nocase")}, &StorageMessages::productNameTaken},
    {{QStringLiteral("products.organizationId"), QStringLiteral("products.name")},
     &StorageMessages::productNameTaken},
    {{QStringLiteral("uq_product_categories_scope_name_nocase")}, &StorageMessages::categoryNameTaken},
    {{QStringLiteral("product_categories.organizationId, product_categories.branchId, product_categories.name")},
     &StorageMessages::categoryNameTaken},
    {{QStringLiteral("uq_product_units_scope_name_nocase")}, &StorageMessages::unitNameTaken},
    {{QStringLiteral("product_units.organizationId, product_units.branchId, product_units.name")},
     &StorageMessages::unitNameTaken},
    {{QStringLiteral("uq_products_scope_barcode_nocase")}, &StorageMessages::barcodeTaken},
    {{QStringLiteral("UNIQUE constraint failed")}, &StorageMessages::duplicateValue},
    {{QStringLiteral("PRIMARY KEY must be unique")}, &StorageMessages::duplicateValue},
    {{QStringLiteral("constraint failed")}, &StorageMessages::constraintFailed},
    {{QStringLiteral("database is locked")}, &StorageMessages::databaseLocked},
    {{QStringLiteral("database table is locked")}, &StorageMessages::databaseLocked},
    {{QStringLiteral("database schema is locked")}, &StorageMessages::databaseLocked},
    {{QStringLiteral("database is busy")}, &StorageMessages::databaseLocked},
    {{QStringLiteral("database or disk is full")}, &StorageMessages::diskFull},
    {{QStringLiteral("readonly database")}, &StorageMessages::databaseFileReadOnly},
    {{QStringLiteral("database disk image is malformed")}, &StorageMessages::databaseCorrupt},
    {{QStringLiteral("file is not a database")}, &StorageMessages::databaseCorrupt},
    {{QStringLiteral("file is encrypted or is not a database")}, &StorageMessages::databaseCorrupt},
    {{QStringLiteral("disk I/O error")}, &StorageMessages::diskIoFailed},
    {{QStringLiteral("unable to open database file")}, &StorageMessages::diskIoFailed},
    {{QStringLiteral("pattern too complex")}, &StorageMessages::searchTooLong},
};

// Words of the engine that must never reach a screen.
const QLatin1String kEngineWords[] = {
    QLatin1String("DatabaseException"),       QLatin1String("constraint failed"),
    QLatin1String("database is locked"),      QLatin1String("database table is locked"),
    QLatin1String("database schema is locked"), QLatin1String("database is busy"),
    QLatin1String("database or disk is full"), QLatin1String("readonly database"),
    QLatin1String("database disk image is malformed"), QLatin1String("file is not a database"),
    QLatin1String("disk I/O error"),          QLatin1String("unable to open database file"),
    QLatin1String("pattern too complex"),     QLatin1String("no such table"),
    QLatin1String("no such column"),          QLatin1String("Unable to fetch row"),
    QLatin1String("Unable to execute statement"), QLatin1String("Parameter count mismatch"),
};
} // namespace

QString DatabaseErrorMessages::unexpectedSaveError() { return StorageMessages::unexpectedSaveError(); }

QString DatabaseErrorMessages::printableText(const std::exception& error) {
    if (const auto* db = dynamic_cast<const DatabaseException*>(&error)) {
        // The prefix is itself one of the engine's words, so this text is still recognised as a
        // database error when only the string is passed on.
        return QStringLiteral("DatabaseException: ") + db->message();
    }
    if (const auto* se = dynamic_cast<const ServiceException*>(&error)) {
        return se->printable();
    }
    return QString::fromUtf8(error.what());
}

bool DatabaseErrorMessages::looksLikeSqliteErrorText(const QString& t) {
    for (const QLatin1String& words : kEngineWords) {
        // Case-sensitive, and a hit anywhere in the text is enough.
        if (t.contains(words)) {
            return true;
        }
    }
    return false;
}

bool DatabaseErrorMessages::looksLikeSqliteError(const std::exception& error) {
    // The type alone decides here, so a database error with unfamiliar wording still counts.
    if (dynamic_cast<const DatabaseException*>(&error) != nullptr) {
        return true;
    }
    return looksLikeSqliteErrorText(printableText(error));
}

QString DatabaseErrorMessages::translateSqliteText(const QString& t) {
    for (const Marker& m : kMarkers) {
        bool all = true;
        // The parts may stand anywhere in the text and in any order. An entry with a single part
        // is a plain substring search.
        for (const QString& part : m.all) {
            if (!t.contains(part)) {
                all = false;
                break;
            }
        }
        if (all) {
            return m.message();
        }
    }
    // Reached by engine errors without a marker, such as "no such table", so the raw text is not
    // shown.
    return StorageMessages::saveFailed();
}

QString DatabaseErrorMessages::translate(const std::exception& error) {
    // An error that does not come from the engine gets the general message, and its own text is
    // dropped.
    if (!looksLikeSqliteError(error)) {
        return unexpectedSaveError();
    }
    return translateSqliteText(printableText(error));
}

// Call only from inside a catch block: the bare throw picks up the exception being handled, and
// with none active the program terminates.
void DatabaseErrorMessages::rethrowAsServiceError() {
    try {
        throw;
    } catch (const DatabaseException& e) {
        throw ServiceException(translate(e));
    } catch (const ServiceException&) {
        // Passed on untouched, since its message is already meant for the user.
        throw;
    } catch (const std::exception& e) {
        // Catches engine errors that arrive as another exception type and are known only by their
        // text.
        if (looksLikeSqliteError(e)) {
            throw ServiceException(translate(e));
        }
        // A bare throw keeps the original type; throwing e would cut it down to std::exception.
        throw;
    } catch (...) {
        // Something thrown that is not a std::exception has no text to read, so only the general
        // message is left.
        throw ServiceException(unexpectedSaveError());
    }
}
