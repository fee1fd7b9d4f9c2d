#include "cloud/subscriber_session_manager.h"

#include "cloud/outbox/device_binding.h"
#include "cloud/remote_signup_api.h"
#include "cloud/remote_signup_config.h"
#include "cloud/voucher_api.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "foundation/password_crypto.h"
#include "net/http_exchange.h"

#include <QSqlQuery>
#include <QThread>
#include <QTimer>

namespace {

SubscriberSessionManager* gInstance = nullptr;

QString installationIdOrEmpty() {
    try {
        return DeviceBinding::installationId();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

SubscriberSessionManager::SubscriberSessionManager(std::shared_ptr<SecureValueStore> secure,
                                                   std::function<VoucherSessionStore::Places()> places,
                                                   QObject* parent)
    : QObject(parent), _store(std::move(secure), std::move(places)) {}

SubscriberSessionManager::~SubscriberSessionManager() {
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

SubscriberSessionManager* SubscriberSessionManager::instance() { return gInstance; }
void SubscriberSessionManager::setInstance(SubscriberSessionManager* manager) { gInstance = manager; }

std::optional<VoucherApi> SubscriberSessionManager::api() const {
    const QString base = RemoteSignupConfig::apiBaseUrl();
    if (base.isEmpty()) {
        return std::nullopt;
    }
    return VoucherApi(base, RemoteSignupConfig::sharedSecret(), _limits);
}

void SubscriberSessionManager::setSession(const std::optional<SubscriberAuthSession>& session) {
    if (_session == session) {
        return;
    }
    _session = session;
    Q_EMIT sessionChanged();
}

void SubscriberSessionManager::storeAndSet(const SubscriberAuthSession& session) {
    _store.saveSession(session);
    setSession(session);
}

// ---------------------------------------------------------------- start --

void SubscriberSessionManager::bootstrap() {
    if (_bootstrapped) {
        return;
    }
    _bootstrapped = true;
    std::optional<SubscriberAuthSession> found = _store.readSession();
    if (!found && _store.readRememberLogin()) {
        found = sessionFromOfflineCache();
        if (found) {
            _store.saveSession(*found);
        }
    }
    if (found) {
        applyLoadedSession(*found);
    }
    QTimer::singleShot(0, this, &SubscriberSessionManager::refreshSessionMeta);
}

std::optional<SubscriberAuthSession> SubscriberSessionManager::sessionFromOfflineCache() {
    const auto r = _store.readOfflineCredentials();
    const QString token = r.value("token").trimmed();
    const QString email = r.value("email").trimmed().toLower();
    if (r.isEmpty() || token.isEmpty() || email.isEmpty()) {
        return std::nullopt;
    }
    SubscriberAuthSession s;
    s.token = token;
    s.email = email;
    s.organizationId = r.value("organizationId");
    s.fullName = r.value("fullName");
    s.phone = r.value("phone");
    s.dialCode = r.value("dialCode");
    return s;
}

void SubscriberSessionManager::applyLoadedSession(const SubscriberAuthSession& session) {
    try {
        if (_database) {
            QSqlDatabase db = _database();
            const QString org = session.organizationId.trimmed();
            bool known = false;
            if (!org.isEmpty()) {
                QSqlQuery q(db);
                q.prepare(QStringLiteral("SELECT id FROM organizations WHERE id = ? LIMIT 1"));
                q.addBindValue(org);
                known = q.exec() && q.next();
            }
            if (!known) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT id FROM organizations LIMIT 1")) && q.next()) {
                    const QString first = q.value(0).toString().trimmed();
                    if (!first.isEmpty()) {
                        SubscriberAuthSession copy = session;
                        copy.organizationId = first;
                        storeAndSet(copy);
                        return;
                    }
                }
            }
        }
    } catch (const std::exception&) {
    }
    setSession(session);
}

// ------------------------------------------------------------- sign-in --

SubscriberAuthSession SubscriberSessionManager::login(const QString& email, const QString& organizationId,
                                                      const QString& password, bool rememberLogin) {
    const auto client = api();
    if (!client) {
        throw VoucherApiException(QStringLiteral("activation_server_disabled"));
    }
    SubscriberAuthSession session;
    try {
        session = client->login(email, organizationId.trimmed(), password);
    } catch (const VoucherApiException&) {
        throw;
    } catch (const VoucherOfflineException&) {
        throw;
    } catch (const std::exception& e) {
        throw VoucherApiException(QStringLiteral("invalid_response"), QString::fromUtf8(e.what()));
    }
    finalizeLogin(email, password, session, rememberLogin);
    return session;
}

void SubscriberSessionManager::finalizeLogin(const QString& email, const QString& password,
                                             const SubscriberAuthSession& session, bool rememberLogin) {
    _store.saveRememberLogin(rememberLogin);
    if (rememberLogin) {
        _store.saveRememberedEmail(email);
    } else {
        _store.clearRememberedEmail();
    }
    _store.saveSession(session);
    cacheOfflineCredentials(email, password, session);
    setSession(session);
}

void SubscriberSessionManager::cacheOfflineCredentials(const QString& email, const QString& password,
                                                       const SubscriberAuthSession& session) {
    QString recordEmail = session.email.trimmed().toLower();
    if (recordEmail.isEmpty()) {
        recordEmail = email.trimmed().toLower();
    }
    if (recordEmail.isEmpty()) {
        return;
    }
    SubscriberAuthSession record = session;
    record.email = recordEmail;
    try {
        const QString hash = PasswordCrypto::hash(password);
        if (!hash.isEmpty() && PasswordCrypto::looksLikeBcrypt(hash)) {
            _store.saveOfflineCredentials(hash, record);
        }
    } catch (const std::exception&) {
        // A password bcrypt cannot take: the older record stays.
    }
}

QString SubscriberSessionManager::mapRemoteSignupCode(const QString& code) {
    if (code == QLatin1String("auth_err_remote_validation")) {
        return QStringLiteral("validation");
    }
    if (code == QLatin1String("auth_err_email_taken")) {
        return QStringLiteral("email_taken");
    }
    if (code == QLatin1String("auth_err_remote_forbidden")) {
        return QStringLiteral("forbidden");
    }
    return QStringLiteral("server_error");
}

SubscriberAuthSession SubscriberSessionManager::registerAccount(const QString& dialCode, const QString& email,
                                                                const QString& fullName,
                                                                const QString& organizationId,
                                                                const QString& password, const QString& phone) {
    const auto client = api();
    if (!client) {
        throw VoucherApiException(QStringLiteral("activation_server_disabled"));
    }
    const QString dial = dialCode.trimmed().isEmpty() ? QStringLiteral("+970") : dialCode.trimmed();
    const QString mail = email.trimmed().toLower();
    {
        try {
            VoucherApi::Registration r;
            r.dialCode = dial;
            r.email = mail;
            r.fullName = fullName.trimmed();
            r.installationId = installationIdOrEmpty();
            r.organizationId = organizationId.trimmed();
            r.password = password;
            r.phone = phone.trimmed();
            const SubscriberAuthSession session = client->registerAccount(r);
            finalizeLogin(mail, password, session, true);
            return session;
        } catch (const VoucherOfflineException&) {
        } catch (const VoucherApiException& e) {
            if (e.code() != QLatin1String("invalid_response") && e.code() != QLatin1String("invalid_api_url")) {
                throw;
            }
        }
    }
    return registerViaSignupThenLogin(dial, mail, fullName, organizationId, password, phone);
}

SubscriberAuthSession SubscriberSessionManager::registerViaSignupThenLogin(
    const QString& dialCode, const QString& email, const QString& fullName, const QString& organizationId,
    const QString& password, const QString& phone) {
    if (!RemoteSignupConfig::activationServerEnabled()) {
        throw VoucherOfflineException(QStringLiteral("account creation switched off"));
    }
    QString digits;
    for (const QChar c : phone) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        }
    }
    if (digits.size() < 6) {
        throw VoucherApiException(QStringLiteral("validation"));
    }
    RemoteSignupApi signup(RemoteSignupConfig::apiBaseUrl(), RemoteSignupConfig::sharedSecret(), _limits);
    RemoteSignupApi::Signup s;
    s.dialCode = dialCode;
    s.email = email;
    s.fullName = fullName.trimmed().isEmpty() ? email : fullName.trimmed();
    s.organizationId = organizationId.trimmed();
    s.phone = digits;
    s.password = password;
    s.installationId = installationIdOrEmpty();
    try {
        signup.submitSignup(s);
    } catch (const RemoteSignupOfflineException&) {
        throw VoucherOfflineException(QStringLiteral("account creation unreachable"));
    } catch (const RemoteSignupApiException& e) {
        throw VoucherApiException(mapRemoteSignupCode(e.error()));
    } catch (const std::invalid_argument&) {
        throw VoucherApiException(QStringLiteral("weak_password"));
    }
    const auto client = api();
    if (!client) {
        throw VoucherApiException(QStringLiteral("activation_server_disabled"));
    }
    const SubscriberAuthSession session = client->login(email, organizationId.trimmed(), password);
    finalizeLogin(email, password, session, true);
    return session;
}

