/*
 * Asks for confirmation and delivers the answer as a bool through a callback, without blocking the
 * caller. The constructor builds the question and ties its two buttons to reject and accept. The
 * static function connects the callback to the dialog's finished signal and only then opens it, so
 * either way of ending yields an answer.
 */
#include "home/ui/staff_logout_confirm_dialog.h"

#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/shell_fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StaffLogoutConfirmDialog::StaffLogoutConfirmDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("staffLogoutConfirm"));
    // The dialog deletes itself on closing, so it must be created with new and not be used after
    // it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setWindowTitle(AppLocalizations::subscriberAccountSignOutConfirmTitle());
    auto* layout = new QVBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("lock"), AppTheme::instance().colors().errorStrong, 36));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto* title = new QLabel(AppLocalizations::subscriberAccountSignOutConfirmTitle(), this);
    title->setAlignment(Qt::AlignCenter);
    ShellFonts::apply(title, 1.25, true);
    layout->addWidget(title);
    auto* body = new QLabel(AppLocalizations::staffLogoutConfirmBody(), this);
    body->setWordWrap(true);
    body->setMinimumWidth(360);
    layout->addWidget(body);
    auto* row = new QHBoxLayout;
    // The stretch comes first and pushes both buttons to the trailing end of the row.
    row->addStretch(1);
    auto* cancel = new QPushButton(AppLocalizations::cancel(), this);
    cancel->setObjectName(QStringLiteral("staffLogoutCancel"));
    auto* out = new QPushButton(AppLocalizations::logout(), this);
    out->setObjectName(QStringLiteral("staffLogoutConfirmButton"));
    out->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; }")
                           .arg(AppDesign::css(AppTheme::instance().colors().errorContainer),
                                AppDesign::css(AppTheme::instance().colors().onErrorContainer)));
    row->addWidget(cancel);
    row->addWidget(out);
    layout->addLayout(row);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(out, &QPushButton::clicked, this, &QDialog::accept);
}

// The callback must hold a function, as it is called without a test for empty. It runs once when
// the dialog finishes: Cancel, Escape and closing the window all end as rejected and give false.
void StaffLogoutConfirmDialog::ask(QWidget* parent, std::function<void(bool)> answered) {
    auto* dialog = new StaffLogoutConfirmDialog(parent);
    connect(dialog, &QDialog::finished, dialog,
            [answered = std::move(answered)](int result) { answered(result == QDialog::Accepted); });
    dialog->open();
}
