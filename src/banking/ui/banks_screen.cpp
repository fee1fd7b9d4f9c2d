/*
 * Shows bank, wallet and card accounts in a tabbed hub, beside cheque, statement and settings
 * tabs. reload() queues _runReload, which reads settings, accounts, cheque counts and balances
 * into locals and hands them to the members only while its ticket is the latest; _rebuild then
 * redraws from those members. Searching and the balance PDFs work on the same held data, while an
 * account's movements are read when asked for. Account changes go through the banking service, and
 * their callbacks ask for another reload. The tabs and their per-kind slots must exist before the
 * first reload runs, because the rebuild writes into them.
 */
#include "banking/ui/banks_screen.h"

#include "banking/banking_service.h"
#include "banking/cheque_image_storage.h"
#include "banking/ui/cheques_screen.h"
#include "banking/ui/finance_account_actions_dialog.h"
#include "banking/ui/finance_account_card.h"
#include "banking/ui/finance_account_form_dialog.h"
#include "banking/ui/finance_account_grid.h"
#include "banking/ui/finance_confirm_dialog.h"
#include "banking/ui/finance_empty_state.h"
#include "banking/ui/finance_hero_total.h"
#include "banking/ui/finance_hub_page.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_kpi_card.h"
#include "banking/ui/finance_kpi_grid.h"
#include "banking/ui/finance_nav_tile.h"
#include "banking/ui/finance_query_panel.h"
#include "banking/ui/finance_report_rows.h"
#include "banking/ui/finance_section_title.h"
#include "banking/ui/finance_set_balance_dialog.h"
#include "banking/ui/finance_settings_tab.h"
#include "banking/ui/finance_soft_card.h"
#include "banking/ui/finance_statement_dialog.h"
#include "core/domain_context.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "partners/partner_kind.h"
#include "partners/partner_service.h"
#include "settings/store_settings_store.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/window_modal.h"
#include "settings/held_store_settings.h"

#include <QCoreApplication>
#include <QDialog>
#include <QResizeEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
// The order must agree with slot() and with the tab numbering, because kKinds[_tab - 1] turns an
// account tab back into its kind: tab 2 gives index 1, Wallet.
constexpr std::array<FinanceAccountKind, 3> kKinds{FinanceAccountKind::Bank, FinanceAccountKind::Wallet,
                                                   FinanceAccountKind::Card};
// Index of a kind in the per-kind arrays _searchFields, _pdfButtons and _accountBodies. Bank
// leaves the switch and takes the final return, so every path yields a value.
size_t slot(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return 1;
    case FinanceAccountKind::Card:
        return 2;
    case FinanceAccountKind::Bank:
        break;
    }
    return 0;
}
// Tab 0 is the balances page, so an account tab sits one past its slot: Bank is 1, Wallet 2 and
// Card 3.
int tabOf(FinanceAccountKind kind) { return int(slot(kind)) + 1; }
QString pluralLabel(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return L::hubTabWallets();
    case FinanceAccountKind::Card:
        return L::hubTabCards();
    case FinanceAccountKind::Bank:
        break;
    }
    return L::hubTabBanks();
}
QString emptyListText(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return L::hubEmptyWallets();
    case FinanceAccountKind::Card:
        return L::hubEmptyCards();
    case FinanceAccountKind::Bank:
        break;
    }
    return L::hubEmptyBanks();
}
QString addLabel(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return L::hubAddWallet();
    case FinanceAccountKind::Card:
        return L::hubAddCard();
    case FinanceAccountKind::Bank:
        break;
    }
    return L::hubAddBank();
}
// Alpha runs from 0 to 1, so 0.12 gives a faint wash of the kind's accent.
QColor tint(FinanceAccountKind kind, double alpha) {
    QColor c = FinanceHubUi::kindAccent(kind);
    c.setAlphaF(alpha);
    return c;
}
// Takes items from the front until none is left. The layout itself survives and can be filled
// again, which the rebuilds rely on.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Deletion waits for the event loop, so a widget still busy with an event is not
            // destroyed in the middle of it. Hiding it first keeps it from being seen beside its
            // replacement until then.
            w->deleteLater();
        }
        delete item;
    }
}
} // namespace

// A card joins its masked number and bank name, the other kinds use the trimmed number, and a
// fixed text stands in when nothing is left. Card "1234" of bank "X" gives "•••• 1234 · X", plus
// the stopped word when inactive. shownAccounts searches this text and the balance PDFs receive
// this function, so a change here reaches both.
QString BanksScreen::accountSubtitle(const FinanceAccountRow& row) {
    QString id;
    if (row.kind == FinanceAccountKind::Card) {
        QStringList parts;
        if (!row.number.trimmed().isEmpty()) {
            parts << QStringLiteral("•••• ") + row.number.trimmed();
        }
        if (!row.bankName.trimmed().isEmpty()) {
            parts << row.bankName.trimmed();
        }
        id = parts.join(QStringLiteral(" · "));
    } else {
        id = row.number.trimmed();
    }
    QString out = id.isEmpty() ? L::hubNoIdentifier() : id;
    if (!row.isActive) {
        out += QStringLiteral(" · ") + L::hubStopped();
    }
    return out;
}

