/*
 * Keeps the signed-in cloud account for the running program and in step with its stored copies. A
 * successful sign-in or registration ends in one finishing step, which stores the session and an
 * offline record with a password hash and then announces the session. At start the stored session
 * is loaded, matched against the local database, and refreshed from the server once the event loop
 * runs. The resilient sign-in chooses between server and offline record. Server answers arrive
 * later through callbacks, which check that the manager still exists and, for a refresh, that the
 * token is still the same.
 */
#include "cloud/subscriber_session_manager.h"

#include "cloud/outbox/device_binding.h"
#include "cloud/remote_signup_api.h"
#include "cloud/remote_signup_config.h"
#include "cloud/voucher_api.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "cloud/account_request.h"
#include "foundation/password_crypto.h"
#include "foundation/swallowed_failure.h"

#include <QDebug>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

namespace {
// The account's copies live in the credential store and two small files: a
// copy that could not be written or removed is logged, never dropped
// silently (the sign-in itself goes on for this run).
void logUnkept(bool done, const char* what) {
    if (!done) {
        qWarning().noquote() << QStringLiteral("[RUZIDOV_SECURE_STORE] %1 failed").arg(QLatin1String(what));
    }
}
} // namespace

namespace {

SubscriberSessionManager* gInstance = nullptr;

// The exception is stored under its static type E, so pass the concrete exception: handlers
// further on tell VoucherApiException and VoucherOfflineException apart by type.
template <class T, class E>
Outcome<T> failed(const E& error) {
    return Outcome<T>::failure(std::make_exception_ptr(error));
}

// A failure to get the id gives an empty text, so registration goes on without one.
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
    // Destroying a manager that is not the registered one leaves the registered pointer alone.
    if (gInstance == this) {
        gInstance = nullptr;
    }
}

SubscriberSessionManager* SubscriberSessionManager::instance() { return gInstance; }
// Only the pointer is kept; ownership stays with the caller.
void SubscriberSessionManager::setInstance(SubscriberSessionManager* manager) { gInstance = manager; }

// Built anew at each call, so a changed address, secret or time limit applies from the next
// request. None means that no server address is set.
std::optional<VoucherApi> SubscriberSessionManager::api() const {
    const QString base = RemoteSignupConfig::apiBaseUrl();
    if (base.isEmpty()) {
        return std::nullopt;
    }
    return VoucherApi(base, RemoteSignupConfig::sharedSecret(), _limits);
}

void SubscriberSessionManager::setSession(const std::optional<SubscriberAuthSession>& session) {
    // Sessions are compared over all their fields, so setting an equal one emits nothing. The new
    // value is in place before the signal, and slots that read the session see it.
    if (_session == session) {
        return;
    }
    _session = session;
    Q_EMIT sessionChanged();
}

void SubscriberSessionManager::storeAndSet(const SubscriberAuthSession& session) {
    // Saved before the change is announced. A failed save is only logged, and the session still
    // applies to this run.
    logUnkept(_store.saveSession(session), "keeping the account session");
    setSession(session);
}

// ---------------------------------------------------------------- start --

void SubscriberSessionManager::bootstrap() {
    // Later calls do nothing, so the stored session is loaded once and cannot replace a newer one.
    if (_bootstrapped) {
        return;
    }
    _bootstrapped = true;
    std::optional<SubscriberAuthSession> found = _store.readSession();
    // The offline record stands in for a missing session only when the user chose to be
    // remembered. It is then saved as the session, so the next start finds it directly.
    if (!found && _store.readRememberLogin()) {
        found = sessionFromOfflineCache();
        if (found) {
            logUnkept(_store.saveSession(*found), "keeping the account session");
        }
    }
    if (found) {
        applyLoadedSession(*found);
    }
    // The zero timer puts the refresh off until the event loop runs, so bootstrap returns without
    // waiting for the server.
    QTimer::singleShot(0, this, &SubscriberSessionManager::refreshSessionMeta);
}

