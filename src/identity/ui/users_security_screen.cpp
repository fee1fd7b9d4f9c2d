#include "identity/ui/users_security_screen.h"
#include "storage/user_error_text.h"

#include "ui_kit/password_reveal_action.h"

#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"
#include "core/security_permissions.h"
#include "domain/accounting_service.h"
#include "core/domain_context.h"
#include "identity/identity_service.h"
#include "foundation/service_exception.h"
#include "identity/user_avatar_storage.h"
#include "ui_kit/kit_icons.h"
#include "identity/ui/user_avatar_widget.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {
using L = AppLocalizations;
using H = AppLocalizationsHome;

QString text(const QVariantMap& row, const char* key) { return row.value(QString::fromLatin1(key)).toString(); }

bool english() { return AppLocalizations::isEnglish(); }

const AppStyleColors& colors() { return AppTheme::instance().colors(); }
QString css(const QColor& color) { return AppDesign::css(color); }

struct ChipColors {
    QColor background;
    QColor foreground;
};
// The roster chip differs from the session palette in the distributor's rose.
ChipColors chipColorsFor(const QString& role) {
    const AppStyleColors& c = colors();
    if (role == QLatin1String("owner")) return {c.roleOwnerBackground, c.roleOwnerForeground};
    if (role == QLatin1String("branch_manager")) return {c.roleBranchManagerBackground, c.roleBranchManagerForeground};
    if (role == QLatin1String("accountant")) return {c.roleAccountantBackground, c.roleAccountantForeground};
    if (role == QLatin1String("distributor")) return {c.roleDistributorBackground, c.roleDistributorForeground};
    return {c.roleStaffBackground, c.roleStaffForeground};
}

QString templateIconFor(const QString& role) {
    if (role == QLatin1String("branch_manager")) return QStringLiteral("badge");
    if (role == QLatin1String("accountant")) return QStringLiteral("calculator");
    return QStringLiteral("point_of_sale");
}

QFrame* card(const QString& objectName) {
    auto* f = new QFrame;
    f->setObjectName(objectName);
    f->setStyleSheet(QStringLiteral("QFrame#%1 { background: palette(base); border: 1px solid %2; border-radius: 16px; }")
                         .arg(objectName, css(colors().rosterCardLine)));
    return f;
}

QLabel* sectionTitle(const QString& t) {
    auto* l = new QLabel(t);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    l->setFont(f);
    l->setWordWrap(true);
    return l;
}

QLabel* mutedNote(const QString& t) {
    auto* l = new QLabel(t);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors().textMuted)));
    return l;
}

QString errorText(const std::exception& e) { return UserErrorText::of(e); }
} // namespace

UsersSecurityScreen::UsersSecurityScreen(AccountingService& service, StoreSettingsStore settingsStore, Inputs inputs,
                                         QWidget* parent)
    : QWidget(parent), _service(service), _store(std::move(settingsStore)), _inputs(std::move(inputs)) {
    _uiPrefs = _inputs.uiPrefs ? *_inputs.uiPrefs : _store.loadStoreUiPreferences();
    setObjectName(QStringLiteral("usersSecurityScreen"));
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    _roleTable = _service.identity().configurableRolePermissionTable();

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(16, 12, 16, 12);
    root->setSpacing(12);
    root->addWidget(buildTopBar());

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("usersBody"));
    // Roster and panel stand right to left whatever the interface language.
    body->setLayoutDirection(Qt::RightToLeft);
    _bodyLayout = new QBoxLayout(QBoxLayout::RightToLeft, body);
    _bodyLayout->setContentsMargins(0, 0, 0, 0);
    _rosterColumn = buildRosterColumn();
    _rosterColumn->setLayoutDirection(layoutDirection());

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("usersPanelScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* panelInner = new QWidget;
    panelInner->setLayoutDirection(layoutDirection());
    auto* panelLayout = new QVBoxLayout(panelInner);
    panelLayout->setContentsMargins(0, 0, 4, 0);
    panelLayout->setSpacing(16);
    panelLayout->addWidget(buildFormCard());
    if (_service.context().permissions().canManageUsers()) {
        panelLayout->addWidget(buildSecurityCard());
    }
    panelLayout->addStretch(1);
    scroll->setWidget(panelInner);
    _panel = scroll;

    _bodyLayout->addWidget(_rosterColumn);
    _bodyLayout->addWidget(_panel);
    root->addWidget(body, 1);

    _snack = new QLabel(this);
    _snack->setObjectName(QStringLiteral("usersSnackBar"));
    _snack->setWordWrap(true);
    _snack->setAlignment(Qt::AlignCenter);
    _snack->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 10px 16px;")
                              .arg(css(colors().rosterToastBackground), css(colors().onAccent)));
    _snack->hide();
    _snackTimer = new QTimer(this);
    _snackTimer->setSingleShot(true);
    _snackTimer->setInterval(4000);
    connect(_snackTimer, &QTimer::timeout, _snack, &QWidget::hide);

    resize(1200, 800);
    applyBodyLayout();
    refreshFormMode();
    reloadUsers();
}

UsersSecurityScreen::~UsersSecurityScreen() = default;

// ---- frame ----------------------------------------------------------------

