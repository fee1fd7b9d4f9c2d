// Backups on the cloud account's server, against the local peer: the list
// and its quota, the multipart upload and its temporary files, the status
// table, the download's checks (digest, gzip or plain text, caps, a leading
// "{"), ids that are never used in a path, and the round trip of a seeded
// store through the server after a factory reset. The screen: its bodies,
// the quota bars and texts, and each action from its buttons. With
// RUZIDOV_SCREENSHOT_DIR set the screen is saved in both languages at
// 1600×1000 and 1024×700.
#include "backup/app_local_data_wiper.h"
#include "backup/backup_service.h"
#include "backup/backup_table_registry.h"
#include "backup/data_reset_service.h"
#include "backup/server_backup_transfer.h"
#include "cloud/subscriber_backup_api.h"
#include "cloud/ui/subscriber_cloud_backup_screen.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "foundation/maybe_gunzip_bytes.h"
#include "identity/identity_service.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "platform/app_data_paths.h"
#include "storage/database_service.h"
#include "net/multipart_file_body.h"
#include "support/cloud_sync_calls.h"
#include "support/cloud_account_test_env.h"
#include "support/seeded_store.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include "net/http_exchange.h"
#include <QtTest>

using L = AppLocalizations;

namespace {

// Tests the backup client from both ends: the Sync helpers run a call to its end and return or
// throw, and the peer shows which requests came and which copies it kept. codeOf() turns the
// outcome of a call into a short text, so success and failure are compared in the same way. The
// peer is steered by added records, by fixed replies for a path and by modes for the whole
// connection. Uploads and restores must leave tempFiles() empty whether they succeed or fail. The
// last test compares everyRow() before and after a full round trip.
OrderedJson record(const std::string& id, const QByteArray& data, const std::string& platform = "desktop") {
    return OrderedJson{{"id", id},
                       {"createdAt", "2026-03-07T10:15:00Z"},
                       {"sizeBytes", data.size()},
                       {"sha256", QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex().toStdString()},
                       {"label", ""},
                       {"devicePlatform", platform},
                       {"deviceLabel", "TILL-1"}};
}

// Gives the service's code for a VoucherApiException, a fixed word for an offline failure, and
// none when nothing was thrown. Anything else keeps its message, as in other: disk full. The
// general handler has to come last, or it could take the exceptions that have a code.
QString codeOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const VoucherApiException& e) {
        return e.code();
    } catch (const VoucherOfflineException&) {
        return QStringLiteral("offline");
    } catch (const std::exception& e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("none");
}

// A compressed backup of about 3 MB in the program's temporary folder:
// large enough to be sent in many pieces.
QString bigBackupFile() {
    QByteArray text = "{\"metadata\":{\"version\":2},\"notes\":\"";
    for (int i = 0; text.size() < (3 << 20); ++i) {
        text += QByteArray::number(i * 7919 % 100003) + ' ';
    }
    text += "\"}";
    // This is the folder tempFiles() lists, so whoever calls this has to remove the file, or later
    // checks for an empty folder fail.
    const QString gz = QDir(ServerBackupTransfer::temporaryFolder()).filePath("copy_test.json.gz");
    TestAppData::writeFile(gz, gzipBytes(text));
    return gz;
}

