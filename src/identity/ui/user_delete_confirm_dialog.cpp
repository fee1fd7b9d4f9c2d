/*
 * Builds a modal question whose only outcome is the dialog's result: nothing is deleted here, and
 * the caller acts when the result is accepted.
 */
#include "identity/ui/user_delete_confirm_dialog.h"
#include "identity/ui/users_security_styles.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

UserDeleteConfirmDialog::UserDeleteConfirmDialog(const QString& name, QWidget* parent) : QDialog(parent) {
    using L = AppLocalizations;
    using UsersSecurityStyles::colors;
    using UsersSecurityStyles::css;
    setObjectName(QStringLiteral("usersDeleteConfirmDialog"));
    // The parent is read without a check, so it must not be null.
    setLayoutDirection(parent->layoutDirection());
    setWindowTitle(L::usersDeleteConfirmTitle());
    auto* v = new QVBoxLayout(this);
    v->addWidget(UsersSecurityStyles::sectionTitle(L::usersDeleteConfirmTitle()));
    auto* body = new QLabel(L::usersDeleteConfirmBody(name));
    // A long name wraps onto more lines instead of widening the dialog.
    body->setWordWrap(true);
    v->addWidget(body);
    auto* buttons = new QHBoxLayout;
    // The leading stretch pushes both buttons to the trailing edge, which is the left one on a
    // right-to-left page.
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L::cancel());
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* confirm = new QPushButton(L::delete_());
    confirm->setObjectName(QStringLiteral("confirmDeleteButton"));
    confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; padding: 6px 16px; }")
            .arg(css(colors().deleteAction), css(colors().onAccent)));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    v->addLayout(buttons);
    // Cancel ends with the same rejected result as Escape, so callers need not tell the two apart.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
}
