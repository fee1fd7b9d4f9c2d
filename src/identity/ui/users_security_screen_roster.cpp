/*
 * Shows the users as a searchable table and starts the editing or deletion of a user from its
 * rows. reloadUsers fetches and sorts the list into _users; rebuildRoster filters it by _search
 * and creates the rows afresh. Edit buttons lead to startEdit, delete buttons through
 * requestDelete to deleteUser, which loads the list again. The row of the user being edited holds
 * line edits tied to the form's fields, so both show the same unsaved text. The form and this
 * column must both be built before rows are filled.
 */
#include "identity/ui/users_security_screen.h"
#include "identity/ui/user_delete_confirm_dialog.h"
#include "identity/ui/users_security_styles.h"

#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "identity/employee_roster.h"
#include "identity/identity_service.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "storage/user_error_text.h"
#include "ui_kit/window_modal.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/ui_style_tokens.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

// The roster: the search, the table of employees with their role chips and
// row actions, its loading, and the deletion of a user.

using L = AppLocalizations;
using H = AppLocalizationsHome;
using UsersSecurityStyles::card;
using UsersSecurityStyles::colors;
using UsersSecurityStyles::css;
using UsersSecurityStyles::sectionTitle;

namespace {

struct RosterChipColors {
    QColor background;
    QColor foreground;
};
// The roster chip differs from the session palette in the distributor's rose.
RosterChipColors rosterChipColorsFor(const QString& role) {
    const AppStyleColors& c = colors();
    if (role == QLatin1String("owner")) return {c.roleOwnerBackground, c.roleOwnerForeground};
    if (role == QLatin1String("branch_manager")) return {c.roleBranchManagerBackground, c.roleBranchManagerForeground};
    if (role == QLatin1String("accountant")) return {c.roleAccountantBackground, c.roleAccountantForeground};
    if (role == QLatin1String("distributor")) return {c.roleDistributorBackground, c.roleDistributorForeground};
    // Any role not named above gets the staff colors, so an unknown role still has a chip.
    return {c.roleStaffBackground, c.roleStaffForeground};
}

} // namespace

