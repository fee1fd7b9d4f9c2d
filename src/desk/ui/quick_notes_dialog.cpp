/*
 * Edits a board of short tagged notes in a dialog, with a searchable list and an editor for the
 * chosen note. The stored text is decoded into _board, and all changes stay in that copy until
 * persistAndClose() encodes it into the result; rejecting the dialog leaves the result unset. The
 * chosen note is known by its id in _selectedId. Typing goes through flushEditor() into the note,
 * and redraw() then derives the list, the count and the buttons from the board. Code that changes
 * the selection flushes first, then sets the id, then calls showSelected() and redraw().
 */
#include "desk/ui/quick_notes_dialog.h"
#include "ui_kit/window_modal.h"

#include "desk/ui/desk_dialog_parts.h"
#include "foundation/perceived_text.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_items.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextDocument>
#include <QTextOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The constructor creates the tag chips in this order and rebuildEditorChrome() finds the tag of
// chip i at index i here, so both must keep the same order.
const QList<QuickNoteTag> kAllTags = {QuickNoteTag::general, QuickNoteTag::shortage, QuickNoteTag::order,
                                      QuickNoteTag::customer};

// The general tag leaves the switch and takes the primary colour, as would a value outside the
// listed ones.
QColor noteTagColour(QuickNoteTag tag) {
    const AppStyleColors& c = AppTheme::instance().colors();
    switch (tag) {
    case QuickNoteTag::shortage: return c.orange600;
    case QuickNoteTag::order: return c.blue600;
    case QuickNoteTag::customer: return c.violet700;
    case QuickNoteTag::general: break;
    }
    return DeskDialogParts::primary();
}

// Builds a style sheet colour from a colour and an alpha of 0 to 255, written as a fraction: 36
// becomes about 0.14 and 40 about 0.16.
QString noteTint(const QColor& colour, int alpha) {
    QColor c = colour;
    c.setAlpha(alpha);
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// A clickable card of the list.
class NoteCard : public QFrame {
public:
    // May be left empty, in which case a click does nothing; rebuildList() sets it to select the
    // card's note.
    std::function<void()> clicked;
    using QFrame::QFrame;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The base class handles the event first, because the callback leads through select() to
        // rebuildList(), which clears the cards, this one included. Nothing here may use the card
        // after the callback.
        QFrame::mouseReleaseEvent(event);
        if (clicked) {
            clicked();
        }
    }
};

} // namespace

