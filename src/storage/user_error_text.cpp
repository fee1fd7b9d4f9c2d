/*
 * Turns a caught exception into the text a screen shows, by first sorting it into one of three
 * kinds. A refusal keeps its own message, an engine failure gets a translated sentence, and
 * anything else a general one; for the last two the raw words are logged on the way. The plain and
 * the printable form share this sorting and differ only in how a refusal reads.
 */
#include "storage/user_error_text.h"

#include "foundation/service_exception.h"
#include "storage/database_error_messages.h"
#include "storage/storage_messages.h"

#include <QDebug>

namespace {
const QString kPrefix = QStringLiteral("Exception: ");

// Takes off one prefix only: "Exception: Exception: x" becomes "Exception: x".
QString withoutPrefix(QString text) {
    if (text.startsWith(kPrefix)) {
        text = text.mid(kPrefix.size());
    }
    return text;
}

// Texts no screen shows as they are: the engine's, and those of libraries
// (nlohmann's "[json.exception.…]").
bool isRawText(const QString& text) {
    return DatabaseErrorMessages::looksLikeSqliteErrorText(text) || text.contains(QLatin1String("[json.exception"));
}

// Refusal is given only to a ServiceException; the static casts in of() and printable() rely on
// that.
enum class Kind { Refusal, Engine, Other };

Kind kindOf(const std::exception& error) {
    // Tested first, so a DatabaseException counts as an engine failure whatever its text says.
    if (dynamic_cast<const DatabaseException*>(&error)) {
        return Kind::Engine;
    }
    if (const auto* refusal = dynamic_cast<const ServiceException*>(&error)) {
        const QString text = refusal->message();
        // Engine words can also arrive wrapped in a service's exception; they are judged by their
        // text, so they are translated too.
        if (DatabaseErrorMessages::looksLikeSqliteErrorText(text)) {
            return Kind::Engine;
        }
        // Engine text has been ruled out above, so here only the JSON library's mark leads to
        // Other.
        return isRawText(text) ? Kind::Other : Kind::Refusal;
    }
    return DatabaseErrorMessages::looksLikeSqliteErrorText(QString::fromUtf8(error.what())) ? Kind::Engine
                                                                                          : Kind::Other;
}

QString rawText(const std::exception& error) {
    if (const auto* refusal = dynamic_cast<const ServiceException*>(&error)) {
        return refusal->message();
    }
    return QString::fromUtf8(error.what());
}

QString replacement(const std::exception& error, Kind kind) {
    const QString raw = rawText(error);
    QString statement;
    // The statement goes to the log line alone, after "| "; the returned text is made without it.
    if (const auto* db = dynamic_cast<const DatabaseException*>(&error)) {
        statement = db->sql();
    }
    qWarning().noquote() << "shown to the user in the program's words:" << raw
                         << (statement.isEmpty() ? QString() : QStringLiteral("| ") + statement);
    if (kind == Kind::Engine) {
        return DatabaseErrorMessages::translateSqliteText(raw);
    }
    return StorageMessages::unexpectedError();
}
} // namespace

bool UserErrorText::hidesOwnText(const std::exception& error) { return kindOf(error) != Kind::Refusal; }

QString UserErrorText::of(const std::exception& error) {
    const Kind kind = kindOf(error);
    if (kind == Kind::Refusal) {
        return withoutPrefix(static_cast<const ServiceException&>(error).message());
    }
    return replacement(error, kind);
}

QString UserErrorText::printable(const std::exception& error) {
    const Kind kind = kindOf(error);
    if (kind == Kind::Refusal) {
        return static_cast<const ServiceException&>(error).printable();
    }
    return replacement(error, kind);
}

QString UserErrorText::ofCurrentException() {
    try {
        // Throws the error being handled again to learn its type. Outside a catch block there is
        // none, and a bare throw then ends the program.
        throw;
    } catch (const std::exception& e) {
        return of(e);
    } catch (...) {
        // Such an error has no text that could be read, so the log gets a fixed line.
        qWarning().noquote() << "shown to the user in the program's words: an error of unknown type";
        return StorageMessages::unexpectedError();
    }
}
