/*
 * Provides the common frame for dialogs that manage a list of named records: title band, add
 * button, loading signs, empty text and scrolling rows. A subclass calls setLoading(true), reads
 * its data, calls setLoading(false) and then passes widgets from makeRow() or makeMenuRow() to
 * setRows(). The flags _loading and _busy together decide what is visible and which buttons
 * respond, so that order matters. Helpers build name prompts and delete confirmations and turn
 * exceptions into messages. The dialog takes its size limits from the window that opened it each
 * time it is shown.
 */
#include "catalog/ui/master_data_dialog.h"
#include "ui_kit/bidi_text.h"
#include "storage/user_error_text.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/dialog_title_band.h"
#include "ui_kit/ui_style_tokens.h"
#include "foundation/service_exception.h"
#include "ui_kit/kept_menu.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/row_actions.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/window_modal.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using L = AppLocalizations;

MasterDataDialog::MasterDataDialog(QWidget* parent, const QString& title, const QString& subtitle,
                                   const QColor& accentColor, const QString& addLabel, const QString& emptyText)
    : QDialog(parent), _accent(accentColor) {
    // Lets applyChange() see that the dialog finished while a change was running.
    connect(this, &QDialog::finished, this, [this] { _finished = true; });
    setModal(true);
    setWindowTitle(title);
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setMinimumSize(420, 480);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    QFrame* header = DialogTitleBand::make(this, QStringLiteral("masterDataHeader"), _accent);
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 8, 12);
    auto* titles = new QVBoxLayout;
    auto* titleLabel = new QLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("masterDataTitle"));
    QFont tf = titleLabel->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    titleLabel->setFont(tf);
    auto* subtitleLabel = new QLabel(subtitle, header);
    subtitleLabel->setObjectName(QStringLiteral("masterDataSubtitle"));
    subtitleLabel->setWordWrap(true);
    titles->addWidget(titleLabel);
    titles->addWidget(subtitleLabel);
    headerRow->addLayout(titles, 1);
    _closeButton = DialogTitleBand::addCloseButton(headerRow, header, L::close(), this);
    _closeButton->setObjectName(QStringLiteral("masterDataClose"));
    // Enter in a field of the dialog must not press a button of the frame.
    _closeButton->setAutoDefault(false);
    outer->addWidget(header);

    _loadingBar = new QProgressBar(this);
    _loadingBar->setObjectName(QStringLiteral("masterDataLoading"));
    // An empty range makes the bar show endless motion instead of a percentage.
    _loadingBar->setRange(0, 0);
    _loadingBar->setTextVisible(false);
    _loadingBar->setMaximumHeight(4);
    _loadingBar->setVisible(false);
    outer->addWidget(_loadingBar);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 12, 16, 16);
    body->setSpacing(10);
    _addButton = new QPushButton(addLabel, this);
    _addButton->setObjectName(QStringLiteral("masterDataAdd"));
    _addButton->setIcon(KitIcons::icon(QStringLiteral("add"), colors.onAccent, 18));
    _addButton->setAutoDefault(false);
    UiStyleTokens::applyPrimaryButtonStyle(_addButton);
    _addRow = new QHBoxLayout;
    _addRow->setSpacing(8);
    _addRow->addWidget(_addButton);
    // Keeps the button at the start side at its natural width. It is the last item of the row,
    // which is where the units dialog looks for it to take it out.
    _addRow->addStretch(1);
    body->addLayout(_addRow);

    // The body shows one of: the ring while loading, the empty text, or the
    // rows; each fills the free height.
    _loadingRing = new ProgressRing(this);
    _loadingRing->setColor(_accent);
    _loadingRing->setVisible(false);
    body->addWidget(_loadingRing, 1, Qt::AlignCenter);

    _emptyLabel = new QLabel(emptyText, this);
    _emptyLabel->setObjectName(QStringLiteral("masterDataEmpty"));
    _emptyLabel->setAlignment(Qt::AlignCenter);
    _emptyLabel->setVisible(false);
    body->addWidget(_emptyLabel, 1);

    auto* scroll = new QScrollArea(this);
    _scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _rowsHost = new QWidget(scroll);
    _rowsLayout = new QVBoxLayout(_rowsHost);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(6);
    // Pushes the rows to the top when they do not fill the height. setRows() inserts in front of
    // it, so it remains the last item.
    _rowsLayout->addStretch(1);
    scroll->setWidget(_rowsHost);
    body->addWidget(scroll, 1);
    outer->addLayout(body, 1);
}