// Builds the widgets first and loads a note last, since showSelected() and redraw() write to
// nearly all of them.
QuickNotesDialog::QuickNotesDialog(const QString& storedBoard, QWidget* parent) : QDialog(parent) {
    DeskDialogParts::prepare(this, QStringLiteral("quickNotesDialog"), AppLocalizations::homeQuickNotesTitle());
    const AppStyleColors& colors = AppTheme::instance().colors();
    _board = QuickNotesBoard::decode(storedBoard);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    // The subtitle starts as a single space; redraw() replaces it with the real text and the note
    // count before the constructor ends.
    auto header = DeskDialogParts::header(this, QStringLiteral("description"), DeskDialogParts::primary(),
                                          AppLocalizations::homeQuickNotesTitle(), QStringLiteral(" "),
                                          AppLocalizations::close());
    _subtitle = header.subtitle;
    _dirtyMarker = new QLabel(this);
    _dirtyMarker->setObjectName(QStringLiteral("quickNotesDirtyMarker"));
    _dirtyMarker->setFixedSize(10, 10);
    _dirtyMarker->setStyleSheet(QStringLiteral("background: %1; border-radius: 5px;").arg(DeskDialogParts::css(colors.amber600)));
    header.row->insertWidget(2, _dirtyMarker, 0, Qt::AlignTop);
    // The header's close button saves, exactly like Save.
    connect(header.close, &QToolButton::clicked, this, &QuickNotesDialog::persistAndClose);
    outer->addLayout(header.row);

    _body = new QBoxLayout(QBoxLayout::LeftToRight);
    _body->setSpacing(10);
    _sidebar = new QWidget(this);
    auto* sl = new QVBoxLayout(_sidebar);
    sl->setContentsMargins(0, 0, 0, 0);
    _search = new QLineEdit(_sidebar);
    _search->setObjectName(QStringLiteral("quickNotesSearch"));
    _search->setPlaceholderText(AppLocalizations::quickNotesSearchHint());
    _search->addAction(KitIcons::icon(QStringLiteral("search"), colors.textMuted, 16), QLineEdit::LeadingPosition);
    // A new search text rebuilds only the list. The selection and the editor stay as they are,
    // even when the chosen note no longer matches.
    connect(_search, &QLineEdit::textChanged, this, [this]() { rebuildList(); });
    sl->addWidget(_search);
    auto* add = DeskDialogParts::filledButton(AppLocalizations::quickNotesNew(), _sidebar, QStringLiteral("quickNotesNew"));
    add->setIcon(KitIcons::icon(QStringLiteral("add"), colors.onAccent, 16));
    connect(add, &QPushButton::clicked, this, [this]() { addNote(QuickNoteTag::general); });
    sl->addWidget(add);
    auto* listHolder = new QWidget(_sidebar);
    _cards = new QVBoxLayout(listHolder);
    _cards->setContentsMargins(0, 0, 4, 0);
    _cards->setSpacing(6);
    auto* scroll = new QScrollArea(_sidebar);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(listHolder);
    sl->addWidget(scroll, 1);
    // The label and the scroll area have the same stretch and take turns: rebuildList() shows one
    // and hides the other.
    _emptyList = new QLabel(AppLocalizations::quickNotesEmptyList(), _sidebar);
    _emptyList->setObjectName(QStringLiteral("quickNotesEmptyList"));
    _emptyList->setAlignment(Qt::AlignCenter);
    sl->addWidget(_emptyList, 1);
    _body->addWidget(_sidebar);
    auto* divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("quickNotesDivider"));
    divider->setFrameShape(QFrame::VLine);
    _body->addWidget(divider);

    _editorStack = new QStackedWidget(this);
    // This page must be added before the editor, because rebuildEditorChrome() picks page 0 for no
    // note and page 1 for a note.
    auto* none = new QLabel(AppLocalizations::quickNotesPickOrCreate(), _editorStack);
    none->setAlignment(Qt::AlignCenter);
    _editorStack->addWidget(none);
    auto* editor = new QWidget(_editorStack);
    auto* el = new QVBoxLayout(editor);
    el->setContentsMargins(0, 0, 0, 0);
    auto* tags = new QHBoxLayout;
    tags->setSpacing(6);
    for (QuickNoteTag tag : kAllTags) {
        auto* chip = new QPushButton(tagLabel(tag), editor);
        chip->setObjectName(QStringLiteral("quickNotesTag") + QuickNoteItem::tagWord(tag));
        chip->setCheckable(true);
        // The signal is clicked and not toggled, so the setChecked() calls in
        // rebuildEditorChrome() do not come back here as a tag change.
        connect(chip, &QPushButton::clicked, this, [this, tag]() { setTag(tag); });
        _tagChips.append(chip);
        tags->addWidget(chip);
    }
    tags->addStretch(1);
    _pin = new QToolButton(editor);
    _pin->setObjectName(QStringLiteral("quickNotesPin"));
    _pin->setAutoRaise(true);
    connect(_pin, &QToolButton::clicked, this, &QuickNotesDialog::togglePin);
    tags->addWidget(_pin);
    _delete = new QToolButton(editor);
    _delete->setObjectName(QStringLiteral("quickNotesDelete"));
    _delete->setAutoRaise(true);
    _delete->setToolTip(AppLocalizations::delete_());
    _delete->setIcon(KitIcons::icon(QStringLiteral("delete_outline"), AppTheme::instance().themeData().scheme.error, 20));
    connect(_delete, &QToolButton::clicked, this, [this]() { deleteSelected(); });
    tags->addWidget(_delete);
    el->addLayout(tags);
    _title = new QLineEdit(editor);
    _title->setObjectName(QStringLiteral("quickNotesTitle"));
    _title->setPlaceholderText(AppLocalizations::quickNotesTitleHint());
    // The title holds 80 characters as a person counts them (a letter with
    // its vowel marks is one); the field's own limit counts units, so it is
    // only a far bound against a huge paste.
    _title->setMaxLength(QuickNotesBoard::kTitleMaxChars * 16);
    ShellFonts::apply(_title, 1.2, true);
    el->addWidget(_title);
    auto* rule = new QFrame(editor);
    rule->setFrameShape(QFrame::HLine);
    el->addWidget(rule);
    _bodyField = new QPlainTextEdit(editor);
    _bodyField->setObjectName(QStringLiteral("quickNotesBody"));
    _bodyField->setPlaceholderText(AppLocalizations::homeQuickNotesHint());
    // The note reads like its title: every line starts at the reading side
    // of the interface (right in Arabic), also a line that starts with a
    // number or a Latin word, and an empty note's cursor stands there too.
    {
        const Qt::LayoutDirection direction = AppLocaleState::instance().layoutDirection();
        QTextOption option = _bodyField->document()->defaultTextOption();
        option.setTextDirection(direction);
        option.setAlignment(Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
        _bodyField->document()->setDefaultTextOption(option);
    }
    el->addWidget(_bodyField, 1);
    _editorStack->addWidget(editor);
    _body->addWidget(_editorStack, 1);
    outer->addLayout(_body, 1);

    // textEdited is sent for the user's edits and not for setText(), so neither loading a note nor
    // the shortening below starts this handler again.
    connect(_title, &QLineEdit::textEdited, this, [this]() {
        if (PerceivedText::exceeds(_title->text(), QuickNotesBoard::kTitleMaxChars)) {
            const int cursor = _title->cursorPosition();
            _title->setText(PerceivedText::left(_title->text(), QuickNotesBoard::kTitleMaxChars));
            // The old cursor position may lie beyond the shortened text. With the cursor at 85 and
            // 80 units left, it is put at 80.
            _title->setCursorPosition(std::min(cursor, int(_title->text().size())));
        }
        flushEditor();
        redraw();
    });
    // Unlike textEdited on the title, this signal also comes when code fills the field, so the
    // _loadingEditor flag has to tell loading from typing.
    connect(_bodyField, &QPlainTextEdit::textChanged, this, [this]() {
        if (_loadingEditor) {
            return;
        }
        // At most 6,000 characters as a person counts them: what goes beyond
        // is not taken.
        if (PerceivedText::exceeds(_bodyField->toPlainText(), QuickNotesBoard::kBodyMaxChars)) {
            // setPlainText() sends textChanged again; the flag makes that nested call return at
            // once.
            _loadingEditor = true;
            QTextCursor cursor = _bodyField->textCursor();
            _bodyField->setPlainText(PerceivedText::left(_bodyField->toPlainText(), QuickNotesBoard::kBodyMaxChars));
            // Replacing the whole text loses the old place of the cursor, so it goes to the end of
            // what was kept.
            cursor.movePosition(QTextCursor::End);
            _bodyField->setTextCursor(cursor);
            // The flag must be down again before flushEditor(), which returns without storing
            // anything while it is set.
            _loadingEditor = false;
        }
        flushEditor();
        redraw();
    });

    auto* footer = new QHBoxLayout;
    // The general tag has no button here, because the New button above the list already creates a
    // general note.
    for (QuickNoteTag tag : {QuickNoteTag::shortage, QuickNoteTag::order, QuickNoteTag::customer}) {
        auto* quick = new QPushButton(tagLabel(tag), this);
        quick->setObjectName(QStringLiteral("quickNotesQuickAdd") + QuickNoteItem::tagWord(tag));
        quick->setIcon(KitIcons::icon(QStringLiteral("add"), noteTagColour(tag), 16));
        quick->setStyleSheet(QStringLiteral("QPushButton { min-height: 28px; max-height: 32px; padding: 2px 12px; }"));
        connect(quick, &QPushButton::clicked, this, [this, tag]() { addNote(tag); });
        footer->addWidget(quick);
    }
    footer->addStretch(1);
    auto* close = DeskDialogParts::textButton(AppLocalizations::close(), this, QStringLiteral("quickNotesClose"));
    // This button rejects: the edited board is dropped without a question, and no result is set.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(close);
    auto* save = DeskDialogParts::filledButton(AppLocalizations::save(), this, QStringLiteral("quickNotesSave"));
    save->setIcon(KitIcons::icon(QStringLiteral("check"), colors.onAccent, 16));
    connect(save, &QPushButton::clicked, this, &QuickNotesDialog::persistAndClose);
    footer->addWidget(save);
    outer->addLayout(footer);

    // Opening: the first note, or a new blank one; nothing is unsaved yet.
    if (_board.notes.isEmpty()) {
        _board.createEmpty();
    }
    _selectedId = _board.notes.first().id;
    // The editor is filled before the redraw, and under the loading flag, so opening a note does
    // not count as an edit.
    showSelected();
    redraw();
    DialogFit::fit(this, QSize(920, 620));
    // The shape is set here directly, so the layout does not have to wait for the first resize
    // event.
    applyShape();
}

