#include "foundation/password_crypto.h"

#include <QByteArray>
#include <crypt.h>
#include <cstring>
#include <memory>

namespace {
// bcrypt hashes a password by the bytes of its UTF-8 form.
QByteArray utf8(const QString& s) { return s.toUtf8(); }

// Runs crypt_r on a setting; empty when the library refuses it (libxcrypt
// answers with a failure token beginning with '*', or with a null pointer).
QByteArray cryptWith(const QByteArray& password, const QByteArray& setting) {
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char* out = crypt_r(password.constData(), setting.constData(), data.get());
    if (out == nullptr || out[0] == '*' || out[0] == '\0') {
        return {};
    }
    return QByteArray(out);
}
} // namespace

QString PasswordCrypto::tooLongMessage() {
    return QStringLiteral("Password is too long (The length should be less than or equal to 72)");
}

bool PasswordCrypto::isPasswordTooLong(const QString& password) { return utf8(password).size() > kMaxPasswordBytes; }

QString PasswordCrypto::hash(const QString& password) {
    const QByteArray pw = utf8(password);
    if (pw.size() > kMaxPasswordBytes) {
        throw Error(tooLongMessage());
    }
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // A null random buffer makes libxcrypt draw the salt from the system's
    // secure random source.
    if (crypt_gensalt_rn("$2a$", kCost, nullptr, 0, setting, sizeof(setting)) == nullptr) {
        throw Error(QStringLiteral("bcrypt salt could not be generated"));
    }
    const QByteArray out = cryptWith(pw, QByteArray(setting));
    if (out.isEmpty()) {
        throw Error(QStringLiteral("bcrypt hash could not be computed"));
    }
    return QString::fromLatin1(out);
}

bool PasswordCrypto::looksLikeBcrypt(const QString& stored) {
    const QString t = stored.trimmed();
    return t.startsWith(QLatin1String("$2")) && t.size() >= 28;
}

bool PasswordCrypto::verifyPlainOrHash(const QString& password, const QString& stored) {
    // An empty password never matches, and an empty (or blank) stored value
    // matches nothing: a row without a password is locked, not open.
    if (password.isEmpty() || stored.trimmed().isEmpty()) {
        return false;
    }
    try {
        if (looksLikeBcrypt(stored)) {
            const QByteArray pw = utf8(password);
            if (pw.size() > kMaxPasswordBytes) {
                return false;
            }
            // Only the revisions bcrypt knows: "$2a$", "$2b$", "$2y$".
            const QByteArray setting = stored.toLatin1();
            if (setting.size() < 7 || !(setting[2] == 'a' || setting[2] == 'b' || setting[2] == 'y') ||
                setting[3] != '$') {
                return false;
            }
            const QByteArray out = cryptWith(pw, setting);
            return !out.isEmpty() && out == setting;
        }
        return password == stored;
    } catch (...) {
        return false;
    }
}

QString PasswordCrypto::unusablePasswordValue() {
    return QStringLiteral("$2a$10$!no-password:signing-in-is-not-possible!!!!!!!!!!!!!!!");
}