// Folders are listed as well as files, since a backup can have an images folder beside it that
// must also be gone.
QStringList tempFiles() {
    return QDir(ServerBackupTransfer::temporaryFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
}

// Every row of every table a backup holds, as sorted texts by table name,
// and the kept branch totals, which a restore sums again from those rows.
// The device's own tables (the sync outbox and its bookkeeping, caches such
// as the partner-number count, the search index) are not part of a backup.
QMap<QString, QStringList> everyRow(QSqlDatabase db) {
    QMap<QString, QStringList> all;
    QStringList names = BackupTableRegistry::allTables();
    names << QStringLiteral("branchTotals") << QStringLiteral("branchDailyTotals");
    for (const QString& t : names) {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(t));
        // The kept branch totals are summed again by a restore: the same
        // figures to a millionth, and a day whose figures are all zero is
        // the same as no row.
        const bool keptTotals = t == QLatin1String("branchTotals") || t == QLatin1String("branchDailyTotals");
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            // Starts true and is cleared by the first figure that is not zero; it matters only for
            // the two totals tables.
            bool allZero = true;
            for (int i = 0; i < q.record().count(); ++i) {
                QString value = q.value(i).toString();
                if (keptTotals && q.value(i).typeId() == QMetaType::Double) {
                    // Adding the same amounts in another order can change the last digits of a
                    // double: 0.1 + 0.2 gives 0.30000000000000004. With six decimals both ways of
                    // adding read 0.300000.
                    value = QString::number(q.value(i).toDouble(), 'f', 6);
                    allZero = allZero && std::abs(q.value(i).toDouble()) < 1e-9;
                } else if (keptTotals && q.value(i).typeId() == QMetaType::LongLong && q.record().fieldName(i) != "day") {
                    // The day tells which row this is and is not a figure, so its number does not
                    // keep a row of zeros alive. Text cells do not count either.
                    allZero = allZero && q.value(i).toLongLong() == 0;
                }
                // Each cell carries its column name, as in id=1, so a reported difference shows
                // which column changed.
                cells << q.record().fieldName(i) + QLatin1Char('=') + value;
            }
            if (!(keptTotals && allZero)) {
                rows << cells.join(QLatin1Char('|'));
            }
        }
        // The query asks for no order, and a restore may write the rows in another one, so the
        // texts are sorted before they are compared.
        rows.sort();
        all[t] = rows;
    }
    return all;
}

} // namespace

class TestCloudBackups : public QObject {
    Q_OBJECT

    std::unique_ptr<CloudAccountTestEnv> _env;

    SubscriberBackupApi api() { return api(SubscriberBackupApi::Limits()); }
    SubscriberBackupApi api(SubscriberBackupApi::Limits limits) {
        const auto* m = _env->manager.get();
        // The token is handed over as a function and not as a value. Without a session it gives an
        // empty text, the case withoutATokenNothingIsSent() is built on. It uses the manager
        // through a bare pointer, so a client is good only until cleanup().
        return SubscriberBackupApi(_env->peer.baseUrl(), {}, [m]() {
            return m->session() ? m->session()->token : QString();
        }, limits);
    }
    // A plain JSON backup text, as the program writes one (small).
    static void writeTinyBackup(const QString& path) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{\"metadata\":{\"version\":2},\"products\":[]}");
        f.close();
        // For a path ending in x.json this makes the folder x_images beside it, with one file
        // inside. The upload then has more than the JSON file to clear away, which the checks on
        // tempFiles() would notice.
        QDir().mkpath(path.left(path.lastIndexOf('.')) + "_images");
        TestAppData::writeFile(path.left(path.lastIndexOf('.')) + "_images/p.jpg", "jpeg");
    }

