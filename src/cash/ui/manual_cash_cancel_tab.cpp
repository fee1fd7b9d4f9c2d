/*
 * Lists manual cash movements as cards and lets one be cancelled through a confirmation. A chip
 * sets the direction, which goes into the query of the next load; the rows read are kept in a
 * member and turned into cards when the load finishes. The list area owns the loading state, and
 * the refresh button is set from it. The confirmation of a card is given a reload of the list
 * along with the cancel call, so the cards are rebuilt from fresh rows instead of being edited in
 * place.
 */
#include "cash/ui/manual_cash_cancel_tab.h"

#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "cash/ui/void_confirm_dialog.h"
#include "cash/ui/void_list_area.h"
#include "cash/ui/void_list_text.h"
#include "cash/ui/void_page_controls.h"
#include "cash/ui/void_row_card.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations_home.h"
#include "ui_kit/kit_flow_layout.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using LH = AppLocalizationsHome;
using T = VoidListText;

ManualCashCancelTab::ManualCashCancelTab(AccountingService& service, const FinanceMoneyFormat& money, QWidget* parent)
    : QWidget(parent), _service(service), _money(money) {
    setObjectName(QStringLiteral("manualCashCancelTab"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(16, 14, 16, 14);
    page->setSpacing(12);
    page->addWidget(VoidPageControls::explanation(LH::cancelCashScreenSubtitle(), this));
    auto* chipsHost = new QWidget(this);
    auto* chips = new KitFlowLayout(8, Qt::AlignLeading, chipsHost);
    chips->setContentsMargins(0, 0, 0, 0);
    _chipAll = VoidPageControls::chip(LH::cancelCashFilterAll(), QStringLiteral("cancelCashChipAll"), chipsHost);
    _chipIn = VoidPageControls::chip(LH::cashReceiptBtn(), QStringLiteral("cancelCashChipIn"), chipsHost);
    _chipOut = VoidPageControls::chip(LH::cashPaymentBtn(), QStringLiteral("cancelCashChipOut"), chipsHost);
    _refresh = VoidPageControls::iconButton(QStringLiteral("refresh"), LH::cancelScreenRefreshTooltip(), false,
                                            QStringLiteral("cancelCashRefresh"), chipsHost);
    connect(_chipAll, &QPushButton::clicked, this, [this]() { setDirection(QString()); });
    connect(_chipIn, &QPushButton::clicked, this, [this]() { setDirection(QStringLiteral("in")); });
    connect(_chipOut, &QPushButton::clicked, this, [this]() { setDirection(QStringLiteral("out")); });
    connect(_refresh, &QToolButton::clicked, this, [this]() { load(); });
    chips->addWidget(_chipAll);
    chips->addWidget(_chipIn);
    chips->addWidget(_chipOut);
    chips->addWidget(_refresh);
    page->addWidget(chipsHost);
    _list = new VoidListArea(this);
    page->addWidget(_list, 1);
    // Needs the list area to exist already, because the refresh button's state is read from it.
    syncControls();
    // The first load waits for the event loop, so the constructor returns before any query starts.
    // With the tab as context object, the call is dropped if the tab is destroyed first.
    QTimer::singleShot(0, this, [this]() { load(); });
}

// An empty direction stands for both kinds. Choosing the current direction again still reloads and
// sets the chips anew, so a click can't leave the active chip unchecked.
void ManualCashCancelTab::setDirection(const QString& direction) {
    _direction = direction;
    syncControls();
    load();
}

void ManualCashCancelTab::syncControls() {
    _chipAll->setChecked(_direction.isEmpty());
    _chipIn->setChecked(_direction == QLatin1String("in"));
    _chipOut->setChecked(_direction == QLatin1String("out"));
    _refresh->setEnabled(!_list->isLoading());
}

void ManualCashCancelTab::load() {
    // The first callback fills the rows and the second shows them, so the rows must not be read
    // for display before the second one runs.
    _list->load([this]() { _rows = _service.cash().book().listManualCashTransactions(_direction); },
                [this]() {
                    syncControls();
                    showRows();
                });
    // Follows the loading state right after the load is handed over; the finishing callback does
    // it again.
    syncControls();
}

bool ManualCashCancelTab::isLoading() const { return _list->isLoading(); }

void ManualCashCancelTab::showRows() {
    if (_rows.empty()) {
        _list->showEmpty(LH::cancelCashNoMovement());
        return;
    }
    std::vector<VoidRowCard*> cards;
    for (const CashMovementRow& row : _rows) {
        cards.push_back(card(row));
    }
    _list->showCards(cards);
}

VoidRowCard* ManualCashCancelTab::card(const CashMovementRow& row) {
    // Copied because the click handler can run long after this call, and a reload replaces the
    // rows that the reference points into.
    const QString id = row.id;
    const QString title =
        T::cashTypeLabel(row.transactionType) + QStringLiteral(" — ") + _money.format(row.amount);
    const QString date = T::dateText(row.transactionDate);
    const QString description = row.description.trimmed();
    QStringList lines{date};
    QString summary = title + QLatin1Char('\n') + date;
    // A description of blanks only is trimmed to nothing and adds no line: the card then shows the
    // date alone, and the confirmation text has two lines instead of three.
    if (!description.isEmpty()) {
        lines << description;
        summary += QLatin1Char('\n') + description;
    }
    return new VoidRowCard(title, lines, !id.isEmpty(), false, [this, id, summary]() {
        VoidConfirmDialog::confirmAndRun(
            this, summary, [this, id]() { return _service.cash().book().cancelManualCashTransactionById(id); },
            [this]() { load(); });
    });
}