// Builds two nested stacks. In _rosterStack page 0 is the spinner and page 1 the card; in the
// inner stack page 0 is the table and page 1 the empty notice. reloadUsers and rebuildRoster
// switch pages by these numbers, so the order of the addWidget calls matters.
QWidget* UsersSecurityScreen::buildRosterColumn() {
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("usersRosterColumn"));
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    _searchField = new QLineEdit;
    _searchField->setObjectName(QStringLiteral("usersSearchField"));
    _searchField->setClearButtonEnabled(true);
    _searchField->addAction(KitIcons::icon(QStringLiteral("search"), colors().textMuted, 18), QLineEdit::LeadingPosition);
    UiStyleTokens::applyFormFieldDecoration(_searchField, L::usersSearchHint());
    // Filters the users already in memory on each change of the text, without asking the service
    // again.
    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString& t) {
        _search = t;
        rebuildRoster();
    });
    v->addWidget(_searchField);

    _rosterStack = new QStackedWidget;
    _rosterStack->setObjectName(QStringLiteral("usersRosterStack"));
    auto* spinner = new QProgressBar;
    spinner->setObjectName(QStringLiteral("usersLoadingSpinner"));
    // A range from 0 to 0 turns the bar into a busy indicator with no progress value.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setMaximumWidth(160);
    auto* spinnerPage = new QWidget;
    auto* sp = new QVBoxLayout(spinnerPage);
    sp->addStretch(1);
    sp->addWidget(spinner, 0, Qt::AlignCenter);
    sp->addStretch(1);
    _rosterStack->addWidget(spinnerPage);

    QFrame* rosterCard = card(QStringLiteral("usersRosterCard"));
    auto* cv = new QVBoxLayout(rosterCard);
    cv->setContentsMargins(14, 14, 14, 14);
    cv->addWidget(sectionTitle(L::usersTeamRosterTitle()));
    auto* inner = new QStackedWidget;
    // rebuildRoster looks this stack up by its object name, so the two strings must stay the same.
    inner->setObjectName(QStringLiteral("usersRosterInner"));
    _table = new QTableWidget(0, 6);
    _table->setObjectName(QStringLiteral("usersRosterTable"));
    _table->setHorizontalHeaderLabels({QStringLiteral("#"), H::accountUsernameLabel(), H::fieldFullName(),
                                       L::usersColPhoneFull(), H::dataGridColumnLabel(QStringLiteral("type")),
                                       L::usersColActions()});
    _table->verticalHeader()->hide();
    _table->setAlternatingRowColors(true);
    _table->setShowGrid(false);
    _table->setStyleSheet(QStringLiteral("QTableWidget { border: none; alternate-background-color: %1; }"
                                         "QTableWidget::item { border-bottom: 1px solid %2; }")
                              .arg(css(colors().rosterAlternateRow), css(colors().rosterRowLine)));
    // Table items are read-only; the edited row gets line edits as cell widgets instead.
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setFocusPolicy(Qt::NoFocus);
    // Keeps the columns from being dragged, as eventFilter sets their widths.
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->horizontalHeader()->setStretchLastSection(true);
    _table->installEventFilter(this);
    inner->addWidget(_table);
    auto* emptyPage = new QWidget;
    auto* ev = new QVBoxLayout(emptyPage);
    ev->addStretch(1);
    auto* emptyIcon = new QLabel;
    emptyIcon->setPixmap(KitIcons::pixmap(QStringLiteral("group"), colors().textFaint, 48));
    emptyIcon->setAlignment(Qt::AlignCenter);
    ev->addWidget(emptyIcon);
    _emptyLabel = new QLabel;
    _emptyLabel->setObjectName(QStringLiteral("usersEmptyLabel"));
    _emptyLabel->setAlignment(Qt::AlignCenter);
    _emptyLabel->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().textMuted)));
    ev->addWidget(_emptyLabel);
    ev->addStretch(1);
    inner->addWidget(emptyPage);
    cv->addWidget(inner, 1);
    _rosterStack->addWidget(rosterCard);
    v->addWidget(_rosterStack, 1);
    return column;
}