std::optional<SubscriberAuthSession> SubscriberSessionManager::sessionFromOfflineCache() {
    const auto r = _store.readOfflineCredentials();
    const QString token = r.value("token").trimmed();
    const QString email = r.value("email").trimmed().toLower();
    // Both token and e-mail are needed. logout clears the offline token, so a signed-out account
    // is not brought back from this record.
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

// Settles which organization a loaded session belongs to. If the session names "A7" but the local
// table holds only "B2", the session is saved and set with "B2". With an empty table, or no
// database function, it is kept as it is.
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
                // A query that fails counts as an organization not found, and the look-up below is
                // tried.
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
    } catch (const std::exception& e) {
        // A database failure must not cost the user the session, so it is logged and the session
        // is set unchanged below.
        SwallowedFailure::log("the session's stored profile", e);
    }
    setSession(session);
}

// ------------------------------------------------------------- sign-in --

void SubscriberSessionManager::login(QObject* owner, const QString& email, const QString& organizationId,
                                     const QString& password, bool rememberLogin, Reply<SubscriberAuthSession> reply) {
    const auto client = api();
    if (!client) {
        answerLater(owner, std::move(reply),
                    failed<SubscriberAuthSession>(VoucherApiException(QStringLiteral("activation_server_disabled"))));
        return;
    }
    // The answer comes after this method has returned, and the manager may be gone by then; the
    // guarded pointer becomes null in that case.
    QPointer<SubscriberSessionManager> self(this);
    client->login(owner, email, organizationId.trimmed(), password,
                  [self, email, password, rememberLogin, reply](const Outcome<SubscriberAuthSession>& answer) {
                      if (!self) {
                          return;
                      }
                      // The inner function runs to its end before reply is called, so when the
                      // caller hears of success the session is already stored and set. What it
                      // throws becomes a failed outcome.
                      reply(Outcome<SubscriberAuthSession>::of([&] {
                          SubscriberAuthSession session;
                          // The two voucher exceptions pass through unchanged, because loginOnline
                          // chooses its fall-back by them. Another standard exception, such as a
                          // TypeError from reading the session, becomes "invalid_response".
                          try {
                              session = answer.value();
                          } catch (const VoucherApiException&) {
                              throw;
                          } catch (const VoucherOfflineException&) {
                              throw;
                          } catch (const std::exception& e) {
                              throw VoucherApiException(QStringLiteral("invalid_response"), QString::fromUtf8(e.what()));
                          }
                          self->finalizeLogin(email, password, session, rememberLogin);
                          return session;
                      }));
                  });
}

void SubscriberSessionManager::healthCheck(QObject* owner, int timeoutMs, Reply<Done> reply) {
    RemoteSignupApi(RemoteSignupConfig::apiBaseUrl(), RemoteSignupConfig::sharedSecret(), _limits)
        .healthCheck(owner, timeoutMs, [reply](const Outcome<Done>& answer) {
            if (answer.ok()) {
                reply(answer);
            } else {
                // Whatever went wrong, the caller gets one kind of failure: the probe answers only
                // whether the server can be used now.
                reply(failed<Done>(VoucherOfflineException(QStringLiteral("health probe failed"))));
            }
        });
}

// The common end of online sign-in and registration. The stored copies are written first and
// setSession comes last, so listeners to sessionChanged find the copies already handled.
void SubscriberSessionManager::finalizeLogin(const QString& email, const QString& password,
                                             const SubscriberAuthSession& session, bool rememberLogin) {
    logUnkept(_store.saveRememberLogin(rememberLogin), "keeping the remember-login choice");
    if (rememberLogin) {
        logUnkept(_store.saveRememberedEmail(email), "keeping the remembered e-mail");
    } else {
        logUnkept(_store.clearRememberedEmail(), "forgetting the remembered e-mail");
    }
    logUnkept(_store.saveSession(session), "keeping the account session");
    // The offline record is kept whatever the remember choice was, so a later offline sign-in with
    // the password is possible. bootstrap reads the record only when the choice was yes.
    cacheOfflineCredentials(email, password, session);
    setSession(session);
}

