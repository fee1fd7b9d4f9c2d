// The sign-in and the owner password reset as the sign-in screens run them:
// the local checks of identity_service_login.cpp with the cloud account's
// server around them, every call to it asynchronous.
#include "identity/identity_service.h"

#include "cloud/cloud_account_link.h"
#include "cloud/password_reset_mailer.h"
#include "cloud/voucher_api_exception.h"
#include "core/domain_context.h"
#include "foundation/password_crypto.h"
#include "storage/sql.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace {
// A probe that fails within these limits stops neither flow: sign-in goes on with its offline flag
// set, and the password reset turns to the local mail.
constexpr int kLoginHealthTimeoutMs = 18000;
constexpr int kResetHealthTimeoutMs = 5000;
} // namespace

// The health probe only decides what _lastLoginOffline says; whatever it answers,
// _continueCloudLogin runs next. With the activation server switched off there is no probe and the
// flag stays false, so false can also mean that no server is in use.
void IdentityService::loginWithCloudAccount(QObject* owner, const QString& identifier, const QString& password,
                                            const std::optional<QString>& expectedRole,
                                            Reply<std::optional<AppUserSession>> reply) {
    _lastLoginOffline = false;
    if (!_cloudLink->activationServerEnabled()) {
        _continueCloudLogin(owner, identifier, password, expectedRole, std::move(reply));
        return;
    }
    // The QPointer turns null once the owner is destroyed, and the callback then ends without a
    // reply. The parameters are references, so the callback holds copies that outlast this call.
    QPointer<QObject> guard(owner);
    _cloudLink->healthCheck(owner, kLoginHealthTimeoutMs,
                            [this, guard, identifier, password, expectedRole, reply](const Outcome<Done>& probe) {
                                if (!guard) {
                                    return;
                                }
                                _lastLoginOffline = !probe.ok();
                                _continueCloudLogin(guard, identifier, password, expectedRole, reply);
                            });
}

// Runs the local check first and asks the cloud only when that check finished without error, gave
// no session and filled in mirror. A local error, a local session or a refusal without a mirror is
// the final answer and goes straight to reply.
void IdentityService::_continueCloudLogin(QObject* owner, const QString& identifier, const QString& password,
                                          const std::optional<QString>& expectedRole,
                                          Reply<std::optional<AppUserSession>> reply) {
    using Answer = Outcome<std::optional<AppUserSession>>;
    std::optional<OwnerMirror> mirror;
    const Answer first = Answer::of([&] { return _loginLocally(identifier, password, expectedRole, &mirror); });
    if (!first.ok() || first.value() || !mirror) {
        reply(first);
        return;
    }
    QPointer<QObject> guard(owner);
    // mirror is a local of this function and is gone when the answer arrives, so the user id is
    // copied into the callback.
    _cloudLink->loginResilient(
        owner, mirror->address, mirror->organizationId, password, true,
        [this, guard, identifier, password, expectedRole, userId = mirror->userId,
         reply](const Outcome<CloudAccountLink::SignIn>& signIn) {
            if (!guard) {
                return;
            }
            if (!signIn.ok()) {
                // A failed cloud sign-in is reported as a success without a session, the same
                // shape as a plain local refusal. The caller cannot tell a rejected password from
                // a connection error here.
                reply(Answer::success(std::nullopt));
                return;
            }
            reply(Answer::of([&] {
                // The cloud account took the password: it becomes the local one.
                QSqlDatabase db = _context.database();
                // The new hash has to be stored before the second local check, which still applies
                // the expected role and builds the session. Passing nullptr for the mirror keeps
                // that second pass from leading to another cloud round.
                Sql::exec(db, QStringLiteral("UPDATE users SET password = ? WHERE id = ?"),
                          {hashOrRefuse(password), userId});
                return _loginLocally(identifier, password, expectedRole, nullptr);
            }));
        });
}

