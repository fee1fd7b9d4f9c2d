/*
 * Shows the partner directory's current filter and sort as a one-line bar, and lets the user
 * change both in a modal sheet of chips. The bar holds the query in force, while the sheet works
 * on its own copy and hands it back only when applied. A left click on the bar opens the sheet;
 * the result goes into the bar first and is then announced through changed(). Clearing from the
 * bar takes the same two steps without a sheet. Both widgets push their state to the screen
 * through a refresh() of their own, which has to follow every change of that state.
 */
#include "partners/ui/partner_directory_query_bar.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
// The single-value arg() runs first and fills both uses of %1 with the accent; the four-value
// arg() then fills %2 to %5 in order: card surface, body text, control line, text on accent.
// Reordering the arguments swaps colours without any error.
QString queryBarChipStyle(const QColor& accent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    return QStringLiteral("QPushButton { background: %2; color: %3; border: 1px solid %4;"
                          " border-radius: 14px; padding: 4px 12px; min-height: 0px; }"
                          "QPushButton:checked { background: %1; color: %5; border-color: %1; font-weight: bold; }")
        .arg(accent.name())
        .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.textBody),
             AppDesign::css(colors.lineControl), AppDesign::css(colors.onAccent));
}
} // namespace

// Copies the initial query into _pending, so chip clicks never touch the caller's query. Chips are
// built from the lists the query class offers, so a new view or sort there gets its chip without a
// change here.
PartnerDirectoryQueryEditor::PartnerDirectoryQueryEditor(const PartnerDirectoryQuery& initial, PartnerKind kind,
                                                         QWidget* parent)
    : QDialog(parent), _pending(initial) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // The style sheet below selects the dialog by this name, so the two must change together.
    // Naming the dialog in the selector keeps the background off its child widgets.
    setObjectName(QStringLiteral("partnerDirectoryQueryEditor"));
    setWindowTitle(L::partnerDirectoryQueryTitle());
    UiStyleTokens::rtlArabicShell(this);
    setStyleSheet(QStringLiteral("QDialog#partnerDirectoryQueryEditor { background: %1; }")
                      .arg(AppDesign::css(colors.surfaceCard)));
    setMaximumSize(460, 620);
    const QColor accent = AppTheme::instance().seedColor();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 14);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(8);
    auto* title = new QLabel(L::partnerDirectoryQueryTitle(), body);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    auto* subtitle = new QLabel(L::partnerDirectoryQuerySubtitle(), body);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
    col->addWidget(title);
    col->addWidget(subtitle);

    // Adds a bold heading and an empty box to the column and returns the box. Passing the box as
    // the layout's parent installs the layout on it, which is why the loops below can add chips
    // through layout().
    const auto section = [&](const QString& name) {
        auto* label = new QLabel(name, body);
        label->setStyleSheet(QStringLiteral("font-weight: bold; margin-top: 6px;"));
        col->addWidget(label);
        auto* box = new QWidget(body);
        new KitFlowLayout(6, Qt::AlignLeading, box);
        col->addWidget(box);
        return box;
    };
    QWidget* views = section(L::partnerDirectoryQueryShow());
    for (PartnerDirectoryView v : PartnerDirectoryQuery::views()) {
        auto* chip = new QPushButton(partnerDirectoryViewLabel(kind, v), views);
        // The object name carries the enum's number, so giving a view another value also renames
        // its chip for anything that looks it up by name.
        chip->setObjectName(QStringLiteral("viewChip%1").arg(int(v)));
        chip->setCheckable(true);
        chip->setStyleSheet(queryBarChipStyle(accent));
        chip->setFixedHeight(32);
        connect(chip, &QPushButton::clicked, this, [this, v] { chooseView(v); });
        views->layout()->addWidget(chip);
        _viewChips.emplace_back(v, chip);
    }
    QWidget* sorts = section(L::partnerDirectoryQuerySort());
    for (PartnerDirectorySort s : PartnerDirectoryQuery::sorts()) {
        auto* chip = new QPushButton(partnerDirectorySortLabel(s), sorts);
        chip->setObjectName(QStringLiteral("sortChip%1").arg(int(s)));
        chip->setCheckable(true);
        chip->setStyleSheet(queryBarChipStyle(accent));
        chip->setFixedHeight(32);
        connect(chip, &QPushButton::clicked, this, [this, s] { chooseSort(s); });
        sorts->layout()->addWidget(chip);
        _sortChips.emplace_back(s, chip);
    }
    col->addStretch(1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    // The buttons sit outside the scroll area, so they stay in reach when the chips need more
    // height than the dialog has.
    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(L::partnerDirectoryQueryReset(), this);
    reset->setObjectName(QStringLiteral("queryReset"));
    reset->setFlat(true);
    auto* apply = new QPushButton(L::partnerDirectoryQueryApply(), this);
    apply->setObjectName(QStringLiteral("queryApply"));
    UiStyleTokens::applyPrimaryButtonStyle(apply);
    buttons->addWidget(reset);
    buttons->addStretch(1);
    buttons->addWidget(apply);
    root->addLayout(buttons);
    connect(reset, &QPushButton::clicked, this, &PartnerDirectoryQueryEditor::reset);
    connect(apply, &QPushButton::clicked, this, &PartnerDirectoryQueryEditor::apply);
    // Takes the preferred 440 by 600 or what the room allows, whichever is smaller: a room of 400
    // by 500 gives 384 by 460.
    const QSize room = DialogFit::room(parent);
    resize(std::min(440, room.width() - 16), std::min(600, room.height() - 40));
    // Has to come after both loops, since it marks the initial choice on the chips they stored.
    refresh();
}

