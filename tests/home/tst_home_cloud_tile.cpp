// The home and the account's web page: the first figures reload of a run
// uploads the report snapshot once a cloud account is signed in (and never
// before), and the cloud tile opens "Zorv Cloud".
#include "cloud/ui/zorv_account_reports_screen.h"
#include "home/subscriber_report_sync.h"
#include "home/ui/home_dashboard.h"
#include "support/booted_home_screen.h"
#include "support/cloud_account_test_env.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QTimer>
#include <QDialog>
#include <QPointer>
#include <QtTest>

class TestHomeCloudTile : public QObject {
    Q_OBJECT

    static int snapshots(const CloudAccountTestEnv& env) {
        return env.peer.count(QStringLiteral("/api/subscriber/reports/snapshot"));
    }

private Q_SLOTS:
    void init() { SubscriberReportSync::resetForTesting(); }
    void cleanup() {
        SubscriberSessionManager::setInstance(nullptr);
        SubscriberReportSync::resetForTesting();
    }

    void theFirstReloadUploadsOnceSignedIn() {
        CloudAccountTestEnv cloud;
        SubscriberSessionManager::setInstance(cloud.manager.get());
        BootedHomeScreen booted;
        QVERIFY(booted.show());
        // Not signed in to the cloud account: reloads send nothing.
        booted.home.findChild<HomeDashboard*>()->reload();
        QVERIFY(pooledWorkSettled());
        QTRY_VERIFY(!SubscriberReportSync::uploading());
        QCOMPARE(snapshots(cloud), 0);

        cloud.signInOwner();
        booted.home.findChild<HomeDashboard*>()->reload();
        QTRY_COMPARE_WITH_TIMEOUT(snapshots(cloud), 1, 10000);
        QTRY_VERIFY(SubscriberReportSync::lastPushAt().has_value());
        QVERIFY(cloud.peer.snapshots().first().contains("stockItems"));
        // The next reload within the interval sends nothing more.
        booted.home.findChild<HomeDashboard*>()->reload();
        QVERIFY(pooledWorkSettled());
        QTRY_VERIFY(!SubscriberReportSync::uploading());
        QCOMPARE(snapshots(cloud), 1);
    }

    void theCloudTileOpensItsPage() {
        CloudAccountTestEnv cloud;
        SubscriberSessionManager::setInstance(cloud.manager.get());
        BootedHomeScreen booted;
        QVERIFY(booted.show());
        booted.home.findChild<HomeDashboard*>()->openTile(QStringLiteral("zorv_cloud"));
        // The page opens over the home and the tile's call has returned.
        QTRY_VERIFY(qobject_cast<ZorvAccountReportsScreen*>(QApplication::activeModalWidget()));
        QPointer<QWidget> page = QApplication::activeModalWidget();
        static_cast<QDialog*>(page.data())->reject();
        QTRY_VERIFY(!page);
    }
};

QTEST_MAIN(TestHomeCloudTile)
#include "tst_home_cloud_tile.moc"
