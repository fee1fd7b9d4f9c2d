#pragma once

#include "foundation/ordered_json.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

class AccountingService;
class StoreUiPreferences;
class DashboardFiguresService;
class SubscriberSessionManager;

// Sends the report snapshot (ReportSnapshotBuilder) to the account server's
// "/api/subscriber/reports/snapshot", where the owner follows the store on
// the account's web page. Two entries share one upload:
//  - pushIfDue: after every reload of the home figures, without waiting.
//    Only with a signed-in account (never before the first sign-in), a
//    server address, automatic upload on (subscriberReportSyncEnabled) and
//    subscriberReportSyncMinutes (1..60) passed since the last success.
//  - pushNow: the cloud page's "Upload now"; ignores the switch and the
//    interval.
// One upload at a time: while one is on its way, pushIfDue sends nothing and
// pushNow answers busy. The snapshot is built on the calling (interface)
// thread; the request then runs without blocking it, 35 s at most, to the
// address AccountRequest makes (https unless this machine). The
// reply counts only when its body is a JSON object whose "ok" is true; the
// status is not consulted. lastPushAt lives for the run only.
class SubscriberReportSync {
public:
    enum class Outcome { uploaded, failed, busy, notSignedIn };
    using Done = std::function<void(Outcome)>;
    static constexpr int kTimeoutMs = 35000;

    static void pushIfDue(AccountingService& service, DashboardFiguresService& figures,
                          const SubscriberSessionManager* manager);
    // done runs on the interface thread once the answer is known (at once
    // when nothing could be sent).
    static void pushNow(AccountingService& service, DashboardFiguresService& figures,
                        const SubscriberSessionManager* manager, Done done);

    static std::optional<QDateTime> lastPushAt();
    static bool uploading();
    // subscriberReportSyncMinutes within 1..60, in seconds.
    static qint64 intervalSecondsFromPrefs(const StoreUiPreferences& prefs);
    // Whether a reply body means the snapshot was taken.
    static bool replyAccepted(const QByteArray& body);

    static void setTimeoutForTesting(int ms);
    static void resetForTesting();

private:
    static void push(AccountingService& service, DashboardFiguresService& figures, const QString& token, Done done);
};
