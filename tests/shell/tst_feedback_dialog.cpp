// The developer feedback form: validation, sending without mail settings
// through the chat fallback, and the error notices that keep the form open.
#include "platform/app_data_paths.h"
#include "l10n/app_locale_state.h"
#include "platform/url_opener.h"
#include "shell/ui/developer_feedback_dialog.h"
#include "support/test_app_data.h"
#include "ui_kit/dial_code_bottom_sheet.h"
#include "ui_kit/dial_code_picker_field.h"

#include <QApplication>
#include <QListWidget>
#include <QTimer>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QUrlQuery>
#include <QtTest>

namespace {
// Takes the place of the system's URL opener, so no browser or chat program starts. The address is
// recorded before the answer is given, so a refused opening is counted too.
class RecordingOpener : public UrlOpener {
public:
    bool answer = true;
    QList<QUrl> opened;
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return answer;
    }
};
} // namespace

// QtTest runs init and cleanup around every test and every data row, so no settings file or
// language choice passes from one to the next.
class TstFeedbackDialog : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestAppData> _data;

    // The name is padded with spaces on purpose: failuresKeepFormOpen later checks that the field
    // still holds them after a failed send.
    static void fill(DeveloperFeedbackDialog& d, const QString& number) {
        d.findChild<QLineEdit*>("feedbackName")->setText(QStringLiteral(" سامي "));
        d.findChild<QLineEdit*>("feedbackNumber")->setText(number);
        d.findChild<QPlainTextEdit*>("feedbackMessage")->setPlainText(QStringLiteral("اقتراح"));
    }