bool SubscriberSessionManager::requestPasswordReset(const QString& email, const QString& organizationId) {
    const auto client = api();
    if (!client) {
        throw VoucherApiException(QStringLiteral("activation_server_disabled"));
    }
    return client->requestPasswordReset(email, organizationId.trimmed());
}

void SubscriberSessionManager::logout() {
    _store.clearSession();
    _store.clearOfflineToken();
    setSession(std::nullopt);
}

void SubscriberSessionManager::forgetEverything() {
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this]() { forgetEverything(); }, Qt::QueuedConnection);
        return;
    }
    _store.clearSession();
    _store.clearOfflineCredentials();
    _store.clearRememberedEmail();
    setSession(std::nullopt);
}

// ------------------------------------------------------ profile refresh --

void SubscriberSessionManager::refreshSessionMeta() {
    const auto client = api();
    if (!_session || !client || _refresh) {
        Q_EMIT refreshFinished();
        return;
    }
    QUrl url;
    try {
        url = client->meUrl();
    } catch (const std::exception&) {
        Q_EMIT refreshFinished();
        return;
    }
    auto* exchange = new HttpExchange(this);
    _refresh = exchange;
    const QString token = _session->token;
    connect(exchange, &HttpExchange::finished, this, [this, exchange, token] {
        exchange->deleteLater();
        const HttpExchange::Result result{exchange->response(), exchange->failure(), exchange->errorText()};
        try {
            const OrderedJson reply = VoucherApi::meReply(result);
            if (_session && _session->token == token) {
                applyProfile(reply);
            }
        } catch (const VoucherApiException& e) {
            if (e.code() == QLatin1String("unauthorized") && _session && _session->token == token) {
                invalidateSessionFromServer();
            }
        } catch (const std::exception&) {
        }
        Q_EMIT refreshFinished();
    });
    exchange->start("GET", url, client->headers(token, false), {}, client->requestMs());
}

