/*
 * Collects feedback in a form, checks it and mails it from a worker thread. submit validates,
 * locks the buttons and copies the fields into a request; onAttempt receives the mail result back
 * on the UI thread, lets the service complete it, and then either accepts the dialog or unlocks it
 * for another try. _sending blocks a second submit, and _closed drops a result that arrives after
 * the form has ended. run opens the form and hands over the callback that shows the thank-you
 * dialog.
 */
#include "shell/ui/developer_feedback_dialog.h"

#include "shell/maker_endpoints.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/international_dial.h"
#include "platform/url_opener.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dial_code_picker_field.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace {
using L = AppLocalizations;

const AppStyleColors& feedbackColors() { return AppTheme::instance().colors(); }
QString feedbackCss(const QColor& color) { return AppDesign::css(color); }

// Starts hidden and empty, so a field takes no space for an error until showError gives it a text.
QLabel* errorLabel(QWidget* parent, const char* name) {
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color:%1;").arg(feedbackCss(feedbackColors().errorStrong)));
    l->setWordWrap(true);
    l->hide();
    return l;
}

// An empty text clears and hides the label, so validate can make the same call for good and bad
// input.
void showError(QLabel* label, const QString& text) {
    label->setText(text);
    label->setVisible(!text.isEmpty());
}
} // namespace

DeveloperFeedbackDialog::DeveloperFeedbackDialog(UrlOpener& opener, QString contextBlock,
                                                 DeveloperFeedbackService::Options options, QWidget* parent)
    : QDialog(parent), _opener(opener), _contextBlock(std::move(contextBlock)), _options(std::move(options)) {
    setObjectName(QStringLiteral("developerFeedbackDialog"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setWindowTitle(L::feedbackDialogTitle());
    setMaximumWidth(480);
    // The width is 480 unless the room found for the parent is narrower: room for 400 gives a
    // minimum of 400.
    setMinimumWidth(std::min(480, DialogFit::room(parent).width()));
    // Leading alignment follows the layout direction, so in a right-to-left layout the text starts
    // at the right edge.
    const Qt::Alignment textAlign = Qt::AlignLeading;

    auto* root = new QVBoxLayout(this);
    auto* title = new QLabel(L::feedbackDialogTitle(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    root->addWidget(title);
    auto* banner = new QLabel(QStringLiteral("RuziDov"), this);
    banner->setObjectName(QStringLiteral("feedbackBanner"));
    banner->setAlignment(Qt::AlignCenter);
    banner->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:8px;padding:8px;")
                              .arg(feedbackCss(feedbackColors().bannerNavy), feedbackCss(feedbackColors().onAccent)));
    root->addWidget(banner);

    auto* body = new QWidget(this);
    auto* form = new QVBoxLayout(body);
    // Adds a caption, the field and, if given, its error line. Fields that validate does not check
    // pass a null error.
    auto addField = [&](const QString& label, QWidget* field, QLabel* error) {
        form->addWidget(new QLabel(label, body));
        form->addWidget(field);
        if (error) {
            form->addWidget(error);
        }
    };
    _name = new QLineEdit(body);
    _name->setObjectName(QStringLiteral("feedbackName"));
    _name->setAlignment(textAlign);
    _nameError = errorLabel(body, "feedbackNameError");
    addField(L::feedbackFullNameLabel(), _name, _nameError);

    // The calling code comes from the picker of every country the program
    // knows (search, flags); whatever it hands back is cleaned to "+digits".
    _dialValue = QStringLiteral("+970");
    _dialCode = new DialCodePickerField(
        _dialValue,
        [this](const QString& code) {
            // A code that cleans to nothing is ignored, so _dialValue keeps the last accepted
            // code. The cleaned form is also written back, so the picker and the value that gets
            // sent agree.
            const QString cleaned = InternationalDial::normalize(code);
            if (!cleaned.isEmpty()) {
                _dialValue = cleaned;
                _dialCode->setValue(cleaned);
            }
        },
        L::feedbackDialCodeLabel(), true, !AppLocaleState::instance().isArabic(), true, body);
    addField(L::feedbackDialCodeLabel(), _dialCode, nullptr);

    _number = new QLineEdit(body);
    _number->setObjectName(QStringLiteral("feedbackNumber"));
    _number->setAlignment(textAlign);
    _number->setPlaceholderText(L::ownerFeedbackWhatsAppHint(QStringLiteral("599123456")));
    // Takes the digits 0 to 9 only. The pattern also matches an empty field, so a missing number
    // is left for validate to report.
    _number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), _number));
    _number->setInputMethodHints(Qt::ImhDigitsOnly);
    _numberError = errorLabel(body, "feedbackNumberError");
    addField(L::feedbackWhatsAppNumberLabel(), _number, _numberError);

    _replyEmail = new QLineEdit(body);
    _replyEmail->setObjectName(QStringLiteral("feedbackReplyEmail"));
    _replyEmail->setAlignment(textAlign);
    _replyEmail->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    addField(L::feedbackReplyEmailLabel(), _replyEmail, nullptr);

    _subject = new QLineEdit(body);
    _subject->setObjectName(QStringLiteral("feedbackSubject"));
    _subject->setAlignment(textAlign);
    _subject->setPlaceholderText(L::feedbackSubjectHint());
    addField(L::feedbackSubjectLabel(), _subject, nullptr);

    _message = new QPlainTextEdit(body);
    _message->setObjectName(QStringLiteral("feedbackMessage"));
    // Sizes the box by the font, from 5 to 12 lines plus 12 pixels: a line spacing of 17 gives 97
    // to 216 pixels. Longer messages scroll inside it.
    const int line = _message->fontMetrics().lineSpacing();
    _message->setMinimumHeight(line * 5 + 12);
    _message->setMaximumHeight(line * 12 + 12);
    _messageError = errorLabel(body, "feedbackMessageError");
    addField(L::feedbackMessageLabel(), _message, _messageError);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    // Only the form scrolls and takes spare height; the title, the banner and the buttons stay in
    // view outside it.
    root->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    _cancel = new QPushButton(L::cancel(), this);
    _cancel->setObjectName(QStringLiteral("feedbackCancel"));
    _send = new QPushButton(L::ownerFeedbackSendButton(), this);
    // The send arrow points the way the text reads: left in Arabic.
    _send->setIcon(KitIcons::icon(QStringLiteral("send"), AppTheme::instance().themeData().scheme.primary, 18,
                                  AppLocaleState::instance().layoutDirection()));
    _send->setObjectName(QStringLiteral("feedbackSend"));
    // Enter in one of the line edits presses Send; in the message box it starts a new line.
    _send->setDefault(true);
    buttons->addWidget(_cancel);
    buttons->addWidget(_send);
    root->addLayout(buttons);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(_send, &QPushButton::clicked, this, &DeveloperFeedbackDialog::submit);
    // QDialog emits finished for accept and reject alike, so each way of ending the form sets the
    // flag.
    connect(this, &QDialog::finished, this, [this] { _closed = true; });
    // The form shows whole where the window has the room; on a short window
    // the dialog takes the height there is and only then does the form scroll.
    root->activate();
    // The height of everything except the scroll area. It is added to the full height of the form
    // because a scroll area's own hint can be smaller than its content. With a dialog hint of 500,
    // a scroll hint of 200 and a body of 420, chrome is 300 and the height asked for is 720 plus
    // the frame.
    const int chrome = sizeHint().height() - scroll->sizeHint().height();
    DialogFit::fit(this, QSize(minimumWidth(), chrome + body->sizeHint().height() + 2 * scroll->frameWidth()));
}

