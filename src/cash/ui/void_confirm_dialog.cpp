#include "cash/ui/void_confirm_dialog.h"

#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "storage/user_error_text.h"
#include "ui_kit/snack_bar.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

using L = AppLocalizations;
using LH = AppLocalizationsHome;

bool VoidConfirmDialog::ask(QWidget* parent, const QString& summary) {
    QMessageBox box(QMessageBox::Warning, LH::cancelListConfirmVoid(),
                    LH::cancelListVoidHint() + QStringLiteral("\n\n") + summary, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("voidConfirmDialog"));
    box.setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    QPushButton* no = box.addButton(L::cancel(), QMessageBox::RejectRole);
    no->setObjectName(QStringLiteral("voidConfirmNo"));
    no->setFlat(true);
    QPushButton* yes = box.addButton(L::delete_(), QMessageBox::DestructiveRole);
    yes->setObjectName(QStringLiteral("voidConfirmYes"));
    box.setDefaultButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void VoidConfirmDialog::confirmAndRun(QWidget* page, const QString& summary, const std::function<bool()>& voidRow,
                                      const std::function<void()>& onVoided) {
    QPointer<QWidget> alive(page);
    if (!ask(page, summary) || !alive) {
        return;
    }
    bool voided = false;
    try {
        voided = voidRow();
    } catch (const std::exception& e) {
        if (alive) {
            SnackBar::show(alive, UserErrorText::printable(e), SnackBar::Kind::Error);
        }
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
