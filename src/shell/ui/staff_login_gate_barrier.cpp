/*
 * Puts the sign-in form on the dimmed overlay and passes the caller's callbacks straight to it, so
 * this class makes no sign-in decision itself.
 */
#include "shell/ui/staff_login_gate_barrier.h"

#include "ui_kit/snack_bar.h"

#include <QPointer>
#include <QVBoxLayout>

StaffLoginGateBarrier::StaffLoginGateBarrier(AccountingService& service, bool rememberLoginUsername,
                                             const QString& lastRememberedUsername,
                                             LoginScreen::RememberChanged onRememberChanged,
                                             LoginScreen::LoginSuccess onSignedIn, QWidget* parent)
    : ShellOverlay(parent, 0.45) {
    setObjectName(QStringLiteral("staffLoginGateBarrier"));
    auto* layout = new QVBoxLayout(card());
    layout->setContentsMargins(0, 8, 0, 8);
    _form = new LoginScreen(service, rememberLoginUsername, lastRememberedUsername, std::move(onRememberChanged),
                            std::move(onSignedIn), true, card());
    layout->addWidget(_form);
    // Messages appear on the parent, not on this layer; the QPointer turns null if the parent is
    // destroyed.
    QPointer<QWidget> host(parent);
    connect(_form, &LoginScreen::floatingMessage, this, [host](const QString& text) { SnackBar::show(host.data(), text); });
    setCardLimits(440, 0.9, 16);
    // Reached from a window height of 712: 0.9 of 711 truncates to 639.
    setCardPreferredHeight(640);
}