void SubscriberSessionManager::cacheOfflineCredentials(const QString& email, const QString& password,
                                                       const SubscriberAuthSession& session) {
    // The server's e-mail comes first and the typed one fills in when it is blank. It is stored
    // trimmed and lower-cased, the form that loginOffline compares with; without any e-mail no
    // record is written.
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
        // The store receives a hash, not the password. A result that does not look like bcrypt is
        // not saved, and the older record stays.
        if (!hash.isEmpty() && PasswordCrypto::looksLikeBcrypt(hash)) {
            logUnkept(_store.saveOfflineCredentials(hash, record), "keeping the offline sign-in record");
        }
    } catch (const std::exception&) {
        // A password bcrypt cannot take: the older record stays.
    }
}

// Puts the sign-up service's codes into the wording used for account errors:
// "auth_err_email_taken" becomes "email_taken", and a code not listed here becomes "server_error".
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

// Tries the account server's own registration first. When it cannot be reached or gives no usable
// answer, the separate sign-up service is tried and followed by a sign-in; a clear refusal ends
// the attempt.
void SubscriberSessionManager::registerAccount(QObject* owner, const Registration& given,
                                               Reply<SubscriberAuthSession> reply) {
    // The cleaned copy is captured by the callback, because the fall-back needs the same values
    // after this call has returned. A blank dial code becomes "+970".
    Registration r = given;
    r.dialCode = given.dialCode.trimmed().isEmpty() ? QStringLiteral("+970") : given.dialCode.trimmed();
    r.email = given.email.trimmed().toLower();
    const auto client = api();
    if (!client) {
        // No base address: nothing can be sent, and the fall-back could not
        // form its address either.
        answerLater(owner, std::move(reply),
                    failed<SubscriberAuthSession>(VoucherApiException(QStringLiteral("activation_server_disabled"))));
        return;
    }
    VoucherApi::Registration a;
    a.dialCode = r.dialCode;
    a.email = r.email;
    a.fullName = r.fullName.trimmed();
    a.installationId = installationIdOrEmpty();
    a.organizationId = r.organizationId.trimmed();
    a.password = r.password;
    a.phone = r.phone.trimmed();
    QPointer<SubscriberSessionManager> self(this);
    // The owner is needed again for the fall-back's own requests, so it is guarded along with the
    // manager; when either is gone nothing is stored and no reply is made.
    QPointer<QObject> guard(owner);
    client->registerAccount(owner, a, [self, guard, r, reply](const Outcome<SubscriberAuthSession>& answer) {
        if (!self || !guard) {
            return;
        }
        try {
            const SubscriberAuthSession session = answer.value();
            // A new account is remembered without asking: the last argument is the remember-login
            // choice.
            self->finalizeLogin(r.email, r.password, session, true);
            reply(Outcome<SubscriberAuthSession>::success(session));
            return;
        } catch (const VoucherOfflineException&) {
            // Offline: the sign-up below is tried.
        } catch (const VoucherApiException& e) {
            // Only these two codes lead on to the sign-up service. Another one, such as
            // "email_taken", is a real answer from the server and goes to the caller as it is.
            if (e.code() != QLatin1String("invalid_response") && e.code() != QLatin1String("invalid_api_url")) {
                reply(Outcome<SubscriberAuthSession>::current());
                return;
            }
        } catch (...) {
            reply(Outcome<SubscriberAuthSession>::current());
            return;
        }
        self->registerViaSignupThenLogin(guard, r, reply);
    });
}