QPixmap BanksScreen::logoAvatar(const FinanceAccountRow& row, int size) {
    if (row.logoPath && !row.logoPath->isEmpty()) {
        // The picture is loaded here only to learn whether it can be. A stored path whose file is
        // missing or unreadable falls through to the drawn avatar instead of reaching logoPreview.
        const QPixmap picture(ChequeImageStorage::resolveDisplayPath(row.logoPath));
        if (!picture.isNull()) {
            return FinanceAccountFormDialog::logoPreview(row.logoPath, row.kind, size);
        }
    }
    QPixmap out(size, size);
    // A new QPixmap has undefined content, and the rounded shape leaves the corners unpainted, so
    // they must be cleared first.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, size, size), 12, 12);
    p.fillPath(shape, tint(row.kind, 0.12));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(18);
    p.setFont(f);
    p.setPen(FinanceHubUi::kindAccent(row.kind));
    const QString name = row.name.trimmed();
    // The name is trimmed before its first character is taken, so "  Cash" gives "C" and a blank
    // name gives "?".
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name.isEmpty() ? QStringLiteral("?") : name.left(1));
    return out;
}

// Pages, search fields, PDF buttons and account bodies are made once here and only refilled later.
// The account read itself waits for the event loop, so a caller can still set a settlement opener
// or PDF sink after construction and before the data arrives.
BanksScreen::BanksScreen(AccountingService& service, std::function<void()> onBack, QWidget* parent)
    : QWidget(parent), _service(service) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("banksScreen"));
    setLayoutDirection(Qt::RightToLeft);
    // Notices, questions and PDF output go through replaceable functions. Their callers test for
    // an empty one first, so a cleared function means silence rather than a failed call.
    _notice = [this](const QString& m, FinanceNoticeDialog::Kind k) { FinanceNoticeDialog::show(this, m, k); };
    // The button carries the delete label whatever the title says, so this default suits deletions
    // only.
    _question = [this](const QString& title, const QString& text, std::function<void()> yes) {
        FinanceConfirmDialog::ask(this, title, text, L::finActDelete(), FinanceHubUi::outgoingColor(), std::move(yes));
    };
    // The store's name is asked for at each preview, not captured here, so a later change of name
    // reaches the next document.
    _pdf = [this](QWidget* parent, const FinanceTablePdf::Document& d) {
        FinanceTablePdf::preview(parent, d, _service.context().storeSettings().storeDisplayName());
    };

    // Two stacks are nested: _body shows either the progress ring or _tabs, and _tabs shows the
    // chosen page. A reload can therefore cover the pages without losing the selected tab.
    _body = new QStackedWidget;
    _loadingView = new QWidget;
    auto* ll = new QVBoxLayout(_loadingView);
    auto* ring = new ProgressRing(_loadingView);
    ring->setColor(FinanceHubUi::focusBlue());
    ll->addStretch(1);
    ll->addWidget(ring, 0, Qt::AlignCenter);
    ll->addStretch(1);
    _body->addWidget(_loadingView);
    _tabs = new QStackedWidget;
    // Page i must be added as the i-th widget, because selectTab uses one number both for _tabs
    // and for counting the tiles.
    for (int i = 0; i < kTabCount; ++i) {
        _pages[size_t(i)] = new QWidget;
        _pages[size_t(i)]->setObjectName(QStringLiteral("hubTab%1").arg(i));
        auto* l = new QVBoxLayout(_pages[size_t(i)]);
        l->setContentsMargins(0, 0, 0, 0);
        _tabs->addWidget(_pages[size_t(i)]);
    }
    _body->addWidget(_tabs);

    // This has to come before the reload runs: _accountTab fills the slots that
    // _rebuildAccountBody and setSearchText use without a null check.
    for (FinanceAccountKind kind : kKinds) {
        _pages[size_t(tabOf(kind))]->layout()->addWidget(_accountTab(kind));
    }
    // The cheque and statement panels live as long as the hub. _rebuild leaves their pages alone,
    // and setPdfSink reaches them through these pointers.
    _cheques = new ChequesScreen(service, true);
    _pages[Cheques]->layout()->addWidget(_cheques);
    _query = new FinanceQueryPanel(service);
    _pages[Statement]->layout()->addWidget(_query);

    _add = new QPushButton;
    _add->setObjectName(QStringLiteral("hubAdd"));
    _add->setIcon(KitIcons::icon(QStringLiteral("add"), colors.onAccent, 20));
    _add->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 24px;"
                                       " padding: 12px 22px; font-weight: bold; }")
                            .arg(AppDesign::css(FinanceHubUi::focusBlue()))
                            .arg(AppDesign::css(colors.onAccent)));
    connect(_add, &QPushButton::clicked, this, [this] {
        // The range check keeps _tab - 1 inside kKinds: tabs 1 to 3 give 0 to 2, while tab 0 would
        // wrap around as a size_t.
        if (_tab >= Banks && _tab <= Cards) {
            editAccount(kKinds[size_t(_tab - 1)], std::nullopt);
        }
    });

    auto* pdfAction = new QToolButton;
    pdfAction->setObjectName(QStringLiteral("hubPrintBalances"));
    pdfAction->setIcon(KitIcons::icon(QStringLiteral("picture_as_pdf"), colors.onAccent, 22));
    pdfAction->setIconSize(QSize(22, 22));
    pdfAction->setAutoRaise(true);
    pdfAction->setToolTip(L::hubPrintBalances());
    pdfAction->setAccessibleName(L::hubPrintBalances());
    connect(pdfAction, &QToolButton::clicked, this, [this] { printAllBalances(); });

    FinanceHubPage::Options o;
    o.title = L::hubTitle();
    o.subtitle = L::hubSubtitle();
    // The entries must stand in the order of the pages, since the index passed to selectTab is
    // used directly as the page number. Their last field stays empty, which marks them as tabs to
    // be chosen.
    o.tabs = {
        {L::hubTabBalances(), QStringLiteral("payments"), colors.financeFocus, {}},
        {L::hubTabBanks(), QStringLiteral("bank"), FinanceHubUi::kindAccent(FinanceAccountKind::Bank), {}},
        {L::hubTabWallets(), QStringLiteral("wallet"), FinanceHubUi::kindAccent(FinanceAccountKind::Wallet), {}},
        {L::hubTabCards(), QStringLiteral("credit_card"), FinanceHubUi::kindAccent(FinanceAccountKind::Card), {}},
        {L::hubTabCheques(), QStringLiteral("content_copy"), colors.financeCheque, {}},
        {L::hubTabStatement(), QStringLiteral("receipt"), colors.financeStatement, {}},
        {L::hubTabSettings(), QStringLiteral("settings"), colors.financeSettings, {}},
    };
    o.selectedIndex = 0;
    o.onSelect = [this](int i) { selectTab(i); };
    // These entries run an action instead of opening a page. Having a handler is what makes
    // selectTab skip them when it counts tiles.
    o.extraTabs = {
        {L::hubSettleCustomer(), QStringLiteral("person"), colors.financeCustomer, [this] { settlePartner(true); }},
        {L::hubSettleSupplier(), QStringLiteral("store"), colors.financeSupplier, [this] { settlePartner(false); }},
    };
    o.extraTabsAfter = Statement;
    o.headerActions = {pdfAction};
    o.onRefresh = [this] { reload(); };
    o.onBack = std::move(onBack);
    o.body = _body;
    o.floatingButton = _add;
    _page = new FinanceHubPage(o, this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(_page);
    _refreshAddButton();
    _body->setCurrentWidget(_loadingView);
    reload();
}