QWidget* UsersSecurityScreen::buildTopBar() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("usersTopBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("usersBackButton"));
    back->setIcon(KitIcons::icon(QStringLiteral("chevron_forward"), palette().color(QPalette::WindowText), 22,
                                 layoutDirection() == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &UsersSecurityScreen::closePage);
    row->addWidget(back);

    auto* badge = new QLabel;
    badge->setFixedSize(40, 40);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(KitIcons::pixmap(QStringLiteral("group"), colors().roleBranchManagerForeground, 22));
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 20px;").arg(css(colors().roleBranchManagerBackground)));
    row->addWidget(badge);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = sectionTitle(L::usersEmployeesTitle());
    title->setObjectName(QStringLiteral("usersTitle"));
    titles->addWidget(title);
    titles->addWidget(mutedNote(L::usersTeamScreenSubtitle()));
    row->addLayout(titles, 1);

    if (_service.context().permissions().canAccessStoreSettings()) {
        auto* settings = new QToolButton;
        settings->setObjectName(QStringLiteral("usersSettingsButton"));
        settings->setAutoRaise(true);
        settings->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
        settings->setToolTip(L::usersOpenSettingsTooltip());
        connect(settings, &QToolButton::clicked, this, &UsersSecurityScreen::openSettings);
        row->addWidget(settings);
    }
    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("usersRefreshButton"));
    refresh->setAutoRaise(true);
    refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    refresh->setToolTip(L::usersRefreshTooltip());
    connect(refresh, &QToolButton::clicked, this, &UsersSecurityScreen::reloadUsers);
    row->addWidget(refresh);
    return bar;
}

void UsersSecurityScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyBodyLayout();
    positionSnack();
}

void UsersSecurityScreen::positionSnack() {
    if (!_snack || !_snack->isVisible()) {
        return;
    }
    const int w = std::max(120, std::min(width() - 32, 520));
    _snack->setFixedWidth(w);
    _snack->adjustSize();
    _snack->move((width() - w) / 2, height() - _snack->height() - 16);
}

void UsersSecurityScreen::applyBodyLayout() {
    if (!_bodyLayout) {
        return;
    }
    _sideBySide = width() >= 900;
    if (_sideBySide) {
        // In the right-to-left body this puts the roster on the left.
        _bodyLayout->setDirection(QBoxLayout::RightToLeft);
        _bodyLayout->setSpacing(20);
        _bodyLayout->setStretchFactor(_rosterColumn, 62);
        _bodyLayout->setStretchFactor(_panel, 38);
    } else {
        _bodyLayout->setDirection(QBoxLayout::TopToBottom);
        _bodyLayout->setSpacing(16);
        _bodyLayout->setStretchFactor(_rosterColumn, 3);
        _bodyLayout->setStretchFactor(_panel, 2);
    }
}

void UsersSecurityScreen::closePage() {
    if (_inputs.onClose) {
        _inputs.onClose();
    } else {
        close();
    }
}

void UsersSecurityScreen::openSettings() {
    auto open = _inputs.onOpenSettings;
    closePage();
    if (open) {
        QTimer::singleShot(0, qApp, open);
    }
}

void UsersSecurityScreen::showSnack(const QString& message) {
    _lastSnack = message;
    _snack->setText(message);
    _snack->show();
    _snack->raise();
    positionSnack();
    _snackTimer->start();
}

// ---- roster ---------------------------------------------------------------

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
    connect(_searchField, &QLineEdit::textChanged, this, [this](const QString& t) {
        _search = t;
        rebuildRoster();
    });
    v->addWidget(_searchField);

    _rosterStack = new QStackedWidget;
    _rosterStack->setObjectName(QStringLiteral("usersRosterStack"));
    auto* spinner = new QProgressBar;
    spinner->setObjectName(QStringLiteral("usersLoadingSpinner"));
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
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setFocusPolicy(Qt::NoFocus);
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

bool UsersSecurityScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == _table) {
            // "#" and the actions are fixed; the others share the rest 2:2:3:2.
            const int numberW = 44;
            const int actionsW = 96;
            const int rest = std::max(0, _table->viewport()->width() - numberW - actionsW);
            _table->setColumnWidth(0, numberW);
            _table->setColumnWidth(1, rest * 2 / 9);
            _table->setColumnWidth(2, rest * 2 / 9);
            _table->setColumnWidth(3, rest * 3 / 9);
            _table->setColumnWidth(4, rest - 2 * (rest * 2 / 9) - rest * 3 / 9);
            _table->setColumnWidth(5, actionsW);
        } else if (watched == _templateHost) {
            layoutTemplateCards();
        }
    }
    return QWidget::eventFilter(watched, event);
}

int UsersSecurityScreen::roleRank(const QString& role) {
    if (role == QLatin1String("accountant") || role == QLatin1String("branch_manager")) return 0;
    if (role == QLatin1String("cashier")) return 1;
    if (role == QLatin1String("owner")) return 2;
    return 9;
}

void UsersSecurityScreen::sortUsers(std::vector<QVariantMap>& users) {
    std::stable_sort(users.begin(), users.end(), [](const QVariantMap& a, const QVariantMap& b) {
        const int ra = roleRank(text(a, "role"));
        const int rb = roleRank(text(b, "role"));
        if (ra != rb) {
            return ra < rb;
        }
        return text(a, "fullName").toLower() < text(b, "fullName").toLower();
    });
}