// Opens the dialog and returns it without waiting for the user. The saved callback runs after
// closing, and only if persistAndClose() produced a board.
QuickNotesDialog* QuickNotesDialog::showSmartQuickNotesDialog(QWidget* parent, const QString& storedBoard,
                                                             std::function<void(const QString& board)> saved) {
    auto* dialog = new QuickNotesDialog(storedBoard, parent);
    WindowModal::open(dialog, [dialog, saved = std::move(saved)](int) {
        // This result() is the dialog's own and gives an optional text, not the integer code of
        // QDialog. An empty optional means there is nothing to save, and an empty callback is
        // skipped.
        if (const std::optional<QString> board = dialog->result(); board && saved) {
            saved(*board);
        }
    });
    return dialog;
}

QString QuickNotesDialog::tagLabel(QuickNoteTag tag) {
    switch (tag) {
    case QuickNoteTag::shortage: return AppLocalizations::quickNotesTagShortage();
    case QuickNoteTag::order: return AppLocalizations::quickNotesTagOrder();
    case QuickNoteTag::customer: return AppLocalizations::quickNotesTagCustomer();
    case QuickNoteTag::general: break;
    }
    return AppLocalizations::quickNotesTagGeneral();
}

// Each unit is rounded down from the seconds: 59 seconds are "just now", 5400 seconds are 1 hour
// and 86399 seconds are still 23 hours. From 7 full days on the date itself is shown. A time in
// the future gives a negative difference and also reads as "just now".
QString QuickNotesDialog::formatRelative(const QDateTime& updatedAt, const QDateTime& now) {
    const qint64 seconds = updatedAt.secsTo(now);
    const qint64 minutes = seconds / 60;
    if (minutes < 1) {
        return AppLocalizations::quickNotesJustNow();
    }
    if (minutes < 60) {
        return AppLocalizations::quickNotesMinutesAgo(minutes);
    }
    const qint64 hours = seconds / 3600;
    if (hours < 24) {
        return AppLocalizations::quickNotesHoursAgo(hours);
    }
    const qint64 days = seconds / 86400;
    if (days < 7) {
        return AppLocalizations::quickNotesDaysAgo(days);
    }
    return updatedAt.toString(QStringLiteral("yyyy-MM-dd"));
}