// A click has already toggled the checkable chip by the time this runs. Clicking the chosen chip
// again would leave it unchecked, so the refresh is needed even when the view stays the same.
void PartnerDirectoryQueryEditor::chooseView(PartnerDirectoryView view) {
    _pending.view = view;
    refresh();
}

void PartnerDirectoryQueryEditor::chooseSort(PartnerDirectorySort sort) {
    _pending.sort = sort;
    refresh();
}

// Returns the chips to the default query but keeps the sheet open; the caller hears of it only
// after apply().
void PartnerDirectoryQueryEditor::reset() {
    _pending = PartnerDirectoryQuery();
    refresh();
}

// Stores the result before accept(), because closing the sheet leads to the callback that reads
// applied().
void PartnerDirectoryQueryEditor::apply() {
    _applied = _pending;
    accept();
}

// The chips are in no button group, so this comparison is what keeps one per section checked.
// setChecked() does not emit clicked, so it cannot call back into the choose methods.
void PartnerDirectoryQueryEditor::refresh() {
    for (auto& [v, chip] : _viewChips) {
        chip->setChecked(v == _pending.view);
    }
    for (auto& [s, chip] : _sortChips) {
        chip->setChecked(s == _pending.sort);
    }
}

void openPartnerDirectoryQuerySheet(QWidget* parent, PartnerKind kind,
                                    const std::function<void(const PartnerDirectoryQuery&)>& onChanged,
                                    const PartnerDirectoryQuery& current) {
    auto* editor = new PartnerDirectoryQueryEditor(current, kind, parent);
    // The dialog's result code is ignored: a set applied() is what tells applying from dismissing.
    // Applying an unchanged query still calls onChanged. The handler is captured by value because
    // the reference parameter may not outlive this call, and the editor must still exist when the
    // callback runs.
    WindowModal::open(editor, [editor, onChanged](int) {
        if (editor->applied() && onChanged) {
            onChanged(*editor->applied());
        }
    });
}