std::vector<QVariantMap> UsersSecurityScreen::filteredRoster() const {
    const QString needle = _search.trimmed().toLower();
    std::vector<QVariantMap> out;
    for (const auto& row : _users) {
        if (IdentityService::isHiddenFromEmployeeRoster(row)) {
            continue;
        }
        if (!needle.isEmpty()) {
            const bool hit = text(row, "fullName").toLower().contains(needle) ||
                             text(row, "username").toLower().contains(needle) ||
                             text(row, "phone").toLower().contains(needle) ||
                             text(row, "dialCode").toLower().contains(needle);
            if (!hit) {
                continue;
            }
        }
        out.push_back(row);
    }
    return out;
}

void UsersSecurityScreen::reloadUsers() {
    _loading = true;
    _rosterStack->setCurrentIndex(0);
    try {
        std::vector<QVariantMap> users = _service.identity().listUsers();
        sortUsers(users);
        _users = std::move(users);
        _loading = false;
    } catch (const std::exception& e) {
        qWarning().noquote() << "UsersSecurityScreen listUsers: " + errorText(e) + QStringLiteral("\n") +
                                    QString::fromUtf8(typeid(e).name());
        _loading = false;
        showSnack(L::usersLoadFailed());
    }
    rebuildRoster();
}

void UsersSecurityScreen::rebuildRoster() {
    if (_loading) {
        _rosterStack->setCurrentIndex(0);
        return;
    }
    _rosterStack->setCurrentIndex(1);
    auto* inner = _rosterStack->widget(1)->findChild<QStackedWidget*>(QStringLiteral("usersRosterInner"));
    const std::vector<QVariantMap> rows = filteredRoster();
    _table->clearContents();
    _table->setRowCount(0);
    if (rows.empty()) {
        const bool anyone = std::any_of(_users.begin(), _users.end(), [](const QVariantMap& r) {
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
        const QVariantMap& row = rows[size_t(i)];
        const QString id = text(row, "id");
        const QString role = text(row, "role");
        const bool edited = _editingId && *_editingId == id;
        auto item = [](const QString& t) {
            auto* it = new QTableWidgetItem(t);
            it->setToolTip(t);
            return it;
        };
        _table->setItem(i, 0, item(QString::number(i + 1)));
        _table->setItem(i, 1, item(text(row, "username")));
        if (edited) {
            // The edited user's name and phone are typed here or in the form.
            auto bind = [this, i](int column, QLineEdit* formField, const QString& name) {
                auto* cell = new QLineEdit(formField->text());
                cell->setObjectName(name);
                connect(cell, &QLineEdit::textEdited, formField, &QLineEdit::setText);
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
            const QString name = IdentityService::resolveStaffDisplayName(role, text(row, "username"),
                                                                            text(row, "fullName"),
                                                                            L::usersOwnerFallbackName());
            _table->setItem(i, 2, item(name.isEmpty() ? QStringLiteral("—") : name));
            const QString phone = text(row, "phone").trimmed();
            _table->setItem(i, 3, item(phone.isEmpty() ? QStringLiteral("—") : phone));
        }
        const ChipColors chipColors = chipColorsFor(role);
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
        const bool canEdit = session.has_value();
        const bool canDelete = session.has_value() && session->userId != id;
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

// ---- form -----------------------------------------------------------------

QWidget* UsersSecurityScreen::buildFormCard() {
    QFrame* f = card(QStringLiteral("usersFormCard"));
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(10);
    auto* title = sectionTitle(L::usersAddSectionTitle());
    title->setObjectName(QStringLiteral("usersFormTitle"));
    v->addWidget(title);

    _editBanner = new QWidget;
    _editBanner->setObjectName(QStringLiteral("usersEditBanner"));
    auto* eb = new QHBoxLayout(_editBanner);
    eb->setContentsMargins(0, 0, 0, 0);
    eb->addWidget(mutedNote(L::usersSaveChanges()), 1);
    auto* cancelEdit = new QPushButton(L::usersCancelEdit());
    cancelEdit->setObjectName(QStringLiteral("usersCancelEditButton"));
    cancelEdit->setFlat(true);
    connect(cancelEdit, &QPushButton::clicked, this, &UsersSecurityScreen::clearForm);
    eb->addWidget(cancelEdit);
    v->addWidget(_editBanner);

    _avatarHost = new QWidget;
    _avatarHost->setObjectName(QStringLiteral("usersAvatarHost"));
    auto* ah = new QHBoxLayout(_avatarHost);
    ah->setContentsMargins(0, 0, 0, 0);
    v->addWidget(_avatarHost, 0, Qt::AlignHCenter);
    auto* avatarButtons = new QHBoxLayout;
    avatarButtons->addStretch(1);
    auto* pickButton = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), L::usersAvatarPick());
    pickButton->setObjectName(QStringLiteral("usersPickAvatarButton"));
    UiStyleTokens::applyOutlinedButtonStyle(pickButton);
    connect(pickButton, &QPushButton::clicked, this, &UsersSecurityScreen::pickAvatar);
    avatarButtons->addWidget(pickButton);
    _removeAvatarButton = new QPushButton(style()->standardIcon(QStyle::SP_TrashIcon), L::usersAvatarRemove());
    _removeAvatarButton->setObjectName(QStringLiteral("usersRemoveAvatarButton"));
    UiStyleTokens::applyOutlinedButtonStyle(_removeAvatarButton);
    connect(_removeAvatarButton, &QPushButton::clicked, this, &UsersSecurityScreen::removeAvatar);
    avatarButtons->addWidget(_removeAvatarButton);
    avatarButtons->addStretch(1);
    v->addLayout(avatarButtons);

    auto field = [v](const QString& name, const QString& label) {
        auto* l = new QLabel(label);
        v->addWidget(l);
        auto* e = new QLineEdit;
        e->setObjectName(name);
        UiStyleTokens::applyFormFieldDecoration(e, label);
        v->addWidget(e);
        return e;
    };
    _usernameField = field(QStringLiteral("usersUsernameField"), H::accountUsernameLabel());
    _usernameField->setInputMethodHints(Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText | Qt::ImhPreferLatin);
    v->addWidget(mutedNote(L::usersLoginIdentifierHint()));
    _fullNameField = field(QStringLiteral("usersFullNameField"), H::fieldFullName());
    connect(_fullNameField, &QLineEdit::textChanged, this, [this] { refreshAvatar(); });
    _phoneField = field(QStringLiteral("usersPhoneField"), L::usersColPhoneFull());
    _phoneField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    _passwordField = field(QStringLiteral("usersPasswordField"), L::password());
    PasswordRevealAction::attach(_passwordField);
    _passwordKeepHint = mutedNote(L::usersPasswordKeepHint());
    _passwordKeepHint->setObjectName(QStringLiteral("usersPasswordKeepHint"));
    v->addWidget(_passwordKeepHint);
    _confirmField = field(QStringLiteral("usersConfirmField"), L::usersConfirmPassword());
    PasswordRevealAction::attach(_confirmField);

    v->addSpacing(6);
    v->addWidget(sectionTitle(L::usersPermissionTemplateTitle()));
    v->addWidget(mutedNote(L::usersPermissionTemplateHint()));
    _templateHost = new QWidget;
    _templateHost->setObjectName(QStringLiteral("usersTemplateCards"));
    _templateGrid = new QGridLayout(_templateHost);
    _templateGrid->setContentsMargins(0, 0, 0, 0);
    _templateGrid->setSpacing(10);
    for (const QString& role : SecurityPermissions::configurableRoles()) {
        auto* c = new QToolButton;
        c->setObjectName(QStringLiteral("templateCard_") + role);
        c->setCheckable(true);
        c->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        c->setText(L::securityRole(role));
        c->setIcon(KitIcons::icon(templateIconFor(role), colors().roleBranchManagerForeground, 28));
        c->setIconSize(QSize(28, 28));
        c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        connect(c, &QToolButton::clicked, this, [this, role] { pickTemplate(role); });
        _templateCards.insert(role, c);
    }
    _templateHost->installEventFilter(this);
    v->addWidget(_templateHost);

    _submitButton = new QPushButton;
    _submitButton->setObjectName(QStringLiteral("usersSubmitButton"));
    UiStyleTokens::applyPrimaryButtonStyle(_submitButton);
    _submitButton->setMinimumHeight(42);
    connect(_submitButton, &QPushButton::clicked, this, &UsersSecurityScreen::submitForm);
    v->addSpacing(6);
    v->addWidget(_submitButton);
    layoutTemplateCards();
    return f;
}

void UsersSecurityScreen::layoutTemplateCards() {
    if (!_templateGrid) {
        return;
    }
    const int w = std::max(_templateHost->width(), 1);
    const bool oneRow = w >= 500;
    const QStringList roles = SecurityPermissions::configurableRoles();
    for (int i = 0; i < roles.size(); ++i) {
        QToolButton* c = _templateCards.value(roles[i]);
        _templateGrid->removeWidget(c);
        if (oneRow) {
            c->setFixedHeight(118);
            _templateGrid->addWidget(c, 0, i);
        } else {
            const int cell = w / 2 - 5;
            c->setFixedHeight(std::min(112, int(cell * 0.92)));
            _templateGrid->addWidget(c, i / 2, i % 2);
        }
    }
}

void UsersSecurityScreen::refreshTemplateCards() {
    for (auto it = _templateCards.begin(); it != _templateCards.end(); ++it) {
        const bool selected = it.key() == _templateRole;
        QToolButton* c = it.value();
        c->setChecked(selected);
        c->setText(L::securityRole(it.key()) + (selected ? QStringLiteral("  ✓") : QString()));
        c->setStyleSheet(selected ? QStringLiteral("QToolButton { border: 2px solid palette(highlight); border-radius: 14px;"
                                                   " background: %1; padding: 8px; font-weight: bold; }")
                                        .arg(css(colors().rosterTemplateChosen))
                                  : QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 14px;"
                                                   " background: palette(base); padding: 8px; }")
                                        .arg(css(colors().rosterCardLine)));
    }
}

void UsersSecurityScreen::pickTemplate(const QString& role) {
    _templateRole = role;
    _templatePicked = true;
    refreshTemplateCards();
    refreshAvatar();
}

void UsersSecurityScreen::refreshAvatar() {
    auto* layout = _avatarHost->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QString name = _fullNameField->text().trimmed().isEmpty() ? H::fieldFullName() : _fullNameField->text().trimmed();
    const QString role = (isEditing() && !_editingStoredRole.isEmpty()) ? _editingStoredRole : _templateRole;
    auto* avatar = new UserAvatarWidget(_avatarPath.value_or(QString()), name, role, 42, std::nullopt,
                                        [this] { pickAvatar(); }, true);
    avatar->setObjectName(QStringLiteral("usersFormAvatar"));
    layout->addWidget(avatar);
    _removeAvatarButton->setVisible(_avatarPath.has_value() || _avatarRemoved);
}

void UsersSecurityScreen::refreshFormMode() {
    const bool editing = isEditing();
    _editBanner->setVisible(editing);
    _passwordKeepHint->setVisible(editing);
    if (_saving) {
        _submitButton->setIcon(KitIcons::icon(QStringLiteral("info"), colors().onAccent, 18));
    } else {
        _submitButton->setIcon(editing ? style()->standardIcon(QStyle::SP_DialogSaveButton)
                                       : KitIcons::icon(QStringLiteral("person"), colors().onAccent, 18));
    }
    _submitButton->setText(editing ? L::usersSaveChanges() : L::usersAddSectionTitle());
    _submitButton->setEnabled(!_saving);
    refreshTemplateCards();
    refreshAvatar();
}

void UsersSecurityScreen::startEdit(const QVariantMap& row) {
    _editingId = text(row, "id");
    _editingStoredRole = text(row, "role");
    _usernameField->setText(text(row, "username"));
    _fullNameField->setText(text(row, "fullName"));
    _phoneField->setText(text(row, "phone"));
    _passwordField->clear();
    _confirmField->clear();
    // A role without a template card (a distributor) shows no card selected
    // and keeps its role unless the owner picks a card.
    _templateRole = SecurityPermissions::configurableRoles().contains(_editingStoredRole) ? _editingStoredRole : QString();
    _templatePicked = false;
    const QString avatar = text(row, "avatarPath").trimmed();
    _avatarPath = avatar.isEmpty() ? std::nullopt : std::optional<QString>(avatar);
    _avatarRemoved = false;
    refreshFormMode();
    rebuildRoster();
}

void UsersSecurityScreen::clearForm() {
    _editingId.reset();
    _editingStoredRole.clear();
    _usernameField->clear();
    _fullNameField->clear();
    _phoneField->clear();
    _passwordField->clear();
    _confirmField->clear();
    _templateRole = QStringLiteral("branch_manager");
    _templatePicked = false;
    _avatarPath.reset();
    _avatarRemoved = false;
    refreshFormMode();
    rebuildRoster();
}

void UsersSecurityScreen::pickAvatar() {
    const QString path = _inputs.pickImageFile
                             ? _inputs.pickImageFile(this)
                             : QFileDialog::getOpenFileName(this, L::usersAvatarPick(), QString(),
                                                            L::usersImagesFilter() +
                                                                QStringLiteral(" (*.jpg *.jpeg *.png *.gif *.webp *.bmp)"));
    if (path.isEmpty()) {
        return;
    }
    try {
        if (const auto stored = UserAvatarStorage::importFromPicker(path)) {
            _avatarPath = *stored;
            _avatarRemoved = false;
            refreshAvatar();
        }
    } catch (const std::exception& e) {
        showSnack(errorText(e));
    }
}

void UsersSecurityScreen::removeAvatar() {
    _avatarPath.reset();
    _avatarRemoved = isEditing();
    refreshAvatar();
}

void UsersSecurityScreen::submitForm() {
    if (_saving) {
        return;
    }
    const QString username = _usernameField->text().trimmed();
    const QString fullName = _fullNameField->text().trimmed();
    const QString phone = _phoneField->text().trimmed();
    const QString password = _passwordField->text();
    const QString confirm = _confirmField->text();
    if (username.isEmpty()) {
        showSnack(H::usersErrUsername());
        return;
    }
    if (fullName.isEmpty()) {
        showSnack(H::usersErrFullName());
        return;
    }
    for (const auto& other : _users) {
        if (_editingId && text(other, "id") == *_editingId) {
            continue;
        }
        if (text(other, "username").trimmed().toLower() == username.toLower()) {
            showSnack(H::usersErrUsernameTaken());
            return;
        }
    }
    _saving = true;
    refreshFormMode();
    bool saved = false;
    try {
        if (!isEditing()) {
            if (password.isEmpty()) {
                showSnack(H::usersErrPassword());
            } else if (confirm != password) {
                showSnack(L::usersPasswordMismatch());
            } else if (const auto branch = _service.identity().resolvePrimaryBranchId(); !branch || branch->isEmpty()) {
                showSnack(L::usersErrNoBranch());
            } else {
                _service.identity().addUser({_avatarPath, *branch, fullName, password, phone, _templateRole, username});
                clearForm();
                showSnack(H::usersAddedOk());
                saved = true;
            }
        } else {
            if (!password.isEmpty() && password != confirm) {
                showSnack(L::usersPasswordMismatch());
            } else {
                IdentityService::UserChanges changes;
                changes.avatarPath = _avatarPath;
                changes.clearAvatar = _avatarRemoved;
                changes.fullName = fullName;
                changes.password = password.isEmpty() ? std::nullopt : std::optional<QString>(password);
                changes.phone = phone;
                // The role changes only when a template card was picked.
                changes.role = _templatePicked && !_templateRole.isEmpty() ? std::optional<QString>(_templateRole)
                                                                           : std::nullopt;
                changes.userId = *_editingId;
                changes.username = username;
                _service.identity().updateUser(changes);
                clearForm();
                showSnack(L::usersUpdatedOk());
                saved = true;
            }
        }
    } catch (const std::exception& e) {
        showSnack(errorText(e));
    }
    if (saved) {
        reloadUsers();
    }
    _saving = false;
    refreshFormMode();
}

void UsersSecurityScreen::requestDelete(const QVariantMap& row) {
    QString name = text(row, "fullName");
    if (name.isEmpty()) {
        name = text(row, "username");
    }
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("usersDeleteConfirmDialog"));
    dialog.setLayoutDirection(layoutDirection());
    dialog.setWindowTitle(L::usersDeleteConfirmTitle());
    auto* v = new QVBoxLayout(&dialog);
    v->addWidget(sectionTitle(L::usersDeleteConfirmTitle()));
    auto* body = new QLabel(L::usersDeleteConfirmBody(name));
    body->setWordWrap(true);
    v->addWidget(body);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L::cancel());
    cancel->setObjectName(QStringLiteral("cancelButton"));
    auto* confirm = new QPushButton(L::delete_());
    confirm->setObjectName(QStringLiteral("confirmDeleteButton"));
    confirm->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border-radius: 8px; padding: 6px 16px; }")
            .arg(css(colors().deleteAction), css(colors().onAccent)));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    v->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, &dialog, &QDialog::accept);
    QPointer<UsersSecurityScreen> self(this);
    if (dialog.exec() != QDialog::Accepted || !self) {
        return;
    }
    const QString id = text(row, "id");
    try {
        _service.identity().deleteUser(id);
    } catch (const std::exception& e) {
        showSnack(errorText(e));
        return;
    }
    if (_editingId && *_editingId == id) {
        clearForm();
    }
    reloadUsers();
    showSnack(L::usersDeletedOk());
}