// The pointer leads into the board's own list, so it must not be kept across a step that adds,
// removes or sorts notes. It is null when nothing is selected.
QuickNoteItem* QuickNotesDialog::selected() { return _selectedId.isEmpty() ? nullptr : _board.find(_selectedId); }

// Copies the editor's fields into the selected note. It relies on _selectedId still naming the
// note whose text is in the editor, so it has to run before the selection changes.
void QuickNotesDialog::flushEditor() {
    if (_loadingEditor) {
        return;
    }
    QuickNoteItem* note = selected();
    if (!note) {
        return;
    }
    const QString title = _title->text();
    const QString body = _bodyField->toPlainText();
    // Only a real difference sets the time and the dirty mark; otherwise just clicking through the
    // notes would make them look freshly edited.
    if (note->title != title || note->body != body) {
        note->title = title;
        note->body = body;
        note->updatedAt = QDateTime::currentDateTime();
        _dirty = true;
    }
}

void QuickNotesDialog::showSelected() {
    // While the flag is set, the textChanged handler and flushEditor() do nothing, so filling the
    // fields is not taken for typing.
    _loadingEditor = true;
    const QuickNoteItem* note = selected();
    _title->setText(note ? note->title : QString());
    _bodyField->setPlainText(note ? note->body : QString());
    _loadingEditor = false;
}