void SubscriberSessionManager::applyProfile(const OrderedJson& reply) {
    auto field = [&reply](const char* key) {
        const auto it = reply.find(key);
        if (it == reply.end() || !it->is_string()) {
            return QString();
        }
        return QString::fromStdString(it->get<std::string>()).trimmed();
    };
    SubscriberAuthSession next = *_session;
    bool changed = false;
    auto take = [&changed](QString& target, const QString& value) {
        if (!value.isEmpty() && value != target) {
            target = value;
            changed = true;
        }
    };
    take(next.dialCode, field("dialCode"));
    take(next.phone, field("phone"));
    take(next.fullName, field("fullName"));
    take(next.organizationId, field("organizationId"));
    if (changed) {
        storeAndSet(next);
    }
}

void SubscriberSessionManager::invalidateSessionFromServer() {
    // The token was refused: it goes from the session and the offline record,
    // so it is never brought back.
    _store.clearSession();
    _store.clearOfflineToken();
    setSession(std::nullopt);
}

// -------------------------------------------------- resilient / offline --

bool SubscriberSessionManager::isCredentialRefusal(const QString& code) {
    return code == QLatin1String("invalid_credentials") || code == QLatin1String("auth_err_invalid_credentials") ||
           code == QLatin1String("unauthorized") || code == QLatin1String("wrong_password");
}