BanksScreen::~BanksScreen() { _gate.invalidate(); }

// The cheque and statement panels print on their own, so they get the same sink; otherwise their
// documents would still go to the previous one.
void BanksScreen::setPdfSink(FinanceTablePdf::Sink sink) {
    _pdf = sink;
    _cheques->setPdfSink(sink);
    _query->setPdfSink(sink);
}

// The reference points into a member that a finished reload replaces. Code that runs later, such
// as a dialog callback, should keep the id or a copy of the row.
const std::vector<FinanceAccountRow>& BanksScreen::accounts(FinanceAccountKind kind) const {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return _wallets;
    case FinanceAccountKind::Card:
        return _cards;
    case FinanceAccountKind::Bank:
        break;
    }
    return _banks;
}

// Adds up the balances held since the last reload; an account without an entry counts as 0.
// isActive is not looked at, so a stopped account in the list counts too: 100 and a stopped 40
// make 140.
double BanksScreen::kindTotal(FinanceAccountKind kind) const {
    double sum = 0;
    for (const FinanceAccountRow& r : accounts(kind)) {
        sum += _balances.value(r.id, 0.0);
    }
    return sum;
}

// An index outside the range gives the nearest page, so -1 returns the first one and the array is
// not overrun.
QWidget* BanksScreen::tabPage(int index) const { return _pages[size_t(std::clamp(index, 0, kTabCount - 1))]; }

QLineEdit* BanksScreen::searchField(FinanceAccountKind kind) const { return _searchFields[slot(kind)]; }

void BanksScreen::_say(const QString& message, FinanceNoticeDialog::Kind kind) {
    if (_notice) {
        _notice(message, kind);
    }
}

void BanksScreen::selectTab(int index) {
    // Clamping comes first because _tab later serves as an index and in the range tests of the add
    // button.
    _tab = std::clamp(index, 0, kTabCount - 1);
    _tabs->setCurrentIndex(_tab);
    // Counts page tiles only, so it stays in step with _tab. Even if both settlement tiles stand
    // before the settings tile, that tile still counts as 6, its page number.
    int plain = 0;
    for (FinanceNavTile* tile : _page->tiles()) {
        if (tile->tab().onTap) {
            continue; // the settlement tiles are never chosen
        }
        tile->setSelected(plain == _tab);
        ++plain;
    }
    _refreshAddButton();
}

void BanksScreen::_refreshAddButton() {
    // Adding an account is a write the service refuses without the cash
    // right: the button is left out.
    const bool shown = _tab >= Banks && _tab <= Cards && mayChangeAccounts();
    _add->setVisible(shown);
    if (shown) {
        _add->setText(addLabel(kKinds[size_t(_tab - 1)]));
        // The label differs between kinds and so does its width, so the size must be settled
        // before the page places the button.
        _add->adjustSize();
        // The page places the button again at its next resize.
        QResizeEvent e(_page->size(), _page->size());
        // sendEvent delivers before it returns, which is why an event on the stack is enough here;
        // a posted event would have to be allocated.
        QCoreApplication::sendEvent(_page, &e);
    }
}