DeveloperFeedbackDialog::~DeveloperFeedbackDialog() = default;

QStringList DeveloperFeedbackDialog::shownErrors() const {
    QStringList out;
    for (QLabel* l : {_nameError, _numberError, _messageError}) {
        // isHidden tells whether the label itself was hidden. isVisible would also be false while
        // the dialog is not on screen, and the errors would be missed.
        if (!l->isHidden() && !l->text().isEmpty()) {
            out.append(l->text());
        }
    }
    return out;
}

bool DeveloperFeedbackDialog::validate() {
    // The three checks run without an early return, so the user sees all the problems at once. A
    // field that has been corrected loses its old error here too.
    showError(_nameError, _name->text().trimmed().isEmpty() ? L::ownerFeedbackFullNameRequired() : QString());
    const QString number = _number->text().trimmed();
    // A missing number is reported before a short one. The length counts this field alone, without
    // the calling code.
    showError(_numberError, number.isEmpty() ? L::ownerFeedbackWhatsAppRequired()
                            : number.size() < kMinimumNumberDigits ? L::ownerFeedbackWhatsAppTooShort()
                                                                   : QString());
    showError(_messageError,
              _message->toPlainText().trimmed().isEmpty() ? L::ownerFeedbackMessageRequired() : QString());
    // The verdict is read back from the labels, so what is shown and what blocks sending cannot
    // differ.
    return shownErrors().isEmpty();
}

// Locks Send, Cancel and the code picker. The text fields stay editable, but the request is a
// copy, so typing during the send does not change what goes out.
void DeveloperFeedbackDialog::setSending(bool sending) {
    _sending = sending;
    _send->setEnabled(!sending);
    _cancel->setEnabled(!sending);
    _dialCode->setEnabled(!sending);
    _send->setText(sending ? QStringLiteral("⏳ ") + L::ownerFeedbackSendButton() : L::ownerFeedbackSendButton());
}

void DeveloperFeedbackDialog::notice(const QString& text, int ms) {
    // Keeps the text for later reading and leaves the display, for ms milliseconds, to whoever
    // handles the signal.
    _lastNotice = text;
    Q_EMIT noticeRequested(text, ms);
}