// ---- security card -----------------------------------------------------------

QCheckBox* UsersSecurityScreen::addSwitch(QVBoxLayout* layout, const QString& objectName, const QString& title,
                                          const QString& subtitle, bool on) {
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* t = new QLabel(title);
    t->setWordWrap(true);
    texts->addWidget(t);
    if (!subtitle.isEmpty()) {
        texts->addWidget(mutedNote(subtitle));
    }
    h->addLayout(texts, 1);
    auto* box = new QCheckBox;
    box->setObjectName(objectName);
    box->setChecked(on);
    box->setAccessibleName(title);
    h->addWidget(box);
    layout->addWidget(row);
    return box;
}

QWidget* UsersSecurityScreen::buildSecurityCard() {
    QFrame* f = card(QStringLiteral("usersSecurityCard"));
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(8);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(KitIcons::pixmap(QStringLiteral("shield"), colors().roleOwnerForeground, 22));
    head->addWidget(icon);
    head->addWidget(sectionTitle(L::usersSecuritySectionTitle()), 1);
    v->addLayout(head);

    QCheckBox* reminder = addSwitch(v, QStringLiteral("sw_secureProgramReminder"), L::usersSecureProgramTitle(),
                                    L::usersSecureProgramSub(),
                                    _uiPrefs.secureProgramReminder());
    connect(reminder, &QCheckBox::toggled, this,
            [this, reminder](bool on) { onUiPrefToggled(reminder, QStringLiteral("secureProgramReminder"), on); });
    QCheckBox* remember = addSwitch(v, QStringLiteral("sw_rememberLoginUsername"), L::usersRememberLoginTitle(),
                                    L::usersRememberLoginSub(),
                                    _uiPrefs.rememberLoginUsername());
    connect(remember, &QCheckBox::toggled, this,
            [this, remember](bool on) { onUiPrefToggled(remember, QStringLiteral("rememberLoginUsername"), on); });

    // Idle lock, staff sign-in on launch and the program unlock password.
    auto* divider0 = new QFrame;
    divider0->setFrameShape(QFrame::HLine);
    v->addWidget(divider0);
    v->addWidget(sectionTitle(L::usersSecurityOptionsTitle()));
    const SecurityPreferences& sec = _service.context().security();
    _idleLockSwitch = addSwitch(v, QStringLiteral("sw_idleLockEnabled"), L::secIdleLockToggle(), L::secIdleLockToggleSub(),
                                sec.idleLockEnabled());
    auto* minutesRow = new QHBoxLayout;
    minutesRow->addWidget(new QLabel(L::usersIdleLockMinutes()), 1);
    _idleMinutes = new QSpinBox;
    _idleMinutes->setObjectName(QStringLiteral("idleLockMinutes"));
    _idleMinutes->setRange(1, 480);
    _idleMinutes->setKeyboardTracking(false);
    _idleMinutes->setValue(sec.idleLockMinutes());
    _idleMinutes->setEnabled(sec.idleLockEnabled());
    minutesRow->addWidget(_idleMinutes);
    v->addLayout(minutesRow);
    _staffLoginSwitch = addSwitch(v, QStringLiteral("sw_requireStaffLoginOnLaunch"), L::settingsRequireStaffLoginTitle(),
                                  L::settingsRequireStaffLoginSub(), sec.requireStaffLoginOnLaunch());
    connect(_idleLockSwitch, &QCheckBox::toggled, this, [this] { onSecurityOptionChanged(); });
    connect(_idleMinutes, &QSpinBox::valueChanged, this, [this] { onSecurityOptionChanged(); });
    connect(_staffLoginSwitch, &QCheckBox::toggled, this, [this] { onSecurityOptionChanged(); });

    if (_service.identity().isDisplayingAsRole(QStringLiteral("owner"))) {
        _programUnlockSwitch = addSwitch(v, QStringLiteral("sw_programUnlock"), L::settingsProgramUnlockTitle(),
                                         L::settingsProgramUnlockSub(), _service.context().programUnlockActive());
        _programUnlockRows = new QWidget;
        auto* u = new QVBoxLayout(_programUnlockRows);
        u->setContentsMargins(0, 0, 0, 0);
        if (_service.context().programUnlockActive()) {
            u->addWidget(mutedNote(L::settingsProgramUnlockHintExisting()));
        }
        _programPw1 = new QLineEdit;
        _programPw1->setObjectName(QStringLiteral("programUnlockPw1"));
        UiStyleTokens::applyFormFieldDecoration(_programPw1, L::settingsProgramUnlockPassword());
        PasswordRevealAction::attach(_programPw1);
        u->addWidget(_programPw1);
        _programPw2 = new QLineEdit;
        _programPw2->setObjectName(QStringLiteral("programUnlockPw2"));
        UiStyleTokens::applyFormFieldDecoration(_programPw2, L::voucherFieldPasswordConfirm());
        PasswordRevealAction::attach(_programPw2);
        u->addWidget(_programPw2);
        auto* save = new QPushButton(L::usersProgramPasswordSave());
        save->setObjectName(QStringLiteral("programUnlockSave"));
        UiStyleTokens::applyOutlinedButtonStyle(save);
        connect(save, &QPushButton::clicked, this, &UsersSecurityScreen::saveProgramUnlockPassword);
        u->addWidget(save, 0, Qt::AlignLeading);
        _programUnlockRows->setVisible(_programUnlockSwitch->isChecked());
        v->addWidget(_programUnlockRows);
        connect(_programUnlockSwitch, &QCheckBox::toggled, this, &UsersSecurityScreen::onProgramUnlockToggled);
    }

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    v->addWidget(divider);
    v->addWidget(sectionTitle(L::secSecurityPermsTitle()));
    v->addWidget(buildPermissionTile(QStringLiteral("owner"), L::secOwnerPermsRo(), true));
    const QStringList summaries{L::usersRoleSummaryBranchManager(), L::usersRoleSummaryAccountant(),
                                L::usersRoleSummaryCashier()};
    const QStringList roles = SecurityPermissions::configurableRoles();
    for (int i = 0; i < roles.size(); ++i) {
        v->addWidget(buildPermissionTile(roles[i], summaries.value(i), false));
    }
    return f;
}