// Collects the row widgets in display order; the trailing stretch has no widget and is passed
// over. The result is a separate list, so setRows() can remove rows from the layout while going
// through it.
QList<QWidget*> MasterDataDialog::rowWidgets() const {
    QList<QWidget*> out;
    for (int i = 0; i < _rowsLayout->count(); ++i) {
        if (QWidget* w = _rowsLayout->itemAt(i)->widget())
            out.append(w);
    }
    return out;
}

void MasterDataDialog::setBusy(bool busy) {
    _busy = busy;
    // The bar serves both flags. When a reload ends inside a change, setLoading(false) leaves it
    // visible because _busy is still set, and it disappears with setBusy(false).
    _loadingBar->setVisible(_loading || _busy);
    _addButton->setEnabled(!busy);
    // Reaches only the rows present now; setRows() applies the current state to rows added later.
    for (QWidget* row : rowWidgets()) {
        for (auto* b : row->findChildren<QPushButton*>())
            b->setEnabled(!busy);
    }
}

// Switches the body between the ring and the list. Ending the loading state shows the scroll area
// again, but only the setRows() call that follows decides whether the empty text takes its place.
void MasterDataDialog::setLoading(bool loading) {
    _loading = loading;
    _loadingBar->setVisible(_loading || _busy);
    // The body shows only the ring while the rows are read.
    _loadingRing->setVisible(loading);
    _scroll->setVisible(!loading);
    if (loading)
        _emptyLabel->setVisible(false);
}

// Only stores the limits; they take effect the next time showEvent() works out the size.
void MasterDataDialog::setWidthLimit(int wide, int narrow) {
    _wideLimit = wide;
    _narrowLimit = narrow;
}

// The limit depends on the opening window, not on this dialog: 720 already counts as wide, 719 as
// narrow.
int MasterDataDialog::widthLimitFor(int windowWidth, int wide, int narrow) {
    return windowWidth >= 720 ? wide : narrow;
}

// Keeps a margin around the dialog. For a window of 1000 by 800 the width is at most 968 and the
// height is the smaller of 688 and 760, so 688. In a window 200 high the fixed margin wins, with
// 160 against 172. The lower bound of 1 keeps the size positive in a tiny window.
QSize MasterDataDialog::sizeLimitFor(const QSize& window) const {
    const int width = qMax(1, qMin(widthLimitFor(window.width(), _wideLimit, _narrowLimit), window.width() - 32));
    const int height = qMax(1, qMin(int(window.height() * 0.86), window.height() - 40));
    return {width, height};
}

void MasterDataDialog::showEvent(QShowEvent* event) {
    // Limited by the window that opened it, or by the screen without one.
    QSize window;
    if (parentWidget() && parentWidget()->window()->isVisible())
        window = parentWidget()->window()->size();
    else if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        window = screen->availableSize();
    // With neither a visible parent window nor a screen, `window` is still the invalid default
    // size and the present limits stay as they are.
    if (window.isValid()) {
        const QSize limit = sizeLimitFor(window);
        // The usual minimum of 420 by 480 gives way in a small window, because a minimum above the
        // maximum would defeat the limit: a limit of 968 by 400 gives a minimum of 420 by 400.
        setMinimumSize(qMin(420, limit.width()), qMin(480, limit.height()));
        setMaximumSize(limit);
        // The starting size is set on the first show only, so a later show keeps the size the user
        // chose, within the new limits.
        if (!_sized) {
            _sized = true;
            // Opens at the full allowed width and at least 560 high where the limit permits. With
            // a limit of 688, a size hint of 300 gives 560 and a hint of 900 gives 688; a limit of
            // 500 gives 500.
            resize(limit.width(), qMin(limit.height(), qMax(560, sizeHint().height())));
        }
    }
    QDialog::showEvent(event);
}

