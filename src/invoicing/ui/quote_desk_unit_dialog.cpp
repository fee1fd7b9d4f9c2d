/*
 * Lets the user pick one unit from a list of strings and hands the pick to a callback. ask()
 * creates the dialog and passes it to WindowModal; each row button calls select(), which stores
 * the string and has refreshMarks() redraw the icons. Nothing reaches the caller until the apply
 * button accepts the dialog. _choices and _rows run in parallel, so entry i of one has to belong
 * to entry i of the other.
 */
#include "invoicing/ui/quote_desk_unit_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

QuoteDeskUnitDialog::QuoteDeskUnitDialog(QWidget* parent, const QString& productName, const QStringList& choices,
                                         const QString& baseLabel, const QString& current)
    : QDialog(parent), _choices(choices) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("quoteDeskUnitDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowTitle(L::qdSaleUnitTitle());
    setMinimumWidth(320);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(20, 18, 20, 16);
    root->setSpacing(8);
    auto* title = new QLabel(L::qdSaleUnitTitle(), this);
    title->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    title->setStyleSheet(QStringLiteral("font-size:15px;font-weight:700;"));
    root->addWidget(title);
    auto* name = new QLabel(productName, this);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-weight:700;"));
    root->addWidget(name);
    for (int i = 0; i < choices.size(); ++i) {
        auto* row = new QToolButton(this);
        row->setObjectName(QStringLiteral("quoteDeskUnitChoice%1").arg(i));
        // Only the caption of the first row is replaced; its value stays choices[0]. With choices
        // A and B and the label Piece, the rows read Piece and B, while a tap on the first selects
        // A.
        row->setText(i == 0 ? baseLabel : choices[i]);
        row->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        row->setIconSize(QSize(20, 20));
        row->setAutoRaise(true);
        row->setMinimumHeight(38);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        row->setStyleSheet(QStringLiteral("QToolButton{text-align:right;padding:4px 8px;border-radius:8px;}"
                                          "QToolButton:hover{background:%1;}")
                               .arg(AppDesign::css(colors.surfaceHover)));
        // The string is copied into the handler, so the row's value doesn't depend on the loop or
        // the caller's list.
        const QString choice = choices[i];
        connect(row, &QToolButton::clicked, this, [this, choice] { select(choice); });
        _rows << row;
        root->addWidget(row);
    }
    root->addSpacing(6);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::qdCancel(), this);
    auto* apply = new QPushButton(L::qdApply(), this);
    apply->setObjectName(QStringLiteral("quoteDeskUnitApply"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    UiStyleTokens::applyPrimaryButtonStyle(apply);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(apply);
    root->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply, &QPushButton::clicked, this, &QDialog::accept);
    // Has to follow the loop, as the marks are set on the finished _rows. With choices A and B, a
    // current unit of B stays selected, while C, which isn't offered, falls back to A; without
    // choices the selection is empty.
    select(choices.contains(current) ? current : (choices.isEmpty() ? QString() : choices.first()));
}

// The string isn't checked against the choices: one that isn't among them is still stored and
// returned by selected(), with no row marked for it.
void QuoteDeskUnitDialog::select(const QString& choice) {
    _selected = choice;
    refreshMarks();
}

void QuoteDeskUnitDialog::refreshMarks() {
    const QColor accent = AppTheme::instance().seedColor();
    const QColor idle = AppTheme::instance().colors().textMuted;
    for (int i = 0; i < _rows.size(); ++i) {
        // Rows are matched by text, not by position, so equal choices would be marked together.
        // value() gives an empty string for an index outside the list instead of asserting.
        const bool on = _choices.value(i) == _selected;
        _rows[i]->setIcon(KitIcons::icon(on ? QStringLiteral("check_circle") : QStringLiteral("radio_unchecked"),
                                         on ? accent : idle, 20));
    }
}

QuoteDeskUnitDialog* QuoteDeskUnitDialog::ask(QWidget* parent, const QString& productName,
                                              const QStringList& choices, const QString& baseLabel,
                                              const QString& current,
                                              std::function<void(const QString& choice)> applied) {
    auto* dialog = new QuoteDeskUnitDialog(parent, productName, choices, baseLabel, current);
    // The dialog still stands while its answer is delivered.
    WindowModal::ask(dialog, [dialog, applied = std::move(applied)] {
        // An empty callback is allowed; the dialog then closes without reporting its choice.
        if (applied) {
            applied(dialog->selected());
        }
    });
    // The dialog is still open at this point, so selected() gives the starting choice until the
    // user taps another row.
    return dialog;
}