bool SubscriberSessionManager::hasOfflineCredentials() { return !_store.readOfflineCredentials().isEmpty(); }

QString SubscriberSessionManager::offlineCachedEmail() {
    return _store.readOfflineCredentials().value("email").toLower();
}

bool SubscriberSessionManager::offlineMatches(const QString& email) {
    const QString cached = offlineCachedEmail();
    return !cached.isEmpty() && cached == email.trimmed().toLower();
}

SubscriberAuthSession SubscriberSessionManager::loginOffline(const QString& email, const QString& password) {
    const auto r = _store.readOfflineCredentials();
    if (r.isEmpty()) {
        throw VoucherApiException(QStringLiteral("no_offline_cache"));
    }
    const QString cached = r.value("email");
    if (cached.isEmpty() || cached != email.trimmed().toLower()) {
        throw VoucherApiException(QStringLiteral("offline_email_mismatch"));
    }
    const QString hash = r.value("pwdHash");
    if (hash.isEmpty() || !PasswordCrypto::verifyPlainOrHash(password, hash)) {
        throw VoucherApiException(QStringLiteral("invalid_credentials"));
    }
    SubscriberAuthSession s;
    s.token = r.value("token");
    s.email = cached;
    s.organizationId = r.value("organizationId");
    s.fullName = r.value("fullName");
    s.phone = r.value("phone");
    s.dialCode = r.value("dialCode");
    storeAndSet(s);
    _store.saveRememberedEmail(cached);
    return s;
}

SubscriberSessionManager::ResilientResult SubscriberSessionManager::loginResilient(const QString& email,
                                                                                   const QString& organizationId,
                                                                                   const QString& password,
                                                                                   bool rememberLogin) {
    const auto record = _store.readOfflineCredentials();
    const bool hasRecord = !record.isEmpty();
    QString org = organizationId.trimmed();
    if (org.isEmpty()) {
        org = record.value("organizationId").trimmed();
    }
    if (org.isEmpty() && hasRecord) {
        try {
            return {loginOffline(email, password), true};
        } catch (const VoucherApiException&) {
        }
    }
    const bool matches = offlineMatches(email);
    if (hasRecord && matches) {
        bool reachable = true;
        try {
            RemoteSignupApi(RemoteSignupConfig::apiBaseUrl(), RemoteSignupConfig::sharedSecret(), _limits)
                .healthCheck(_limits.resilientProbeMs);
        } catch (const std::exception&) {
            reachable = false;
        }
        if (!reachable) {
            return {loginOffline(email, password), true};
        }
    }
    try {
        return {login(email, org, password, rememberLogin), false};
    } catch (const VoucherApiException& e) {
        const QString code = e.code();
        if (code == QLatin1String("invalid_response") || code == QLatin1String("invalid_api_url") ||
            isCredentialRefusal(code) || !matches) {
            throw;
        }
        try {
            return {loginOffline(email, password), true};
        } catch (const VoucherApiException& offline) {
            if (isCredentialRefusal(offline.code())) {
                throw VoucherApiException(QStringLiteral("invalid_credentials"));
            }
            throw;
        }
    } catch (const VoucherOfflineException&) {
        if (!hasRecord) {
            throw;
        }
        if (!matches) {
            throw VoucherApiException(QStringLiteral("offline_email_mismatch"));
        }
        return {loginOffline(email, password), true};
    }
}