// Each call takes a new ticket and queues a run. Of three calls in a row, the first two runs find
// their tickets outdated and return, and only the third reads the data.
void BanksScreen::reload() {
    _loading = true;
    _body->setCurrentWidget(_loadingView);
    const qint64 ticket = _gate.begin();
    // The zero delay lets the caller finish before the reads begin. With the screen as the timer's
    // context, the run is dropped if the screen is destroyed first.
    QTimer::singleShot(0, this, [this, ticket] { _runReload(ticket); });
}

void BanksScreen::_runReload(qint64 ticket) {
    // A newer reload has been asked for: it will do the work.
    if (!_gate.isLatest(ticket)) {
        return;
    }
    // Everything is read into locals, so a failure halfway leaves the members as they were: old
    // accounts with old balances, not a mix of the two.
    StoreUiPreferences prefs;
    FinanceMoneyFormat money;
    std::vector<FinanceAccountRow> banks, wallets, cards;
    QHash<QString, double> balances;
    int overdue = 0, upcoming = 0;
    try {
        HeldStoreSettings& store = _service.context().storeSettings();
        prefs = store.preferences();
        money = FinanceMoneyFormat::fromStore(store.bundle());
        BankingService& bank = _service.banking();
        banks = bank.listBanks(false);
        wallets = bank.listWallets(false);
        cards = bank.listCards(false);
        overdue = int(bank.queryCheques(ChequeQueryFilter::pendingOverdue()).size());
        upcoming = int(bank.queryCheques(ChequeQueryFilter::pendingUpcoming()).size());
        for (const auto* list : {&banks, &wallets, &cards}) {
            for (const FinanceAccountRow& r : *list) {
                // A row without an id gets no entry, and the readers of _balances then use 0 for
                // it.
                if (!r.id.isEmpty()) {
                    balances.insert(r.id, bank.accountBalance(r.kind, r.id));
                }
            }
        }
    } catch (const std::exception& e) {
        // An outdated run keeps its error to itself, as the newer run will report its own outcome.
        if (!_gate.isLatest(ticket)) {
            return;
        }
        _loading = false;
        // The pages return as they were last built, because the members have not changed and no
        // rebuild is needed.
        _body->setCurrentWidget(_tabs);
        _say(UserErrorText::of(e));
        return;
    }
    // Checked once more after the reads and before the first assignment, so outdated results
    // cannot replace newer ones.
    if (!_gate.isLatest(ticket)) {
        return;
    }
    _prefs = prefs;
    _money = money;
    _banks = std::move(banks);
    _wallets = std::move(wallets);
    _cards = std::move(cards);
    _balances = std::move(balances);
    _overdueCount = overdue;
    _upcomingCount = upcoming;
    _loading = false;
    // The rebuild needs the new _prefs, _money and lists, so it follows the assignments. It
    // precedes the switch back, so the ring hides the pages while they change.
    _rebuild();
    _body->setCurrentWidget(_tabs);
}

// Draws from the members alone and reads nothing from the store. That lets changePreferences call
// it after a failed save to bring back the held settings.
void BanksScreen::_rebuild() {
    QLayout* balances = _pages[Balances]->layout();
    clearLayout(balances);
    balances->addWidget(_balancesTab());
    for (FinanceAccountKind kind : kKinds) {
        _rebuildAccountBody(kind);
    }
    QLayout* settings = _pages[Settings]->layout();
    clearLayout(settings);
    _settingsTab = new FinanceSettingsTab(_prefs, [this](const StoreUiPreferences::Changes& c) {
        // The tab is rebuilt by the reload; let its click finish first.
        QTimer::singleShot(0, this, [this, c] { changePreferences(c); });
    });
    settings->addWidget(_settingsTab);
}

