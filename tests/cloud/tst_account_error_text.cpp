// The message the cloud-account forms show for each failure code, exactly
// matched (letter case counts), in both languages; and the message for a
// server that cannot be reached versus one that is not configured.
#include "cloud/cloud_account_error_text.h"
#include "cloud/remote_signup_api.h"
#include "cloud/remote_signup_config.h"
#include "cloud/voucher_api_exception.h"
#include "cloud/voucher_offline_exception.h"
#include "storage/user_error_text.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"

#include <QtTest>

using L = AppLocalizations;

// The L:: functions return the text of the language in force when they are called, and that
// language is shared by the whole process. The data functions therefore switch it before they
// build their rows, and the test functions switch it again before they ask for a message. Where a
// test needs a configured server, it names a settings folder that does not exist and sets the
// address in the environment.
class TestAccountErrorText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each row, also after one that a failed comparison ended early, so language and
    // variables do not carry over into the next.
    void cleanup() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
        qunsetenv("SIGNUP_API_BASE_URL");
        qunsetenv("SIGNUP_REMOTE_DISABLED");
    }

    void codes_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        for (const bool english : {true, false}) {
            // Must come before the rows are added: each row stores the finished text, not the
            // function that returns it.
            AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                           : AppLocaleState::Language::Arabic);
            const char* lang = english ? "en " : "ar ";
            // The language goes into the row's name, so the same code can appear once for each
            // language without two rows sharing a name.
            auto row = [&](const char* code, const QString& text) {
                QTest::newRow((QByteArray(lang) + code).constData()) << english << QString::fromLatin1(code) << text;
            };
            row("invalid_credentials", L::voucherErrorWrongCredentials());
            row("unauthorized", L::voucherErrorWrongCredentials());
            row("Unauthorized", L::voucherErrorGeneric());
            // An empty code is not an error of its own: it gets the generic text, as an unknown
            // code does.
            row("", L::voucherErrorGeneric());
            row("server_error", L::voucherErrorServerTrouble());
            row("validation", L::authErrPhoneInvalid());
            row("weak_password", L::voucherErrorWeakPassword());
            row("wrong_password", L::voucherErrorWrongPassword());
            row("activation_server_disabled", L::voucherErrorServerDisabled());
            row("forbidden", L::voucherErrorForbidden());
            row("invalid_response", L::voucherErrorServerTrouble());
            row("auth_err_remote_server", L::voucherErrorServerTrouble());
            row("invalid_api_url", L::voucherErrorWrongApiUrl());
            row("voucher_offline", L::voucherErrorOffline());
            row("no_offline_cache", L::voucherOfflineNoCache());
            // humanError receives only the code, so it has no address to name and gives the plain
            // offline text. The sentence that names the remembered address is expected from the
            // sign-in form, in offlineSignInFromTheForm.
            row("offline_email_mismatch", L::voucherErrorOffline());
            row("email_not_found", L::authResetEmailNotFound());
            row("email_taken", L::authErrEmailTaken());
            row("organization_required", L::voucherErrorMissingOrg());
            row("organization_mismatch", L::voucherErrorOrgMismatchLogin());
            row("ambiguous_organization", L::voucherErrorOrgMismatchLogin());
            row("smtp_missing", L::authResetSmtpMissing());
            row("mail_failed", L::authResetFail());
        }
        // cleanup follows test functions, not data functions, so the language is put back by hand
        // here.
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }
    void codes() {
        QFETCH(bool, english);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English : AppLocaleState::Language::Arabic);
        QCOMPARE(CloudAccountErrorText::humanError(code), expected);
    }

    // Every cloud failure is a refusal of the program's kind: the one text a
    // screen shows for a caught failure is its sentence, in the language of
    // the moment it was raised, while what() keeps the code for the log.
    void cloudFailuresShowTheirSentence_data() {
        QTest::addColumn<bool>("english");
        // A table column cannot hold "throw this", so the rows carry a number that the switch in
        // the test function turns into an exception.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("logged");
        for (const bool english : {true, false}) {
            AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                           : AppLocaleState::Language::Arabic);
            const char* lang = english ? "en" : "ar";
            // The logged text is put together from the code and the message: "invalid_credentials"
            // and "401 body" give "VoucherApiException(invalid_credentials): 401 body". The
            // sentence depends on the code.
            QTest::addRow("%s refused", lang) << english << 0 << L::voucherErrorWrongCredentials()
                                              << "VoucherApiException(invalid_credentials): 401 body";
            QTest::addRow("%s not reached", lang) << english << 1 << L::voucherErrorOffline() << "voucher_offline";
            // Logged exactly like the row before. Only the second constructor argument, true,
            // tells them apart and turns the sentence from offline into server trouble.
            QTest::addRow("%s unusable answer", lang) << english << 2 << L::voucherErrorServerTrouble()
                                                      << "voucher_offline";
            QTest::addRow("%s signup unreachable", lang) << english << 3 << L::voucherErrorOffline()
                                                         << "remote_signup_offline";
            QTest::addRow("%s signup e-mail taken", lang) << english << 4 << L::authErrEmailTaken()
                                                          << "auth_err_email_taken";
        }
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic);
    }
    void cloudFailuresShowTheirSentence() {
        QFETCH(bool, english);
        QFETCH(int, kind);
        QFETCH(QString, sentence);
        QFETCH(QString, logged);
        // With a folder that does not exist no settings file can take part, so the address set
        // next is the one in force. The server then counts as configured, which the offline
        // sentences depend on.
        RemoteSignupConfig::resetForTesting({QDir::tempPath() + "/ruzidov-no-such-folder"});
        qputenv("SIGNUP_API_BASE_URL", "http://127.0.0.1:9");
        // Must come before the throw, since the sentence is fixed when the exception is raised.
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        try {
            switch (kind) {
            case 0:
                throw VoucherApiException(QStringLiteral("invalid_credentials"), QStringLiteral("401 body"));
            case 1:
                throw VoucherOfflineException(QStringLiteral("timed out"));
            case 2:
                throw VoucherOfflineException(QStringLiteral("a number for a text"), true);
            case 3:
                throw RemoteSignupOfflineException();
            default:
                throw RemoteSignupApiException(QStringLiteral("auth_err_email_taken"));
            }
        } catch (const ServiceException& e) {
            // All five kinds are caught through the common base type. One that did not derive from
            // ServiceException would escape this handler and fail the row.
            QCOMPARE(UserErrorText::of(e), sentence);
            QCOMPARE(QString::fromUtf8(e.what()), logged);
        }
        RemoteSignupConfig::resetForTesting();
    }

    void wordsOfTheQuotedMessages() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // Literal words on purpose: codes() compares with the same L:: functions and would not
        // notice if a text itself changed.
        QCOMPARE(CloudAccountErrorText::humanError("email_not_found"), QString("No active account found for this email."));
        QCOMPARE(CloudAccountErrorText::humanError("mail_failed"), QString("Could not complete reset now. Please try again later."));
        QCOMPARE(CloudAccountErrorText::humanError("invalid_credentials"), QString("Incorrect email or password."));
    }

    void connectionMessage() {
        RemoteSignupConfig::resetForTesting({QDir::tempPath() + "/ruzidov-no-such-folder"});
        qputenv("SIGNUP_API_BASE_URL", "http://127.0.0.1:9");
        QCOMPARE(CloudAccountErrorText::connectionErrorMessage(), L::voucherErrorOffline());
        // Set without a reset, so the switch has to be read again at each call. It also outranks
        // the address, which is still set.
        qputenv("SIGNUP_REMOTE_DISABLED", "yes");
        QCOMPARE(CloudAccountErrorText::connectionErrorMessage(), L::voucherErrorServerDisabled());
        // Were the two texts equal, the comparisons above would pass without telling the two cases
        // apart.
        QVERIFY(L::voucherErrorServerDisabled() != L::voucherErrorOffline());
        RemoteSignupConfig::resetForTesting();
    }
};

QTEST_GUILESS_MAIN(TestAccountErrorText)
#include "tst_account_error_text.moc"