private Q_SLOTS:
    void init() {
        _env = std::make_unique<CloudAccountTestEnv>();
        AppDataPaths::initAppDataDirectory();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
    }
    void cleanup() {
        _env.reset();
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }

    void withoutATokenNothingIsSent() {
        // No test row starts signed in, so this client has an empty token from the start.
        const SubscriberBackupApi client = api();
        QCOMPARE(codeOf([&] { Sync::listBackups(client); }), QString("unauthorized"));
        QCOMPARE(codeOf([&] { Sync::downloadBytes(client, "abc"); }), QString("unauthorized"));
        QCOMPARE(codeOf([&] { Sync::deleteBackup(client, "abc"); }), QString("unauthorized"));
        QCOMPARE(codeOf([&] { Sync::createAndUpload(client, writeTinyBackup); }),
                 QString("unauthorized"));
        QVERIFY(_env->peer.requests().isEmpty());
        // Either no backup was written or it was removed again; a refused upload must not leave
        // the shop's data in the temporary folder.
        QVERIFY(tempFiles().isEmpty());
    }

    void listKeepsSafeRecordsAndReadsTheQuota() {
        _env->signInOwner();
        _env->peer.clearRequests();
        const QByteArray data = gzipBytes("{}");
        OrderedJson odd = record("b-2", data);
        // Three odd sizes for the reader of the list: a fraction is cut to 1, digits in a text
        // count as 2048, and a text that is no number gives 0. None of them costs the record its
        // place in the list.
        odd["sizeBytes"] = 1.9;
        OrderedJson text = record("b_3", data);
        text["sizeBytes"] = "2048";
        OrderedJson bad = record("b4", data);
        bad["sizeBytes"] = "x";
        _env->peer.addBackup(record("b-1", data), data);
        _env->peer.addBackup(odd, data);
        _env->peer.addBackup(text, data);
        _env->peer.addBackup(bad, data);
        // Four ids that could change the meaning of a path or name nothing at all: one climbing
        // up, one with a slash, an empty one and one with a colon. They are dropped without
        // failing the whole list.
        _env->peer.addBackup(record("../../etc/passwd", data), data);
        _env->peer.addBackup(record("a/b", data), data);
        _env->peer.addBackup(record("", data), data);
        _env->peer.addBackup(record("C:x", data), data);
        const auto list = Sync::listBackups(api());
        QStringList ids;
        for (const auto& r : list.backups) {
            ids << r.id;
        }
        // Four of the eight records remain, in the order the server sent them.
        QCOMPARE(ids, QStringList({"b-1", "b-2", "b_3", "b4"}));
        QCOMPARE(list.backups[1].sizeBytes, qint64(1));
        QCOMPARE(list.backups[2].sizeBytes, qint64(2048));
        QCOMPARE(list.backups[3].sizeBytes, qint64(0));
        QVERIFY(list.backups[0].createdAt);
        QCOMPARE(list.backups[0].createdAt->toUTC(), QDateTime(QDate(2026, 3, 7), QTime(10, 15), Qt::UTC));
        QCOMPARE(list.quota.maxCount, qint64(20));
        // The used bytes are the server's own figure over all eight backups, so they also cover
        // the four that the list leaves out.
        QCOMPARE(list.quota.usedBytes, qint64(data.size() * 8));
        const CloudPeerServer::Request head = _env->peer.requests().first();
        QCOMPARE(head.header("Authorization"), "Bearer " + _env->manager->session()->token.toUtf8());
        QCOMPARE(head.header("Accept"), QByteArray("application/json"));
        QCOMPARE(head.header("User-Agent"), QByteArray("RuziDov/1.0"));

        // An id that could reach another path is never put in a request.
        _env->peer.clearRequests();
        // The session has a token here, so the refusal comes from the id alone. The same code as
        // for an unknown backup is used, and no request goes out.
        QCOMPARE(codeOf([&] { Sync::downloadBytes(api(), "../../etc/passwd"); }), QString("backup_not_found"));
        QCOMPARE(codeOf([&] { Sync::deleteBackup(api(), "a/b"); }), QString("backup_not_found"));
        QVERIFY(_env->peer.requests().isEmpty());
    }

    void aReplyWithoutQuotaGivesZeros() {
        _env->signInOwner();
        // Only the object is a record. The number and the text in the same array are skipped, and
        // a record with nothing but an id is accepted.
        _env->peer.setOverride("/api/subscriber/backups", {200, R"({"ok":true,"backups":[{"id":"x1"},5,"y"]})"});
        const auto list = Sync::listBackups(api());
        QCOMPARE(list.backups.size(), 1);
        QCOMPARE(list.quota.maxBytes, qint64(0));
        QCOMPARE(list.quota.maxCount, qint64(0));
    }

    void statusTable_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        // The two calls have separate columns because they read a reply differently: the list
        // needs JSON that says ok, while a download takes the body of a good reply as plain bytes.
        QTest::addColumn<QString>("listCode");
        QTest::addColumn<QString>("downloadCode");
        const QByteArray json = "application/json";
        QTest::newRow("401") << 401 << QByteArray(R"({"error":"x"})") << json << "unauthorized" << "unauthorized";
        // The error text decides here, not the status: 400 alone would not mean a missing sign-in.
        QTest::newRow("error unauthorized") << 400 << QByteArray(R"({"error":"unauthorized"})") << json << "unauthorized" << "unauthorized";
        QTest::newRow("403") << 403 << QByteArray(R"({})") << json << "forbidden" << "forbidden";
        QTest::newRow("404") << 404 << QByteArray(R"({})") << json << "backup_not_found" << "backup_not_found";
        QTest::newRow("413") << 413 << QByteArray(R"({})") << json << "backup_too_large" << "backup_too_large";
        // The spaces around the code are part of the test: they have to be trimmed before it is
        // compared.
        QTest::newRow("invalid_backup") << 400 << QByteArray(R"({"error":" invalid_backup "})") << json << "invalid_backup" << "invalid_backup";
        QTest::newRow("quota") << 400 << QByteArray(R"({"error":"quota"})") << json << "backup_quota" << "backup_quota";
        QTest::newRow("quota_exceeded") << 429 << QByteArray(R"({"error":"quota_exceeded"})") << json << "backup_quota" << "backup_quota";
        QTest::newRow("other 4xx") << 418 << QByteArray(R"({"error":"teapot"})") << json << "invalid_response" << "invalid_response";
        // ok must be the value true; the number 1 is not enough for the list. The download does
        // not look into the body and simply returns it.
        QTest::newRow("ok not true") << 200 << QByteArray(R"({"ok":1,"backups":[]})") << json << "invalid_response" << "none";
        QTest::newRow("500 json") << 500 << QByteArray(R"({"error":"boom"})") << json << "auth_err_remote_server" << "auth_err_remote_server";
        // For the list a body that is not JSON is an invalid response even with a 500. The
        // download goes by the status and reports a server error.
        QTest::newRow("500 html") << 500 << QByteArray("<html>proxy</html>") << QByteArray("text/html") << "invalid_response" << "auth_err_remote_server";
    }
    void statusTable() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QString, listCode);
        QFETCH(QString, downloadCode);
        _env->signInOwner();
        // Both paths get the same reply, so a difference between the two columns comes from the
        // client.
        _env->peer.setOverride("/api/subscriber/backups", {status, body, type});
        _env->peer.setOverride("/api/subscriber/backups/b1/download", {status, body, type});
        QCOMPARE(codeOf([&] { Sync::listBackups(api()); }), listCode);
        QCOMPARE(codeOf([&] { Sync::downloadBytes(api(), "b1"); }), downloadCode);
    }

    void aServerThatNeverAnswersIsOffline() {
        _env->signInOwner();
        _env->peer.setOverride("/api/subscriber/backups", {200, {}, "application/json", true});
        SubscriberBackupApi::Limits limits;
        // Keeps the wait short. Running out of time is reported as offline, like a connection that
        // fails, and not as a code from the server.
        limits.requestMs = 150;
        QCOMPARE(codeOf([&] { Sync::listBackups(api(limits)); }), QString("offline"));
    }

    void uploadSendsTheCompressedBackupAndLeavesNothing() {
        _env->signInOwner();
        // The device label is taken from this variable, so a known value makes the second part of
        // the upload predictable. It is cleared right after the call so that later tests do not
        // inherit it.
        qputenv("COMPUTERNAME", "TILL-7");
        const SubscriberBackupRecord created = Sync::createAndUpload(api(), writeTinyBackup);
        qunsetenv("COMPUTERNAME");
        QVERIFY(!created.id.isEmpty());
        QCOMPARE(_env->peer.backups().size(), 1);
        const CloudPeerServer::Request upload = _env->peer.requests().last();
        QCOMPARE(upload.method, QString("POST"));
        QCOMPARE(upload.path, QString("/api/subscriber/backups"));
        QStringList names;
        for (const auto& p : upload.parts) {
            names << p.name;
        }
        // The whole list is compared, so the order counts as well: the two short fields come
        // before the file.
        QCOMPARE(names, QStringList({"devicePlatform", "deviceLabel", "file"}));
        QCOMPARE(upload.parts[0].data, QByteArray("desktop"));
        QCOMPARE(upload.parts[1].data, QByteArray("TILL-7"));
        // A name that fits is ruzidov_server_20260307_101500.json.gz: eight digits of date, six of
        // time.
        QVERIFY2(QRegularExpression("^ruzidov_server_\\d{8}_\\d{6}\\.json\\.gz$").match(upload.parts[2].fileName).hasMatch(),
                 qPrintable(upload.parts[2].fileName));
        QCOMPARE(upload.parts[2].contentType, QString("application/octet-stream"));
        const QByteArray plain = maybeGunzipBytes(upload.parts[2].data);
        // Unpacking has to change the bytes. If they were equal, the backup would have been sent
        // uncompressed, and the JSON check after it would still pass.
        QVERIFY(plain != upload.parts[2].data);
        QVERIFY(JsonText::parseObject(plain));
        QVERIFY2(tempFiles().isEmpty(), qPrintable(tempFiles().join(", ")));

        // A refused upload leaves nothing behind either.
        _env->peer.setOverride("/api/subscriber/backups", {500, R"({"error":"boom"})"});
        QCOMPARE(codeOf([&] { Sync::createAndUpload(api(), writeTinyBackup); }),
                 QString("auth_err_remote_server"));
        QVERIFY2(tempFiles().isEmpty(), qPrintable(tempFiles().join(", ")));
        // A success reply without a record of the new backup is not accepted: the caller would
        // have no id for it. The temporary files go in this case too.
        _env->peer.setOverride("/api/subscriber/backups", {200, R"({"ok":true})"});
        QCOMPARE(codeOf([&] { Sync::createAndUpload(api(), writeTinyBackup); }),
                 QString("invalid_response"));
        QVERIFY(tempFiles().isEmpty());
    }

    // Qt's network layer sends a request again by itself when the
    // connection closes before a whole answer; an upload must not: the
    // server would keep a copy for every try.
    void oneUploadStoresAtMostOneCopy_data() {
        QTest::addColumn<CloudPeerServer::Mode>("mode");
        QTest::addColumn<QString>("code");
        // posts counts the requests that reached the peer, copies the backups it kept. They differ
        // when a request arrives but nothing is stored.
        QTest::addColumn<int>("posts");
        QTest::addColumn<int>("copies");
        using M = CloudPeerServer::Mode;
        QTest::newRow("answered") << M::up << "none" << 1 << 1;
        // In this row and the next two the peer has kept the copy although the client reports
        // offline. A failed upload therefore does not prove that the server holds nothing, and
        // sending it again without asking could make a second copy.
        QTest::newRow("answer cut after 40 bytes") << M::cut << "offline" << 1 << 1;
        QTest::newRow("answer never comes") << M::stall << "offline" << 1 << 1;
        QTest::newRow("garbage for an answer") << M::garbage << "offline" << 1 << 1;
        // The request is counted when it arrives but nothing is stored, unlike the rows above,
        // where only the answer goes wrong.
        QTest::newRow("request held") << M::hang << "offline" << 1 << 0;
        QTest::newRow("gateway page") << M::html502 << "invalid_response" << 1 << 0;
        // No connection is made, so not even a request is counted.
        QTest::newRow("nobody listening") << M::refuse << "offline" << 0 << 0;
    }
    void oneUploadStoresAtMostOneCopy() {
        QFETCH(CloudPeerServer::Mode, mode);
        QFETCH(QString, code);
        QFETCH(int, posts);
        QFETCH(int, copies);
        _env->signInOwner();
        _env->peer.clearRequests();
        // Switched only after the sign-in, which needs the peer to answer normally.
        _env->peer.setMode(mode);
        SubscriberBackupApi::Limits limits;
        // Long enough for the whole upload and the server's answer on a
        // loaded machine; the rows whose server never answers wait it out.
        limits.transferMs = 6000;
        const QString gz = bigBackupFile();
        // Read before the upload, to be compared byte by byte with what the peer kept.
        const QByteArray sent = TestAppData::readFile(gz);
        QCOMPARE(codeOf([&] { Sync::uploadGzipFile(api(limits), gz, "TILL"); }), code);
        // Any second try of the network layer would have arrived by now. A
        // time on purpose: nothing here tells of a try the network layer
        // might still make after the call gave up.
        QTest::qWait(400);
        _env->peer.setMode(CloudPeerServer::Mode::up);
        QCOMPARE(_env->peer.count("/api/subscriber/backups"), posts);
        QCOMPARE(int(_env->peer.backups().size()), copies);
        if (copies > 0) {
            // One copy is not enough; it must also be the whole file, even when the answer to it
            // was lost.
            QCOMPARE(_env->peer.backups().first().data, sent);
        }
        // The test made this file itself, in the folder that other tests expect to find empty.
        QFile::remove(gz);
    }

    // The control for the test above: the same body handed over as bytes
    // the network layer can rewind is sent again when the answer breaks
    // off, and the server keeps each copy.
    void aRewindableBodyIsSentAgain_data() {
        QTest::addColumn<CloudPeerServer::Mode>("mode");
        QTest::newRow("answer cut after 40 bytes") << CloudPeerServer::Mode::cut;
        QTest::newRow("garbage for an answer") << CloudPeerServer::Mode::garbage;
    }
    void aRewindableBodyIsSentAgain() {
        QFETCH(CloudPeerServer::Mode, mode);
        _env->signInOwner();
        _env->peer.clearRequests();
        _env->peer.setMode(mode);
        const QString gz = bigBackupFile();
        MultipartFileBody body({{"devicePlatform", QStringLiteral("desktop")}}, "file", gz, "application/octet-stream");
        HttpExchange::Request request;
        request.method = "POST";
        request.url = QUrl(_env->peer.baseUrl() + "/api/subscriber/backups");
        // The content type names the boundary between the parts, so it must come from the same
        // body object as the bytes below.
        request.headers.emplaceBack(QByteArray("Content-Type"), body.contentType());
        request.headers.emplaceBack(QByteArray("Authorization"), ("Bearer " + _env->manager->session()->token).toUtf8());
        // This is the one difference that matters: readAll() turns the body into a byte array,
        // which Qt can start again from the beginning. The client's own upload is read from a
        // device that cannot go back.
        request.body = body.readAll();
        // Shorter than the 5 seconds waited below, so the callback comes even when no attempt gets
        // a proper answer.
        request.timeoutMs = 3000;
        bool done = false;
        QObject owner;
        HttpExchange::send(&owner, request, [&](const HttpExchange::Result&) { done = true; });
        QTRY_VERIFY_WITH_TIMEOUT(done, 5000);
        // If Qt stopped sending again by itself, this would fail, and the single copy in the test
        // above would then no longer say anything about how the body is built.
        QTRY_VERIFY(_env->peer.count("/api/subscriber/backups") > 1);
        QTRY_VERIFY(_env->peer.backups().size() > 1);
        _env->peer.setMode(CloudPeerServer::Mode::up);
        QFile::remove(gz);
    }

    void theUploadBodyIsReadFromTheFileAndCannotBeRewound() {
        const QString path = QDir(ServerBackupTransfer::temporaryFolder()).filePath("body.gz");
        QByteArray data;
        for (int i = 0; i < 300000; ++i) {
            // The pattern repeats every 251 bytes. A piece of 4099 bytes is 16 repeats and 83
            // bytes more, so a piece that was lost or read twice shifts the pattern and the
            // comparison below notices it.
            data += char(i * 31 % 251);
        }
        TestAppData::writeFile(path, data);
        MultipartFileBody body({{"devicePlatform", QStringLiteral("desktop")}, {"deviceLabel", QStringLiteral("TILL \"7\"")}},
                               "file", path, "application/octet-stream");
        // Qt cannot rewind a sequential device, which is what keeps it from sending an upload a
        // second time.
        QVERIFY(body.isSequential());
        QByteArray read;
        // An odd size on purpose, so that pieces end in the middle of the part headers and of the
        // file and not at their borders.
        char chunk[4099];
        qint64 n = 0;
        while ((n = body.read(chunk, sizeof chunk)) > 0) {
            read.append(chunk, n);
        }
        // size() has to match the bytes really delivered, headers and closing boundary included,
        // because it is the length known before anything is read.
        QCOMPARE(qint64(read.size()), body.size());
        QVERIFY(body.atEnd());
        // Rewinding must fail even after the whole body was read, not just report that it is
        // unsupported.
        QVERIFY(!body.reset());
        const QList<CloudPeerServer::Part> parts = CloudPeerServer::parseMultipart(body.contentType(), read);
        QCOMPARE(parts.size(), 3);
        // The quotes in the label belong to the part's data, where they arrive unchanged.
        QCOMPARE(parts[1].data, QByteArray("TILL \"7\""));
        QCOMPARE(parts[2].fileName, QString("body.gz"));
        QCOMPARE(parts[2].data, data);
        QFile::remove(path);
    }

    void downloadChecks_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("sha");    // "" none, "good", "GOOD", "bad"
        QTest::addColumn<qint64>("maxDownload");
        QTest::addColumn<qint64>("maxUnpacked");
        QTest::addColumn<QString>("code");
        // A byte order mark and two spaces come before the brace. Both are allowed, so the check
        // for a leading { has to look past them.
        const QByteArray text = "\xEF\xBB\xBF  {\"metadata\":{\"version\":2}}";
        // One gibibyte, far more than any row holds, so the cap plays no part unless a row sets
        // its own.
        const qint64 big = qint64(1) << 30;
        QTest::newRow("gzip, digest") << gzipBytes(text) << "good" << big << big << "none";
        QTest::newRow("upper-case digest") << gzipBytes(text) << "GOOD" << big << big << "none";
        QTest::newRow("plain text, no digest") << text << "" << big << big << "none";
        // The digest covers the bytes as stored, compressed ones included, because record() hashes
        // exactly what the peer sends. It can be checked before unpacking.
        QTest::newRow("digest mismatch") << gzipBytes(text) << "bad" << big << big << "invalid_backup";
        // Gzip data starts with the two bytes 1F 8B. With the first alone this is not gzip, and as
        // plain text it does not start with a brace.
        QTest::newRow("one 0x1F byte") << QByteArray("\x1F{}") << "" << big << big << "invalid_backup";
        QTest::newRow("not an object") << gzipBytes("[1,2]") << "" << big << big << "invalid_backup";
        QTest::newRow("not UTF-8") << gzipBytes("{\"a\":\"\xFF\xFE\"}") << "" << big << big << "invalid_backup";
        // A gzip header takes ten bytes, so twelve keep the header valid and cut the data off
        // almost at once.
        QTest::newRow("damaged gzip") << gzipBytes(text).left(12) << "" << big << big << "invalid_backup";
        // Four mebibytes of spaces shrink to a few kilobytes, so the download is small and only
        // unpacking goes past the cap of one mebibyte. The limit must therefore hold while
        // unpacking, whatever the size of the download.
        QTest::newRow("unpacks past the cap") << gzipBytes("{" + QByteArray(4 << 20, ' ') + "}") << "" << big
                                             << qint64(1 << 20) << "invalid_backup";
        // 300002 bytes against a cap of 100000; this one is stopped by its size on the way in,
        // before its content matters.
        QTest::newRow("download past the cap") << QByteArray("{" + QByteArray(300000, ' ') + "}") << "" << qint64(100000)
                                              << big << "invalid_backup";
    }
    void downloadChecks() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, sha);
        QFETCH(qint64, maxDownload);
        QFETCH(qint64, maxUnpacked);
        QFETCH(QString, code);
        _env->signInOwner();
        OrderedJson r = record("r-1", stored);
        const std::string good = r["sha256"].get<std::string>();
        // The bad digest has the right length and valid characters, so only comparing it can
        // reject it. An empty one means the server gave none, and the check is left out.
        r["sha256"] = sha == "good" ? good : sha == "GOOD" ? QString::fromStdString(good).toUpper().toStdString()
                                            : sha == "bad" ? std::string(64, 'a') : std::string();
        _env->peer.addBackup(r, stored);
        SubscriberBackupApi::Limits limits;
        limits.maxDownloadBytes = maxDownload;
        limits.maxUnpackedBytes = maxUnpacked;
        const SubscriberBackupApi client = api(limits);
        // The record comes from the list, as it would on the screen, so the digest that is checked
        // is the one the server listed.
        const auto listed = Sync::listBackups(client).backups.first();
        int safetyCopies = 0;
        QByteArray restoredText;
        const QString result = codeOf([&] {
            Sync::downloadAndRestore(
                client, listed, [&] { ++safetyCopies; return QStringLiteral("safety.json"); },
                [&](const QString& path) { restoredText = TestAppData::readFile(path); });
        });
        QCOMPARE(result, code);
        if (code == QLatin1String("none")) {
            QCOMPARE(safetyCopies, 1);
            QVERIFY(restoredText.contains("\"metadata\""));
        } else {
            // Nothing was copied aside and nothing was restored.
            QCOMPARE(safetyCopies, 0);
            QVERIFY(restoredText.isEmpty());
        }
        QVERIFY2(tempFiles().isEmpty(), qPrintable(tempFiles().join(", ")));
    }

    void aFailedSafetyCopyStopsTheRestore() {
        _env->signInOwner();
        const QByteArray stored = gzipBytes("{\"metadata\":{}}");
        _env->peer.addBackup(record("r-2", stored), stored);
        // The download itself is good here, so only the failing safety copy can keep the restore
        // from running. Its exception reaches the caller unchanged.
        bool restored = false;
        const auto listed = Sync::listBackups(api()).backups.first();
        QCOMPARE(codeOf([&] {
                     Sync::downloadAndRestore(
                         api(), listed, []() -> QString { throw std::runtime_error("disk full"); },
                         [&](const QString&) { restored = true; });
                 }),
                 QString("other: disk full"));
        QVERIFY(!restored);
        QVERIFY(tempFiles().isEmpty());
    }

    void aSeededStoreComesBackFromTheServer() {
        if (SeededStore::seedTool().isEmpty()) {
            QSKIP("the seeding tool is not built in this tree");
        }
        QByteArray seedOutput;
        QVERIFY2(SeededStore::seed(_env->app.localAppData(),
                                   {"--products", "40", "--customers", "6", "--suppliers", "3", "--sales", "30",
                                    "--purchases", "8", "--returns", "3", "--payments", "6", "--expenses", "10"},
                                   &seedOutput),
                 seedOutput.constData());
        auto service = SeededStore::open();
        _env->signInOwner();
        // Copied and not referenced, because the factory reset below puts another session in its
        // place and the owner's id, role and name are needed afterwards.
        const AppUserSession owner = *service->context().session();
        const auto before = everyRow(DatabaseService::instance().database());
        // Makes sure there is something to lose: two empty stores would also compare as equal at
        // the end.
        QVERIFY(before.value("salesInvoices").size() >= 30);

        BackupService& backups = service->backup();
        Sync::createAndUpload(api(), [&](const QString& path) { backups.backupToJson(path); });
        QCOMPARE(_env->peer.backups().size(), 1);
        QVERIFY(tempFiles().isEmpty());

        // As the program does: a factory reset forgets the cloud account.
        AppLocalDataWiper::setCloudSessionClearer([this]() { _env->manager->forgetEverything(); });
        service->dataReset().factoryResetAllData();
        // The function is kept outside this test object and uses its environment, so it is taken
        // away again before a later reset could call it.
        AppLocalDataWiper::setCloudSessionClearer({});
        // Shows that the reset really emptied the store; without this the final comparison would
        // also pass if neither the reset nor the restore had done anything.
        QCOMPARE(everyRow(DatabaseService::instance().database()).value("salesInvoices").size(), 0);
        // The reset forgot the cloud account: the owner signs in again.
        QVERIFY(!_env->manager->session());
        _env->signInOwner();
        // Joins the organization and branch the store has after the reset with the user who owned
        // it before, so the restore runs as that owner.
        service->context().setSession(AppUserSession{service->context().session()->organizationId,
                                                     service->context().session()->branchId, owner.userId,
                                                     owner.role, owner.username});

        const auto listed = Sync::listBackups(api()).backups;
        QCOMPARE(listed.size(), 1);
        // The call returns what the first callback gave, the path of the safety copy made just
        // before the restore.
        const QString kept = Sync::downloadAndRestore(
            api(), listed.first(), [&] { return backups.backupToJson(ServerBackupTransfer::safetyBackupPath()); },
            [&](const QString& path) { backups.restoreFromJson(path); });
        QVERIFY2(QFile::exists(kept), qPrintable(kept));
        // The safety copy is the one file meant to stay, so it lies in the program's backups
        // folder and not in the temporary one.
        QVERIFY(kept.startsWith(AppDataPaths::appBackupsDirectoryPath()));
        QVERIFY(tempFiles().isEmpty());

        const auto after = everyRow(DatabaseService::instance().database());
        // Checked first, since the loop below goes through the tables known before and would not
        // see one that was added.
        QCOMPARE(after.keys(), before.keys());
        QStringList differences;
        for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
            const QStringList& was = it.value();
            const QStringList now = after.value(it.key());
            if (now == was) {
                continue;
            }
            QStringList gone, added;
            for (const QString& r : was) {
                if (!now.contains(r)) gone << r;
            }
            for (const QString& r : now) {
                if (!was.contains(r)) added << r;
            }
            // The row texts are cut to 600 characters for the message only. If two tables differ
            // just in how often a row occurs, both parts are empty, but the table is still
            // reported.
            differences << QStringLiteral("%1: gone %2 / added %3").arg(it.key(), gone.join(" ; ").left(600),
                                                                       added.join(" ; ").left(600));
        }
        // All tables are compared before the test fails, so one run names each table that came
        // back differently.
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join("\n")));
    }
};

QTEST_MAIN(TestCloudBackups)
#include "tst_cloud_backups.moc"
