/*
 * Shows the lock card and calls back once a password is accepted. The unlock button and Return
 * both lead to tryUnlock, which asks the shared idle-lock throttle first, sets the busy flag and
 * queues runCheck for a later turn of the event loop. runCheck verifies the text and reports the
 * result to the same throttle. The busy flag and the error text are the state behind the card;
 * redraw copies both into the widgets, so it has to run after either changes.
 */
#include "shell/ui/idle_lock_barrier.h"

#include "ui_kit/app_design.h"
#include "ui_kit/password_reveal_action.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/shell_fonts.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "identity/unlock_attempt_throttle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

IdleLockBarrier::IdleLockBarrier(AccountingService& service, std::function<void()> onUnlocked,
                                 std::function<void()> onQuit, QWidget* parent)
    : ShellOverlay(parent, 0.54), _service(service), _onUnlocked(std::move(onUnlocked)), _onQuit(std::move(onQuit)) {
    setObjectName(QStringLiteral("idleLockBarrier"));
    auto* col = new QVBoxLayout(card());
    col->setContentsMargins(24, 22, 24, 18);
    col->setSpacing(12);
    _title = new QLabel(card());
    _title->setObjectName(QStringLiteral("idleLockTitle"));
    ShellFonts::apply(_title, 1.35, true);
    col->addWidget(_title);
    _body = new QLabel(card());
    _body->setObjectName(QStringLiteral("idleLockBody"));
    _body->setWordWrap(true);
    const AppStyleColors& colors = AppTheme::instance().colors();
    _body->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textNeutral)));
    col->addWidget(_body);
    _password = new QLineEdit(card());
    _password->setObjectName(QStringLiteral("idleLockPassword"));
    PasswordRevealAction::attach(_password);
    // AlignAbsolute pins the text to the physical right edge; without it Qt mirrors AlignRight to
    // the left in a right-to-left layout.
    _password->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    _password->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    col->addWidget(_password);
    _error = new QLabel(card());
    _error->setObjectName(QStringLiteral("idleLockError"));
    _error->setWordWrap(true);
    _error->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.errorText)));
    col->addWidget(_error);
    auto* row = new QHBoxLayout;
    _quit = new QPushButton(card());
    _quit->setObjectName(QStringLiteral("idleLockQuit"));
    _quit->setFlat(true);
    _unlock = new QPushButton(card());
    _unlock->setObjectName(QStringLiteral("idleLockUnlock"));
    // Keeps a surrounding QDialog from taking this button as its default for Return, which the
    // field's returnPressed already handles.
    _unlock->setAutoDefault(false);
    row->addWidget(_quit);
    row->addStretch(1);
    row->addWidget(_unlock);
    col->addLayout(row);
    connect(_password, &QLineEdit::returnPressed, this, [this]() {
        if (!_busy) {
            tryUnlock();
        }
    });
    connect(_unlock, &QPushButton::clicked, this, [this]() {
        if (!_busy) {
            tryUnlock();
        }
    });
    connect(_quit, &QPushButton::clicked, this, [this]() {
        if (_onQuit) {
            _onQuit();
        }
    });
    connect(&AppLocaleState::instance(), &AppLocaleState::languageChanged, this, &IdleLockBarrier::retranslate);
    retranslate();
    redraw();
    setCardLimits(420, 0.9, 16);
    // Focus waits for the event loop, so the caller can show the card first. The field is the
    // timer's context, so the call is dropped if the field is gone by then.
    QTimer::singleShot(0, _password, [field = _password]() { field->setFocus(Qt::OtherFocusReason); });
}

QString IdleLockBarrier::bodyText() const { return _body->text(); }

void IdleLockBarrier::retranslate() {
    _title->setText(AppLocalizations::idleLockTitle());
    _body->setText(_service.context().programUnlockActive() ? AppLocalizations::idleLockBodyProgramOrUser()
                                                  : AppLocalizations::idleLockBody());
    _password->setPlaceholderText(AppLocalizations::password());
    _quit->setText(AppLocalizations::quitApp());
    redraw();
}

void IdleLockBarrier::redraw() {
    _error->setText(_errorText);
    _error->setVisible(!_errorText.isEmpty());
    _unlock->setEnabled(!_busy);
    _unlock->setText(_busy ? QStringLiteral("…") : AppLocalizations::unlock());
}

void IdleLockBarrier::tryUnlock() {
    if (_busy) {
        return;
    }
    // While a wait is running, a press only shows the remaining time: no check is queued and the
    // busy flag stays false.
    UnlockAttemptThrottle& throttle = UnlockAttemptThrottle::idleLock();
    if (!throttle.mayAttempt()) {
        _errorText = UnlockAttemptThrottle::waitMessage(throttle.remainingWaitMs());
        redraw();
        return;
    }
    _errorText.clear();
    _busy = true;
    redraw();
    const QString entered = _password->text();
    // The delay gives the disabled button a chance to be painted before the check occupies the
    // thread. The text is captured by value, so typing in between does not change what is checked.
    QTimer::singleShot(0, this, [this, entered]() { runCheck(entered); });
}

void IdleLockBarrier::runCheck(const QString& password) {
    // Tested after both checks: if the barrier was destroyed meanwhile, the result is dropped
    // without touching a widget, the throttle or the callback.
    QPointer<IdleLockBarrier> self(this);
    ++_checks;
    bool accepted = false;
    bool failed = false;
    try {
        accepted = _service.identity().verifyCurrentUserPassword(password);
    } catch (const std::exception&) {
        failed = true;
    }
    // Tried when the user's password did not match or its check threw. If that check threw but the
    // program password matches, accepted is true and failed no longer counts.
    if (!accepted && _service.context().programUnlockActive()) {
        try {
            accepted = _service.identity().verifyProgramUnlockPassword(password);
        } catch (const std::exception&) {
            failed = true;
        }
    }
    if (!self) {
        return;
    }
    _busy = false;
    UnlockAttemptThrottle& throttle = UnlockAttemptThrottle::idleLock();
    if (accepted) {
        throttle.recordSuccess();
        _password->clear();
        redraw();
        // Runs last, with the field emptied and the busy flag reset; nothing in this method
        // touches a member after it.
        if (_onUnlocked) {
            _onUnlocked();
        }
        return;
    }
    if (failed) {
        // The check itself could not run: no attempt is counted.
        _errorText = AppLocalizations::passwordCheckFailed();
    } else {
        throttle.recordFailure();
        _errorText = AppLocalizations::wrongPassword();
        // The failure just recorded may have started a wait; the remaining time is then added as a
        // second line at once, not only on the next press.
        if (!throttle.mayAttempt()) {
            _errorText += QLatin1Char('\n') + UnlockAttemptThrottle::waitMessage(throttle.remainingWaitMs());
        }
    }
    redraw();
}
