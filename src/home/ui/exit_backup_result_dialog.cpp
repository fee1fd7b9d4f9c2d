/*
 * Shows how a backup ended, in a dialog with a single button, and tells the caller when it is
 * closed. The ok flag picks the object name, the title and the body text; showResult connects the
 * caller's function before opening and returns while the dialog is still up.
 */
#include "home/ui/exit_backup_result_dialog.h"

#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/shell_fonts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ExitBackupResultDialog::ExitBackupResultDialog(bool ok, const QString& text, QWidget* parent) : QDialog(parent) {
    setObjectName(ok ? QStringLiteral("exitBackupSaved") : QStringLiteral("exitBackupFailed"));
    // showResult never deletes the dialog it creates and relies on this flag, so no pointer to it
    // may be kept past closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    const QString title = ok ? AppLocalizations::backupSavedTitle() : AppLocalizations::backupFailedTitle();
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* t = new QLabel(title, this);
    ShellFonts::apply(t, 1.25, true);
    layout->addWidget(t);
    auto* body = new QLabel(ok ? AppLocalizations::backupSavedBody(text) : AppLocalizations::backupFailedBody(text), this);
    body->setObjectName(QStringLiteral("exitBackupBody"));
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->setMinimumWidth(360);
    layout->addWidget(body);
    auto* quit = new QPushButton(AppLocalizations::quitApp(), this);
    quit->setObjectName(QStringLiteral("exitBackupQuit"));
    layout->addWidget(quit, 0, Qt::AlignTrailing);
    connect(quit, &QPushButton::clicked, this, &QDialog::accept);
}

void ExitBackupResultDialog::showResult(QWidget* parent, bool ok, const QString& text, std::function<void()> closed) {
    auto* dialog = new ExitBackupResultDialog(ok, text, parent);
    // finished is emitted for accept and reject alike, so Escape counts as well as the button. The
    // function is called without a check and must not be empty.
    connect(dialog, &QDialog::finished, dialog, [closed = std::move(closed)]() { closed(); });
    dialog->open();
}
