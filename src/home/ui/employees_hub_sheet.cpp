/*
 * Builds a picker with two cards and turns the card that was pressed into a word for the caller.
 * The first lambda fills the dialog and returns its shell; a card finishes the dialog with its
 * answer, which reaches the second lambda as a QVariant and goes on to the caller's function as a
 * string.
 */
#include "home/ui/employees_hub_sheet.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/vibrant_picker_shell.h"

#include <QVBoxLayout>
#include <QWidget>

using L = AppLocalizations;

void showEmployeesHubSheet(QWidget* context, std::function<void(const QString& answer)> chosen) {
    showVibrantPickerThen(context, [context](VibrantPickerDialog& dialog) {
        const AppStyleColors& c = AppTheme::instance().colors();
        auto* content = new QWidget;
        auto* cards = new QVBoxLayout(content);
        cards->setContentsMargins(16, 16, 16, 16);
        cards->setSpacing(12);
        // The dialog's address is captured by value, since the click comes long after this builder
        // has returned.
        auto* signIn = new VibrantActionCard({c.blue600, c.blue700}, QStringLiteral("login"), L::menuEmployeesSignIn(),
                                             L::menuStaffLoginSubtitle(),
                                             [d = &dialog]() { d->finish(QStringLiteral("signin")); });
        // The property holds the same word as the answer, so a card can be told apart whatever
        // language its title is in.
        signIn->setProperty("hubAnswer", QStringLiteral("signin"));
        cards->addWidget(signIn);
        auto* manage = new VibrantActionCard({c.emerald600, c.emerald700}, QStringLiteral("groups"),
                                             L::menuEmployeesManage(), L::usersTeamScreenSubtitle(),
                                             [d = &dialog]() { d->finish(QStringLiteral("manage")); });
        manage->setProperty("hubAnswer", QStringLiteral("manage"));
        cards->addWidget(manage);
        const double windowHeight = LayoutBreakpoints::windowSizeOf(context).height();
        auto* shell = new VibrantPickerShell(L::usersEmployeesTitle(), L::employeesHubSubtitle(), c.blue600,
                                             QStringLiteral("badge"), content, 0.55, dialog.compact(), windowHeight);
        dialog.setObjectName(QStringLiteral("employeesHubSheet"));
        return shell;
    }, [chosen = std::move(chosen)](const QVariant& answer) {
        // An empty function is allowed; the answer is then dropped.
        if (chosen) {
            chosen(answer.toString());
        }
    });
}
