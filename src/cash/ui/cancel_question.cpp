/*
 * Shows a warning with two buttons without blocking the caller, and carries the answer back
 * through a callback kept in the box's closing handler.
 */
#include "cash/ui/cancel_question.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/window_modal.h"

#include <QMessageBox>
#include <QPushButton>

#include <utility>

void CancelQuestion::ask(QWidget* parent, std::function<void()> confirmed) const {
    auto* box = new QMessageBox(QMessageBox::Warning, title, body, QMessageBox::NoButton, parent);
    box->setObjectName(objectName);
    box->setLayoutDirection(AppLocalizations::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    auto* no = box->addButton(keep, QMessageBox::RejectRole);
    auto* ok = box->addButton(confirm, QMessageBox::DestructiveRole);
    ok->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::instance().colors().reportToneRed.name()));
    box->setDefaultButton(no);
    // The handler compares the clicked button and ignores the result number, which has no fixed
    // meaning for buttons added by hand.
    WindowModal::open(box, [box, ok, confirmed = std::move(confirmed)](int) {
        if (box->clickedButton() == ok && confirmed) {
            confirmed();
        }
    });
}
