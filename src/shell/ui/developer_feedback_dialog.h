#pragma once

#include "shell/developer_feedback_service.h"

#include <QDialog>
#include <optional>

class DialCodePickerField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UrlOpener;

// The owner's message to the developer: name, WhatsApp dial code and number,
// optional reply e-mail and subject, and the message. Send mails it through
// the mail settings' SMTP server on a worker thread, or opens the messaging
// chat with the message filled in (see DeveloperFeedbackService).
//
// The home screen's entry point is run(): it shows the form and, after a
// message went out (by mail or through the chat), the thank-you dialog.
// Short notices (snack bars) go out through noticeRequested(text, ms).
class DeveloperFeedbackDialog : public QDialog {
    Q_OBJECT
public:
    DeveloperFeedbackDialog(UrlOpener& opener, QString contextBlock,
                            DeveloperFeedbackService::Options options = {}, QWidget* parent = nullptr);
    ~DeveloperFeedbackDialog() override;

    // Form, then the thank-you dialog when a message went out; both open
    // over the parent's window and the call returns at once.
    static DeveloperFeedbackDialog* run(UrlOpener& opener, const QString& contextBlock, QWidget* parent,
                                        DeveloperFeedbackService::Options options = {});

    // Validates; when valid, sends. The result arrives asynchronously.
    void submit();
    bool sending() const { return _sending; }
    std::optional<DeveloperFeedbackSendOutcome> lastOutcome() const { return _lastOutcome; }
    QString lastNotice() const { return _lastNotice; }
    // The validation messages currently shown under the fields.
    QStringList shownErrors() const;

    static constexpr int kMinimumNumberDigits = 6;

Q_SIGNALS:
    void noticeRequested(const QString& text, int durationMs);
    void sendFinished();

private:
    bool validate();
    void setSending(bool sending);
    void onAttempt(const DeveloperFeedbackMailAttempt& attempt, const DeveloperFeedbackRequest& request);
    void notice(const QString& text, int ms);

    UrlOpener& _opener;
    QString _contextBlock;
    DeveloperFeedbackService::Options _options;
    bool _sending = false;
    bool _closed = false;
    std::optional<DeveloperFeedbackSendOutcome> _lastOutcome;
    QString _lastNotice;

    QLineEdit* _name = nullptr;
    QLabel* _nameError = nullptr;
    DialCodePickerField* _dialCode = nullptr;
    QString _dialValue;
    QLineEdit* _number = nullptr;
    QLabel* _numberError = nullptr;
    QLineEdit* _replyEmail = nullptr;
    QLineEdit* _subject = nullptr;
    QPlainTextEdit* _message = nullptr;
    QLabel* _messageError = nullptr;
    QPushButton* _cancel = nullptr;
    QPushButton* _send = nullptr;
};

// "Thank you" after a message went out; closed only with its OK button.
class DeveloperFeedbackThankYouDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeveloperFeedbackThankYouDialog(QWidget* parent = nullptr);
};