// Replaces all rows and takes ownership of the new widgets by making them children of _rowsHost.
// Call it after setLoading(false), since the flags at this moment decide what becomes visible.
void MasterDataDialog::setRows(const QList<QWidget*>& rows) {
    for (QWidget* w : rowWidgets()) {
        _rowsLayout->removeWidget(w);
        // Deletion waits for the event loop, as code further up the call stack may still be using
        // the old row. Until then the row remains a child of the host, so it is hidden to keep it
        // from being drawn over the new ones.
        w->deleteLater();
        w->hide();
    }
    int at = 0;
    for (QWidget* w : rows) {
        w->setParent(_rowsHost);
        // The old rows are gone from the layout, so counting from 0 puts the new ones in order
        // ahead of the stretch.
        _rowsLayout->insertWidget(at++, w);
        // Rows are often rebuilt by a reload in the middle of a change; their buttons must then
        // start disabled like the others.
        for (auto* b : w->findChildren<QPushButton*>())
            b->setEnabled(!_busy);
        // Changing a widget's parent hides it, so it has to be shown explicitly.
        w->show();
    }
    // An empty list counts as empty only when nothing is being read or changed. The list and the
    // empty text are never shown together.
    const bool showEmpty = rows.isEmpty() && !_loading && !_busy;
    _emptyLabel->setVisible(showEmpty);
    _scroll->setVisible(!_loading && !showEmpty);
}

// Builds one row without a parent; setRows() adopts it. The delete button comes first, then the
// texts, then the edit button. An empty handler leaves its button out, which is how makeMenuRow()
// gets a row with texts only.
QWidget* MasterDataDialog::makeRow(const QString& title, const QString& subtitle, const QString& editTooltip,
                                   std::function<void()> onEdit, std::function<void()> onDelete) {
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("masterDataRow"));
    // The selector names the row itself, so the labels and buttons inside do not inherit the
    // border.
    row->setStyleSheet(QStringLiteral("#masterDataRow { border: 1px solid %1; border-radius: %2px; }")
                           .arg(AppDesign::css(AppTheme::instance().colors().lineCard))
                           .arg(AppDesign::borderRadiusControl));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 6, 8, 6);
    if (onDelete) {
        auto* del = new QPushButton(row);
        del->setObjectName(QStringLiteral("rowDelete"));
        del->setIcon(KitIcons::icon(QStringLiteral("delete_outline"), AppTheme::instance().colors().errorText, 20));
        del->setToolTip(L::delete_());
        del->setFlat(true);
        del->setAutoDefault(false);
        // Row actions run once the click is over: they reload the rows.
        connect(del, &QPushButton::clicked, row, RowActions::deferred(del, [onDelete] { onDelete(); }));
        h->addWidget(del);
    }
    auto* texts = new QVBoxLayout;
    // Names keep to the start side whatever their script.
    const Qt::Alignment start = BidiText::startEdge(layoutDirection()) | Qt::AlignVCenter;
    auto* t = new QLabel(title, row);
    t->setAlignment(start);
    t->setObjectName(QStringLiteral("rowTitle"));
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    texts->addWidget(t);
    // Tests for null, not for empty: QString() leaves the second line out, while "" still adds a
    // blank label.
    if (!subtitle.isNull()) {
        auto* s = new QLabel(subtitle, row);
        s->setObjectName(QStringLiteral("rowSubtitle"));
        s->setAlignment(start);
        texts->addWidget(s);
    }
    h->addLayout(texts, 1);
    if (onEdit) {
        auto* edit = new QPushButton(row);
        edit->setObjectName(QStringLiteral("rowEdit"));
        edit->setIcon(KitIcons::icon(QStringLiteral("edit"), _accent, 20));
        edit->setToolTip(editTooltip);
        edit->setFlat(true);
        edit->setAutoDefault(false);
        connect(edit, &QPushButton::clicked, row, RowActions::deferred(edit, [onEdit] { onEdit(); }));
        h->addWidget(edit);
    }
    return row;
}

// Reuses makeRow() without handlers and appends one button whose menu holds the actions, in the
// order given.
QWidget* MasterDataDialog::makeMenuRow(const QString& title, const QString& subtitle, const QString& menuTooltip,
                                       const QList<RowAction>& actions) {
    QWidget* row = makeRow(title, subtitle, QString(), {}, {});
    auto* menuButton = new QToolButton(row);
    menuButton->setObjectName(QStringLiteral("rowActions"));
    menuButton->setIcon(KitIcons::icon(QStringLiteral("more_vert"), _accent, 20));
    menuButton->setToolTip(menuTooltip);
    menuButton->setAutoRaise(true);
    // The button has no action of its own, so a press opens the menu at once.
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(menuButton);
    menu->setObjectName(QStringLiteral("rowActionsMenu"));
    for (const RowAction& action : actions) {
        // Copied because the entry is chosen long after the caller's list of actions may be gone.
        const auto run = action.run;
        // The entry runs once its menu has returned: it reloads the rows,
        // this one and its menu among them.
        KeptMenu::onChosen(menu->addAction(action.label), menuButton, [run] { run(); });
    }
    menuButton->setMenu(menu);
    row->layout()->addWidget(menuButton);
    return row;
}

