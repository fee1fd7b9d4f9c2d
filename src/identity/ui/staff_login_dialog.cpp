/*
 * Wraps the sign-in form in a dialog and turns a successful sign-in into an accepted result. The
 * form's success callback runs the host's callback first and then accepts the dialog. Accepting
 * emits finished, which the opening function translates into true or false for its caller. Sizes
 * are worked out once, from the parent's window at construction.
 */
#include "identity/ui/staff_login_dialog.h"

#include "l10n/app_locale_state.h"
#include "ui_kit/snack_bar.h"

#include <QPointer>
#include <QVBoxLayout>

// For example, a window 400 wide gives a dialog 372 wide.
int StaffLoginDialog::dialogWidth(int windowWidth) { return windowWidth >= 520 ? 460 : windowWidth - 28; }

StaffLoginDialog::StaffLoginDialog(AccountingService& service, const QString& lastRememberedUsername,
                                   LoginScreen::LoginSuccess onLoginSuccess,
                                   LoginScreen::RememberChanged onRememberChanged, bool rememberLoginUsername,
                                   QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("staffLoginDialog"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The host's callback may close or destroy the dialog, so the form's callback keeps a guarded
    // pointer that turns null on destruction.
    QPointer<StaffLoginDialog> self(this);
    _form = new LoginScreen(
        service, rememberLoginUsername, lastRememberedUsername, std::move(onRememberChanged),
        [self, onLoginSuccess = std::move(onLoginSuccess)](const QString& username, const AppUserSession& session) {
            if (onLoginSuccess) {
                onLoginSuccess(username, session);
            }
            // Accepting is skipped when the host's callback has already closed the dialog.
            if (self && self->isVisible()) {
                self->accept();
            }
        },
        false, this);
    layout->addWidget(_form);
    const QWidget* host = parent ? parent->window() : nullptr;
    // Without a parent the sizes are based on a window of 1024 by 768.
    const int windowWidth = host ? host->width() : 1024;
    const int windowHeight = host ? host->height() : 768;
    setFixedWidth(dialogWidth(windowWidth));
    setMaximumHeight(static_cast<int>(windowHeight * 0.92));
    // The starting height is 620 or 92% of the window, whichever is less: a window 600 high gives
    // 552.
    resize(width(), std::min(620, static_cast<int>(windowHeight * 0.92)));
    connect(_form, &LoginScreen::floatingMessage, this,
            [host = QPointer<QWidget>(parent)](const QString& text) { SnackBar::show(host.data(), text); });
}

StaffLoginDialog* showStaffLoginDialog(AccountingService& service, QWidget* context,
                                       const QString& lastRememberedUsername, LoginScreen::LoginSuccess onLoginSuccess,
                                       LoginScreen::RememberChanged onRememberChanged, bool rememberLoginUsername,
                                       std::function<void(bool)> closed) {
    auto* dialog = new StaffLoginDialog(service, lastRememberedUsername, std::move(onLoginSuccess),
                                        std::move(onRememberChanged), rememberLoginUsername, context);
    // Qt deletes the dialog once it closes, so the returned pointer must not be kept beyond that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [closed = std::move(closed)](int result) {
        if (closed) {
            closed(result == QDialog::Accepted);
        }
    });
    dialog->open();
    return dialog;
}
