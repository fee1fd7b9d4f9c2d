/*
 * Builds a modal list of what can be done with one account and reports the pick by its id. The
 * constructor resolves the kind code, puts a header on top and makes one tappable card per entry
 * of actions(). A tap runs choose(), which stores the id and accepts the dialog; the handler given
 * to WindowModal then reads it back through chosen() and passes it on. The header's close button
 * rejects instead, which leaves the id unset and the callback uncalled.
 */
#include "banking/ui/finance_account_actions_dialog.h"

#include "banking/ui/finance_dialog_header.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_line_label.h"
#include "banking/ui/finance_soft_card.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

// Needs no dialog, so the list can be read on its own. The list order is the order of the cards,
// and the ids are a contract: they name the card widgets and reach the caller's callback, so
// renaming one means changing the callers that compare it.
QList<FinanceAccountActionsDialog::Action> FinanceAccountActionsDialog::actions(FinanceAccountKind kind,
                                                                              bool mayChange) {
    const AppStyleColors& c = AppTheme::instance().colors();
    // Without the right to change accounts the list holds two entries instead of five. They repeat
    // the first two of the full list, so a change to either wording or icon belongs in both
    // places.
    if (!mayChange) {
        return {
            {QStringLiteral("moves"), L::finActMoves(), L::finActMovesHint(), FinanceHubUi::kindAccent(kind),
             QStringLiteral("receipt")},
            {QStringLiteral("print"), L::finActPrint(), L::finActPrintHint(), c.textBody,
             QStringLiteral("picture_as_pdf")},
        };
    }
    return {
        {QStringLiteral("moves"), L::finActMoves(), L::finActMovesHint(), FinanceHubUi::kindAccent(kind),
         QStringLiteral("receipt")},
        {QStringLiteral("print"), L::finActPrint(), L::finActPrintHint(), c.textBody, QStringLiteral("picture_as_pdf")},
        {QStringLiteral("edit"), L::finActEdit(FinanceHubUi::kindWord(kind)), L::finActEditHint(),
         FinanceHubUi::focusBlue(), QStringLiteral("edit")},
        {QStringLiteral("balance"), L::finActBalance(), L::finActBalanceHint(), FinanceHubUi::incomingColor(),
         QStringLiteral("payments")},
        {QStringLiteral("delete"), L::finActDelete(), L::finActDeleteHint(), FinanceHubUi::outgoingColor(),
         QStringLiteral("delete_outline")},
    };
}

FinanceAccountActionsDialog::FinanceAccountActionsDialog(const QString& kindCode, const QString& title,
                                                         const QString& subtitle, const QString& balanceText,
                                                         const QPixmap& logo, QWidget* parent, bool mayChange)
    : QDialog(parent) {
    setObjectName(QStringLiteral("financeAccountActionsDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    setWindowTitle(title);
    const FinanceAccountKind kind = FinanceAccountKinds::fromCode(kindCode);
    const QColor accent = FinanceHubUi::kindAccent(kind);
    const AppStyleColors& c = AppTheme::instance().colors();
    const QSize room = DialogFit::room(parent);
    setMaximumWidth(440);
    // Asks for 380 pixels but yields on a narrow parent: a room 300 wide gives a minimum of 284,
    // one 500 wide keeps 380.
    setMinimumWidth(std::min(380, room.width() - 16));
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(AppDesign::css(FinanceHubUi::pageBackground())));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 14);
    root->setSpacing(0);
    QLabel* picture = nullptr;
    if (logo.isNull()) {
        picture = FinanceHubUi::iconWell(c.onAccent, FinanceHubUi::kindIcon(kind), 44, 24, this, c.onAccentBadge);
    } else {
        picture = new QLabel(this);
        picture->setFixedSize(44, 44);
        // QLabel stretches the pixmap to the 44 pixel square whatever its ratio, so only a square
        // logo keeps its proportions.
        picture->setScaledContents(true);
        picture->setPixmap(logo);
    }
    picture->setObjectName(QStringLiteral("actionsLogo"));
    auto* header = new FinanceDialogHeader(accent, picture, QString(), title, this);
    header->setSubtitle(subtitle);
    header->addFigure(L::finBalance(), balanceText)->setObjectName(QStringLiteral("actionsBalance"));
    // Rejecting skips choose(), so chosen() stays empty.
    connect(header->closeButton(), &QToolButton::clicked, this, &QDialog::reject);
    root->addWidget(header);

    auto* list = new QVBoxLayout;
    list->setContentsMargins(16, 14, 16, 0);
    list->setSpacing(8);
    for (const Action& action : actions(kind, mayChange)) {
        auto* content = new QWidget;
        auto* row = new QHBoxLayout(content);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addWidget(FinanceHubUi::iconWell(action.accent, action.icon, 40, 20, content));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto* t = new FinanceLineLabel(action.title, content);
        t->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(AppDesign::css(FinanceHubUi::strongText())));
        auto* h = new FinanceLineLabel(action.hint, content);
        h->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(FinanceHubUi::mutedText())));
        texts->addWidget(t);
        texts->addWidget(h);
        // The stretch hands spare width to the texts, which keeps the chevron at the end edge of
        // the card.
        row->addLayout(texts, 1);
        auto* chevron = new QLabel(content);
        // The dialog is laid out right to left, so the arrow that leads onward points left.
        chevron->setPixmap(KitIcons::pixmap(QStringLiteral("chevron_left"), FinanceHubUi::mutedText(), 18,
                                            devicePixelRatioF()));
        row->addWidget(chevron);
        // `action` refers into the temporary list from actions(), which is gone after the loop,
        // while the tap comes later. The handler therefore captures its own copy of the id.
        const QString id = action.id;
        auto* card = new FinanceSoftCard(content, c.surfaceCard, 12, [this, id] { choose(id); }, this);
        card->setObjectName(QStringLiteral("action_") + id);
        list->addWidget(card);
    }
    root->addLayout(list);
}

// The id is stored before accept(), because whoever is told that the dialog ended reads it then.
// It is not checked against the offered actions.
void FinanceAccountActionsDialog::choose(const QString& id) {
    _chosen = id;
    accept();
}

FinanceAccountActionsDialog* FinanceAccountActionsDialog::showFinanceAccountActionsDialog(
    QWidget* parent, const QString& kindCode, const QString& title, const QString& subtitle,
    const QString& balanceText, const QPixmap& logo, bool mayChange, std::function<void(const QString&)> chosen) {
    auto* dialog = new FinanceAccountActionsDialog(kindCode, title, subtitle, balanceText, logo, parent, mayChange);
    WindowModal::ask(dialog, [dialog, chosen = std::move(chosen)] {
        // Inside the handler `chosen` is the caller's callback and dialog->chosen() the stored id.
        // Both are tested: the id is empty after a rejection, and calling an empty std::function
        // would throw.
        if (dialog->chosen() && chosen) {
            chosen(*dialog->chosen());
        }
    });
    return dialog;
}