QWidget* BanksScreen::_balancesTab() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    QVBoxLayout* col = nullptr;
    QScrollArea* scroll = FinanceHubUi::pageColumn(nullptr, QStringLiteral("hubBalances"), QMargins(16, 14, 16, 80), col);
    col->setSpacing(12);
    // The three totals feed both the hero figure and the cards below it, so they agree: 500, 120
    // and -20 show as 600 in the hero.
    const double a = kindTotal(FinanceAccountKind::Bank);
    const double b = kindTotal(FinanceAccountKind::Wallet);
    const double c = kindTotal(FinanceAccountKind::Card);
    auto* hero = new FinanceHeroTotal(L::hubTotalLabel(), _money.format(a + b + c),
                                      L::hubTotalCaption(qint64(_banks.size()), qint64(_wallets.size()),
                                                         qint64(_cards.size())));
    hero->setObjectName(QStringLiteral("hubHero"));
    col->addWidget(hero);
    // Each card is named after the tab it opens, so two cards leading to one tab get the same
    // name.
    auto kpi = [this](const QString& label, const QString& value, const QColor& color, const QString& icon, int tab) {
        auto* card = new FinanceKpiCard(label, value, color, icon, [this, tab] { selectTab(tab); });
        card->setObjectName(QStringLiteral("hubKpi%1").arg(tab));
        return card;
    };
    QList<QWidget*> cards{
        kpi(L::hubTabBanks(), _money.format(a), FinanceHubUi::kindAccent(FinanceAccountKind::Bank), QStringLiteral("bank"), Banks),
        kpi(L::hubTabWallets(), _money.format(b), FinanceHubUi::kindAccent(FinanceAccountKind::Wallet), QStringLiteral("wallet"), Wallets),
        kpi(L::hubTabCards(), _money.format(c), FinanceHubUi::kindAccent(FinanceAccountKind::Card), QStringLiteral("credit_card"), Cards),
        kpi(L::hubOverdue(), QString::number(_overdueCount), colors.financeOutgoing, QStringLiteral("schedule"), Cheques),
        kpi(L::hubUpcoming(), QString::number(_upcomingCount), colors.financeAttention, QStringLiteral("event"), Cheques),
    };
    // Both cheque cards open the Cheques tab and got one name between them; these names tell them
    // apart. The indexes follow the list above, so a card inserted before them moves them.
    cards[3]->setObjectName(QStringLiteral("hubKpiOverdue"));
    cards[4]->setObjectName(QStringLiteral("hubKpiUpcoming"));
    col->addWidget(new FinanceKpiGrid(cards));
    for (FinanceAccountKind kind : kKinds) {
        const int tab = tabOf(kind);
        col->addWidget(new FinanceSectionTitle(pluralLabel(kind), FinanceHubUi::kindAccent(kind), FinanceHubUi::kindIcon(kind),
                                               L::hubShowAll(), [this, tab] { selectTab(tab); }));
        // Takes the whole list, not shownAccounts(), so a search typed on an account tab does not
        // narrow this summary.
        const std::vector<FinanceAccountRow>& rows = accounts(kind);
        if (rows.empty()) {
            auto* text = new QLabel(L::hubKindEmpty(pluralLabel(kind)));
            text->setWordWrap(true);
            text->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(FinanceHubUi::mutedText())));
            col->addWidget(new FinanceSoftCard(text, tint(kind, 0.08)));
        } else {
            // At most six accounts of a kind appear here; the link in the section title opens the
            // tab that lists them without this limit.
            col->addWidget(_accountsGrid(rows, kind, 6));
        }
    }
    col->addStretch(1);
    return scroll;
}

QWidget* BanksScreen::_accountsGrid(const std::vector<FinanceAccountRow>& rows, FinanceAccountKind kind, int limit) {
    QList<QWidget*> cards;
    // A negative limit means no limit. Otherwise the smaller number wins: a limit of 6 with 4 rows
    // builds 4 cards.
    const int n = limit < 0 ? int(rows.size()) : std::min(limit, int(rows.size()));
    for (int i = 0; i < n; ++i) {
        // Copied because the click handler keeps the row long after this call, when the caller's
        // vector may be gone or refilled.
        const FinanceAccountRow row = rows[size_t(i)];
        auto* card = new FinanceAccountCard(FinanceAccountKinds::code(kind), row.name, accountSubtitle(row),
                                            _money.format(_balances.value(row.id, 0.0)), logoAvatar(row),
                                            [this, kind, row] { _instrumentActions(kind, row); });
        card->setObjectName(QStringLiteral("accountCard"));
        cards << card;
    }
    return new FinanceAccountGrid(cards);
}

// Builds the lasting part of an account tab, the search field and PDF button, above an empty body.
// Only the body is cleared by _rebuildAccountBody, so the field keeps its focus and cursor while
// the list changes under it.
QWidget* BanksScreen::_accountTab(FinanceAccountKind kind) {
    auto* tab = new QWidget;
    auto* root = new QVBoxLayout(tab);
    root->setContentsMargins(16, 12, 16, 0);
    root->setSpacing(10);
    auto* top = new QHBoxLayout;
    auto* search = new QLineEdit(tab);
    search->setObjectName(QStringLiteral("hubSearch"));
    FinanceHubUi::searchDecoration(search, L::hubSearchHint(FinanceHubUi::kindWord(kind)));
    // textEdited reports typing but not setText, so copying the text into the other fields does
    // not call setSearchText again.
    connect(search, &QLineEdit::textEdited, this, [this](const QString& t) { setSearchText(t); });
    _searchFields[slot(kind)] = search;
    auto* pdf = new QPushButton(KitIcons::icon(QStringLiteral("picture_as_pdf"), FinanceHubUi::kindAccent(kind), 18),
                                L::hubPdf(), tab);
    pdf->setObjectName(QStringLiteral("hubAccountsPdf"));
    pdf->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px;"
                                      " padding: 8px 14px; font-weight: bold; } QPushButton:disabled { color: %3; }")
                           .arg(AppDesign::css(tint(kind, 0.12)),
                                AppDesign::css(FinanceHubUi::kindAccent(kind)), 
                                AppDesign::css(FinanceHubUi::mutedText())));
    connect(pdf, &QPushButton::clicked, this, [this, kind] { printAccounts(kind); });
    _pdfButtons[slot(kind)] = pdf;
    top->addWidget(search, 1);
    top->addWidget(pdf);
    root->addLayout(top);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    _accountBodies[slot(kind)] = body;
    root->addLayout(body, 1);
    return tab;
}

// Keeps an account when its name or subtitle contains the trimmed text, so "12" finds a card shown
// as "•••• 1234". The match respects case, and a blank search keeps every account. The result is a
// copy in the held order.
std::vector<FinanceAccountRow> BanksScreen::shownAccounts(FinanceAccountKind kind) const {
    const QString q = _search.trimmed();
    std::vector<FinanceAccountRow> out;
    for (const FinanceAccountRow& r : accounts(kind)) {
        if (q.isEmpty() || r.name.contains(q) || accountSubtitle(r).contains(q)) {
            out.push_back(r);
        }
    }
    return out;
}

