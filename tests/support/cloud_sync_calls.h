/*
 * Each function here turns one callback-style call into a plain return value. It gives awaited<T>
 * a lambda, which receives a context object and a Reply<T> and passes both to the wrapped call;
 * what awaited yields is then returned. The first argument picks between the overloads, so login
 * works on a VoucherApi or on a SubscriberSessionManager. The backup helpers also wrap ordinary
 * functions as transfer steps that answer before they return.
 */
#pragma once

#include "backup/server_backup_transfer.h"
#include "cloud/remote_signup_api.h"
#include "cloud/subscriber_backup_api.h"
#include "cloud/subscriber_session_manager.h"
#include "cloud/voucher_api.h"
#include "identity/identity_service.h"
#include "support/awaited.h"

// The cloud account's calls waited for, one at a time, so that a test reads
// as a sequence of steps. The program never waits for them.
namespace Sync {

// The lambda holds the arguments by reference, here and in the other wrappers, which works because
// awaited runs it while this function is still on the stack.
inline SubscriberAuthSession login(const VoucherApi& api, const QString& email, const QString& org,
                                   const QString& password) {
    return awaited<SubscriberAuthSession>([&](QObject* o, Reply<SubscriberAuthSession> r) { api.login(o, email, org, password, r); });
}
inline OrderedJson me(const VoucherApi& api, const QString& token) {
    return awaited<OrderedJson>([&](QObject* o, Reply<OrderedJson> r) { api.me(o, token, r); });
}
inline SubscriberAuthSession registerAccount(const VoucherApi& api, const VoucherApi::Registration& reg) {
    return awaited<SubscriberAuthSession>([&](QObject* o, Reply<SubscriberAuthSession> r) { api.registerAccount(o, reg, r); });
}
inline bool requestPasswordReset(const VoucherApi& api, const QString& email, const QString& org) {
    return awaited<bool>([&](QObject* o, Reply<bool> r) { api.requestPasswordReset(o, email, org, r); });
}
// Done carries no value, so the awaited result is dropped. timeoutMs goes to the health check
// itself and sets no limit on awaited.
inline void healthCheck(const RemoteSignupApi& api, int timeoutMs) {
    awaited<Done>([&](QObject* o, Reply<Done> r) { api.healthCheck(o, timeoutMs, r); });
}
inline void submitSignup(const RemoteSignupApi& api, const RemoteSignupApi::Signup& s) {
    awaited<Done>([&](QObject* o, Reply<Done> r) { api.submitSignup(o, s, r); });
}

inline SubscriberAuthSession login(SubscriberSessionManager& m, const QString& email, const QString& org,
                                   const QString& password, bool remember) {
    return awaited<SubscriberAuthSession>(
        [&](QObject* o, Reply<SubscriberAuthSession> r) { m.login(o, email, org, password, remember, r); });
}
// Returns the manager's ResilientResult whole, not just a session, so a test can look at
// everything the reply carried.
inline SubscriberSessionManager::ResilientResult loginResilient(SubscriberSessionManager& m, const QString& email,
                                                                const QString& org, const QString& password,
                                                                bool remember) {
    using R = SubscriberSessionManager::ResilientResult;
    return awaited<R>([&](QObject* o, Reply<R> r) { m.loginResilient(o, email, org, password, remember, r); });
}
inline SubscriberAuthSession registerAccount(SubscriberSessionManager& m, const QString& dial, const QString& email,
                                             const QString& fullName, const QString& org, const QString& password,
                                             const QString& phone) {
    // Filled by position: the order must stay that of the fields in Registration. All six values
    // are QStrings, so the compiler would not notice two of them swapped.
    const SubscriberSessionManager::Registration reg{dial, email, fullName, org, password, phone};
    return awaited<SubscriberAuthSession>([&](QObject* o, Reply<SubscriberAuthSession> r) { m.registerAccount(o, reg, r); });
}
inline bool requestPasswordReset(SubscriberSessionManager& m, const QString& email, const QString& org) {
    return awaited<bool>([&](QObject* o, Reply<bool> r) { m.requestPasswordReset(o, email, org, r); });
}

inline SubscriberBackupApi::ListResult listBackups(const SubscriberBackupApi& api) {
    using L = SubscriberBackupApi::ListResult;
    return awaited<L>([&](QObject* o, Reply<L> r) { api.listBackups(o, r); });
}
inline QByteArray downloadBytes(const SubscriberBackupApi& api, const QString& id) {
    return awaited<QByteArray>([&](QObject* o, Reply<QByteArray> r) { api.downloadBytes(o, id, r); });
}
inline void deleteBackup(const SubscriberBackupApi& api, const QString& id) {
    awaited<Done>([&](QObject* o, Reply<Done> r) { api.deleteBackup(o, id, r); });
}
inline SubscriberBackupRecord uploadGzipFile(const SubscriberBackupApi& api, const QString& path, const QString& device) {
    // The {} hands the fourth parameter a default-constructed value; callers of this wrapper
    // cannot set it.
    return awaited<SubscriberBackupRecord>(
        [&](QObject* o, Reply<SubscriberBackupRecord> r) { api.uploadGzipFile(o, path, device, {}, r); });
}
// A backup written (or restored) at once, in the call, answered at once.
inline ServerBackupTransfer::WriteBackup writtenAtOnce(std::function<void(const QString&)> write) {
    // write is captured by value, because the returned step may be called after the argument is
    // gone. The inner lambda returns Done{} since write itself returns nothing to build an outcome
    // from.
    return [write](const QString& path, Reply<Done> done) {
        done(Outcome<Done>::of([&] {
            write(path);
            return Done{};
        }));
    };
}
// The transfer chooses the path and passes it to write, which has to put the backup there before
// it returns, as the step reports done right afterwards.
inline SubscriberBackupRecord createAndUpload(const SubscriberBackupApi& api,
                                              const std::function<void(const QString&)>& write) {
    return awaited<SubscriberBackupRecord>([&](QObject* o, Reply<SubscriberBackupRecord> r) {
        ServerBackupTransfer::createAndUpload(o, api, writtenAtOnce(write), r);
    });
}
inline QString downloadAndRestore(const SubscriberBackupApi& api, const SubscriberBackupRecord& record,
                                  const std::function<QString()>& safety,
                                  const std::function<void(const QString&)>& restore) {
    // Same idea as writtenAtOnce, for a step that takes no path and answers with a text: safety
    // runs inside the call and its result goes straight to kept.
    const ServerBackupTransfer::SafetyCopy safetyAtOnce = [safety](Reply<QString> kept) {
        kept(Outcome<QString>::of([&] { return safety(); }));
    };
    return awaited<QString>([&](QObject* o, Reply<QString> r) {
        // restore has the shape of a write step, a path in and Done out, so writtenAtOnce serves
        // for it too.
        ServerBackupTransfer::downloadAndRestore(o, api, record, safetyAtOnce, writtenAtOnce(restore), r);
    });
}

inline QString resetOwnerPassword(IdentityService& identity, const QString& identifier) {
    return awaited<QString>([&](QObject* o, Reply<QString> r) { identity.resetOwnerPasswordByLoginIdentifier(o, identifier, r); });
}

} // namespace Sync
