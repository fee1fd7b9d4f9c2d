/*
 * Builds a modal menu of buttons from two lists of actions and reports which one was clicked by
 * its id. Each click stores the id in _chosen and accepts the dialog; closing it any other way
 * leaves _chosen empty. choose() opens it without blocking and hands that result to the caller's
 * callback. The dialog performs no action itself, so carrying out the choice is the caller's part.
 */
#include "inventory/ui/product_row_actions_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using L = AppLocalizations;

// Creates the buttons in the order of the lists, ordinary actions first, which is also the order
// of _buttons and actionIds(). Both lists may be empty; the separator appears only when there is a
// delete action.
ProductRowActionsDialog::ProductRowActionsDialog(const QList<Action>& actions, const QList<Action>& deleteActions,
                                                 const QString& name, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("productRowActionsDialog"));
    setModal(true);
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setWindowTitle(L::invRowEntityProduct());
    const AppStyleColors& c = AppTheme::instance().colors();
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 14);
    root->setSpacing(6);
    auto* kind = new QLabel(L::invRowEntityProduct(), this);
    kind->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(c.textSecondary)));
    root->addWidget(kind);
    // A name of nothing but spaces counts as unnamed. The label is set to plain text below so that
    // markup characters in a product name are shown as typed.
    auto* title = new QLabel(BidiText::paragraphs(name.trimmed().isEmpty() ? L::invRowUnnamed() : name), this);
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    title->setObjectName(QStringLiteral("productRowActionsTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("color: %1; font-size: 17px; font-weight: 800;").arg(AppDesign::css(c.textStrong)));
    root->addWidget(title);
    root->addSpacing(6);
    for (const Action& a : actions) {
        root->addWidget(_addButton(a, this));
    }
    if (!deleteActions.isEmpty()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(c.lineSoft)));
        root->addWidget(line);
        for (const Action& a : deleteActions) {
            root->addWidget(_addButton(a, this));
        }
    }
    root->addSpacing(6);
    auto* close = new QPushButton(L::close(), this);
    close->setObjectName(QStringLiteral("productRowActionsClose"));
    UiStyleTokens::applyOutlinedButtonStyle(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    root->addWidget(close);
    // Without a parent there is no layout to measure, so the wide size is used.
    const bool compact = parent && LayoutBreakpoints::isCompactLayout(parent);
    // The requested height grows by 48 per button, the 44 pixel minimum plus some spacing: three
    // actions and one delete action ask for 120 + 48 * 4 = 312.
    DialogFit::fit(this, QSize(compact ? 340 : 420, 120 + 48 * int(actions.size() + deleteActions.size())));
}

// Makes one button and records it in _buttons, where button() and actionIds() find it by its
// "actionId" property. An action without a valid colour gets the strong text colour for its label
// but the theme's seed colour for its icon; a valid colour is used for both.
QPushButton* ProductRowActionsDialog::_addButton(const Action& action, QWidget* parent) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor color = action.color.isValid() ? action.color : c.textStrong;
    auto* b = new QPushButton(KitIcons::icon(action.icon, action.color.isValid() ? action.color : AppTheme::instance().seedColor(), 20),
                              action.label, parent);
    b->setObjectName(QStringLiteral("rowAction_") + action.id);
    b->setProperty("actionId", action.id);
    b->setMinimumHeight(44);
    b->setIconSize(QSize(20, 20));
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; border: 1px solid %1;"
                                    " border-radius: 10px; background: %2; color: %3; font-weight: 600; }"
                                    " QPushButton:hover { background: %4; }")
                         .arg(AppDesign::css(c.lineCard), AppDesign::css(c.surfaceCard), AppDesign::css(color),
                              AppDesign::css(c.chipHover)));
    // The click handler keeps its own copy of the id, since `action` refers to the caller's list,
    // which may be gone by the time of the click.
    const QString id = action.id;
    connect(b, &QPushButton::clicked, this, [this, id] {
        // Set before accept(), because finishing the dialog leads to the callback that reads it.
        _chosen = id;
        accept();
    });
    _buttons << b;
    return b;
}

// Gives the first button with this id, so ids should be unique across both lists; null when there
// is none.
QPushButton* ProductRowActionsDialog::button(const QString& id) const {
    for (QPushButton* b : _buttons) {
        if (b->property("actionId").toString() == id) {
            return b;
        }
    }
    return nullptr;
}

QStringList ProductRowActionsDialog::actionIds() const {
    QStringList out;
    for (QPushButton* b : _buttons) {
        out << b->property("actionId").toString();
    }
    return out;
}

ProductRowActionsDialog* ProductRowActionsDialog::choose(QWidget* parent, const QList<Action>& actions,
                                                         const QList<Action>& deleteActions, const QString& name,
                                                         std::function<void(const std::optional<QString>&)> closed) {
    auto* dialog = new ProductRowActionsDialog(actions, deleteActions, name, parent);
    // The dialog's result code is ignored: chosen() alone tells a choice from a plain close. It is
    // read from the dialog inside the callback, so the dialog must still exist at that point. An
    // empty `closed` is allowed.
    WindowModal::open(dialog, [dialog, closed = std::move(closed)](int) {
        if (closed) {
            closed(dialog->chosen());
        }
    });
    return dialog;
}
