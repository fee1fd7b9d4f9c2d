/*
 * Keeps the account session, the offline sign-in record, the remember-login choice and the
 * remembered email across program starts. Session and offline record are written to the secure
 * store; reading looks there first, then in plain files, then in the preference file, and what it
 * finds in a plain place is copied into the secure store when that store is persistent. The
 * remember choice and the email are kept as a plain file with a second copy in the preferences.
 * File locations come from the places function, asked anew by the operations that need them: one
 * stable folder that is written to, and legacy folders that are only read and emptied. Clearing
 * has to cover these older places too, since a copy left behind would be found by the next read.
 */
#include "cloud/voucher_session_store.h"

#include "cloud/account_preference_file.h"
#include "foundation/whole_file_save.h"
#include "platform/app_data_paths.h"
#include "platform/platform_environment.h"
#include "storage/database_location.h"
#include "storage/database_runtime_config.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Read by position in readSession: token, email, organization, full name, phone, dial code.
// Reordering the list would put values into the wrong session fields.
const QStringList kSessionPrefKeys{"voucher.session.token",           "voucher.session.email",
                                   "voucher.session.organization_id", "voucher.session.full_name",
                                   "voucher.session.phone",           "voucher.session.dial_code"};
// Runs parallel to offlineKeys(): entry i here holds the value of entry i there, so both lists
// must keep the same length and order.
const QStringList kOfflinePrefKeys{"voucher.offline.email",           "voucher.offline.pwd_hash",
                                   "voucher.offline.token",           "voucher.offline.organization_id",
                                   "voucher.offline.full_name",       "voucher.offline.phone",
                                   "voucher.offline.dial_code",       "voucher.offline.last_login_at"};

// Makes the path absolute and normalizes it, so that standardPlaces can compare folders as plain
// text.
QString clean(const QString& folder) { return QDir::cleanPath(QFileInfo(folder).absoluteFilePath()); }

// Gives a missing or null value as empty text and any other non-text value as its JSON form, so
// the number 7 becomes "7" instead of a failure.
QString jsonText(const OrderedJson& o, const char* key) {
    const auto it = o.find(key);
    if (it == o.end() || it->is_null()) {
        return {};
    }
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

std::optional<OrderedJson> parseObject(const QString& text) {
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    return JsonText::parseObject(text.toUtf8());
}

} // namespace

// These are the names inside the stored JSON record. Their order must match kOfflinePrefKeys,
// which readOfflineCredentials pairs with them by index.
QStringList VoucherSessionStore::offlineKeys() {
    return {"email", "pwdHash", "token", "organizationId", "fullName", "phone", "dialCode", "lastAt"};
}

VoucherSessionStore::Places VoucherSessionStore::standardPlaces() {
    Places p;
    // The folder of the active database, as its pointer file names it. The
    // pointer may name the file relative to its own folder: it is read the
    // way the database layer reads it, never against the working folder.
    if (const auto pointer = DatabaseLocation::activeDatabasePointerFile()) {
        QFile f(*pointer);
        if (f.open(QIODevice::ReadOnly)) {
            const QString db = DatabaseLocation::pointedPath(QString::fromUtf8(f.readAll()),
                                                             QFileInfo(*pointer).absolutePath());
            // The pointer counts only if the file it names exists; otherwise the stable folder
            // stays empty and the fallback below fills it.
            if (!db.isEmpty() && QFileInfo(db).isFile()) {
                p.stableFolder = clean(QFileInfo(db).absolutePath());
            }
        }
    }
    if (p.stableFolder.isEmpty()) {
        // Where a first start puts the database, which does not depend on
        // the folder the program was started from.
        p.stableFolder = clean(QFileInfo(DatabaseLocation::fallbackPath()).absolutePath());
    }
    // Older copies in the program's own folders (the application-data
    // folder and its database folder), and the stray ones that earlier
    // versions left below the folder the program was started from or its
    // own folder; each is read once and moved beside the database.
    QStringList legacy{clean(AppDataPaths::appDataDirectoryPath())};
    if (const auto migrated = DatabaseRuntimeConfig::windowsMigratedDatabaseFile()) {
        legacy << clean(QFileInfo(*migrated).absolutePath());
    }
    legacy << clean(DatabaseRuntimeConfig::engineDefaultDatabasesFolder());
    if (const auto exe = PlatformEnvironment::executableFolder()) {
        legacy << clean(QDir(*exe).filePath(DatabaseRuntimeConfig::engineSubPath()));
    }
    for (const QString& f : legacy) {
        // The stable folder must not appear among the legacy ones: readTextFile removes the legacy
        // copy after writing the stable one, and with the same folder in both roles it would
        // delete what it had just written.
        if (f != p.stableFolder && !p.legacyFolders.contains(f)) {
            p.legacyFolders << f;
        }
    }
    p.preferencePath = AccountPreferenceFile::standardPath();
    return p;
}

