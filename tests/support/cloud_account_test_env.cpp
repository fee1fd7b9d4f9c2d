/*
 * Sets up one cloud-account test: storage folders, a running peer server, environment variables
 * that point the sign-up configuration at it, and a session manager with short limits. Tests drive
 * the manager and inspect the peer, and the destructor undoes the process-wide settings.
 */
#include "support/cloud_account_test_env.h"

#include "support/awaited.h"

#include "cloud/remote_signup_config.h"
#include "platform/app_data_paths.h"

#include <QDir>
#include <QtTest>

// The peer must listen before its address is known, and the variables are set before the
// configuration is reset, so the manager created last starts from this test's settings.
CloudAccountTestEnv::CloudAccountTestEnv() {
    AppDataPaths::initAppDataDirectory();
    QDir().mkpath(stableFolder());
    if (!peer.start()) {
        qFatal("the cloud peer could not listen on 127.0.0.1");
    }
    qputenv("SIGNUP_API_BASE_URL", peer.baseUrl().toUtf8());
    qunsetenv("SIGNUP_REMOTE_DISABLED");
    qunsetenv("SIGNUP_REMOTE_ACTIVATION");
    qunsetenv("SIGNUP_API_SHARED_SECRET");
    RemoteSignupConfig::resetForTesting({app.appDataFolder()});
    manager = restartedManager();
}

// The manager goes first, while the peer and the folders, which are members, still exist.
CloudAccountTestEnv::~CloudAccountTestEnv() {
    manager.reset();
    qunsetenv("SIGNUP_API_BASE_URL");
    qunsetenv("SIGNUP_API_SHARED_SECRET");
    RemoteSignupConfig::resetForTesting();
}

AccountTimeLimits CloudAccountTestEnv::fastLimits() {
    AccountTimeLimits l;
    l.resilientProbeMs = 150;
    l.healthDefaultMs = 300;
    l.requestMs = 400;
    l.transferMs = 600;
    return l;
}

QString CloudAccountTestEnv::stableFolder() const { return app.path(QStringLiteral("db")); }

VoucherSessionStore::Places CloudAccountTestEnv::places() const {
    VoucherSessionStore::Places p;
    p.stableFolder = stableFolder();
    p.legacyFolders = {app.appDataFolder()};
    p.preferencePath = QDir(app.appDataFolder()).filePath(QStringLiteral("cloud_account_preferences.json"));
    return p;
}

// The lambda holds its own copy of the places, so it does not refer back to this object. The
// credential store is shared, so a second manager finds what the first one saved.
std::unique_ptr<SubscriberSessionManager> CloudAccountTestEnv::restartedManager() const {
    const VoucherSessionStore::Places p = places();
    auto m = std::make_unique<SubscriberSessionManager>(secure, [p]() { return p; });
    m->setTimeLimits(fastLimits());
    return m;
}

void CloudAccountTestEnv::addOwnerAccount() {
    peer.addAccount({QStringLiteral("owner@shop.test"), QStringLiteral("secret1"), QStringLiteral("org-1"),
                     QStringLiteral("Shop Owner"), QStringLiteral("599000111"), QStringLiteral("+970")});
}

SubscriberAuthSession CloudAccountTestEnv::signInOwner() {
    addOwnerAccount();
    return awaited<SubscriberAuthSession>([this](QObject* owner, Reply<SubscriberAuthSession> reply) {
        manager->login(owner, QStringLiteral("owner@shop.test"), QStringLiteral("org-1"), QStringLiteral("secret1"), true,
                       reply);
    });
}