private Q_SLOTS:
    void init() {
        // The temporary folders must exist before initAppDataDirectory runs, because the tests put
        // smtp_config.json there and expect the dialog to find it.
        _data = std::make_unique<TestAppData>();
        AppDataPaths::initAppDataDirectory();
        // The language lives in a process-wide object, so a choice made by an earlier test would
        // otherwise still hold.
        AppLocaleState::instance().resetForTesting();
    }
    void cleanup() {
        AppLocaleState::instance().resetForTesting();
        _data.reset();
    }

    void validation_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("errors");
        // With nothing filled in, all three required fields report at once, in the order of the
        // expected list.
        QTest::newRow("empty form, Arabic")
            << false << ""
            << QStringList{"يرجى إدخال الاسم.", "يرجى إدخال رقم الواتساب.", "يرجى كتابة نص الرسالة."};
        // Name and message are filled here, so only the number is refused. The later tests send
        // with six digits, 599123, so the lower limit lies between five and six.
        QTest::newRow("five digits, English") << true << "59912" << QStringList{"WhatsApp number is too short."};
    }
    void validation() {
        QFETCH(bool, english);
        QFETCH(QString, number);
        QFETCH(QStringList, errors);
        AppLocaleState::instance().setLanguage(english ? AppLocaleState::Language::English
                                                       : AppLocaleState::Language::Arabic);
        RecordingOpener opener;
        DeveloperFeedbackDialog d(opener, QString());
        d.show();
        // An empty number also means that the name and message stay blank.
        if (!number.isEmpty()) {
            fill(d, number);
        }
        d.findChild<QPushButton*>("feedbackSend")->click();
        // The errors are read straight after the click, without running the event loop, so
        // validation has to finish inside the click handler.
        QCOMPARE(d.shownErrors(), errors);
        QVERIFY(!d.sending());
        QVERIFY(opener.opened.isEmpty());
        // Letters cannot be typed into the number.
        auto* field = d.findChild<QLineEdit*>("feedbackNumber");
        field->clear();
        // Real key events are needed, since setText would bypass a validator on the field. Of 5 9
        // a 9 b 1 the letters are dropped one by one, which leaves 5991.
        QTest::keyClicks(field, QStringLiteral("59a9b1"));
        QCOMPARE(field->text(), QStringLiteral("5991"));
    }

    void withoutMailSettingsOpensChatAndCloses() {
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        // The fresh data folder holds no smtp_config.json, so the send has no mail settings to use
        // and goes to the opener.
        RecordingOpener opener;
        DeveloperFeedbackDialog d(opener, QStringLiteral("---\nStore: Nour\nSession: guest\n---"));
        d.show();
        fill(d, QStringLiteral("599123"));
        QSignalSpy finished(&d, &DeveloperFeedbackDialog::sendFinished);
        d.findChild<QPushButton*>("feedbackSend")->click();
        // The form is still sending when click returns, so the result arrives through the event
        // loop. Until then Cancel is locked.
        QVERIFY(d.sending());
        QVERIFY(!d.findChild<QPushButton*>("feedbackCancel")->isEnabled());
        // QTRY_COMPARE runs the event loop while it waits; a plain QCOMPARE would see 0 signals
        // here.
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(int(d.lastOutcome()->kind), int(DeveloperFeedbackSendOutcome::Kind::SentViaWhatsApp));
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(opener.opened.size(), 1);
        // The text is percent-encoded in the address; full decoding brings back the Arabic letters
        // and line breaks for the checks below.
        const QString text = QUrlQuery(opener.opened.first()).queryItemValue("text", QUrl::FullyDecoded);
        QVERIFY(text.contains(QStringLiteral("واتساب: +970 599123\n")));
        QVERIFY(text.contains(QStringLiteral("Session: guest")));
        QVERIFY(d.lastNotice().startsWith(QStringLiteral("WhatsApp opened with your message ready. Press \"Send\"")));
    }

    // The calling code is picked from the countries' list; a code typed by
    // hand is cleaned ("00 44" reads "+44") before it reaches the message.
    void dialCodeFromThePicker_data() {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<QString>("expected");
        // Each row fills either search or custom, never both, and the test chooses its way through
        // the sheet by whether custom is empty.
        QTest::newRow("picked from the list") << QStringLiteral("+962") << QString() << QStringLiteral("+962");
        QTest::newRow("typed by hand") << QString() << QStringLiteral("00 44") << QStringLiteral("+44");
    }
    void dialCodeFromThePicker() {
        QFETCH(QString, search);
        QFETCH(QString, custom);
        QFETCH(QString, expected);
        AppLocaleState::instance().setLanguage(AppLocaleState::Language::English);
        RecordingOpener opener;
        DeveloperFeedbackDialog d(opener, QString());
        d.show();
        // The simulated mouse click below needs a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        fill(d, QStringLiteral("599123"));
        auto* field = d.findChild<DialCodePickerField*>();
        QVERIFY(field);
        QCOMPARE(field->shownCode(), QStringLiteral("+970"));
        bool sheetSeen = false;
        // The timer is set before the click because a modal sheet may run its own event loop and
        // hold the click until it closes. The timer then fires inside that loop and works the
        // sheet.
        QTimer::singleShot(50, [&] {
            auto* sheet = qobject_cast<DialCodeBottomSheet*>(QApplication::activeModalWidget());
            // A failed check in this lambda leaves only the lambda. When no sheet is found,
            // sheetSeen stays false and the wait after the click fails as well.
            QVERIFY(sheet);
            sheetSeen = true;
            if (!custom.isEmpty()) {
                sheet->customBox()->setText(custom);
                sheet->applyCustom();
            } else {
                for (int i = 0; i < sheet->list()->count(); ++i) {
                    QListWidgetItem* item = sheet->list()->item(i);
                    // Rows are matched by the code stored in the item's user data, not by the
                    // visible text.
                    if (item->data(Qt::UserRole).toString() == search) {
                        Q_EMIT sheet->list()->itemClicked(item);
                        // Leaving here keeps a match from reaching the QFAIL below the loop.
                        return;
                    }
                }
                QFAIL("code not in the list");
            }
        });
        QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
        QTRY_VERIFY(sheetSeen);
        QTRY_COMPARE(field->shownCode(), expected);
        // Choosing a code has to close the sheet by itself; nothing in the test closes it.
        QTRY_VERIFY(!qobject_cast<DialCodeBottomSheet*>(QApplication::activeModalWidget()));
        QSignalSpy finished(&d, &DeveloperFeedbackDialog::sendFinished);
        d.findChild<QPushButton*>("feedbackSend")->click();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(opener.opened.size(), 1);
        const QString text = QUrlQuery(opener.opened.first()).queryItemValue("text", QUrl::FullyDecoded);
        QVERIFY2(text.contains(QStringLiteral("واتساب: ") + expected + QStringLiteral(" 599123\n")), qPrintable(text));
    }

    void failuresKeepFormOpen() {
        // Mail settings pointing at a server that never answers, a short time
        // limit, and a chat that cannot be opened.
        QTcpServer silent;
        // Port 0 lets the system choose a free one. The system completes connections to a
        // listening socket by itself, and as no code here answers them, the client waits for a
        // greeting in vain.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        TestAppData::writeFile(QDir(_data->appDataFolder()).filePath("smtp_config.json"),
                               "{\"smtpHost\": \"127.0.0.1\", \"smtpPort\": " + QByteArray::number(silent.serverPort()) +
                                   ", \"smtpUsername\": \"u@example.org\", \"smtpPassword\": \"secret\"}");
        RecordingOpener opener;
        // With the chat refused as well, neither way of sending is left and the form has to report
        // a failure.
        opener.answer = false;
        DeveloperFeedbackService::Options o;
        o.smtpTimeoutMs = 300;
        DeveloperFeedbackDialog d(opener, QString(), o);
        d.show();
        fill(d, QStringLiteral("599123456"));
        QSignalSpy finished(&d, &DeveloperFeedbackDialog::sendFinished);
        d.findChild<QPushButton*>("feedbackSend")->click();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
        QCOMPARE(int(d.lastOutcome()->kind), int(DeveloperFeedbackSendOutcome::Kind::Failed));
        // No language is set in this test, so the notice comes in Arabic, the state after the
        // reset in init.
        QVERIFY(d.lastNotice().startsWith(QStringLiteral("فشل الإرسال: ")));
        QVERIFY(d.isVisible());
        QVERIFY(!d.sending());
        QVERIFY(d.findChild<QPushButton*>("feedbackSend")->isEnabled());
        QCOMPARE(d.findChild<QLineEdit*>("feedbackName")->text(), QStringLiteral(" سامي "));

        // No settings at all and no chat: the support number is offered.
        QFile::remove(QDir(_data->appDataFolder()).filePath("smtp_config.json"));
        d.findChild<QPushButton*>("feedbackSend")->click();
        // The spy counts both attempts, hence 2.
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(int(d.lastOutcome()->kind), int(DeveloperFeedbackSendOutcome::Kind::SmtpMissing));
        QVERIFY(d.lastNotice().endsWith(QStringLiteral("+970599000000.")));
        QVERIFY(d.isVisible());
    }
};

// QTEST_MAIN creates the QApplication that widgets need.
QTEST_MAIN(TstFeedbackDialog)
#include "tst_feedback_dialog.moc"
