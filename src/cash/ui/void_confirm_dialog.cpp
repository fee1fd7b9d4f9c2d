/*
 * Puts a warning question over a page and, when it is accepted, runs the page's void and reports
 * the outcome. The two callbacks travel from confirmAndRun through the lambda given to ask and end
 * in runVoid, which calls them at most once per question. Nothing is stored in the class, so the
 * captured callbacks and the guarded page pointer are all the state there is.
 */
#include "cash/ui/void_confirm_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using L = AppLocalizations;
using LH = AppLocalizationsHome;

void VoidConfirmDialog::ask(QWidget* parent, const QString& summary, std::function<void()> confirmed) {
    auto* box = new QMessageBox(QMessageBox::Warning, LH::cancelListConfirmVoid(),
                                LH::cancelListVoidHint() + QStringLiteral("\n\n") + summary, QMessageBox::NoButton,
                                parent);
    box->setObjectName(QStringLiteral("voidConfirmDialog"));
    box->setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    QPushButton* no = box->addButton(L::cancel(), QMessageBox::RejectRole);
    no->setObjectName(QStringLiteral("voidConfirmNo"));
    no->setFlat(true);
    QPushButton* yes = box->addButton(L::delete_(), QMessageBox::DestructiveRole);
    yes->setObjectName(QStringLiteral("voidConfirmYes"));
    // The refusing button is the default, so pressing Enter straight away voids nothing.
    box->setDefaultButton(no);
    // The result code is ignored because the buttons are custom ones; comparing the clicked button
    // makes Escape or closing the box count as a refusal.
    WindowModal::open(box, [box, yes, confirmed = std::move(confirmed)](int) {
        if (box->clickedButton() == yes && confirmed) {
            confirmed();
        }
    });
}

void VoidConfirmDialog::confirmAndRun(QWidget* page, const QString& summary, std::function<bool()> voidRow,
                                      std::function<void()> onVoided) {
    // The question stays open after this method returns, so the page may be destroyed before the
    // answer; the guarded pointer then turns null and the void is not started.
    QPointer<QWidget> alive(page);
    ask(page, summary, [alive, voidRow = std::move(voidRow), onVoided = std::move(onVoided)] {
        if (alive) {
            runVoid(alive, voidRow, onVoided);
        }
    });
}

void VoidConfirmDialog::runVoid(QWidget* page, const std::function<bool()>& voidRow,
                                const std::function<void()>& onVoided) {
    // Guarded again because voidRow is the caller's code and the page may be gone when it returns
    // or throws.
    QPointer<QWidget> alive(page);
    bool voided = false;
    try {
        voided = voidRow();
    } catch (const std::exception& e) {
        if (alive) {
            SnackBar::show(alive, UserErrorText::printable(e), SnackBar::Kind::Error);
        }
        // A failure ends here without onVoided, so the list is not reloaded.
        return;
    }
    if (!alive) {
        return;
    }
    if (!voided) {
        SnackBar::show(alive, LH::cancelListNotFound(), SnackBar::Kind::Error);
        return;
    }
    SnackBar::show(alive, LH::cancelListVoided(), SnackBar::Kind::Success);
    if (onVoided) {
        onVoided();
    }
}