void SubscriberSessionManager::registerViaSignupThenLogin(QObject* owner, const Registration& r,
                                                          Reply<SubscriberAuthSession> reply) {
    // The fall-back can be switched off on its own. The caller then gets an offline failure,
    // though the first attempt may have ended with "invalid_response".
    if (!RemoteSignupConfig::activationServerEnabled()) {
        answerLater(owner, std::move(reply),
                    failed<SubscriberAuthSession>(VoucherOfflineException(QStringLiteral("account creation switched off"))));
        return;
    }
    // Only the characters 0 to 9 are kept, so spaces, dashes and digits of other scripts drop out.
    // "059-123 456" becomes "059123456"; "12-34" leaves four digits and fails as "validation".
    QString digits;
    for (const QChar c : r.phone) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        }
    }
    if (digits.size() < 6) {
        answerLater(owner, std::move(reply), failed<SubscriberAuthSession>(VoucherApiException(QStringLiteral("validation"))));
        return;
    }
    RemoteSignupApi signup(RemoteSignupConfig::apiBaseUrl(), RemoteSignupConfig::sharedSecret(), _limits);
    RemoteSignupApi::Signup s;
    s.dialCode = r.dialCode;
    s.email = r.email;
    // A blank name is replaced by the e-mail, so the sign-up is sent with a name.
    s.fullName = r.fullName.trimmed().isEmpty() ? r.email : r.fullName.trimmed();
    s.organizationId = r.organizationId.trimmed();
    s.phone = digits;
    s.password = r.password;
    s.installationId = installationIdOrEmpty();
    QPointer<SubscriberSessionManager> self(this);
    QPointer<QObject> guard(owner);
    signup.submitSignup(owner, s, [self, guard, r, reply](const Outcome<Done>& created) {
        if (!self || !guard) {
            return;
        }
        // value() throws the stored failure. The sign-up service has its own exception types,
        // which are turned here into the voucher ones that callers of registerAccount already
        // handle.
        try {
            created.value();
        } catch (const RemoteSignupOfflineException&) {
            reply(failed<SubscriberAuthSession>(VoucherOfflineException(QStringLiteral("account creation unreachable"))));
            return;
        } catch (const RemoteSignupApiException& e) {
            reply(failed<SubscriberAuthSession>(VoucherApiException(mapRemoteSignupCode(e.error()))));
            return;
        } catch (const std::invalid_argument&) {
            // An invalid_argument from the sign-up is told as a password that is too weak.
            reply(failed<SubscriberAuthSession>(VoucherApiException(QStringLiteral("weak_password"))));
            return;
        } catch (...) {
            reply(Outcome<SubscriberAuthSession>::current());
            return;
        }
        // The sign-up reports only that it is done and brings no session, so an ordinary sign-in
        // with the same details must follow. If that fails, the account exists already and the
        // caller still gets the failure.
        const auto client = self->api();
        if (!client) {
            reply(failed<SubscriberAuthSession>(VoucherApiException(QStringLiteral("activation_server_disabled"))));
            return;
        }
        client->login(guard, r.email, r.organizationId.trimmed(), r.password,
                      [self, r, reply](const Outcome<SubscriberAuthSession>& answer) {
                          if (!self) {
                              return;
                          }
                          reply(Outcome<SubscriberAuthSession>::of([&] {
                              const SubscriberAuthSession session = answer.value();
                              self->finalizeLogin(r.email, r.password, session, true);
                              return session;
                          }));
                      });
    });
}

void SubscriberSessionManager::requestPasswordReset(QObject* owner, const QString& email,
                                                    const QString& organizationId, Reply<bool> reply) {
    const auto client = api();
    if (!client) {
        answerLater(owner, std::move(reply), failed<bool>(VoucherApiException(QStringLiteral("activation_server_disabled"))));
        return;
    }
    client->requestPasswordReset(owner, email, organizationId.trimmed(), std::move(reply));
}

void SubscriberSessionManager::logout() {
    logUnkept(_store.clearSession(), "removing the account session");
    // Takes the token out of the offline record so that bootstrap cannot restore the session.
    // forgetEverything, by contrast, clears the whole record and the remembered e-mail.
    logUnkept(_store.clearOfflineToken(), "removing the offline token");
    setSession(std::nullopt);
}

void SubscriberSessionManager::forgetEverything() {
    // Called from another thread, this only queues itself to the manager's own thread, so nothing
    // has been removed yet when it returns. The work and the sessionChanged signal then happen on
    // that thread.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this]() { forgetEverything(); }, Qt::QueuedConnection);
        return;
    }
    logUnkept(_store.clearSession(), "removing the account session");
    logUnkept(_store.clearOfflineCredentials(), "removing the offline sign-in record");
    logUnkept(_store.clearRememberedEmail(), "forgetting the remembered e-mail");
    setSession(std::nullopt);
}

// ------------------------------------------------------ profile refresh --