VoucherSessionStore::VoucherSessionStore(std::shared_ptr<SecureValueStore> secure, std::function<Places()> places)
    : _secure(std::move(secure)), _places(std::move(places)) {}

// Looks in the stable folder first, then in the legacy folders in order. A file that is missing,
// cannot be opened or holds only white space counts as absent, so the search goes on. The text is
// returned untrimmed.
std::optional<QString> VoucherSessionStore::readTextFile(const Places& p, const QString& name) {
    auto readAt = [&name](const QString& folder) -> std::optional<QString> {
        QFile f(QDir(folder).filePath(name));
        if (!f.exists() || !f.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        const QString t = QString::fromUtf8(f.readAll());
        if (t.trimmed().isEmpty()) {
            return std::nullopt;
        }
        return t;
    };
    if (auto t = readAt(p.stableFolder)) {
        return t;
    }
    for (const QString& folder : p.legacyFolders) {
        if (auto t = readAt(folder)) {
            // Moved: the copy beside the database serves from now on.
            if (writeTextFile(p, name, *t)) {
                QFile::remove(QDir(folder).filePath(name));
            }
            return t;
        }
    }
    return std::nullopt;
}

bool VoucherSessionStore::writeTextFile(const Places& p, const QString& name, const QString& text) {
    QDir().mkpath(p.stableFolder);
    // The result of the save tests false when it succeeded, hence the negation: true here means
    // written, and readTextFile deletes the old copy on the strength of it.
    return !WholeFileSave::write(QDir(p.stableFolder).filePath(name), text.toUtf8());
}

// Covers the stable folder and the legacy ones. A file that does not exist counts as deleted; the
// first one that cannot be removed ends the pass with false.
bool VoucherSessionStore::deleteFile(const Places& p, const QString& name) {
    QStringList folders{p.stableFolder};
    folders << p.legacyFolders;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(name);
        if (QFile::exists(path) && !QFile::remove(path)) {
            return false;
        }
    }
    return true;
}

void VoucherSessionStore::dropPlainCopies(const Places& p, const QString& file,
                                          const QStringList& preferenceKeys) {
    // Both removals run before either result is tested, so a file that cannot be deleted does not
    // keep the preference keys alive.
    const bool fileGone = deleteFile(p, file);
    const bool keysGone = AccountPreferenceFile(p.preferencePath).remove(preferenceKeys);
    if (!fileGone || !keysGone) {
        qWarning().noquote() << QStringLiteral(
                                    "[RUZIDOV_SECURE_STORE] a plain copy of %1 could not be removed after "
                                    "it was secured; it is tried again at the next start")
                                    .arg(file);
    }
}