// The three account tabs share one search text, so a search follows the user from tab to tab and
// all three lists are filtered again.
void BanksScreen::setSearchText(const QString& text) {
    _search = text;
    for (FinanceAccountKind kind : kKinds) {
        QLineEdit* field = _searchFields[slot(kind)];
        // setText would move the cursor to the end. The field being typed in already holds this
        // text and is left alone, so editing in the middle of a word works.
        if (field->text() != text) {
            field->setText(text);
        }
        _rebuildAccountBody(kind);
    }
}

void BanksScreen::_rebuildAccountBody(FinanceAccountKind kind) {
    QVBoxLayout* body = _accountBodies[slot(kind)];
    clearLayout(body);
    const std::vector<FinanceAccountRow> shown = shownAccounts(kind);
    // printAccounts prints exactly this filtered list, so the button is off when the search leaves
    // nothing.
    _pdfButtons[slot(kind)]->setEnabled(!shown.empty());
    if (shown.empty()) {
        FinanceEmptyState* empty = nullptr;
        // An empty list has three causes: no accounts and the right to add one, which offers the
        // add action; no accounts and no such right, which only states it; or accounts that the
        // search hides, which suggests another search.
        if (accounts(kind).empty() && mayChangeAccounts()) {
            empty = new FinanceEmptyState(FinanceHubUi::kindIcon(kind), emptyListText(kind), L::hubEmptyAddHint(),
                                          FinanceHubUi::kindAccent(kind), L::hubAddKind(FinanceHubUi::kindWord(kind)),
                                          [this, kind] { editAccount(kind, std::nullopt); });
        } else if (accounts(kind).empty()) {
            empty = new FinanceEmptyState(FinanceHubUi::kindIcon(kind), emptyListText(kind), QString(),
                                          FinanceHubUi::kindAccent(kind));
        } else {
            empty = new FinanceEmptyState(FinanceHubUi::kindIcon(kind), L::finStmtNoResults(), L::hubTryOther(),
                                          FinanceHubUi::kindAccent(kind));
        }
        empty->setObjectName(QStringLiteral("hubEmptyState"));
        body->addWidget(empty, 1);
        return;
    }
    QVBoxLayout* col = nullptr;
    QScrollArea* scroll = FinanceHubUi::pageColumn(nullptr, QStringLiteral("hubAccountList"), QMargins(0, 0, 0, 80), col);
    col->addWidget(_accountsGrid(shown, kind));
    col->addStretch(1);
    body->addWidget(scroll, 1);
}

void BanksScreen::_instrumentActions(FinanceAccountKind kind, const FinanceAccountRow& row) {
    // The row is read again by its id once chosen: the hub may have
    // reloaded while the list was open.
    FinanceAccountActionsDialog::showFinanceAccountActionsDialog(
        this, FinanceAccountKinds::code(kind), row.name, accountSubtitle(row), _money.format(balanceOf(row.id)),
        logoAvatar(row), mayChangeAccounts(),
        [self = QPointer<BanksScreen>(this), kind, id = row.id](const QString& code) {
            // The choice may arrive after the hub has been destroyed; the QPointer is null then
            // and the choice is dropped.
            if (!self) {
                return;
            }
            // If the reloaded list no longer has this id, the loop ends and nothing happens, so no
            // action runs on an outdated row.
            for (const FinanceAccountRow& now : self->accounts(kind)) {
                if (now.id == id) {
                    self->runAccountAction(kind, now, code);
                    return;
                }
            }
        });
}

// The order of the branches carries the rights rule: viewing and printing come before the check,
// while edit, balance and delete come after it. A new action that changes data belongs below the
// check. An unknown code does nothing for a user with the right and gets the refusal otherwise.
void BanksScreen::runAccountAction(FinanceAccountKind kind, const FinanceAccountRow& row, const QString& code) {
    if (code == QLatin1String("moves")) {
        _showMoves(kind, row);
    } else if (code == QLatin1String("print")) {
        try {
            printMoves(kind, row, _service.banking().listMovements(kind, row.id));
        } catch (const std::exception& e) {
            _say(UserErrorText::of(e));
        }
    } else if (!mayChangeAccounts()) {
        _say(L::bankAccountsChangeRefused());
    } else if (code == QLatin1String("edit")) {
        editAccount(kind, row);
    } else if (code == QLatin1String("balance")) {
        adjustBalance(kind, row.id);
    } else if (code == QLatin1String("delete")) {
        if (!_question) {
            return;
        }
        // The answer comes through a callback, so the id and name are copied rather than the row
        // reference, which may not last that long.
        _question(L::frmDeleteTitle(FinanceHubUi::kindWord(kind)), L::frmDeleteText(row.name),
                  [self = QPointer<BanksScreen>(this), kind, id = row.id, name = row.name] {
                      if (self) {
                          self->_deleteAccount(kind, id, name);
                      }
                  });
    }
}