void SubscriberSessionManager::refreshSessionMeta() {
    const auto client = api();
    // With no session, no server or a refresh under way, nothing is sent. The signal is still
    // given, before this method returns, so a waiting listener is not left hanging.
    if (!_session || !client || _refreshing) {
        Q_EMIT refreshFinished();
        return;
    }
    _refreshing = true;
    // Kept to recognise the session when the answer comes. If the user has signed out or into
    // another account meanwhile, the tokens differ and the late answer neither changes nor ends
    // the newer session.
    const QString token = _session->token;
    client->me(this, token, [this, token](const Outcome<OrderedJson>& answer) {
        // Cleared before the answer is handled, so a slot that reacts to one of the signals below
        // can start another refresh.
        _refreshing = false;
        try {
            const OrderedJson& reply = answer.value();
            if (_session && _session->token == token) {
                applyProfile(reply);
            }
        } catch (const VoucherApiException& e) {
            // Only "unauthorized" for the token still in use ends the session. Other codes leave
            // it as it was, so a server fault does not sign the user out.
            if (e.code() == QLatin1String("unauthorized") && _session && _session->token == token) {
                invalidateSessionFromServer();
            }
        } catch (const std::exception& e) {
            SwallowedFailure::log("the profile refresh", e);
        }
        Q_EMIT refreshFinished();
    });
}

// Needs a current session, which refreshSessionMeta checks before calling. The e-mail and the
// token are not taken from the reply.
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
    // An empty value never replaces a known one. A reply with a new "fullName" and an empty
    // "phone" changes the name and keeps the phone.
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
    // An unchanged profile is not written to the store again.
    if (changed) {
        storeAndSet(next);
    }
}

void SubscriberSessionManager::invalidateSessionFromServer() {
    // The token was refused: it goes from the session and the offline record,
    // so it is never brought back.
    logUnkept(_store.clearSession(), "removing the account session");
    logUnkept(_store.clearOfflineToken(), "removing the offline token");
    setSession(std::nullopt);
}

// -------------------------------------------------- resilient / offline --

bool SubscriberSessionManager::isCredentialRefusal(const QString& code) {
    // These codes mean that the sign-in details were judged and rejected. loginOnline uses the
    // test to stop an offline record from overriding the server's refusal.
    return code == QLatin1String("invalid_credentials") || code == QLatin1String("auth_err_invalid_credentials") ||
           code == QLatin1String("unauthorized") || code == QLatin1String("wrong_password");
}

bool SubscriberSessionManager::hasOfflineCredentials() { return !_store.readOfflineCredentials().isEmpty(); }

QString SubscriberSessionManager::offlineCachedEmail() {
    return _store.readOfflineCredentials().value("email").toLower();
}

bool SubscriberSessionManager::offlineMatches(const QString& email) {
    const QString cached = offlineCachedEmail();
    // Without a stored e-mail nothing matches, not even an empty input.
    return !cached.isEmpty() && cached == email.trimmed().toLower();
}

// Signs in from the offline record alone. The failures come in a fixed order: no record, another
// e-mail, then a wrong password, so "invalid_credentials" means that the e-mail did match.
SubscriberAuthSession SubscriberSessionManager::loginOffline(const QString& email, const QString& password) {
    const auto r = _store.readOfflineCredentials();
    if (r.isEmpty()) {
        throw VoucherApiException(QStringLiteral("no_offline_cache"));
    }
    const QString cached = r.value("email");
    // The stored e-mail is compared as it stands, which relies on cacheOfflineCredentials having
    // written it trimmed and lower-cased.
    if (cached.isEmpty() || cached != email.trimmed().toLower()) {
        throw VoucherApiException(QStringLiteral("offline_email_mismatch"));
    }
    const QString hash = r.value("pwdHash");
    if (hash.isEmpty() || !PasswordCrypto::verifyPlainOrHash(password, hash)) {
        throw VoucherApiException(QStringLiteral("invalid_credentials"));
    }
    SubscriberAuthSession s;
    // After a logout the record's token is empty, and so is the session's. Requests that need one,
    // such as those of SubscriberBackupApi, then answer "unauthorized" until an online sign-in.
    s.token = r.value("token");
    s.email = cached;
    s.organizationId = r.value("organizationId");
    s.fullName = r.value("fullName");
    s.phone = r.value("phone");
    s.dialCode = r.value("dialCode");
    storeAndSet(s);
    logUnkept(_store.saveRememberedEmail(cached), "keeping the remembered e-mail");
    return s;
}

