/*
 * Provides the common frame of a list dialog: a coloured header, a progress strip, an add button,
 * an empty text and scrolling rows, with helpers for rows, messages and small prompts. It loads
 * and saves nothing itself; rows made with makeRow() are handed to setRows(), and progress is told
 * through setLoading() and setBusy(). Both flags share one strip, and setRows() holds the empty
 * text back while the strip is visible, so end the loading before handing over the rows.
 */
#include "screens/catalog/master_data_dialog.h"

#include "l10n/app_localizations.h"
#include "screens/shared/ui_style_tokens.h"
#include "services/service_exception.h"
#include "widgets/kit_icons.h"
#include "widgets/snack_bar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using L = AppLocalizations;

// Builds the frame with no rows. The strip and the empty text both start hidden, so the dialog
// does not claim to be empty before a first setRows().
MasterDataDialog::MasterDataDialog(QWidget* parent, const QString& title, const QString& subtitle,
                                   const QString& accentColor, const QString& addLabel, const QString& emptyText)
    : QDialog(parent), _accent(accentColor) {
    setModal(true);
    setWindowTitle(title);
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setMinimumSize(420, 480);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("masterDataHeader"));
    // The accent goes into the style sheet as text and is read again by QColor in makeRow(), so it
    // must be a form both understand, such as "#336699". The object name limits the background to
    // the header itself.
    header->setStyleSheet(QStringLiteral("#masterDataHeader { background: %1; } QLabel { color: white; }").arg(_accent));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 8, 12);
    auto* titles = new QVBoxLayout;
    auto* titleLabel = new QLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("masterDataTitle"));
    QFont tf = titleLabel->font();
    tf.setBold(true);
    // A 10 point font becomes 12 points.
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    titleLabel->setFont(tf);
    auto* subtitleLabel = new QLabel(subtitle, header);
    subtitleLabel->setObjectName(QStringLiteral("masterDataSubtitle"));
    subtitleLabel->setWordWrap(true);
    titles->addWidget(titleLabel);
    titles->addWidget(subtitleLabel);
    headerRow->addLayout(titles, 1);
    _closeButton = new QPushButton(header);
    _closeButton->setObjectName(QStringLiteral("masterDataClose"));
    _closeButton->setIcon(KitIcons::icon(QStringLiteral("close"), Qt::white, 20));
    _closeButton->setToolTip(L::close());
    _closeButton->setFlat(true);
    connect(_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(_closeButton, 0, Qt::AlignTop);
    outer->addWidget(header);

    _loadingBar = new QProgressBar(this);
    _loadingBar->setObjectName(QStringLiteral("masterDataLoading"));
    // An equal minimum and maximum make the bar run without showing a percentage.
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
    UiStyleTokens::applyPrimaryButtonStyle(_addButton);
    body->addWidget(_addButton);

    _emptyLabel = new QLabel(emptyText, this);
    _emptyLabel->setObjectName(QStringLiteral("masterDataEmpty"));
    _emptyLabel->setAlignment(Qt::AlignCenter);
    _emptyLabel->setVisible(false);
    body->addWidget(_emptyLabel);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    _rowsHost = new QWidget(scroll);
    _rowsLayout = new QVBoxLayout(_rowsHost);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(6);
    // The stretch takes the spare height, so a few rows stay at the top. It must remain the last
    // item; setRows() inserts in front of it.
    _rowsLayout->addStretch(1);
    scroll->setWidget(_rowsHost);
    body->addWidget(scroll, 1);
    outer->addLayout(body, 1);
}

// The layout is the one record of the rows. Its stretch item has no widget and is skipped, and the
// order is from top to bottom.
QList<QWidget*> MasterDataDialog::rowWidgets() const {
    QList<QWidget*> out;
    for (int i = 0; i < _rowsLayout->count(); ++i) {
        if (QWidget* w = _rowsLayout->itemAt(i)->widget())
            out.append(w);
    }
    return out;
}

// Locks the add button and the push buttons inside the rows while work is running; the close
// button stays usable.
void MasterDataDialog::setBusy(bool busy) {
    _busy = busy;
    // The strip goes away once both flags are off, so ending one kind of work does not hide the
    // other.
    _loadingBar->setVisible(_loading || _busy);
    _addButton->setEnabled(!busy);
    for (QWidget* row : rowWidgets()) {
        for (auto* b : row->findChildren<QPushButton*>())
            b->setEnabled(!busy);
    }
}

// Unlike setBusy(), this leaves the buttons as they are. Ending the load does not bring the empty
// text back; the next setRows() decides about it.
void MasterDataDialog::setLoading(bool loading) {
    _loading = loading;
    _loadingBar->setVisible(_loading || _busy);
    if (loading)
        _emptyLabel->setVisible(false);
}

// Replaces all rows and takes the new ones over as children of the scrolled host. Old rows are
// destroyed, so a caller must not keep pointers to them.
void MasterDataDialog::setRows(const QList<QWidget*>& rows) {
    for (QWidget* w : rowWidgets()) {
        _rowsLayout->removeWidget(w);
        // The call may come from a button inside this very row, so deletion waits for the event
        // loop. Until then the row is out of the layout but still a child, and hiding it keeps it
        // from being drawn over the new ones.
        w->deleteLater();
        w->hide();
    }
    int at = 0;
    for (QWidget* w : rows) {
        w->setParent(_rowsHost);
        _rowsLayout->insertWidget(at++, w);
        // Rows that arrive during running work start locked, as setBusy() reached just the rows
        // present when it was called.
        for (auto* b : w->findChildren<QPushButton*>())
            b->setEnabled(!_busy);
        // A change of parent hides a widget, so it has to be shown again.
        w->show();
    }
    _emptyLabel->setVisible(rows.isEmpty() && !_loadingBar->isVisible());
}