// The service reports whether the account was really deleted. A false result is not an error: the
// account remains, the user is told, and the reload shows its new state.
void BanksScreen::_deleteAccount(FinanceAccountKind kind, const QString& id, const QString& name) {
    bool removed = false;
    try {
        switch (kind) {
        case FinanceAccountKind::Wallet:
            removed = _service.banking().deleteWallet(id);
            break;
        case FinanceAccountKind::Card:
            removed = _service.banking().deleteCard(id);
            break;
        case FinanceAccountKind::Bank:
            removed = _service.banking().deleteBank(id);
            break;
        }
    } catch (const std::exception& e) {
        _say(UserErrorText::of(e));
        return;
    }
    // An account with movements is stopped, not deleted: say so, as the
    // card only changes its subtitle.
    if (!removed) {
        _say(L::hubAccountStoppedNotDeleted(name), FinanceNoticeDialog::Kind::Info);
    }
    // Needed in both cases, as the account has either left the list or changed its subtitle. After
    // an exception the method has already returned, and the held data stays.
    reload();
}

void BanksScreen::_showMoves(FinanceAccountKind kind, const FinanceAccountRow& row) {
    std::vector<FinanceMovementRow> moves;
    try {
        // Read before the dialog is made, so a failed read gives a notice and no statement opens.
        moves = _service.banking().listMovements(kind, row.id);
    } catch (const std::exception& e) {
        _say(UserErrorText::of(e));
        return;
    }
    QPointer<BanksScreen> self(this);
    // A failure of the statement's PDF is shown by the statement itself.
    FinanceStatementDialog::showFinanceStatementDialog(
        this, FinanceAccountKinds::code(kind), row.name, _money,
        [self, kind, row](const std::vector<FinanceMovementRow>& shown) {
            // Prints the rows the dialog passes back, not the list read above, which has been
            // moved into the dialog.
            if (self) {
                self->printMoves(kind, row, shown);
            }
        },
        std::move(moves), balanceOf(row.id));
}

void BanksScreen::printMoves(FinanceAccountKind kind, const FinanceAccountRow& row,
                             const std::vector<FinanceMovementRow>& moves) {
    FinanceTablePdf::Document d;
    d.title = L::hubMovesTitle(FinanceHubUi::kindWord(kind), row.name);
    // The balance is the account's held one and not a sum of the rows, so a shortened list still
    // shows the full balance next to its own row count.
    d.subtitle = L::hubMovesSubtitle(_money.format(balanceOf(row.id)), qint64(moves.size()));
    // One id and name pair is enough, because the movements belong to this single account.
    d.rows = FinanceReportRows::movementRows(moves, _money, {{row.id, row.name}});
    if (_pdf) {
        _pdf(this, d);
    }
}

// Prints what the tab shows: the total covers only the accounts the search kept. Two matches of
// 100 and 50 give 150, even when the kind's total is higher.
void BanksScreen::printAccounts(FinanceAccountKind kind) {
    try {
        const std::vector<FinanceAccountRow> shown = shownAccounts(kind);
        double total = 0;
        for (const FinanceAccountRow& r : shown) {
            total += balanceOf(r.id);
        }
        FinanceTablePdf::Document d;
        d.title = L::hubAccountsTitle(FinanceHubUi::kindWord(kind));
        d.subtitle = L::hubAccountsSubtitle(qint64(shown.size()), _money.format(total));
        d.rows = FinanceReportRows::balanceRows(shown, _balances, &BanksScreen::accountSubtitle, kind, _money);
        d.summaryRows = {FinanceReportRows::summaryRow(5, L::hubTotal(), _money.format(total))};
        if (_pdf) {
            _pdf(this, d);
        }
    } catch (const std::exception& e) {
        _say(UserErrorText::of(e));
    }
}

// Ignores the search and takes the full lists, in the order banks, wallets, cards. The total adds
// up the same kinds as the hero figure on the balances tab.
void BanksScreen::printAllBalances() {
    try {
        FinanceTablePdf::Document d;
        double total = 0;
        for (FinanceAccountKind kind : kKinds) {
            d.rows += FinanceReportRows::balanceRows(accounts(kind), _balances, &BanksScreen::accountSubtitle, kind, _money);
            total += kindTotal(kind);
        }
        d.title = L::hubAllTitle();
        d.subtitle = L::hubAllSubtitle(qint64(_banks.size()), qint64(_wallets.size()), qint64(_cards.size()),
                                       _money.format(total));
        d.summaryRows = {FinanceReportRows::summaryRow(5, L::hubTotal(), _money.format(total))};
        if (_pdf) {
            _pdf(this, d);
        }
    } catch (const std::exception& e) {
        _say(UserErrorText::of(e));
    }
}

// Asked again at each use and not stored, so a change of rights counts from the next check. The
// add button, the empty state, the action list and runAccountAction share this one answer.
bool BanksScreen::mayChangeAccounts() const { return _service.context().permissions().canManageCash(); }

