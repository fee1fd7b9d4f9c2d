#pragma once

#include "cloud/memory_secure_value_store.h"
#include "cloud/subscriber_session_manager.h"
#include "support/cloud_peer_server.h"
#include "support/test_app_data.h"

#include <memory>

// One cloud-account test's world: a fresh application-data folder, its own
// peer server on a free 127.0.0.1 port named by SIGNUP_API_BASE_URL (so no
// request can go anywhere else), an in-memory credential store, and a
// session manager whose time limits are short (a server that never answers
// costs a fraction of a second). The stable folder of the session store is
// "<root>/db", the older-copies folder "<root>/local/RuziDov".
class CloudAccountTestEnv {
public:
    CloudAccountTestEnv();
    ~CloudAccountTestEnv();

    TestAppData app;
    CloudPeerServer peer;
    std::shared_ptr<MemorySecureValueStore> secure = std::make_shared<MemorySecureValueStore>();
    std::unique_ptr<SubscriberSessionManager> manager;

    static AccountTimeLimits fastLimits();
    VoucherSessionStore::Places places() const;
    QString stableFolder() const;
    // A fresh manager on the same storage, as a second start of the program.
    std::unique_ptr<SubscriberSessionManager> restartedManager() const;
    // The account "owner@shop.test" / "secret1" in organization "org-1".
    void addOwnerAccount();
    // Signs that account in on line (remember on); fails the test otherwise.
    SubscriberAuthSession signInOwner();
};