QWidget* UsersSecurityScreen::buildPermissionTile(const QString& role, const QString& summary, bool readOnly) {
    auto* tile = new QFrame;
    tile->setObjectName(QStringLiteral("permTile_") + role);
    tile->setStyleSheet(QStringLiteral("QFrame#permTile_%1 { border: 1px solid %2; border-radius: 12px; }")
                            .arg(role, css(colors().lineSoft)));
    auto* v = new QVBoxLayout(tile);
    v->setContentsMargins(10, 8, 10, 8);
    auto* header = new QToolButton;
    header->setObjectName(QStringLiteral("permTileHeader_") + role);
    header->setCheckable(true);
    header->setAutoRaise(true);
    header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header->setText(L::securityRole(role) + QStringLiteral("\n") + summary);
    header->setIcon(KitIcons::icon(QStringLiteral("expand_more"), colors().textSecondary, 20));
    v->addWidget(header);
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("permTileBody_") + role);
    auto* b = new QVBoxLayout(body);
    b->setContentsMargins(6, 0, 6, 4);
    for (const auto& group : SecurityPermissions::permissionGroups()) {
        auto* g = new QLabel(english() ? group.labelEn : group.labelAr);
        QFont gf = g->font();
        gf.setBold(true);
        g->setFont(gf);
        g->setStyleSheet(QStringLiteral("color: %1; margin-top: 6px;").arg(css(colors().textBody)));
        b->addWidget(g);
        for (const QString& key : SecurityPermissions::keysInGroup(group.id)) {
            const QString label = english() ? SecurityPermissions::labelEn(key) : SecurityPermissions::labelAr(key);
            if (readOnly) {
                auto* line = new QWidget;
                auto* h = new QHBoxLayout(line);
                h->setContentsMargins(0, 0, 0, 0);
                auto* t = new QLabel(label);
                t->setWordWrap(true);
                h->addWidget(t, 1);
                auto* check = new QLabel;
                check->setPixmap(KitIcons::pixmap(QStringLiteral("check_circle"), colors().successCheck, 18));
                h->addWidget(check);
                b->addWidget(line);
                continue;
            }
            bool on = false;
            for (const auto& [r, map] : _roleTable) {
                if (r == role) {
                    for (const auto& [k, value] : map) {
                        if (k == key) on = value;
                    }
                }
            }
            QCheckBox* box = addSwitch(b, QStringLiteral("perm_%1_%2").arg(role, key), label, QString(), on);
            _permissionSwitches.insert(role + QLatin1Char('/') + key, box);
            connect(box, &QCheckBox::toggled, this, [this, role, key](bool value) { onPermissionToggled(role, key, value); });
        }
    }
    body->setVisible(false);
    v->addWidget(body);
    connect(header, &QToolButton::toggled, body, &QWidget::setVisible);
    return tile;
}

