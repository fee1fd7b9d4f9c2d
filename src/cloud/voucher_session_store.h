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
// operation throws: a failure reads as "nothing stored".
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
    void saveSession(const SubscriberAuthSession& session);
    void clearSession();

    // Keys: email, pwdHash, token, organizationId, fullName, phone,
    // dialCode, lastAt; empty when there is no record.
    QHash<QString, QString> readOfflineCredentials();
    void saveOfflineCredentials(const QString& pwdHash, const SubscriberAuthSession& session);
    void clearOfflineCredentials();
    // Keeps the e-mail and the password hash, so a later offline sign-in
    // still needs the password, and drops the token the server gave.
    void clearOfflineToken();

    bool readRememberLogin();
    void saveRememberLogin(bool remember);
    QString readRememberedEmail();
    void saveRememberedEmail(const QString& email);
    void clearRememberedEmail();

    SecureValueStore& secure() { return *_secure; }
    static QStringList offlineKeys();

private:
    std::optional<QString> readTextFile(const Places& p, const QString& name);
    // False when the file could not be written.
    bool writeTextFile(const Places& p, const QString& name, const QString& text);
    void deleteFile(const Places& p, const QString& name);
    void writeOfflineRecord(const QHash<QString, QString>& record);
    static QHash<QString, QString> recordFromJson(const OrderedJson& object);

    std::shared_ptr<SecureValueStore> _secure;
    std::function<Places()> _places;
};
