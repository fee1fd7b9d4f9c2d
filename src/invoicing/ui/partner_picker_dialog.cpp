/*
 * Shows the partners it is given as a searchable list and leaves the picked one in chosen(). A new
 * search text and a list handed back after an edit both end in rebuild(), which throws away the
 * rows on screen and makes them again from shownRows(). Each list item carries just the partner's
 * id, so a click looks the partner up in _partners and copies it from there. _partners is
 * therefore the one source for the rows, the empty text and the result.
 */
#include "invoicing/ui/partner_picker_dialog.h"

#include "l10n/app_localizations.h"
#include "partners/partner_picker_state.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

// The widgets are made and connected first, and rebuild() runs near the end because it uses
// _search, _list and _empty. _chosen is set by a row click alone, so leaving through the close
// button keeps chosen() without a value.
PartnerPickerDialog::PartnerPickerDialog(const QString& title, std::vector<PartnerRow> partners,
                                         const std::optional<QString>& selectedId, const QString& noPartnersText,
                                         EditRow editRow, QWidget* parent)
    : QDialog(parent),
      _partners(std::move(partners)),
      _selectedId(selectedId),
      _noPartnersText(noPartnersText),
      _editRow(std::move(editRow)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("editorPartnersDialog"));
    setWindowTitle(title);
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    auto* column = new QVBoxLayout(this);
    auto* heading = new QLabel(title, this);
    heading->setStyleSheet(QStringLiteral("font-weight:700;font-size:17px;"));
    column->addWidget(heading);
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("editorPartnersDialogSearch"));
    _search->setPlaceholderText(L::txPartnerPickerDialogSearch());
    _search->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    _search->addAction(KitIcons::icon(QStringLiteral("search"), colors.textMuted, 20),
                       QLineEdit::LeadingPosition);
    _search->setMinimumHeight(36);
    column->addWidget(_search);
    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("editorPartnersDialogList"));
    _list->setSpacing(0);
    column->addWidget(_list, 1);
    _empty = new QLabel(this);
    _empty->setObjectName(QStringLiteral("editorPartnersDialogEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color:%1;padding:24px;")
                              .arg(AppDesign::css(colors.textMuted)));
    // The list and this label have the same stretch, and rebuild() shows one of them at a time, so
    // whichever is visible takes the spare height.
    column->addWidget(_empty, 1);
    auto* close = new QPushButton(L::txPartnerPickerDialogClose(), this);
    // Push buttons in a dialog are auto default, so without this Enter in the search field would
    // press Close.
    close->setAutoDefault(false);
    UiStyleTokens::applyOutlinedButtonStyle(close);
    auto* actions = new QHBoxLayout;
    actions->addStretch(1);
    actions->addWidget(close);
    column->addLayout(actions);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(_search, &QLineEdit::textChanged, this, [this] { rebuild(); });
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QString id = item->data(Qt::UserRole).toString();
        // An id that is no longer in _partners matches nothing, and the dialog then stays open
        // with nothing chosen.
        for (const PartnerRow& p : _partners) {
            if (p.id == id) {
                _chosen = p;
                accept();
                return;
            }
        }
    });
    DialogFit::fit(this, QSize(460, 420));
    rebuild();
    _search->setFocus();
}

std::vector<PartnerRow> PartnerPickerDialog::shownRows() const {
    const QString q = _search->text().trimmed().toLower();
    std::vector<PartnerRow> rows;
    for (const PartnerRow& p : _partners) {
        // Archived partners are left out before the query is looked at, so no search text can
        // bring them up.
        if (!p.isArchived() && PartnerPickerState::matches(p, q)) {
            rows.push_back(p);
        }
    }
    return rows;
}

// Goes through the field's textChanged signal, so the list is rebuilt just as when the user types;
// setting the text it already has rebuilds nothing.
void PartnerPickerDialog::setQuery(const QString& text) { _search->setText(text); }

void PartnerPickerDialog::rebuild() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    // Discards the row widgets along with their items, edit buttons included, so this must not run
    // while one of those buttons is still handling its click.
    _list->clear();
    const std::vector<PartnerRow> rows = shownRows();
    // Tells two empty lists apart. With three partners, all archived, anyOffered stays false and
    // the opener's text is shown; with one active partner that the query misses, it is true and
    // the no-match text is shown.
    bool anyOffered = false;
    for (const PartnerRow& p : _partners) {
        anyOffered = anyOffered || !p.isArchived();
    }
    _empty->setText(anyOffered ? L::txPartnerPickerDialogNoMatch() : _noPartnersText);
    _empty->setVisible(rows.empty());
    _list->setVisible(!rows.empty());
    for (const PartnerRow& p : rows) {
        auto* item = new QListWidgetItem(_list);
        auto* rowWidget = new QWidget(_list);
        auto* h = new QHBoxLayout(rowWidget);
        h->setContentsMargins(10, 6, 10, 6);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // Latin names and phone numbers keep to the reading side of the row.
        const Qt::Alignment side =
            Qt::AlignVCenter | Qt::AlignAbsolute | (L::isEnglish() ? Qt::AlignLeft : Qt::AlignRight);
        auto* name = new QLabel(p.name.isEmpty() ? QStringLiteral("-") : p.name, rowWidget);
        name->setStyleSheet(QStringLiteral("font-weight:700;"));
        // AlignAbsolute in `side` keeps Qt from swapping left and right a second time in a
        // right-to-left layout.
        name->setAlignment(side);
        texts->addWidget(name);
        if (!p.phone.trimmed().isEmpty()) {
            auto* phone = new QLabel(p.phone, rowWidget);
            phone->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
            phone->setAlignment(side);
            texts->addWidget(phone);
        }
        h->addLayout(texts, 1);
        auto* edit = new QToolButton(rowWidget);
        edit->setObjectName(QStringLiteral("editorPartnersDialogEdit"));
        edit->setIcon(KitIcons::icon(QStringLiteral("edit"), colors.textBody, 20));
        edit->setToolTip(L::txPartnerPickerDialogEdit());
        edit->setAutoRaise(true);
        h->addWidget(edit);
        if (_selectedId && *_selectedId == p.id) {
            auto* mark = new QLabel(rowWidget);
            mark->setObjectName(QStringLiteral("editorPartnersDialogSelectedMark"));
            mark->setPixmap(KitIcons::pixmap(QStringLiteral("check_circle"), colors.partnerChosenMark, 22));
            h->addWidget(mark);
        }
        // Taken after the labels, button and mark are in place, since the item doesn't measure the
        // widget laid over it; a row without a phone comes out lower.
        item->setSizeHint(rowWidget->sizeHint());
        item->setData(Qt::UserRole, p.id);
        _list->setItemWidget(item, rowWidget);
        // The click comes long after rebuild() has returned and its local `rows` is gone, so the
        // handler needs a copy of its own.
        const PartnerRow row = p;
        connect(edit, &QToolButton::clicked, this, [this, row] {
            if (!_editRow) {
                return;
            }
            // The opener may answer after the dialog has been destroyed; the guarded pointer is
            // null by then and the answer is dropped.
            QPointer<PartnerPickerDialog> self(this);
            _editRow(row, [self](std::vector<PartnerRow> reloaded) {
                if (!self) {
                    return;
                }
                // Replaces the data at once, while the rows on screen stay as they were until the
                // queued rebuild.
                self->_partners = std::move(reloaded);
                // Run after the button's own click has ended.
                QMetaObject::invokeMethod(self, [self] { self->rebuild(); }, Qt::QueuedConnection);
            });
        });
    }
}