bool UsersSecurityScreen::saveSecurityOrRestore(const SecurityPreferences& previous) {
    try {
        if (_inputs.onSaveSettings) {
            _inputs.onSaveSettings();
        } else {
            // Only what changed is written; every other key stays as on disk.
            const StoreSettingsStore::Loaded loaded = _store.loadSettings();
            _store.saveSettings(loaded, loaded.bundle, _service.context().security());
        }
        return true;
    } catch (const std::exception& e) {
        _service.context().setSecurity(previous);
        showSnack(errorText(e));
        return false;
    }
}

void UsersSecurityScreen::onPermissionToggled(const QString& role, const QString& key, bool on) {
    const SecurityPreferences previous = _service.context().security();
    const auto previousTable = _roleTable;
    for (auto& [r, map] : _roleTable) {
        if (r != role) continue;
        for (auto& [k, value] : map) {
            if (k == key) value = on;
        }
    }
    bool ok = false;
    try {
        _service.identity().replaceConfigurableRolePermissions(_roleTable);
        ok = saveSecurityOrRestore(previous);
    } catch (const std::exception& e) {
        showSnack(errorText(e));
    }
    if (!ok) {
        _roleTable = previousTable;
        if (QCheckBox* box = _permissionSwitches.value(role + QLatin1Char('/') + key)) {
            const QSignalBlocker blocker(box);
            box->setChecked(!on);
        }
    }
}

