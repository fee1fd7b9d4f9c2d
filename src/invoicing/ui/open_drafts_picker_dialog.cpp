/*
 * Lists the open drafts as clickable rows and records what the user picked. The constructor builds
 * the fixed frame and calls rebuild(), which reads the rows through the hooks, lets makeRow()
 * build each one and then fits the list height. A click on a row or on the new-invoice button
 * writes the choice first and then accepts, because pick() reads it only after the dialog has
 * finished. The row buttons leave the choice alone: they call a hook with the row's index and a
 * callback that rebuilds the list.
 */
#include "invoicing/ui/open_drafts_picker_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QEvent>
#include <QFrame>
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
constexpr int kWidth = 460;
// Titles are elided to this pixel width, or to 90 less when a total stands beside them.
constexpr int kTitleWidth = 250;
} // namespace

OpenDraftsPickerDialog::OpenDraftsPickerDialog(QColor accent, Hooks hooks, QWidget* parent)
    : QDialog(parent), _accent(accent), _hooks(std::move(hooks)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("openDraftsPicker"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setWindowTitle(L::txOpenDraftsPickerTitle());
    setModal(true);
    setFixedWidth(kWidth);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 14);
    root->setSpacing(10);
    auto* title = new QLabel(L::txOpenDraftsPickerTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size:17px;font-weight:700;"));
    root->addWidget(title);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("openDraftsList"));
    // The list widget follows the viewport's width, so rows fill it and only the height can need
    // scrolling; the horizontal bar is off for that reason.
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list = new QWidget(_scroll);
    _listLayout = new QVBoxLayout(_list);
    _listLayout->setContentsMargins(0, 0, 0, 0);
    _listLayout->setSpacing(0);
    _scroll->setWidget(_list);
    root->addWidget(_scroll);
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::cancel(), this);
    cancel->setObjectName(QStringLiteral("openDraftsCancel"));
    auto* fresh =
        new QPushButton(KitIcons::icon(QStringLiteral("add"), colors.onAccent, 18), L::txOpenDraftNewInvoice(), this);
    fresh->setObjectName(QStringLiteral("openDraftsNewInvoice"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    UiStyleTokens::applyPrimaryButtonStyle(fresh);
    for (QPushButton* b : {cancel, fresh}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(36);
    }
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(fresh);
    root->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(fresh, &QPushButton::clicked, this, [this] {
        // Set before accept(), since finishing the dialog is what leads to the choice being read.
        _choice.newDraft = true;
        accept();
    });
    rebuild();
}

void OpenDraftsPickerDialog::rebuild() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Old rows are hidden at once but deleted later, because a rebuild can start from a click on a
    // button inside one of them, and that button must outlive its own handler. takeAt() gives up
    // the layout item, not the widget, so the item is deleted separately.
    while (QLayoutItem* item = _listLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // Without a rows hook the list is simply empty.
    const std::vector<Row> rows = _hooks.rows ? _hooks.rows() : std::vector<Row>{};
    _rowCount = static_cast<int>(rows.size());
    for (int i = 0; i < _rowCount; ++i) {
        // Lines go between rows, not around them: three rows get two lines. They aren't counted in
        // _rowCount.
        if (i > 0) {
            auto* line = new QFrame(_list);
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background:%1;")
                                    .arg(AppDesign::css(colors.lineSoft)));
            _listLayout->addWidget(line);
            line->show();
        }
        QWidget* w = makeRow(i, rows[static_cast<size_t>(i)]);
        _listLayout->addWidget(w);
        // Shown now, not when the event loop gets to it, so the height below counts it.
        w->show();
    }
    fitListHeight();
}