// The order matters: if the id changed before the flush, the old note's text would be written into
// the newly chosen one.
void QuickNotesDialog::select(const QString& id) {
    flushEditor();
    _selectedId = id;
    showSelected();
    redraw();
}

void QuickNotesDialog::addNote(QuickNoteTag tag) {
    flushEditor();
    // Blank notes count towards the limit too. At the limit nothing is added and the selection
    // stays, but the text flushed above is kept.
    if (_board.notes.size() >= QuickNotesBoard::kMaxNotes) {
        SnackBar::show(this, AppLocalizations::quickNotesLimitReached());
        return;
    }
    // The id is copied out, and the new note is looked up again by it, so no reference into the
    // list has to stay valid.
    const QString id = _board.createEmpty(tag).id;
    _dirty = true;
    _selectedId = id;
    showSelected();
    redraw();
    _title->setFocus();
}

// Choosing the tag the note already has still renews its time and marks the board as changed.
void QuickNotesDialog::setTag(QuickNoteTag tag) {
    QuickNoteItem* note = selected();
    if (!note) {
        return;
    }
    note->tag = tag;
    note->updatedAt = QDateTime::currentDateTime();
    _dirty = true;
    redraw();
}

void QuickNotesDialog::togglePin() {
    QuickNoteItem* note = selected();
    if (!note) {
        return;
    }
    note->pinned = !note->pinned;
    note->updatedAt = QDateTime::currentDateTime();
    // The sort may move notes within the list, so the note pointer is last used before it. The
    // selection survives because it is held by id.
    _board.sortInPlace();
    _dirty = true;
    redraw();
}

// Returns whether the question was opened, not whether the note was deleted; the deletion follows
// later in the callback.
bool QuickNotesDialog::deleteSelected() {
    if (!selected()) {
        return false;
    }
    // The answer arrives after this method has returned, and the dialog may be gone by then; the
    // guarded pointer turns null in that case.
    QPointer<QuickNotesDialog> self(this);
    auto* box = new QMessageBox(QMessageBox::Question, AppLocalizations::quickNotesDeleteTitle(),
                                AppLocalizations::quickNotesDeleteBody(), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("quickNotesDeleteConfirm"));
    box->setLayoutDirection(AppLocaleState::instance().layoutDirection());
    QPushButton* cancel = box->addButton(AppLocalizations::cancel(), QMessageBox::RejectRole);
    QPushButton* yes = box->addButton(AppLocalizations::delete_(), QMessageBox::AcceptRole);
    yes->setObjectName(QStringLiteral("quickNotesDeleteYes"));
    // Cancel is the default button, so pressing Enter straight away does not delete the note.
    box->setDefaultButton(cancel);
    // The note that was asked about, even if the selection moves meanwhile.
    const QString id = _selectedId;
    WindowModal::open(box, [self, box, yes, id](int) {
        if (self && box->clickedButton() == yes) {
            self->removeNote(id);
        }
    });
    return true;
}