void UsersSecurityScreen::onUiPrefToggled(QCheckBox* box, const QString& key, bool on) {
    const StoreUiPreferences previous = _uiPrefs;
    _uiPrefs = _uiPrefs.withBoolField(key, on);
    try {
        if (_inputs.onUiPrefsChanged) {
            _inputs.onUiPrefsChanged(_uiPrefs);
        } else {
            _store.patchStoreUiPreferences([key, on](const StoreUiPreferences& stored) {
                return stored.withBoolField(key, on);
            });
        }
    } catch (const std::exception& e) {
        _uiPrefs = previous;
        showSnack(errorText(e));
        const QSignalBlocker blocker(box);
        box->setChecked(!on);
    }
}

void UsersSecurityScreen::syncSecurityOptionWidgets() {
    const SecurityPreferences& sec = _service.context().security();
    const QSignalBlocker b1(_idleLockSwitch);
    const QSignalBlocker b2(_idleMinutes);
    const QSignalBlocker b3(_staffLoginSwitch);
    _idleLockSwitch->setChecked(sec.idleLockEnabled());
    _idleMinutes->setValue(sec.idleLockMinutes());
    _idleMinutes->setEnabled(sec.idleLockEnabled());
    _staffLoginSwitch->setChecked(sec.requireStaffLoginOnLaunch());
    if (_programUnlockSwitch) {
        const QSignalBlocker b4(_programUnlockSwitch);
        _programUnlockSwitch->setChecked(_service.context().programUnlockActive());
        _programUnlockRows->setVisible(_programUnlockSwitch->isChecked());
    }
}