// Replies with a message code for the screen. The code comes from the target lookup, from the
// server's own reset mail or from the local mail with a temporary password, tried in that order.
void IdentityService::resetOwnerPasswordByLoginIdentifier(QObject* owner, const QString& identifier,
                                                          Reply<QString> reply) {
    const Outcome<OwnerResetTarget> found = Outcome<OwnerResetTarget>::of([&] { return _ownerResetTarget(identifier); });
    if (!found.ok() || !found.value().code.isEmpty()) {
        // A non-empty code means the lookup has already settled the answer. After a failed lookup,
        // calling value() inside of() carries its error over into the QString outcome.
        reply(Outcome<QString>::of([&] { return found.value().code; }));
        return;
    }
    const OwnerResetTarget target = found.value();
    if (!_cloudLink->activationServerEnabled()) {
        _mailTemporaryPassword(owner, target, std::move(reply));
        return;
    }
    QPointer<QObject> guard(owner);
    // Shared by the fallbacks below. It holds the guard instead of the raw owner, so a closed
    // screen reaches _mailTemporaryPassword as null and nothing is sent.
    auto mailInstead = [this, guard, target, reply]() { _mailTemporaryPassword(guard, target, reply); };
    _cloudLink->healthCheck(owner, kResetHealthTimeoutMs, [this, guard, target, reply, mailInstead](const Outcome<Done>& probe) {
        if (!guard) {
            return;
        }
        if (!probe.ok()) {
            // Server unreachable: the local mail instead.
            mailInstead();
            return;
        }
        _cloudLink->requestPasswordReset(guard, target.email, target.organizationId,
                                         [guard, reply, mailInstead](const Outcome<bool>& sent) {
                                             if (!guard) {
                                                 return;
                                             }
                                             try {
                                                 // value() either yields the flag or throws the error
                                                 // of the request, hence the try around it. A plain
                                                 // false also leaves the block and ends at
                                                 // mailInstead.
                                                 if (sent.value()) {
                                                     reply(Outcome<QString>::success(QStringLiteral("auth_reset_email_sent")));
                                                     return;
                                                 }
                                             } catch (const VoucherApiException& e) {
                                                 // An unknown address is final and sends no local
                                                 // mail. Any other error code leaves this handler and
                                                 // falls through to mailInstead.
                                                 if (e.error() == QLatin1String("not_found") ||
                                                     e.error() == QLatin1String("email_not_found")) {
                                                     reply(Outcome<QString>::success(QStringLiteral("auth_reset_email_not_found")));
                                                     return;
                                                 }
                                             } catch (...) {
                                                 // Refused otherwise: the local mail instead.
                                             }
                                             mailInstead();
                                         });
    });
}

// Sends the mail on a worker thread and stores the new hash afterwards in the finished handler.
// That handler runs in the thread that created the watcher, which keeps the database connection
// off the worker.
void IdentityService::_mailTemporaryPassword(QObject* owner, const OwnerResetTarget& target, Reply<QString> reply) {
    if (!owner) {
        return;
    }
    using Sent = std::optional<PasswordResetMailer::Outcome>;
    const QString temporary = generateTemporaryPassword();
    // Once the mail has gone the password changes even if the screen that
    // asked has closed meanwhile; only its answer is dropped.
    QPointer<QObject> guard(owner);
    // The watcher has no parent, so the end of the owner does not take it along; it frees itself
    // in the handler.
    auto* watcher = new QFutureWatcher<Sent>();
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [this, watcher, guard, target, temporary, reply]() {
        watcher->deleteLater();
        const Sent sent = watcher->result();
        const Outcome<QString> answer = Outcome<QString>::of([&] {
            // Empty means that the mailer threw in the worker.
            if (!sent) {
                return QStringLiteral("auth_reset_fail");
            }
            switch (*sent) {
            case PasswordResetMailer::Outcome::Sent: {
                // The row changes only after the mail has gone.
                QSqlDatabase db = _context.database();
                Sql::exec(db, QStringLiteral("UPDATE users SET password = ? WHERE id = ?"),
                          {PasswordCrypto::hash(temporary), target.id});
                return QStringLiteral("auth_reset_email_sent");
            }
            case PasswordResetMailer::Outcome::SettingsMissing:
                return QStringLiteral("auth_reset_smtp_missing");
            case PasswordResetMailer::Outcome::SendFailed:
                return QStringLiteral("auth_reset_smtp_failed");
            }
            return QStringLiteral("auth_reset_fail");
        });
        if (guard) {
            reply(answer);
        }
    });
    // Set only after the connect above, so a job that ends at once still reaches the handler.
    // Exceptions become an empty result inside the worker, which leaves result() nothing to
    // rethrow.
    watcher->setFuture(QtConcurrent::run([mailer = _mailer, target, temporary]() -> Sent {
        try {
            return mailer->sendTemporaryPassword(target.email, target.fullName, temporary);
        } catch (...) {
            return std::nullopt;
        }
    }));
}