// Builds a row without a parent; setRows() gives it one. An empty callback leaves its button out,
// which is how a row without edit or delete is made.
QWidget* MasterDataDialog::makeRow(const QString& title, const QString& subtitle, const QString& editTooltip,
                                   std::function<void()> onEdit, std::function<void()> onDelete) {
    auto* row = new QFrame;
    row->setObjectName(QStringLiteral("masterDataRow"));
    row->setStyleSheet(QStringLiteral("#masterDataRow { border: 1px solid #D5DEE8; border-radius: 10px; }"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(8, 6, 8, 6);
    if (onDelete) {
        auto* del = new QPushButton(row);
        del->setObjectName(QStringLiteral("rowDelete"));
        del->setIcon(KitIcons::icon(QStringLiteral("delete_outline"), QColor(QStringLiteral("#C62828")), 20));
        del->setToolTip(L::delete_());
        del->setFlat(true);
        // The handler holds a copy of the callback and belongs to the row, so it ends with it. The
        // callback may call setRows(), because the row is deleted later and not during the click.
        connect(del, &QPushButton::clicked, row, [onDelete] { onDelete(); });
        h->addWidget(del);
    }
    auto* texts = new QVBoxLayout;
    auto* t = new QLabel(title, row);
    t->setObjectName(QStringLiteral("rowTitle"));
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    texts->addWidget(t);
    // A null subtitle gives a row of one line; an empty but non-null one still adds its label.
    if (!subtitle.isNull()) {
        auto* s = new QLabel(subtitle, row);
        s->setObjectName(QStringLiteral("rowSubtitle"));
        texts->addWidget(s);
    }
    h->addLayout(texts, 1);
    if (onEdit) {
        auto* edit = new QPushButton(row);
        edit->setObjectName(QStringLiteral("rowEdit"));
        edit->setIcon(KitIcons::icon(QStringLiteral("edit"), QColor(_accent), 20));
        edit->setToolTip(editTooltip);
        edit->setFlat(true);
        connect(edit, &QPushButton::clicked, row, [onEdit] { onEdit(); });
        h->addWidget(edit);
    }
    return row;
}

void MasterDataDialog::toast(const QString& text, bool isError) {
    // The messenger is the screen that opened the dialog, so the message
    // outlives the dialog when it closes right after.
    QWidget* context = parentWidget() ? parentWidget() : this;
    SnackBar::show(context, text, isError ? SnackBar::Kind::Error : SnackBar::Kind::Info);
}

// Blocks in its own event loop until the question is answered, so the caller can act on the result
// directly. Cancel, Escape and closing the window all give false.
bool MasterDataDialog::confirmDelete(QWidget* parent, const QString& question) {
    QDialog box(parent);
    box.setObjectName(QStringLiteral("deleteConfirmDialog"));
    box.setWindowTitle(L::delete_());
    box.setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    auto* v = new QVBoxLayout(&box);
    auto* title = new QLabel(L::delete_(), &box);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    auto* content = new QLabel(question, &box);
    content->setObjectName(QStringLiteral("deleteConfirmText"));
    content->setWordWrap(true);
    v->addWidget(content);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L::cancel(), &box);
    cancel->setObjectName(QStringLiteral("deleteConfirmCancel"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    auto* yes = new QPushButton(L::delete_(), &box);
    yes->setObjectName(QStringLiteral("deleteConfirmYes"));
    UiStyleTokens::applyPrimaryButtonStyle(yes);
    QObject::connect(cancel, &QPushButton::clicked, &box, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, &box, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(yes);
    v->addLayout(buttons);
    return box.exec() == QDialog::Accepted;
}

QString MasterDataDialog::failureText(const std::exception& error) {
    // The service's own refusals carry a text meant for display; any other exception falls back to
    // what(), read as UTF-8.
    if (const auto* refusal = dynamic_cast<const ServiceException*>(&error))
        return refusal->printable();
    return QString::fromStdString(error.what());
}

// Appends Cancel and Save to the end of the layout, so call it after the prompt's fields are in
// place. Both just close the prompt with a result; reading and storing the input is left to the
// caller. The prefix names the buttons: "unit" gives "unitCancel" and "unitSave".
void MasterDataDialog::addPromptButtons(QDialog& prompt, QVBoxLayout* layout, const QString& objectPrefix) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(AppLocalizations::cancel(), &prompt);
    cancel->setObjectName(objectPrefix + QStringLiteral("Cancel"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    auto* save = new QPushButton(AppLocalizations::save(), &prompt);
    save->setObjectName(objectPrefix + QStringLiteral("Save"));
    // Lets Enter in a text field of the prompt act as Save.
    save->setDefault(true);
    UiStyleTokens::applyPrimaryButtonStyle(save);
    QObject::connect(cancel, &QPushButton::clicked, &prompt, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, &prompt, &QDialog::accept);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);
}
