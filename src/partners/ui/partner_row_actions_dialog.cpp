/*
 * Builds a dialog of tiles in its constructor and hands the tapped tile's id back to whoever
 * opened it. ask creates the dialog and opens it; a click goes to tap, which stores the id and
 * accepts, and the finish callback then reads that stored id rather than the dialog's finish code.
 * A compact layout changes sizes and stacks the sections that otherwise stand side by side.
 * Nothing here acts on an id; it is only passed on.
 */
#include "partners/ui/partner_row_actions_dialog.h"
#include "ui_kit/bidi_text.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using L = AppLocalizations;

PartnerRowActionsDialog::PartnerRowActionsDialog(const QList<PartnerRowActionItem>& actions, bool customerSide,
                                                 const QString& name, const Options& options, QWidget* parent)
    : QDialog(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("partnerRowActionsDialog"));
    setWindowTitle(L::partnerRowActionsTitle());
    UiStyleTokens::rtlArabicShell(this);
    setStyleSheet(QStringLiteral("QDialog#partnerRowActionsDialog { background: %1; }")
                      .arg(AppDesign::css(colors.surfaceCard)));
    // A label of blanks counts as none: "  " trims to empty and the kind follows customerSide,
    // while " Agent " is shown as "Agent".
    _kindLabel = options.entityKindLabel.trimmed();
    if (_kindLabel.isEmpty()) {
        _kindLabel = customerSide ? L::partnerKindCustomer() : L::partnerKindSupplier();
    }
    _name = name.trimmed().isEmpty() ? L::partnerUnnamed() : name.trimmed();
    // Measured on the parent when there is one, because this dialog has no final size yet. The
    // answer then drives the tile sizes, the section direction and the dialog's width.
    const bool compact = LayoutBreakpoints::isCompactLayout(parent ? parent : this);
    const QColor primary = AppTheme::instance().seedColor();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 14, 18, 12);
    auto* title = new QLabel(L::partnerRowActionsTitle(), this);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    root->addWidget(title);
    auto* who = new QFrame(this);
    who->setObjectName(QStringLiteral("rowActionsWho"));
    who->setStyleSheet(QStringLiteral("QFrame#rowActionsWho { background: %1; border-radius: 10px; }")
                           .arg(AppDesign::css(primary, 0.08)));
    auto* wl = new QVBoxLayout(who);
    auto* kind = new QLabel(_kindLabel, who);
    kind->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                            .arg(AppDesign::css(colors.textMuted)));
    auto* nameLabel = new QLabel(_name, who);
    nameLabel->setObjectName(QStringLiteral("rowActionsName"));
    nameLabel->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    nameLabel->setWordWrap(true);
    // Start-aligned in the reading direction whatever script the name is in.
    const Qt::Alignment start = BidiText::startEdge(layoutDirection());
    kind->setAlignment(start | Qt::AlignVCenter);
    nameLabel->setAlignment(start | Qt::AlignVCenter);
    wl->addWidget(kind);
    wl->addWidget(nameLabel);
    root->addWidget(who);

    // Also appends to _ids, so tileIds lists the tiles in the order they are built: actions,
    // reports, deletes. An item without a valid colour takes the theme's seed colour for icon and
    // border but the strong text colour for its label.
    const auto tile = [&](const PartnerRowActionItem& item, QWidget* host) {
        const QColor color = item.color.isValid() ? item.color : primary;
        auto* b = new QPushButton(item.label, host);
        b->setObjectName(QStringLiteral("tile_") + item.id);
        b->setIcon(KitIcons::icon(item.icon, color, compact ? 22 : 20));
        b->setIconSize(QSize(compact ? 22 : 20, compact ? 22 : 20));
        b->setCursor(Qt::PointingHandCursor);
        // The style sheet mirrors the alignment in right-to-left, so "left"
        // is the reading edge in both languages.
        b->setStyleSheet(QStringLiteral("QPushButton { text-align: %1; background: %2; color: %3; border: 1px solid %4;"
                                        " border-radius: 10px; padding: %5px 12px; font-size: %6px; min-height: 0px; }"
                                        "QPushButton:hover { background: %7; }")
                             .arg(QStringLiteral("left"), AppDesign::css(color, 0.06),
                                  item.color.isValid() ? item.color.name() : AppDesign::css(colors.textStrong),
                                  AppDesign::css(color, 0.18))
                             .arg(compact ? 11 : 8)
                             .arg(compact ? 14 : 13)
                             .arg(AppDesign::css(color, 0.14)));
        b->setFixedHeight(compact ? 52 : 40);
        // The id is copied into the handler because item refers to a list entry that need not
        // outlive the constructor.
        connect(b, &QPushButton::clicked, this, [this, id = item.id] { tap(id); });
        _ids << item.id;
        return b;
    };
    const auto column = [&](const QString& header, const QList<PartnerRowActionItem>& items, QWidget* host) {
        auto* box = new QWidget(host);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(6);
        auto* h = new QLabel(header, box);
        h->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(primary.name()));
        v->addWidget(h);
        for (const PartnerRowActionItem& item : items) {
            v->addWidget(tile(item, box));
        }
        // The stretch takes the spare height, so with two columns of unequal length the shorter
        // one keeps its tiles at the top.
        v->addStretch(1);
        return box;
    };

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget(scroll);
    // Both layouts are cast to their common base so the code below can fill either one. A compact
    // dialog stacks the sections, a wide one puts them next to each other with equal stretch.
    auto* sections = compact ? static_cast<QBoxLayout*>(new QVBoxLayout(content))
                             : static_cast<QBoxLayout*>(new QHBoxLayout(content));
    sections->setContentsMargins(0, 4, 0, 4);
    sections->setSpacing(12);
    if (!actions.isEmpty()) {
        sections->addWidget(column(L::partnerRowActionsTitle(), actions, content), 1);
    }
    // A divider needs something on both sides, so it is left out when either list is empty. It
    // lies flat between stacked sections and upright between columns.
    if (!actions.isEmpty() && !options.reports.isEmpty()) {
        auto* line = new QFrame(content);
        line->setFrameShape(compact ? QFrame::HLine : QFrame::VLine);
        line->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.lineSoft)));
        sections->addWidget(line);
    }
    if (!options.reports.isEmpty()) {
        sections->addWidget(column(L::partnerRowActionsReports(), options.reports, content), 1);
    }
    scroll->setWidget(content);
    root->addWidget(scroll, 1);

    // deleteActions wins over deleteAction: with two entries in the list and a single one set as
    // well, only the two are shown. With neither there is no divider and no delete tile.
    QList<PartnerRowActionItem> deletes = options.deleteActions;
    if (deletes.isEmpty() && options.deleteAction) {
        deletes << *options.deleteAction;
    }
    if (!deletes.isEmpty()) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.lineSoft)));
        root->addWidget(line);
        // Added to the root layout, not the scroll area, so the delete tiles stay in view while
        // the sections scroll.
        for (const PartnerRowActionItem& item : deletes) {
            root->addWidget(tile(item, this));
        }
    }
    auto* close = new QPushButton(L::close(), this);
    close->setObjectName(QStringLiteral("rowActionsClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    root->addLayout(bottom);
    DialogFit::fit(this, QSize(compact ? 420 : 720, 520));
}

// Returns the dialog while it is still open, so the id arrives only through the callback. The
// close button leaves _chosen empty and the callback is then not called; an empty callback is
// accepted too.
PartnerRowActionsDialog* PartnerRowActionsDialog::ask(const QList<PartnerRowActionItem>& actions, QWidget* parent,
                                                      bool customerSide, const QString& name, const Options& options,
                                                      std::function<void(const QString& id)> chosen) {
    auto* dialog = new PartnerRowActionsDialog(actions, customerSide, name, options, parent);
    WindowModal::open(dialog, [dialog, chosen = std::move(chosen)](int) {
        if (dialog->chosen() && chosen) {
            chosen(*dialog->chosen());
        }
    });
    return dialog;
}

QStringList PartnerRowActionsDialog::tileIds() const { return _ids; }

// _chosen has to be set before accept, since accept finishes the dialog and the callback from ask
// reads it then.
void PartnerRowActionsDialog::tap(const QString& id) {
    _chosen = id;
    accept();
}