// An invalid accent falls back to the theme's seed colour, so icons and highlight always have a
// colour to build on.
PartnerDirectoryQueryBar::PartnerDirectoryQueryBar(PartnerKind kind, QColor accent, QWidget* parent)
    : QFrame(parent), _kind(kind), _accent(accent.isValid() ? accent : AppTheme::instance().seedColor()) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("partnerDirectoryQueryBar"));
    setFixedHeight(36);
    setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 6, 0);
    row->setSpacing(8);
    _icon = new QLabel(this);
    _icon->setPixmap(KitIcons::pixmap(QStringLiteral("search"), _accent, 18));
    _text = new QLabel(this);
    _text->setObjectName(QStringLiteral("queryBarText"));
    _text->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;")
                             .arg(AppDesign::css(colors.textBody)));
    _reset = new QToolButton(this);
    _reset->setObjectName(QStringLiteral("queryBarReset"));
    _reset->setAutoRaise(true);
    _reset->setIcon(KitIcons::icon(QStringLiteral("close"), _accent, 16));
    _reset->setToolTip(L::partnerDirectoryQueryReset());
    connect(_reset, &QToolButton::clicked, this, &PartnerDirectoryQueryBar::pressReset);
    _expand = new QLabel(this);
    _expand->setPixmap(KitIcons::pixmap(QStringLiteral("expand_more"), colors.textMuted, 18));
    row->addWidget(_icon);
    row->addWidget(_text, 1);
    row->addWidget(_reset);
    row->addWidget(_expand);
    refresh();
}

// Does not emit changed(), so an owner can push its own query in without being notified of it in
// return.
void PartnerDirectoryQueryBar::setQuery(const PartnerDirectoryQuery& query) {
    _query = query;
    refresh();
}

// These margins add to the row layout's own 10 and 6 pixels; compact mode drops the extra 12 on
// each side.
void PartnerDirectoryQueryBar::setCompact(bool compact) {
    setContentsMargins(compact ? 0 : 12, 0, compact ? 0 : 12, 0);
}

// The view that shows all partners is left out, so the text is then the sort label alone; any
// other view gives "view · sort".
QString PartnerDirectoryQueryBar::shownText() const {
    if (_query.view == PartnerDirectoryView::all) {
        return partnerDirectorySortLabel(_query.sort);
    }
    return partnerDirectoryViewLabel(_kind, _query.view) + QStringLiteral(" · ") + partnerDirectorySortLabel(_query.sort);
}

// Asks isHidden() rather than isVisible(), which would also be false while a parent of the bar is
// not on screen.
bool PartnerDirectoryQueryBar::resetShown() const { return !_reset->isHidden(); }

void PartnerDirectoryQueryBar::pressReset() {
    _query = PartnerDirectoryQuery();
    refresh();
    emit changed(_query);
}

void PartnerDirectoryQueryBar::openEditor() {
    // The bar may be deleted before the sheet's callback runs; the guarded pointer then turns null
    // and the result is dropped.
    QPointer<PartnerDirectoryQueryBar> self(this);
    openPartnerDirectoryQuerySheet(
        this, _kind,
        [self](const PartnerDirectoryQuery& q) {
            if (self) {
                self->setQuery(q);
                emit self->changed(q);
            }
        },
        _query);
}

// Acts on release inside the bar, so dragging off it before letting go cancels the click.
void PartnerDirectoryQueryBar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        openEditor();
    }
    QFrame::mouseReleaseEvent(event);
}

// The reset button and the expand arrow take turns in the same place: a highlighted bar offers the
// reset, a plain one the arrow.
void PartnerDirectoryQueryBar::refresh() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    _text->setText(shownText());
    const bool highlighted = isHighlighted();
    _reset->setVisible(highlighted);
    _expand->setVisible(!highlighted);
    QColor bg = _accent;
    bg.setAlphaF(0.10);
    QColor border = _accent;
    border.setAlphaF(0.42);
    // The selector names this frame because QLabel is itself a QFrame; a bare QFrame rule would
    // draw the border and background around the child labels too.
    setStyleSheet(highlighted ? QStringLiteral("QFrame#partnerDirectoryQueryBar { background: %1; border: 1px solid %2;"
                                               " border-radius: 10px; }")
                                    .arg(AppDesign::css(bg), AppDesign::css(border))
                              : QStringLiteral("QFrame#partnerDirectoryQueryBar { background: %1; border: 1px solid"
                                               " %2; border-radius: 10px; }")
                                    .arg(AppDesign::css(colors.surfaceCard),
                                         AppDesign::css(colors.lineControl)));
}