// Builds one row whose index is its position in the list the rows hook just returned. That index
// is fixed in the widget's property and in the button handlers, so it holds only until the drafts
// change; the list must then be rebuilt for the indexes to match again.
QWidget* OpenDraftsPickerDialog::makeRow(int index, const Row& row) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* frame = new QFrame(_list);
    frame->setObjectName(QStringLiteral("openDraftRow%1").arg(index));
    frame->setProperty("draftIndex", index);
    frame->setCursor(Qt::PointingHandCursor);
    frame->setAttribute(Qt::WA_StyledBackground);
    // The selector names this one frame, because QLabel is a QFrame too and a bare type selector
    // would also style the labels inside. The first arg() call fills %1 and %2, the second the
    // remaining %3.
    frame->setStyleSheet(QStringLiteral("QFrame#%1{background:%2;border-radius:8px;}QFrame#%1:hover{background:%3;}")
                             .arg(frame->objectName(),
                                  row.active ? AppDesign::css(colors.surfaceMuted) : QStringLiteral("transparent"))
                             .arg(AppDesign::css(colors.surfaceSubtle)));
    frame->installEventFilter(this);
    auto* h = new QHBoxLayout(frame);
    h->setContentsMargins(8, 8, 4, 8);
    h->setSpacing(10);
    auto* lead = new QLabel(frame);
    lead->setFixedSize(26, 26);
    lead->setAlignment(Qt::AlignCenter);
    if (row.active) {
        lead->setPixmap(KitIcons::pixmap(QStringLiteral("check_circle"), _accent, 24, devicePixelRatioF()));
    } else {
        // The badge counts from one, so index 0 shows 1. Its radius of 13 is half of the 26 pixel
        // side, which makes it a circle.
        lead->setText(QString::number(index + 1));
        lead->setStyleSheet(QStringLiteral("background:%1;color:%2;border-radius:13px;font-size:12px;"
                                           "font-weight:700;")
                                .arg(AppDesign::css(colors.lineSoft), AppDesign::css(colors.textBody)));
    }
    h->addWidget(lead);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    auto* title = new QLabel(frame);
    title->setObjectName(QStringLiteral("openDraftTitle"));
    QFont f = title->font();
    f.setBold(row.active);
    title->setFont(f);
    // Measured with the font just set, since bold text is wider. With a total the title gets 250 -
    // 90 = 160 pixels, without one the full 250; the tooltip keeps the whole title.
    title->setText(QFontMetrics(f).elidedText(row.title, Qt::ElideRight, row.total.isEmpty() ? kTitleWidth : kTitleWidth - 90));
    title->setToolTip(row.title);
    top->addWidget(title);
    if (!row.total.isEmpty()) {
        auto* total = new QLabel(row.total, frame);
        total->setObjectName(QStringLiteral("openDraftTotal"));
        total->setStyleSheet(QStringLiteral("color:%1;font-weight:600;")
                                 .arg(AppDesign::css(row.active ? _accent : colors.textMuted)));
        top->addWidget(total);
    }
    top->addStretch(1);
    auto* sub = new QLabel(row.subtitle, frame);
    sub->setObjectName(QStringLiteral("openDraftSubtitle"));
    sub->setStyleSheet(QStringLiteral("color:%1;font-size:12px;")
                           .arg(AppDesign::css(colors.textMuted)));
    texts->addLayout(top);
    texts->addWidget(sub);
    h->addLayout(texts, 1);
    auto button = [frame](const QString& name, const QString& icon, const QColor& color, const QString& tip) {
        auto* b = new QToolButton(frame);
        b->setObjectName(name);
        b->setIcon(KitIcons::icon(icon, color, 20));
        b->setIconSize(QSize(20, 20));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    QToolButton* rename = button(QStringLiteral("openDraftRename"), QStringLiteral("edit"), colors.textMuted,
                                 L::txOpenDraftRenameTooltip());
    QToolButton* close = button(QStringLiteral("openDraftClose"), QStringLiteral("close"), colors.deleteAction,
                                L::txOpenDraftCloseWithoutSave());
    h->addWidget(rename);
    h->addWidget(close);
    // The hook may call back long after it has returned, when the dialog might be gone. The
    // guarded pointer then turns the rebuild into nothing.
    QPointer<OpenDraftsPickerDialog> self(this);
    const auto again = [self] {
        if (self) {
            self->rebuild();
        }
    };
    connect(rename, &QToolButton::clicked, this, [this, again, index] {
        if (_hooks.renameDraft) {
            _hooks.renameDraft(this, index, again);
        }
    });
    // The dialog passes itself as the context and stays open. The row disappears only when the
    // hook runs the callback and the list is read again.
    connect(close, &QToolButton::clicked, this, [this, again, index] {
        if (_hooks.closeDraft) {
            _hooks.closeDraft(this, index, again);
        }
    });
    return frame;
}

// Makes the list as tall as its rows, within limits. The room is 55 percent of the parent window's
// height, or 500 without a parent: in an 800 pixel window, rows needing 600 get 440 and scroll,
// while rows needing 200 get 200. An empty list still keeps 40.
void OpenDraftsPickerDialog::fitListHeight() {
    // The layout is brought up to date first, so the size hint reflects the rows just added.
    _listLayout->activate();
    const int wanted = _listLayout->sizeHint().height();
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    const int room = window ? window->height() * 55 / 100 : 500;
    _scroll->setFixedHeight(std::max(40, std::min(wanted, room)));
    // The width is fixed, so only the dialog's height follows the list.
    adjustSize();
}

// Picks a draft when the left button is released over a row. Labels ignore mouse events, so clicks
// on them travel up to the row frame and arrive here; the tool buttons accept theirs, so renaming
// or closing doesn't also pick the row.
bool OpenDraftsPickerDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        const QVariant index = watched->property("draftIndex");
        if (me->button() == Qt::LeftButton && index.isValid()) {
            _choice.draftIndex = index.toInt();
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

OpenDraftsPickerDialog* OpenDraftsPickerDialog::pick(QWidget* parent, QColor accent, Hooks hooks,
                                                     std::function<void(const Choice&)> chosen) {
    auto* dialog = new OpenDraftsPickerDialog(accent, std::move(hooks), parent);
    // The result code is ignored because the choice tells enough: after a dismissal neither of its
    // fields is set. The dialog must still exist when this runs, as the choice is read from it.
    WindowModal::open(dialog, [dialog, chosen = std::move(chosen)](int) {
        if (chosen) {
            chosen(dialog->choice());
        }
    });
    return dialog;
}