// Removes the note with this id and then selects the first one left. If that was the last note, a
// blank one takes its place, so that first() has something to return.
void QuickNotesDialog::removeNote(const QString& id) {
    _board.notes.erase(std::remove_if(_board.notes.begin(), _board.notes.end(),
                                      [&](const QuickNoteItem& n) { return n.id == id; }),
                       _board.notes.end());
    _dirty = true;
    if (_board.notes.isEmpty()) {
        _board.createEmpty();
    }
    _selectedId = _board.notes.first().id;
    showSelected();
    redraw();
}

// The last text is flushed first, so that a note just filled in is not dropped as blank. Blank
// notes are then removed, which can leave an empty board, and that too is encoded as the result.
void QuickNotesDialog::persistAndClose() {
    flushEditor();
    _board.notes.erase(std::remove_if(_board.notes.begin(), _board.notes.end(),
                                      [](const QuickNoteItem& n) { return n.isBlank(); }),
                       _board.notes.end());
    _board.sortInPlace();
    // The result must be set before accept(), because the callback given on opening reads it once
    // the dialog has closed.
    _result = _board.encode();
    accept();
}

// Brings everything except the editor's text in line with the board. Leaving the text alone keeps
// the cursor in place while the user types.
void QuickNotesDialog::redraw() {
    _dirtyMarker->setVisible(_dirty);
    // Only notes with content are counted, so a freshly added note changes the number once
    // something is typed into it.
    _subtitle->setText(AppLocalizations::quickNotesSmartSubtitle() + QStringLiteral(" · ") +
                       QString::number(_board.nonBlankCount()));
    rebuildList();
    rebuildEditorChrome();
}

// Throws the cards away and builds them again from the notes that match the search. It runs on
// each edit of a note, so no pointer to a card may be kept.
void QuickNotesDialog::rebuildList() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    LayoutItems::clear(_cards);
    const QList<QuickNoteItem> shown = _board.filtered(_search->text());
    // One reading of the time serves all cards, so their ages are measured from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    for (const QuickNoteItem& note : shown) {
        auto* card = new NoteCard(_cards->parentWidget());
        card->setObjectName(QStringLiteral("quickNoteCard"));
        card->setProperty("noteId", note.id);
        card->setCursor(Qt::PointingHandCursor);
        const QColor tagColour = noteTagColour(note.tag);
        const bool chosen = note.id == _selectedId;
        card->setStyleSheet(QStringLiteral("QFrame#quickNoteCard { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                .arg(chosen ? noteTint(tagColour, 36) : DeskDialogParts::css(colors.surfaceCard),
                                     chosen ? DeskDialogParts::css(tagColour) : DeskDialogParts::css(colors.lineSoft)));
        auto* cl = new QVBoxLayout(card);
        cl->setContentsMargins(10, 6, 10, 6);
        auto* first = new QHBoxLayout;
        if (note.pinned) {
            auto* pin = new QLabel(card);
            pin->setObjectName(QStringLiteral("quickNoteCardPin"));
            pin->setPixmap(KitIcons::pixmap(QStringLiteral("star"), tagColour, 14, devicePixelRatioF()));
            first->addWidget(pin);
        }
        // A note with no preview text shows a long dash, which keeps the card from looking empty.
        const QString preview = note.preview().isEmpty() ? QString(QChar(0x2014)) : note.preview();
        auto* label = new QLabel(card);
        label->setObjectName(QStringLiteral("quickNoteCardPreview"));
        label->setText(label->fontMetrics().elidedText(preview, Qt::ElideRight, 240));
        ShellFonts::apply(label, 1.0, true);
        first->addWidget(label, 1);
        cl->addLayout(first);
        auto* second = new QHBoxLayout;
        auto* pill = new QLabel(tagLabel(note.tag), card);
        pill->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 0 8px; }")
                                .arg(noteTint(tagColour, 40), DeskDialogParts::css(tagColour)));
        second->addWidget(pill);
        second->addStretch(1);
        auto* when = new QLabel(formatRelative(note.updatedAt, now), card);
        when->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(colors.textMuted)));
        second->addWidget(when);
        cl->addLayout(second);
        // The callback needs its own copy of the id, as the list of shown notes ends with this
        // method while the card lives on.
        const QString id = note.id;
        card->clicked = [this, id]() { select(id); };
        _cards->addWidget(card);
    }
    // The stretch takes up the spare height, so a few cards stay at the top and do not spread out.
    _cards->addStretch(1);
    _emptyList->setVisible(shown.isEmpty());
    // The three steps up lead from the list holder to the viewport and on to the scroll area.
    // Another widget placed between them would make this hide the wrong one.
    _cards->parentWidget()->parentWidget()->parentWidget()->setVisible(!shown.isEmpty());
}

