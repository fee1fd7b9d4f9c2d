#pragma once

#include <QString>
#include <stdexcept>

// bcrypt hashing and checking of passwords (libxcrypt). Stored values are
// bcrypt hashes ("$2a$10$...") or, in rows from older versions, the plain
// password; both are accepted by verifyPlainOrHash.
class PasswordCrypto {
public:
    static constexpr int kCost = 10;
    // bcrypt reads at most 72 bytes of the password; libxcrypt silently drops
    // the rest, so longer passwords are refused here instead.
    static constexpr int kMaxPasswordBytes = 72;

    // Thrown by hash() for a password longer than 72 UTF-8 bytes, and when the
    // system cannot produce a salt or a hash.
    class Error : public std::runtime_error {
    public:
        explicit Error(const QString& message) : std::runtime_error(message.toStdString()), _message(message) {}
        const QString& message() const { return _message; }

    private:
        QString _message;
    };

    static QString tooLongMessage();

    // A new "$2a$10$" hash with a fresh 16-byte salt from the system's secure
    // random source.
    static QString hash(const QString& password);
    // Trimmed value begins with "$2" and has at least 28 characters.
    static bool looksLikeBcrypt(const QString& stored);
    // bcrypt check when the stored value looks like bcrypt, exact text
    // equality otherwise; false for an empty password or a blank stored
    // value; never throws.
    static bool verifyPlainOrHash(const QString& password, const QString& stored);
    static bool isPasswordTooLong(const QString& password);

    // A stored value that no typed password can ever match: it has the shape
    // of a bcrypt hash (so it is never compared as plain text) but its salt
    // holds characters outside bcrypt's alphabet, so the library refuses it.
    static QString unusablePasswordValue();
};