// Serves two watched widgets, the roster table and the form's template host. Only resizes are
// acted on, and each event still goes to the base class, so the widgets handle it as usual.
bool UsersSecurityScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == _table) {
            // "#" and the actions are fixed; the others share the rest 2:2:3:2.
            const int numberW = 44;
            const int actionsW = 96;
            // Stays at 0 when the table is narrower than the 140 pixels of the two fixed columns.
            const int rest = std::max(0, _table->viewport()->width() - numberW - actionsW);
            _table->setColumnWidth(0, numberW);
            _table->setColumnWidth(1, rest * 2 / 9);
            _table->setColumnWidth(2, rest * 2 / 9);
            _table->setColumnWidth(3, rest * 3 / 9);
            // Takes what the integer divisions leave over, so the four columns add up to rest.
            // With rest = 460 the others get 102, 102 and 153, and this one gets 103.
            _table->setColumnWidth(4, rest - 2 * (rest * 2 / 9) - rest * 3 / 9);
            _table->setColumnWidth(5, actionsW);
        } else if (watched == _templateHost) {
            layoutTemplateCards();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Leaves _users untouched, so clearing the search brings the rows back without a load.
std::vector<UserRow> UsersSecurityScreen::filteredRoster() const {
    return EmployeeRoster::filtered(_users, _search);
}

// Replaces _users only when the load succeeds. After a failure the message is shown and
// rebuildRoster falls back on the previous list.
void UsersSecurityScreen::reloadUsers() {
    _loading = true;
    _rosterStack->setCurrentIndex(0);
    try {
        std::vector<UserRow> users = _service.identity().listUsers();
        EmployeeRoster::sort(users);
        _users = std::move(users);
        // Has to be false before rebuildRoster is called, which would otherwise go back to the
        // spinner page and stop.
        _loading = false;
    } catch (const std::exception& e) {
        qWarning().noquote() << "UsersSecurityScreen listUsers: " + UserErrorText::of(e) + QStringLiteral("\n") +
                                    QString::fromUtf8(typeid(e).name());
        _loading = false;
        showSnack(L::usersLoadFailed());
    }
    rebuildRoster();
}

// Creates the rows afresh from _users, _search and _editingId. This happens on each search change,
// startEdit, clearForm and reload, so a row must not hold the only copy of anything; unsaved text
// lives in the form fields.
void UsersSecurityScreen::rebuildRoster() {
    if (_loading) {
        _rosterStack->setCurrentIndex(0);
        return;
    }
    _rosterStack->setCurrentIndex(1);
    auto* inner = _rosterStack->widget(1)->findChild<QStackedWidget*>(QStringLiteral("usersRosterInner"));
    const std::vector<UserRow> rows = filteredRoster();
    _table->clearContents();
    _table->setRowCount(0);
    if (rows.empty()) {
        // "No results" appears only when the search is what emptied the list: it must not be
        // blank, and at least one user must not be hidden from the roster. If all users are
        // hidden, the list counts as empty whatever is searched.
        const bool anyone = std::any_of(_users.begin(), _users.end(), [](const UserRow& r) {
            return !IdentityService::isHiddenFromEmployeeRoster(r);
        });
        _emptyLabel->setText(anyone && !_search.trimmed().isEmpty() ? L::searchNoResults() : L::usersListEmpty());
        inner->setCurrentIndex(1);
        return;
    }
    inner->setCurrentIndex(0);
    const auto& session = _service.context().session();
    _table->setRowCount(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        const UserRow& row = rows[size_t(i)];
        const QString id = row.id;
        const QString role = row.role;
        const bool edited = _editingId && *_editingId == id;
        auto item = [](const QString& t) {
            auto* it = new QTableWidgetItem(t);
            it->setToolTip(t);
            return it;
        };
        _table->setItem(i, 0, item(QString::number(i + 1)));
        _table->setItem(i, 1, item(row.username));
        if (edited) {
            // The edited user's name and phone are typed here or in the form.
            auto bind = [this, i](int column, QLineEdit* formField, const QString& name) {
                // Starts from the form's text, not from the row, so unsaved input survives a
                // rebuild, for instance while searching.
                auto* cell = new QLineEdit(formField->text());
                cell->setObjectName(name);
                // textEdited fires when the user types but not on setText, so an update coming
                // from the form is not echoed back to it.
                connect(cell, &QLineEdit::textEdited, formField, &QLineEdit::setText);
                // With the cell as context object the connection ends when the cell is destroyed.
                // The comparison skips text the cell already shows; setting it again would throw
                // the cursor to the end while typing.
                connect(formField, &QLineEdit::textChanged, cell, [cell](const QString& t) {
                    if (cell->text() != t) {
                        cell->setText(t);
                    }
                });
                _table->setCellWidget(i, column, cell);
            };
            bind(2, _fullNameField, QStringLiteral("rosterFullNameEdit"));
            bind(3, _phoneField, QStringLiteral("rosterPhoneEdit"));
        } else {
            const QString name = IdentityService::resolveStaffDisplayName(role, row.username, row.fullName,
                                                                          L::usersOwnerFallbackName());
            _table->setItem(i, 2, item(name.isEmpty() ? QStringLiteral("—") : name));
            const QString phone = row.phone.trimmed();
            _table->setItem(i, 3, item(phone.isEmpty() ? QStringLiteral("—") : phone));
        }
        const RosterChipColors chipColors = rosterChipColorsFor(role);
        auto* chip = new QLabel(L::securityRole(role));
        chip->setObjectName(QStringLiteral("roleChip"));
        chip->setToolTip(chip->text());
        chip->setAlignment(Qt::AlignCenter);
        chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; padding: 2px 8px;")
                                .arg(css(chipColors.background), css(chipColors.foreground)));
        auto* chipHost = new QWidget;
        auto* ch = new QHBoxLayout(chipHost);
        ch->setContentsMargins(4, 2, 4, 2);
        ch->addWidget(chip);
        ch->addStretch(1);
        _table->setCellWidget(i, 4, chipHost);

        auto* actions = new QWidget;
        actions->setObjectName(QStringLiteral("rowActions_") + id);
        auto* ah = new QHBoxLayout(actions);
        ah->setContentsMargins(2, 0, 2, 0);
        ah->setSpacing(4);
        // Without a session neither button is made. The signed-in user can edit their own row but
        // gets no delete button there.
        const bool canEdit = session.has_value();
        const bool canDelete = session.has_value() && session->userId != id;
        // A missing button leaves a gap of the same 32 by 32 pixels, so the buttons line up from
        // row to row.
        auto slot = [ah](QToolButton* button) {
            if (button) {
                button->setFixedSize(32, 32);
                ah->addWidget(button);
            } else {
                auto* gap = new QWidget;
                gap->setFixedSize(32, 32);
                ah->addWidget(gap);
            }
        };
        QToolButton* editButton = nullptr;
        if (canEdit) {
            editButton = new QToolButton;
            editButton->setObjectName(QStringLiteral("editUser_") + id);
            editButton->setAutoRaise(true);
            editButton->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
            editButton->setToolTip(L::usersEditTooltip());
            // The lambda keeps its own copy of the row, because rows is local to this call and is
            // gone by the time of a click.
            connect(editButton, &QToolButton::clicked, this, [this, row] { startEdit(row); });
        }
        QToolButton* deleteButton = nullptr;
        if (canDelete) {
            deleteButton = new QToolButton;
            deleteButton->setObjectName(QStringLiteral("deleteUser_") + id);
            deleteButton->setAutoRaise(true);
            deleteButton->setIcon(KitIcons::icon(QStringLiteral("close"), colors().deleteAction, 20));
            deleteButton->setToolTip(L::delete_());
            deleteButton->setStyleSheet(QStringLiteral("QToolButton { color: %1; }").arg(css(colors().deleteAction)));
            connect(deleteButton, &QToolButton::clicked, this, [this, row] { requestDelete(row); });
        }
        slot(editButton);
        slot(deleteButton);
        ah->addStretch(1);
        _table->setCellWidget(i, 5, actions);
        _table->setRowHeight(i, 44);
    }
}

// Asks before deleting and names the user by full name, or by username if there is none. The
// deletion itself happens only in the callback.
void UsersSecurityScreen::requestDelete(const UserRow& row) {
    QString name = row.fullName;
    if (name.isEmpty()) {
        name = row.username;
    }
    QPointer<UsersSecurityScreen> self(this);
    // Copied for the callback, which may run after the row passed in is gone. The QPointer covers
    // the screen itself in the same way.
    const QString id = row.id;
    WindowModal::ask(new UserDeleteConfirmDialog(name, this), [self, id] {
        if (self) {
            self->deleteUser(id);
        }
    });
}

// If the service throws, the message is shown and the form and the roster stay as they were.
void UsersSecurityScreen::deleteUser(const QString& id) {
    try {
        _service.identity().deleteUser(id);
    } catch (const std::exception& e) {
        showSnack(UserErrorText::of(e));
        return;
    }
    // The form must not go on editing a deleted user, since submitForm would then call updateUser
    // with that id.
    if (_editingId && *_editingId == id) {
        clearForm();
    }
    // Until this reload _users still holds the deleted user, even in the rows that clearForm has
    // just rebuilt.
    reloadUsers();
    showSnack(L::usersDeletedOk());
}