// Picks the way to sign in. Without a record for this e-mail it goes straight to the server; with
// one it probes the server first and uses the record if the probe fails. The result's second value
// tells whether the offline record was used.
void SubscriberSessionManager::loginResilient(QObject* owner, const QString& email, const QString& organizationId,
                                              const QString& password, bool rememberLogin,
                                              Reply<ResilientResult> reply) {
    const auto record = _store.readOfflineCredentials();
    const bool hasRecord = !record.isEmpty();
    QString org = organizationId.trimmed();
    if (org.isEmpty()) {
        org = record.value("organizationId").trimmed();
    }
    // With no organization from the caller or the record, the offline sign-in is tried before any
    // request. If it succeeds the server is not asked at all; if it is refused, the normal checks
    // go on.
    if (org.isEmpty() && hasRecord) {
        try {
            const SubscriberAuthSession s = loginOffline(email, password);
            answerLater(owner, std::move(reply), Outcome<ResilientResult>::success({s, true}));
            return;
        } catch (const VoucherApiException&) {
            // No usable record: the checks below answer.
        }
    }
    const bool matches = offlineMatches(email);
    if (!(hasRecord && matches)) {
        loginOnline(owner, email, org, password, rememberLogin, hasRecord, matches, std::move(reply));
        return;
    }
    QPointer<SubscriberSessionManager> self(this);
    QPointer<QObject> guard(owner);
    healthCheck(owner, _limits.resilientProbeMs,
                [self, guard, email, org, password, rememberLogin, reply](const Outcome<Done>& probe) {
                    if (!self || !guard) {
                        return;
                    }
                    // The server did not answer the probe, so the record decides at once, without
                    // a sign-in attempt having to time out first. A refusal by loginOffline
                    // becomes the reply's failure.
                    if (!probe.ok()) {
                        reply(Outcome<ResilientResult>::of([&] {
                            return ResilientResult{self->loginOffline(email, password), true};
                        }));
                        return;
                    }
                    // This point is reached only with a record whose e-mail matches, hence the two
                    // true values.
                    self->loginOnline(guard, email, org, password, rememberLogin, true, true, reply);
                });
}

// Signs in at the server and decides what a failure means. hasRecord and matches describe the
// offline record as loginResilient found it, before the request was sent.
void SubscriberSessionManager::loginOnline(QObject* owner, const QString& email, const QString& org,
                                           const QString& password, bool rememberLogin, bool hasRecord, bool matches,
                                           Reply<ResilientResult> reply) {
    QPointer<SubscriberSessionManager> self(this);
    login(owner, email, org, password, rememberLogin,
          [self, email, password, hasRecord, matches, reply](const Outcome<SubscriberAuthSession>& answer) {
              if (!self) {
                  return;
              }
              reply(Outcome<ResilientResult>::of([&]() -> ResilientResult {
                  try {
                      return {answer.value(), false};
                  } catch (const VoucherApiException& e) {
                      const QString code = e.code();
                      // These failures stand as the server gave them. Other codes, for example
                      // "server_error", lead to the offline record if its e-mail matches; without
                      // a match they stand too.
                      if (code == QLatin1String("invalid_response") || code == QLatin1String("invalid_api_url") ||
                          isCredentialRefusal(code) || !matches) {
                          throw;
                      }
                      try {
                          return {self->loginOffline(email, password), true};
                      } catch (const VoucherApiException& offline) {
                          // Of the codes loginOffline throws, only "invalid_credentials" counts as
                          // a refusal; a missing record or another e-mail is passed on.
                          if (isCredentialRefusal(offline.code())) {
                              throw VoucherApiException(QStringLiteral("invalid_credentials"));
                          }
                          // Rethrows the offline failure, the innermost exception being handled,
                          // not the server's.
                          throw;
                      }
                  } catch (const VoucherOfflineException&) {
                      // The server could not be reached. Without a record that failure is passed
                      // on; with one for another e-mail the caller is told of the mismatch;
                      // otherwise the password is checked against the record.
                      if (!hasRecord) {
                          throw;
                      }
                      if (!matches) {
                          throw VoucherApiException(QStringLiteral("offline_email_mismatch"));
                      }
                      return {self->loginOffline(email, password), true};
                  }
              }));
          });
}