void DeveloperFeedbackDialog::submit() {
    // _sending is tested first, so a repeated call during a send does not touch the error lines
    // either.
    if (_sending || !validate()) {
        return;
    }
    setSending(true);
    DeveloperFeedbackRequest request;
    request.contextBlock = _contextBlock;
    request.replyEmail = _replyEmail->text().trimmed();
    request.dialCode = InternationalDial::normalize(_dialValue);
    request.message = _message->toPlainText().trimmed();
    request.name = _name->text().trimmed();
    request.subject = _subject->text().trimmed();
    request.whatsAppNumber = _number->text().trimmed();

    // The SMTP exchange blocks for up to its time limit: run it off the UI
    // thread; the chat (if needed) is opened back here.
    const DeveloperFeedbackService::Options options = _options;
    // The worker gets copies of the options and the request and a bare pointer to the opener, but
    // not the dialog, which may therefore be destroyed while the mail is under way. The opener
    // must outlive the worker.
    UrlOpener* opener = &_opener;
    // Being a child of the dialog, the watcher goes with it, and then no result is delivered.
    auto* watcher = new QFutureWatcher<DeveloperFeedbackMailAttempt>(this);
    connect(watcher, &QFutureWatcher<DeveloperFeedbackMailAttempt>::finished, this, [this, watcher, request] {
        const DeveloperFeedbackMailAttempt attempt = watcher->result();
        // Deferred, because the watcher is still emitting the signal that runs this handler. The
        // result was copied out before.
        watcher->deleteLater();
        onAttempt(attempt, request);
    });
    // The future is set after connecting, so even a send that ends at once is reported.
    watcher->setFuture(QtConcurrent::run([options, opener, request] {
        return DeveloperFeedbackService(*opener, options).tryMail(request);
    }));
}

void DeveloperFeedbackDialog::onAttempt(const DeveloperFeedbackMailAttempt& attempt,
                                        const DeveloperFeedbackRequest& request) {
    if (_closed) {
        return; // the form was closed meanwhile: drop the result
    }
    // The worker used a service object of its own. This second one, with the same opener and
    // options, finishes the job on the UI thread.
    DeveloperFeedbackService service(_opener, _options);
    const DeveloperFeedbackSendOutcome outcome = service.complete(attempt, request);
    _lastOutcome = outcome;
    using Kind = DeveloperFeedbackSendOutcome::Kind;
    switch (outcome.kind) {
    case Kind::Sent:
        // Unlocks and emits sendFinished before accept, so listeners run while the dialog has not
        // yet ended.
        setSending(false);
        Q_EMIT sendFinished();
        accept();
        return;
    case Kind::SentViaWhatsApp:
        setSending(false);
        notice(L::ownerFeedbackOpenedWhatsApp(), 5000);
        Q_EMIT sendFinished();
        accept();
        return;
    // This case and the next leave the switch with break instead of returning. The shared lines at
    // the end then unlock the form, which stays open with its input for another try.
    case Kind::SmtpMissing:
        notice(L::ownerFeedbackSmtpMissingSnack(MakerEndpoints::current().supportNumberForReading()), 8000);
        break;
    case Kind::Failed:
        notice(L::ownerFeedbackSendFailed(outcome.message), 4000);
        break;
    }
    setSending(false);
    Q_EMIT sendFinished();
}

DeveloperFeedbackDialog* DeveloperFeedbackDialog::run(UrlOpener& opener, const QString& contextBlock, QWidget* parent,
                                                      DeveloperFeedbackService::Options options) {
    // Becomes null if the parent is destroyed while the form is open.
    QPointer<QWidget> guard(parent);
    auto* form = new DeveloperFeedbackDialog(opener, contextBlock, std::move(options), parent);
    // Remembered separately, because a null guard alone cannot tell a destroyed parent from one
    // that was never given.
    const bool parented = parent != nullptr;
    WindowModal::ask(form, [guard, parented] {
        // Without a parent the thank-you dialog opens on its own; with a parent that has since
        // gone, nothing opens.
        if (!parented || guard) {
            WindowModal::open(new DeveloperFeedbackThankYouDialog(guard));
        }
    });
    return form;
}

// A plain closing message whose single button accepts it. Heart and title are centred, while the
// body text follows the reading direction.
DeveloperFeedbackThankYouDialog::DeveloperFeedbackThankYouDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("developerFeedbackThankYou"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setWindowTitle(L::ownerFeedbackThankYouTitle());
    auto* root = new QVBoxLayout(this);
    auto* heart = new QLabel(QStringLiteral("❤"), this);
    heart->setAlignment(Qt::AlignCenter);
    heart->setStyleSheet(QStringLiteral("color:%1;font-size:32px;").arg(feedbackCss(feedbackColors().heart)));
    root->addWidget(heart);
    auto* title = new QLabel(L::ownerFeedbackThankYouTitle(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignCenter);
    root->addWidget(title);
    auto* body = new QLabel(L::ownerFeedbackThankYouBody(), this);
    body->setObjectName(QStringLiteral("feedbackThankYouBody"));
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignLeading);
    root->addWidget(body);
    auto* ok = new QPushButton(L::ownerFeedbackThankYouButton(), this);
    ok->setObjectName(QStringLiteral("feedbackThankYouOk"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    root->addWidget(ok);
}
