/*
 * Uploads the report snapshot to the account server, at most one upload at a time. Both entries
 * check their own conditions and then meet in push, which builds the snapshot, sends the request
 * and judges the reply when it arrives. The file-level variables carry the state between calls:
 * the time of the last success, the upload in progress and the timeout. They have no lock, so the
 * entries and the reply callback belong on the same thread.
 */
#include "home/subscriber_report_sync.h"

#include "cloud/account_request.h"
#include "cloud/remote_signup_config.h"
#include "cloud/subscriber_session_manager.h"
#include "home/report_snapshot_builder.h"
#include "net/http_response_text.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "settings/held_store_settings.h"

#include <QUrl>

namespace {

std::optional<QDateTime> gLastPushAt;
bool gUploading = false;
int gTimeoutMs = SubscriberReportSync::kTimeoutMs;

// An empty result stands for no manager, no session or a blank token; push turns it into a failed
// outcome before any work is done.
QString tokenOf(const SubscriberSessionManager* manager) {
    return manager && manager->session() ? manager->session()->token.trimmed() : QString();
}

} // namespace

std::optional<QDateTime> SubscriberReportSync::lastPushAt() { return gLastPushAt; }

bool SubscriberReportSync::uploading() { return gUploading; }

void SubscriberReportSync::setTimeoutForTesting(int ms) { gTimeoutMs = ms; }

void SubscriberReportSync::resetForTesting() {
    gLastPushAt.reset();
    gUploading = false;
    gTimeoutMs = kTimeoutMs;
}

qint64 SubscriberReportSync::intervalSecondsFromPrefs(const StoreUiPreferences& prefs) {
    // The clamp comes before the conversion: 0 minutes gives 60 seconds, 5 gives 300 and 90 gives
    // 3600.
    return std::clamp<qint64>(prefs.subscriberReportSyncMinutes(), 1, 60) * 60;
}

bool SubscriberReportSync::replyAccepted(const QByteArray& body) {
    HttpResponse response;
    response.body = body;
    const QString text = httpResponseUtf8Text(response);
    // An HTML page, such as a proxy or error page, is ruled out before decoding, as is a blank
    // body.
    if (text.trimmed().isEmpty() || httpResponseLooksLikeHtml(text)) {
        return false;
    }
    const auto json = tryDecodeJsonMap(text);
    if (!json) {
        return false;
    }
    const auto it = json->find("ok");
    // The type is tested before the value is read, so "ok": 1 or "ok": "true" counts as a refusal.
    return it != json->end() && it->is_boolean() && it->get<bool>();
}

void SubscriberReportSync::pushIfDue(AccountingService& service, DashboardFiguresService& figures,
                                     const SubscriberSessionManager* manager) {
    if (!manager || !manager->session() || RemoteSignupConfig::apiBaseUrl().trimmed().isEmpty() || gUploading) {
        return;
    }
    qint64 interval = 300;
    try {
        const StoreUiPreferences prefs = service.context().storeSettings().preferences();
        if (!prefs.subscriberReportSyncEnabled()) {
            return;
        }
        interval = intervalSecondsFromPrefs(prefs);
    } catch (const std::exception&) {
        // Unreadable preferences: automatic upload counts as on, every five minutes.
    }
    // With an interval of 300, a success 299 seconds ago still holds the upload back and one 300
    // seconds ago lets it through. A failure leaves gLastPushAt as it was, so the next call after
    // a failed upload may try again at once.
    if (gLastPushAt && gLastPushAt->secsTo(QDateTime::currentDateTime()) < interval) {
        return;
    }
    push(service, figures, tokenOf(manager), [](Outcome) {});
}

void SubscriberReportSync::pushNow(AccountingService& service, DashboardFiguresService& figures,
                                   const SubscriberSessionManager* manager, Done done) {
    if (!manager || !manager->session() || RemoteSignupConfig::apiBaseUrl().trimmed().isEmpty()) {
        done(Outcome::notSignedIn);
        return;
    }
    if (gUploading) {
        done(Outcome::busy);
        return;
    }
    push(service, figures, tokenOf(manager), std::move(done));
}

void SubscriberReportSync::push(AccountingService& service, DashboardFiguresService& figures, const QString& token,
                                Done done) {
    if (token.isEmpty()) {
        done(Outcome::failed);
        return;
    }
    QByteArray body;
    // The snapshot is built before gUploading is set, so a failure here needs no reset and sends
    // nothing.
    try {
        body = JsonText::dumpCompact(ReportSnapshotBuilder(service, figures).build());
    } catch (const std::exception&) {
        done(Outcome::failed);
        return;
    }
    HttpExchange::Request request;
    request.method = "POST";
    request.headers = {{"User-Agent", "RuziDov/1.0"},
                       {"Accept", "application/json"},
                       {"Content-Type", "application/json"},
                       {"Authorization", "Bearer " + token.toUtf8()}};
    if (const QString secret = RemoteSignupConfig::sharedSecret().trimmed(); !secret.isEmpty()) {
        request.headers.append({QByteArray("X-Installation-Secret"), secret.toUtf8()});
    }
    request.body = body;
    request.timeoutMs = gTimeoutMs;
    try {
        // The address rule of every account request holds here too: the
        // token and the shop's figures never go out in clear text.
        AccountRequest::send(nullptr, RemoteSignupConfig::apiBaseUrl(), QStringLiteral("/api/subscriber/reports/snapshot"),
                             std::move(request), [done](const HttpExchange::Result& result) {
                                 // The flag is cleared before done runs, so a callback that asks
                                 // for another upload is not answered busy.
                                 gUploading = false;
                                 const bool ok = result.response && replyAccepted(result.response->body);
                                 if (ok) {
                                     gLastPushAt = QDateTime::currentDateTime();
                                 }
                                 done(ok ? Outcome::uploaded : Outcome::failed);
                             });
        // Set only after send has returned: if it throws, no reply will come to clear the flag,
        // and a flag left on would block later uploads.
        gUploading = true;
    } catch (const std::exception&) {
        done(Outcome::failed);
    }
}
