#pragma once

#include "cloud/secure_value_store.h"
#include "cloud/subscriber_auth_session.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// What the cloud-account sign-in keeps between runs: the session (with its
// token) and the offline sign-in record (with a bcrypt hash of the password)
// in the credential store only; the remember-login choice and the remembered
// e-mail in two small text files beside the active database (found as the
// database layer finds it, whatever folder the program was started from),
// mirrored in the account preference file. Plain session and offline files or preference
// keys that older versions left in the known application-data and database
// folders are moved into the credential store once and then deleted. No
// operation throws: a failed read reads as "nothing stored", and every write
// or removal answers false when some copy was not written or not removed.
class VoucherSessionStore {
public:
    static constexpr const char* kSessionKey = "voucher.secure.session";
    static constexpr const char* kOfflineKey = "voucher.secure.offline_auth";
    static constexpr const char* kRememberFile = "ruzidov_voucher_remember_login.txt";
    static constexpr const char* kEmailFile = "ruzidov_voucher_remembered_email.txt";
    static constexpr const char* kPlainSessionFile = "ruzidov_voucher_session.json";
    static constexpr const char* kPlainOfflineFile = "ruzidov_voucher_offline_auth.json";
    static constexpr const char* kRememberPref = "voucher.session.remember_login";
    static constexpr const char* kEmailPref = "voucher.session.remember_email";

    struct Places {
        QString stableFolder;       // beside the active database
        QStringList legacyFolders;  // older copies, searched after it
        QString preferencePath;     // the account preference file
    };
    static Places standardPlaces();

    explicit VoucherSessionStore(std::shared_ptr<SecureValueStore> secure,
                                 std::function<Places()> places = &VoucherSessionStore::standardPlaces);

    std::optional<SubscriberAuthSession> readSession();
    [[nodiscard]] bool saveSession(const SubscriberAuthSession& session);
    [[nodiscard]] bool clearSession();

    // Keys: email, pwdHash, token, organizationId, fullName, phone,
    // dialCode, lastAt; empty when there is no record.
    QHash<QString, QString> readOfflineCredentials();
    [[nodiscard]] bool saveOfflineCredentials(const QString& pwdHash, const SubscriberAuthSession& session);
    [[nodiscard]] bool clearOfflineCredentials();
    // Keeps the e-mail and the password hash, so a later offline sign-in
    // still needs the password, and drops the token the server gave (true
    // when there was none).
    [[nodiscard]] bool clearOfflineToken();

    bool readRememberLogin();
    [[nodiscard]] bool saveRememberLogin(bool remember);
    QString readRememberedEmail();
    [[nodiscard]] bool saveRememberedEmail(const QString& email);
    [[nodiscard]] bool clearRememberedEmail();

    SecureValueStore& secure() { return *_secure; }
    static QStringList offlineKeys();

private:
    std::optional<QString> readTextFile(const Places& p, const QString& name);
    // False when the file could not be written.
    [[nodiscard]] bool writeTextFile(const Places& p, const QString& name, const QString& text);
    // False when a copy of the file is still there.
    [[nodiscard]] bool deleteFile(const Places& p, const QString& name);
    [[nodiscard]] bool writeOfflineRecord(const QHash<QString, QString>& record);
    // After a plain copy was moved into the credential store: the plain file
    // and preference keys go, and a copy that stays is logged.
    void dropPlainCopies(const Places& p, const QString& file, const QStringList& preferenceKeys);
    static QHash<QString, QString> recordFromJson(const OrderedJson& object);

    std::shared_ptr<SecureValueStore> _secure;
    std::function<Places()> _places;
};