void BanksScreen::editAccount(FinanceAccountKind kind, const std::optional<FinanceAccountRow>& row) {
    BankingService& bank = _service.banking();
    // Without a row the id stays empty, which marks the save as a new account; with one, the same
    // call updates that account.
    const std::optional<QString> id = row ? std::optional<QString>(row->id) : std::nullopt;
    // The saver runs after this method has returned. The kind and id are copied for that reason,
    // and bank refers to the service's own object, not to a local one.
    auto saver = [&bank, kind, id](const FinanceAccountFormDialog::Values& v) {
        switch (kind) {
        case FinanceAccountKind::Wallet:
            bank.upsertWallet(id, v.name, v.number, v.logoPath, v.openingBalance, v.notes, v.isActive);
            break;
        case FinanceAccountKind::Card:
            // Only a card carries a bank id and bank name, which is why the form is given _banks
            // for each kind.
            bank.upsertCard(id, v.name, v.bankId, v.bankName, v.number, v.logoPath, v.openingBalance, v.notes,
                            v.isActive);
            break;
        case FinanceAccountKind::Bank:
            bank.upsertBank(id, v.name, v.number, v.logoPath, v.openingBalance, v.notes, v.isActive);
            break;
        }
    };
    WindowModal::ask(new FinanceAccountFormDialog(kind, row, _banks, saver, this),
                     [self = QPointer<BanksScreen>(this)] {
                         if (self) {
                             self->reload();
                         }
                     });
}

void BanksScreen::adjustBalance(FinanceAccountKind kind, const QString& id) {
    BankingService& bank = _service.banking();
    // Hands on the wanted balance itself, not the difference: a target of 300 on a balance of 250
    // is passed as 300, not 50.
    auto setter = [&bank, kind, id](double target) {
        switch (kind) {
        case FinanceAccountKind::Wallet:
            bank.setWalletCurrentBalance(id, target);
            break;
        case FinanceAccountKind::Card:
            bank.setCardCurrentBalance(id, target);
            break;
        case FinanceAccountKind::Bank:
            bank.setBankCurrentBalance(id, target);
            break;
        }
    };
    // The starting figure is the balance held since the last reload; no new read is made for the
    // dialog.
    WindowModal::ask(new FinanceSetBalanceDialog(kind, balanceOf(id), _money, setter, this),
                     [self = QPointer<BanksScreen>(this)] {
                         if (self) {
                             self->reload();
                         }
                     });
}

// Checks the right, then the partners, then the opener, and each failure ends with its own notice.
// Customers need the right to create sales and suppliers the right to create purchases, not the
// cash right that guards the accounts.
void BanksScreen::settlePartner(bool isCustomer) {
    const PermissionGuard& rights = _service.context().permissions();
    if (!(isCustomer ? rights.canCreateSales() : rights.canCreatePurchases())) {
        _say(isCustomer ? L::hubNoSettleCustomer() : L::hubNoSettleSupplier());
        return;
    }
    std::vector<PartnerRow> partners;
    try {
        partners = _service.partners().records().listMaster(isCustomer ? PartnerKind::Customer
                                                                       : PartnerKind::Supplier);
    } catch (const std::exception& e) {
        _say(UserErrorText::of(e));
        return;
    }
    if (partners.empty()) {
        _say(isCustomer ? L::txNoCustomersPay() : L::txNoSuppliersPay());
        return;
    }
    // The hub has no settlement dialog of its own. Without an opener from outside, the tile only
    // answers with a notice.
    if (!_settlement) {
        _say(L::hubSettleNotAvailable(), FinanceNoticeDialog::Kind::Info);
        return;
    }
    // The opener reports the recorded amount through this callback. The reload then brings the new
    // balances, since a settlement may have moved an account.
    _settlement(this, isCustomer, partners, [self = QPointer<BanksScreen>(this)](double amount) {
        if (self) {
            self->_say(L::paymentRecorded(self->_money.format(amount)), FinanceNoticeDialog::Kind::Success);
            self->reload();
        }
    });
}

void BanksScreen::changePreferences(const StoreUiPreferences::Changes& changes) {
    try {
        // The change is applied to the preferences the store passes in, not to _prefs, so the copy
        // held since the last reload is not written back over newer values.
        _service.context().storeSettings().patchPreferences(
            [changes](const StoreUiPreferences& current) { return current.copyWith(changes); });
    } catch (const std::exception& e) {
        _say(UserErrorText::of(e));
        // The tab shows what is stored again.
        _rebuild();
        return;
    }
    // A rebuild alone would not do: _prefs and the money format are taken from the store only in
    // _runReload, and the amounts on the cards depend on that format.
    reload();
}

// Hosts the hub in a dialog that owns it and closes when the hub's back action accepts it. The
// settlement opener is optional and is set after construction, which is early enough because
// settlePartner reads it only when a tile is tapped.
QDialog* showBanksScreen(AccountingService& service, QWidget* parent, std::function<void()> onClosed,
                         BanksScreen::SettlementOpener settlement) {
    auto* page = new QDialog(parent);
    page->setObjectName(QStringLiteral("banksScreenPage"));
    page->setWindowTitle(L::hubTitle());
    page->setLayoutDirection(Qt::RightToLeft);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* hub = new BanksScreen(service, [page] { page->accept(); }, page);
    if (settlement) {
        hub->setSettlementOpener(std::move(settlement));
    }
    layout->addWidget(hub);
    const QWidget* host = parent ? parent->window() : nullptr;
    // Sized after the parent's window; without a parent, or while that window has no width yet,
    // 1280 by 800 is used.
    DialogFit::fit(page, host && host->width() > 0 ? host->size() : QSize(1280, 800));
    // The result code is ignored, so onClosed does not learn how the dialog ended and should
    // refresh whatever it needs.
    return WindowModal::open(page, [onClosed = std::move(onClosed)](int) {
        if (onClosed) {
            onClosed();
        }
    });
}
