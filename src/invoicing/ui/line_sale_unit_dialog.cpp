/*
 * Asks for one entry out of a list of units, shown as a row of joined buttons of which one is
 * checked at a time. A button's id in the group is its index in the choice list, and that index
 * links the two directions: selectChoice() turns a text into a checked button, choice() turns the
 * checked button back into a text. Apply and Cancel only accept or reject the dialog, so the
 * caller needs the dialog's result to know whether choice() was confirmed.
 */
#include "invoicing/ui/line_sale_unit_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

LineSaleUnitDialog::LineSaleUnitDialog(const QString& productName, const QStringList& choices,
                                       const QString& baseLabel, const QString& current, QWidget* parent)
    : QDialog(parent), _choices(choices) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("lineSaleUnitDialog"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setWindowTitle(L::txSaleUnitDialogTitle());
    setMaximumWidth(480);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 14);
    root->setSpacing(12);
    auto* header = new QHBoxLayout;
    auto* badge = new QLabel(QStringLiteral("▣"), this);
    badge->setFixedSize(34, 34);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("font-size:18px;color:palette(highlight);background:%1;border-radius:17px;")
                             .arg(AppDesign::css(colors.pictureBackdrop)));
    auto* title = new QLabel(L::txSaleUnitDialogTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size:16px;font-weight:700;"));
    auto* name = new QLabel(this);
    // A long product name is cut with an ellipsis at 240 pixels so that it cannot stretch the
    // header.
    name->setText(name->fontMetrics().elidedText(productName, Qt::ElideRight, 240));
    name->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textSecondary)));
    header->addWidget(badge);
    header->addWidget(title);
    header->addWidget(name, 1);
    root->addLayout(header);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    _group = new QButtonGroup(this);
    _group->setExclusive(true);
    for (int i = 0; i < choices.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("unitSegment%1").arg(i));
        b->setCheckable(true);
        // The first segment shows `baseLabel` in place of its own entry. Only the caption differs:
        // choice() still returns choices[0] for it.
        b->setText(i == 0 ? baseLabel : choices[i]);
        b->setMinimumHeight(36);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setStyleSheet(QStringLiteral("QToolButton{border:1px solid %1;padding:6px 12px;background:%2;}"
                                        "QToolButton:checked{background:palette(highlight);color:%3;}")
                             .arg(AppDesign::css(colors.lineControl), AppDesign::css(colors.surfaceCard),
                                  AppDesign::css(colors.onAccent)));
        // The explicit id has to equal the index in `_choices`, as both selectChoice() and
        // choice() use it that way.
        _group->addButton(b, i);
        segments->addWidget(b, 1);
    }
    root->addLayout(segments);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::txSaleUnitCancel(), this);
    auto* apply = new QPushButton(L::txSaleUnitApply(), this);
    apply->setObjectName(QStringLiteral("unitApply"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    UiStyleTokens::applyPrimaryButtonStyle(apply);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    root->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    // Has to come after the loop, because the buttons are looked up in the group.
    selectChoice(current);
}

// Falls back to the first entry for a text that is not in the list: with "pc" and "box", a current
// value of "crate" gives -1, then 0, and checks the base segment. If an entry occurs twice, the
// first one is checked. With an empty list there is no button 0 and nothing gets checked.
void LineSaleUnitDialog::selectChoice(const QString& choice) {
    int i = _choices.indexOf(choice);
    if (i < 0) {
        i = 0;
    }
    if (QAbstractButton* b = _group->button(i)) {
        b->setChecked(true);
    }
}

// checkedId() is -1 when no button is checked; the result is then the first entry, or an empty
// string if the list has none.
QString LineSaleUnitDialog::choice() const {
    const int i = _group->checkedId();
    return i >= 0 && i < _choices.size() ? _choices[i] : _choices.value(0);
}