void QuickNotesDialog::rebuildEditorChrome() {
    const QuickNoteItem* note = selected();
    // The page numbers follow the order in which the constructor added the pages: 0 is the hint, 1
    // the editor.
    _editorStack->setCurrentIndex(note ? 1 : 0);
    if (!note) {
        return;
    }
    const AppStyleColors& colors = AppTheme::instance().colors();
    for (int i = 0; i < _tagChips.size(); ++i) {
        const QuickNoteTag tag = kAllTags[i];
        const bool on = note->tag == tag;
        const QColor c = noteTagColour(tag);
        // A click has already toggled the chip by itself. Setting it from the note's tag keeps
        // exactly one chip checked, also after a click on the current one.
        _tagChips[i]->setChecked(on);
        _tagChips[i]->setIcon(on ? KitIcons::icon(QStringLiteral("check"), c, 14) : QIcon());
        _tagChips[i]->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                                                   " padding: 4px 12px; min-height: 26px; max-height: 30px; min-width: 0px; }")
                                        .arg(on ? noteTint(c, 40) : DeskDialogParts::css(colors.surfaceCard),
                                             on ? DeskDialogParts::css(c) : DeskDialogParts::css(colors.textBody),
                                             on ? DeskDialogParts::css(c) : DeskDialogParts::css(colors.chipLine)));
    }
    _pin->setToolTip(note->pinned ? AppLocalizations::quickNotesUnpin() : AppLocalizations::quickNotesPin());
    _pin->setIcon(note->pinned ? KitIcons::icon(QStringLiteral("star"), colors.pink700, 20)
                               : KitIcons::icon(QStringLiteral("star_border"), colors.textMuted, 20));
}

void QuickNotesDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    applyShape();
}

// Switches between the two layouts. Each branch also lifts the size limit that the other one set.
void QuickNotesDialog::applyShape() {
    // At 900 wide or more the list stands beside the editor, else above it.
    const bool wide = width() >= 900;
    _wide = wide;
    // A left-to-right box is mirrored in Arabic: the list stays leading.
    _body->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wide) {
        // A fixed width sets the minimum and the maximum to 300. The other branch must release
        // both, or the list would stay 300 wide above a broader editor.
        _sidebar->setFixedWidth(300);
        _sidebar->setMinimumHeight(0);
        _sidebar->setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        _sidebar->setMinimumWidth(0);
        _sidebar->setMaximumWidth(QWIDGETSIZE_MAX);
        // Above the editor the list gets a fixed height of 210, and the rest of the height goes to
        // the editor.
        _sidebar->setFixedHeight(210);
    }
    // The divider is looked up by its object name, so that name must match the one given in the
    // constructor. Its line turns with the layout: upright between columns, flat between rows.
    if (auto* divider = findChild<QFrame*>(QStringLiteral("quickNotesDivider"))) {
        divider->setFrameShape(wide ? QFrame::VLine : QFrame::HLine);
    }
}