void UsersSecurityScreen::onSecurityOptionChanged() {
    const SecurityPreferences previous = _service.context().security();
    try {
        _service.identity().applySecurityOptions(_idleLockSwitch->isChecked(), _idleMinutes->value(), _staffLoginSwitch->isChecked());
        saveSecurityOrRestore(previous);
    } catch (const std::exception& e) {
        showSnack(errorText(e));
    }
    syncSecurityOptionWidgets();
}

void UsersSecurityScreen::onProgramUnlockToggled(bool on) {
    _programUnlockRows->setVisible(on);
    if (on || !_service.context().programUnlockActive()) {
        // Turning it on takes effect once a password is saved.
        return;
    }
    const SecurityPreferences previous = _service.context().security();
    try {
        _service.identity().setProgramUnlockPassword(std::nullopt);
        if (saveSecurityOrRestore(previous)) {
            showSnack(L::usersSecuritySavedOk());
        }
    } catch (const std::exception& e) {
        showSnack(errorText(e));
    }
    syncSecurityOptionWidgets();
}

void UsersSecurityScreen::saveProgramUnlockPassword() {
    const QString pw = _programPw1->text();
    if (pw.isEmpty()) {
        showSnack(H::usersErrPassword());
        return;
    }
    if (pw != _programPw2->text()) {
        showSnack(L::usersPasswordMismatch());
        return;
    }
    const SecurityPreferences previous = _service.context().security();
    try {
        _service.identity().setProgramUnlockPassword(pw);
        if (saveSecurityOrRestore(previous)) {
            _programPw1->clear();
            _programPw2->clear();
            showSnack(L::usersProgramPasswordSavedOk());
        }
    } catch (const std::exception& e) {
        showSnack(errorText(e));
    }
    syncSecurityOptionWidgets();
}