// Tries the secure store, the plain file and the preferences in that order. A session with a blank
// token counts as none, so the search moves on to the next place. An exception on the way is
// answered as no session.
std::optional<SubscriberAuthSession> VoucherSessionStore::readSession() {
    try {
        if (const auto stored = _secure->read(QString::fromLatin1(kSessionKey))) {
            if (const auto o = parseObject(*stored)) {
                const auto s = SubscriberAuthSession::fromJson(*o);
                if (!s.token.trimmed().isEmpty()) {
                    return s;
                }
            }
        }
        const Places p = _places();
        std::optional<SubscriberAuthSession> found;
        if (const auto text = readTextFile(p, QString::fromLatin1(kPlainSessionFile))) {
            if (const auto o = parseObject(*text)) {
                const auto s = SubscriberAuthSession::fromJson(*o);
                if (!s.token.trimmed().isEmpty()) {
                    found = s;
                }
            }
        }
        AccountPreferenceFile prefs(p.preferencePath);
        if (!found) {
            // The token decides alone whether the preferences hold a session; the other fields may
            // be missing and are then empty.
            const QString token = prefs.text(kSessionPrefKeys[0]).value_or(QString()).trimmed();
            if (!token.isEmpty()) {
                SubscriberAuthSession s;
                s.token = token;
                s.email = prefs.text(kSessionPrefKeys[1]).value_or(QString()).toLower();
                s.organizationId = prefs.text(kSessionPrefKeys[2]).value_or(QString());
                s.fullName = prefs.text(kSessionPrefKeys[3]).value_or(QString());
                s.phone = prefs.text(kSessionPrefKeys[4]).value_or(QString());
                s.dialCode = prefs.text(kSessionPrefKeys[5]).value_or(QString());
                found = s;
            }
        }
        if (!found) {
            return std::nullopt;
        }
        // The plain copies go only once the secure copy exists.
        if (_secure->persistent() &&
            _secure->write(QString::fromLatin1(kSessionKey), QString::fromUtf8(JsonText::dumpCompact(found->toJson())))) {
            // Reached only when the secure store is persistent and took the session. In other
            // cases the plain copies stay, as they may be the only ones that last until the next
            // start.
            dropPlainCopies(p, QString::fromLatin1(kPlainSessionFile), kSessionPrefKeys);
        }
        return found;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Writes the secure copy only. As readSession looks there first, a saved session with a token
// takes precedence over older plain copies.
bool VoucherSessionStore::saveSession(const SubscriberAuthSession& session) {
    return _secure->write(QString::fromLatin1(kSessionKey),
                          QString::fromUtf8(JsonText::dumpCompact(session.toJson())));
}

bool VoucherSessionStore::clearSession() {
    bool cleared = _secure->remove(QString::fromLatin1(kSessionKey));
    try {
        const Places p = _places();
        // The call stands before "&& cleared" so that it runs even when an earlier removal failed;
        // the other way round, a first failure would skip the remaining places. The result is true
        // only if every place was cleared.
        cleared = deleteFile(p, QString::fromLatin1(kPlainSessionFile)) && cleared;
        cleared = AccountPreferenceFile(p.preferencePath).remove(kSessionPrefKeys) && cleared;
    } catch (const std::exception&) {
        return false;
    }
    return cleared;
}

// Takes the known keys only, trimmed, with the email in lower case. A record without email or
// password hash is useless for offline sign-in and comes back as an empty hash, which callers read
// as "none": {"email":"AB","pwdHash":7} gives "ab" and "7", while {"email":"AB"} gives nothing.
QHash<QString, QString> VoucherSessionStore::recordFromJson(const OrderedJson& o) {
    QHash<QString, QString> r;
    for (const QString& k : offlineKeys()) {
        r.insert(k, jsonText(o, k.toLatin1().constData()).trimmed());
    }
    r["email"] = r["email"].toLower();
    if (r["email"].isEmpty() || r["pwdHash"].isEmpty()) {
        return {};
    }
    return r;
}

bool VoucherSessionStore::writeOfflineRecord(const QHash<QString, QString>& record) {
    OrderedJson o = OrderedJson::object();
    // Every known key is written, with empty text for a value the record lacks, so the stored
    // object has the same shape each time.
    for (const QString& k : offlineKeys()) {
        o[k.toStdString()] = record.value(k).toStdString();
    }
    return _secure->write(QString::fromLatin1(kOfflineKey), QString::fromUtf8(JsonText::dumpCompact(o)));
}

// Follows the same order of places as readSession, but reads the plain files directly, without
// moving them to the stable folder first. An empty result means that no usable record was found or
// that reading threw an exception.
QHash<QString, QString> VoucherSessionStore::readOfflineCredentials() {
    try {
        if (const auto stored = _secure->read(QString::fromLatin1(kOfflineKey))) {
            if (const auto o = parseObject(*stored)) {
                if (auto r = recordFromJson(*o); !r.isEmpty()) {
                    return r;
                }
            }
        }
        const Places p = _places();
        QHash<QString, QString> found;
        QStringList folders{p.stableFolder};
        folders << p.legacyFolders;
        for (const QString& folder : folders) {
            QFile f(QDir(folder).filePath(QString::fromLatin1(kPlainOfflineFile)));
            if (!f.exists()) {
                continue;
            }
            // A file that exists but cannot be opened or parsed ends the file search, and the
            // preferences are tried next. A parsed file without email or hash lets the loop go on
            // to the next folder.
            if (!f.open(QIODevice::ReadOnly)) {
                break;
            }
            const auto o = parseObject(QString::fromUtf8(f.readAll()));
            if (!o) {
                break;
            }
            found = recordFromJson(*o);
            if (!found.isEmpty()) {
                break;
            }
        }
        AccountPreferenceFile prefs(p.preferencePath);
        if (found.isEmpty()) {
            const QString email = prefs.text(kOfflinePrefKeys[0]).value_or(QString()).trimmed();
            const QString hash = prefs.text(kOfflinePrefKeys[1]).value_or(QString()).trimmed();
            if (!email.isEmpty() && !hash.isEmpty()) {
                const QStringList keys = offlineKeys();
                // Pairs the two lists by index: i = 1 puts the value of "voucher.offline.pwd_hash"
                // under "pwdHash". Email and hash are then overwritten with their trimmed forms,
                // the email in lower case.
                for (int i = 0; i < keys.size(); ++i) {
                    found.insert(keys[i], prefs.text(kOfflinePrefKeys[i]).value_or(QString()));
                }
                found["email"] = email.toLower();
                found["pwdHash"] = hash;
            }
        }
        if (found.isEmpty()) {
            return {};
        }
        if (_secure->persistent()) {
            OrderedJson o = OrderedJson::object();
            for (const QString& k : offlineKeys()) {
                o[k.toStdString()] = found.value(k).toStdString();
            }
            if (_secure->write(QString::fromLatin1(kOfflineKey), QString::fromUtf8(JsonText::dumpCompact(o)))) {
                // The plain copies are dropped only after the secure write succeeded, so the
                // record exists in at least one place throughout.
                dropPlainCopies(p, QString::fromLatin1(kPlainOfflineFile), kOfflinePrefKeys);
            }
        }
        return found;
    } catch (const std::exception&) {
        return {};
    }
}

// The hash is stored as given; nothing is hashed here. Email and hash should not be empty, because
// a record lacking either is ignored when read back. The time is the local time of this call, in
// ISO form with milliseconds.
bool VoucherSessionStore::saveOfflineCredentials(const QString& pwdHash, const SubscriberAuthSession& s) {
    QHash<QString, QString> r;
    r["email"] = s.email.trimmed().toLower();
    r["pwdHash"] = pwdHash;
    r["token"] = s.token;
    r["organizationId"] = s.organizationId;
    r["fullName"] = s.fullName;
    r["phone"] = s.phone;
    r["dialCode"] = s.dialCode;
    r["lastAt"] = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    return writeOfflineRecord(r);
}

bool VoucherSessionStore::clearOfflineCredentials() {
    bool cleared = _secure->remove(QString::fromLatin1(kOfflineKey));
    try {
        const Places p = _places();
        // As in clearSession, each removal is called before the earlier result is combined with
        // it, so one failure does not stop the others.
        cleared = deleteFile(p, QString::fromLatin1(kPlainOfflineFile)) && cleared;
        cleared = AccountPreferenceFile(p.preferencePath).remove(kOfflinePrefKeys) && cleared;
    } catch (const std::exception&) {
        return false;
    }
    return cleared;
}

// Empties only the token and keeps the rest, including the email, the hash and the last sign-in
// time. With no record or no token there is nothing to do, which counts as success.
bool VoucherSessionStore::clearOfflineToken() {
    auto r = readOfflineCredentials();
    if (r.isEmpty() || r.value("token").isEmpty()) {
        return true;
    }
    r["token"] = QString();
    return writeOfflineRecord(r);
}

bool VoucherSessionStore::readRememberLogin() {
    try {
        const Places p = _places();
        if (const auto t = readTextFile(p, QString::fromLatin1(kRememberFile))) {
            // The text must be exactly "0" or "1". Anything else, even "1" followed by a line
            // break, falls through to the preference, and without one the answer is true.
            if (*t == QLatin1String("0")) {
                return false;
            }
            if (*t == QLatin1String("1")) {
                return true;
            }
        }
        return AccountPreferenceFile(p.preferencePath).flag(kRememberPref).value_or(true);
    } catch (const std::exception&) {
        return true;
    }
}

bool VoucherSessionStore::saveRememberLogin(bool remember) {
    const Places p = _places();
    const bool file = writeTextFile(p, QString::fromLatin1(kRememberFile),
                                    remember ? QStringLiteral("1") : QStringLiteral("0"));
    // Both copies are written whatever the outcome of the first, and true means that both
    // succeeded. The file is the one that counts when reading; the preference serves if the file
    // is absent or unusable.
    return AccountPreferenceFile(p.preferencePath).set(kRememberPref, remember) && file;
}

QString VoucherSessionStore::readRememberedEmail() {
    const Places p = _places();
    if (const auto t = readTextFile(p, QString::fromLatin1(kEmailFile)); t && !t->isEmpty()) {
        return *t;
    }
    return AccountPreferenceFile(p.preferencePath).text(kEmailPref).value_or(QString());
}

bool VoucherSessionStore::saveRememberedEmail(const QString& email) {
    // The email is normalized before saving, so the file and the preference hold the same trimmed,
    // lower-case text, and reading can return it as it stands.
    const QString e = email.trimmed().toLower();
    const Places p = _places();
    const bool file = writeTextFile(p, QString::fromLatin1(kEmailFile), e);
    return AccountPreferenceFile(p.preferencePath).set(kEmailPref, e.toStdString()) && file;
}

bool VoucherSessionStore::clearRememberedEmail() {
    const Places p = _places();
    // Legacy folders are cleared as well, since readTextFile would otherwise find an old copy
    // there and bring the email back.
    const bool file = deleteFile(p, QString::fromLatin1(kEmailFile));
    return AccountPreferenceFile(p.preferencePath).remove({QString::fromLatin1(kEmailPref)}) && file;
}
