// The cloud tile ("Zorv Cloud") and the report snapshot after each figures
// reload.
#include "home/ui/home_screen.h"

#include "cloud/subscriber_session_manager.h"
#include "cloud/ui/cloud_auth_dialog.h"
#include "cloud/ui/zorv_account_reports_screen.h"
#include "home/subscriber_report_sync.h"
#include "home/ui/home_dashboard.h"
#include "home/ui/home_module_openers.h"
#include "platform/desktop_url_opener.h"
#include "shell/maker_endpoints.h"
#include "ui_kit/window_modal.h"

#include <QPointer>

// Wires the home dashboard to the cloud. Two paths lead to SubscriberReportSync: a finished
// figures reload offers the new figures through pushIfDue, and the account screen's upload action
// sends the current ones through pushNow. The tile's opener hands that screen a set of callbacks,
// which look up the session manager anew at each call rather than keeping a pointer to it. It
// registers on _dashboard, so the dashboard has to exist before this runs.
void HomeScreen::installCloudOpeners() {
    // Started once the figures are on screen; never waited for.
    connect(_dashboard, &HomeDashboard::reloaded, this, [this]() {
        // A reload that finishes while the home is hidden pushes nothing.
        if (isVisible()) {
            SubscriberReportSync::pushIfDue(_service, _dashboard->figures(), SubscriberSessionManager::instance());
        }
    });
    _dashboard->openers().set(QStringLiteral("zorv_cloud"), [this](const HomeModuleOpeners::Request&) {
        QPointer<HomeScreen> self(this);
        ZorvAccountReportsScreen::Actions actions;
        actions.signedIn = []() {
            // instance() can be null; that counts as not signed in.
            const SubscriberSessionManager* m = SubscriberSessionManager::instance();
            return m && m->hasSession();
        };
        actions.lastUpload = []() { return SubscriberReportSync::lastPushAt(); };
        // The sign-in and register panel in its framed dialog; without an
        // account manager, the account page the admin menu's "My account"
        // opens.
        actions.signIn = [self]() {
            // The guarded pointer turns null once the home is destroyed, so a late click does
            // nothing instead of reaching a dead screen.
            if (!self) {
                return;
            }
            if (SubscriberSessionManager* manager = SubscriberSessionManager::instance()) {
                CloudAuthDialog::open(self, *manager, &self->_service);
            } else {
                self->_session->openMyAccountPage();
            }
        };
        actions.upload = [self](std::function<void(ZorvAccountReportsScreen::UploadResult)> done) {
            if (!self) {
                // The callback still gets an answer when the home is gone, so the caller is not
                // left waiting for a result.
                done(ZorvAccountReportsScreen::UploadResult::failed);
                return;
            }
            SubscriberReportSync::pushNow(self->_service, self->_dashboard->figures(),
                                          SubscriberSessionManager::instance(),
                                          [done](SubscriberReportSync::Outcome outcome) {
                                              using R = ZorvAccountReportsScreen::UploadResult;
                                              // Every outcome other than uploaded and busy is
                                              // reported as failed.
                                              done(outcome == SubscriberReportSync::Outcome::uploaded ? R::uploaded
                                                   : outcome == SubscriberReportSync::Outcome::busy   ? R::busy
                                                                                                      : R::failed);
                                          });
        };
        WindowModal::open(new ZorvAccountReportsScreen(MakerEndpoints::current().accountPageUrl(), actions,
                                                       _service.context().storeSettings(),
                                                       DesktopUrlOpener::instance(), this));
    });
}