// Sets up a prompt and returns its layout; the caller adds its fields there and finishes with
// addPromptButtons(). The minimum width is `minWidth` raised to 360 and then cut to the room
// available: 340 becomes 360, or 300 if there is room for only 300.
QVBoxLayout* MasterDataDialog::beginPrompt(QDialog& prompt, const QString& objectName, const QString& title,
                                          int minWidth) const {
    prompt.setObjectName(objectName);
    prompt.setWindowTitle(title);
    prompt.setLayoutDirection(layoutDirection());
    // A name needs room: never narrower than 360 unless the window is.
    prompt.setMinimumWidth(std::min(std::max(minWidth, 360), DialogFit::room(&prompt).width()));
    auto* v = new QVBoxLayout(&prompt);
    auto* heading = new QLabel(title, &prompt);
    QFont f = heading->font();
    f.setBold(true);
    heading->setFont(f);
    v->addWidget(heading);
    return v;
}

// Runs the change and its reload in one try block and reports the outcome. An exception from the
// service skips the rest of the callback and the success message. A callback whose reload handles
// its own read failure still ends with `done`. Nothing is shown once the dialog has finished.
void MasterDataDialog::applyChange(const std::function<void()>& changeAndReload, const QString& done) {
    try {
        changeAndReload();
        if (!_finished)
            toast(done);
    } catch (const std::exception& e) {
        if (!_finished)
            toast(failureText(e), true);
    }
}

void MasterDataDialog::toast(const QString& text, bool isError) {
    // The messenger is the screen that opened the dialog, so the message
    // outlives the dialog when it closes right after.
    QWidget* context = parentWidget() ? parentWidget() : this;
    SnackBar::show(context, text, isError ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}

// Builds the question and hands it to WindowModal::ask() together with `yes`. Cancel rejects the
// box and Delete accepts it. Callers put the deletion inside `yes` and do nothing after this call.
void MasterDataDialog::confirmDelete(QWidget* parent, const QString& question, std::function<void()> yes) {
    auto* box = new QDialog(parent);
    box->setObjectName(QStringLiteral("deleteConfirmDialog"));
    box->setWindowTitle(L::delete_());
    box->setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    auto* v = new QVBoxLayout(box);
    auto* title = new QLabel(L::delete_(), box);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    auto* content = new QLabel(question, box);
    content->setObjectName(QStringLiteral("deleteConfirmText"));
    content->setWordWrap(true);
    v->addWidget(content);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L::cancel(), box);
    cancel->setObjectName(QStringLiteral("deleteConfirmCancel"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    auto* confirm = new QPushButton(L::delete_(), box);
    confirm->setObjectName(QStringLiteral("deleteConfirmYes"));
    UiStyleTokens::applyPrimaryButtonStyle(confirm);
    QObject::connect(cancel, &QPushButton::clicked, box, &QDialog::reject);
    QObject::connect(confirm, &QPushButton::clicked, box, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    v->addLayout(buttons);
    WindowModal::ask(box, std::move(yes));
}

// The dialogs pass caught exceptions through here before showing them, so the wording of failures
// is settled in one place.
QString MasterDataDialog::failureText(const std::exception& error) { return UserErrorText::printable(error); }

// Adds Cancel and Save below whatever the layout already holds, so call it after the fields are
// in. The prefix forms the object names: "tax" gives "taxCancel" and "taxSave".
void MasterDataDialog::addPromptButtons(QDialog& prompt, QVBoxLayout* layout, const QString& objectPrefix) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(AppLocalizations::cancel(), &prompt);
    cancel->setObjectName(objectPrefix + QStringLiteral("Cancel"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    auto* save = new QPushButton(AppLocalizations::save(), &prompt);
    save->setObjectName(objectPrefix + QStringLiteral("Save"));
    // Makes Enter in one of the prompt's text fields press Save.
    save->setDefault(true);
    UiStyleTokens::applyPrimaryButtonStyle(save);
    QObject::connect(cancel, &QPushButton::clicked, &prompt, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, &prompt, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);
}
