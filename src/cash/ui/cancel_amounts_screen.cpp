/*
 * Shows a dialog that lists either manual cash movements or partner payments and lets the user
 * cancel one of them. The chosen source, the direction and the applied search text are the shared
 * state: a control changes one of them and calls load(), which reads the matching rows and then
 * turns them into cards. Each card carries its own confirm-and-cancel action, with another load()
 * handed along to follow it. The checked and enabled looks of the controls are derived from that
 * state in one place, syncControls().
 */
#include "cash/ui/cancel_amounts_screen.h"

#include "cash/cash_book.h"
#include "cash/cash_service.h"
#include "cash/ui/void_confirm_dialog.h"
#include "cash/ui/void_list_area.h"
#include "cash/ui/void_list_text.h"
#include "cash/ui/void_page_controls.h"
#include "cash/ui/void_row_card.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "partners/partner_service.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

using L = AppLocalizations;
using LH = AppLocalizationsHome;
using T = VoidListText;

namespace {
// Bounds the cash list only; the payments read is given no limit.
constexpr int kLimit = 80;
}

// The number of currency decimals is clamped to 0..5 before the formatter gets it: 7 becomes 5 and
// -1 becomes 0.
CancelAmountsScreen::CancelAmountsScreen(AccountingService& service, const QString& currencyCode, int currencyParts,
                                         QWidget* parent)
    : QDialog(parent), _service(service), _money(currencyCode, qBound(0, currencyParts, 5)) {
    setObjectName(QStringLiteral("cancelAmountsScreen"));
    setWindowTitle(L::menuCancelAmounts());
    UiStyleTokens::rtlArabicShell(this);
    build();
    // Must follow build(): it uses the buttons, the chips and the list, which do not exist before.
    syncControls();
    // The first load starts once the first frame, with its progress ring,
    // is up.
    QTimer::singleShot(0, this, [this]() { load(); });
}

void CancelAmountsScreen::build() {
    const AppThemeData t = AppTheme::instance().themeData();
    // The selector names the dialog's object name, so the background stays off child widgets; it
    // must match the name set in the constructor. The colour is read once, when the dialog is
    // built.
    setStyleSheet(QStringLiteral("QDialog#cancelAmountsScreen { background: %1; }").arg(t.scheme.surfaceContainerLow.name()));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(20, 14, 20, 14);
    page->setSpacing(12);

    auto* bar = new QHBoxLayout;
    bar->addWidget(VoidPageControls::title(L::menuCancelAmounts(), this), 1);
    _refresh = VoidPageControls::iconButton(QStringLiteral("refresh"), LH::cancelScreenRefreshTooltip(), false,
                                            QStringLiteral("cancelAmountsRefresh"), this);
    connect(_refresh, &QToolButton::clicked, this, [this]() { load(); });
    bar->addWidget(_refresh);
    page->addLayout(bar);
    page->addWidget(VoidPageControls::explanation(LH::cancelAmountsScreenSubtitle(), this));

    auto* parts = new QHBoxLayout;
    parts->setSpacing(0);
    _cashbookPart = VoidPageControls::chip(LH::cancelAmountsSegmentCashbox(), QStringLiteral("cancelAmountsCashbook"), this);
    _paymentsPart = VoidPageControls::chip(LH::cancelAmountsSegmentPayments(), QStringLiteral("cancelAmountsPayments"), this);
    // A button group is exclusive by default, so checking one part unchecks the other.
    auto* partGroup = new QButtonGroup(this);
    partGroup->addButton(_cashbookPart);
    partGroup->addButton(_paymentsPart);
    _cashbookPart->setChecked(true);
    connect(_cashbookPart, &QPushButton::clicked, this, [this]() { setSource(Source::Cashbook); });
    connect(_paymentsPart, &QPushButton::clicked, this, [this]() { setSource(Source::Payments); });
    parts->addWidget(_cashbookPart, 1);
    parts->addWidget(_paymentsPart, 1);
    page->addLayout(parts);

    auto* filter = new QHBoxLayout;
    filter->setSpacing(8);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("cancelAmountsMovement"));
    UiStyleTokens::applyFormFieldDecoration(_field, LH::cancelAmountsMovementHint());
    // AlignAbsolute keeps the text at the right edge; without it Qt mirrors AlignRight to the left
    // in a right-to-left layout.
    _field->setAlignment(Qt::AlignAbsolute | Qt::AlignRight);
    connect(_field, &QLineEdit::returnPressed, this, [this]() { applyMovement(); });
    filter->addWidget(_field, 1);
    _search = VoidPageControls::iconButton(QStringLiteral("search"), LH::cancelVoucherSearchAction(), true,
                                           QStringLiteral("cancelAmountsSearch"), this);
    connect(_search, &QToolButton::clicked, this, [this]() { applyMovement(); });
    filter->addWidget(_search);
    _clear = VoidPageControls::iconButton(QStringLiteral("close"), LH::cancelVoucherClearSearch(), false,
                                          QStringLiteral("cancelAmountsClear"), this);
    connect(_clear, &QToolButton::clicked, this, [this]() { clearMovement(); });
    filter->addWidget(_clear);
    page->addLayout(filter);

    // The direction chips sit in a widget of their own so that syncControls() can hide them
    // together when payments are listed.
    _chips = new QWidget(this);
    auto* chips = new QHBoxLayout(_chips);
    chips->setContentsMargins(0, 0, 0, 0);
    chips->setSpacing(8);
    _chipAll = VoidPageControls::chip(LH::cancelCashFilterAll(), QStringLiteral("cancelAmountsChipAll"), _chips);
    _chipIn = VoidPageControls::chip(LH::cashReceiptBtn(), QStringLiteral("cancelAmountsChipIn"), _chips);
    _chipOut = VoidPageControls::chip(LH::cashPaymentBtn(), QStringLiteral("cancelAmountsChipOut"), _chips);
    // No button group holds these three chips. The syncControls() call in setDirection() sets all
    // three from the direction, so pressing the chip already chosen leaves it checked.
    connect(_chipAll, &QPushButton::clicked, this, [this]() { setDirection(QString()); });
    connect(_chipIn, &QPushButton::clicked, this, [this]() { setDirection(QStringLiteral("in")); });
    connect(_chipOut, &QPushButton::clicked, this, [this]() { setDirection(QStringLiteral("out")); });
    chips->addWidget(_chipAll);
    chips->addWidget(_chipIn);
    chips->addWidget(_chipOut);
    chips->addStretch(1);
    page->addWidget(_chips);

    _list = new VoidListArea(this);
    page->addWidget(_list, 1);
}

// The search text and the direction survive the switch: the text filters both lists, and the
// direction counts again on return to the cash box.
void CancelAmountsScreen::setSource(Source source) {
    _source = source;
    syncControls();
    load();
}

void CancelAmountsScreen::setDirection(const QString& direction) {
    _direction = direction;
    syncControls();
    load();
}

// Typed text takes effect only here. A refresh or a chip press in between reloads with the last
// applied text, not with what stands in the field.
void CancelAmountsScreen::applyMovement() {
    _applied = _field->text().trimmed();
    load();
}

// Both copies are emptied; clearing the field alone would leave the old text filtering the next
// load.
void CancelAmountsScreen::clearMovement() {
    _field->clear();
    _applied.clear();
    load();
}

// Safe to call from the click handlers: setChecked() does not emit clicked, so no handler runs
// again and no further load starts.
void CancelAmountsScreen::syncControls() {
    _cashbookPart->setChecked(_source == Source::Cashbook);
    _paymentsPart->setChecked(_source == Source::Payments);
    _chips->setVisible(_source == Source::Cashbook);
    _chipAll->setChecked(_direction.isEmpty());
    _chipIn->setChecked(_direction == QLatin1String("in"));
    _chipOut->setChecked(_direction == QLatin1String("out"));
    _refresh->setEnabled(!_list->isLoading());
    _search->setEnabled(!_list->isLoading());
    _clear->setEnabled(!_list->isLoading());
}

void CancelAmountsScreen::load() {
    _list->load(
        [this]() {
            // The source and the filters are read when this step runs, not when load() was called.
            // Only the vector of the current source is refilled; the other keeps its old rows,
            // which showRows() does not look at.
            if (_source == Source::Cashbook) {
                _cashRows = _service.cash().book().listManualCashTransactions(_direction, _applied, kLimit);
            } else {
                // Takes the search text alone; the direction applies to cash rows only.
                _paymentRows = _service.partners().vouchers().listMergedPartnerPayments(_applied);
            }
        },
        [this]() {
            syncControls();
            showRows();
        });
    // Brings the buttons in line with the loading state just after the start; the call in the
    // second step does it again once the rows are there.
    syncControls();
}

bool CancelAmountsScreen::isLoading() const { return _list->isLoading(); }

void CancelAmountsScreen::showRows() {
    std::vector<VoidRowCard*> cards;
    if (_source == Source::Cashbook) {
        for (const CashMovementRow& row : _cashRows) {
            cards.push_back(cashCard(row));
        }
    } else {
        for (const PartnerPaymentVoucherRow& row : _paymentRows) {
            cards.push_back(paymentCard(row));
        }
    }
    if (cards.empty()) {
        // The same text appears whether there are no rows at all or the filter matched none.
        _list->showEmpty(_source == Source::Cashbook ? LH::cancelCashboxNoManual() : LH::cancelPaymentsNone());
    } else {
        // The cards are created without a parent and handed to the list here.
        _list->showCards(cards);
    }
}

VoidRowCard* CancelAmountsScreen::cashCard(const CashMovementRow& row) {
    // Copied because the card's action outlives this call, and the next load refills the vector
    // that `row` refers into.
    const QString id = row.id;
    const QString title =
        T::cashTypeLabel(row.transactionType) + QStringLiteral(" — ") + _money.format(row.amount);
    const QString date = T::dateText(row.transactionDate);
    const QString description = row.description.trimmed();
    QStringList lines{T::columnLine(QStringLiteral("id"), T::shortId(id)),
                      T::columnLine(QStringLiteral("referenceId"), T::shortId(row.referenceId.trimmed())),
                      date};
    // A description of blanks alone is empty after trimming and adds no line, here or in the
    // summary.
    if (!description.isEmpty()) {
        lines << description;
    }
    QString summary = title + QLatin1Char('\n') + T::shortId(id) + QLatin1Char('\n') + date;
    if (!description.isEmpty()) {
        summary += QLatin1Char('\n') + description;
    }
    return new VoidRowCard(title, lines, !id.isEmpty(), false, [this, id, summary]() {
        // The summary is the text given to the confirmation, the second function does the
        // cancelling, and the last one reloads the list.
        VoidConfirmDialog::confirmAndRun(
            this, summary, [this, id]() { return _service.cash().book().cancelManualCashTransactionById(id); },
            [this]() { load(); });
    });
}

VoidRowCard* CancelAmountsScreen::paymentCard(const PartnerPaymentVoucherRow& row) {
    // A payment without a kind counts as a customer's, and the filled-in value is also what the
    // cancellation receives. So "" gives the receipt title and cancels as "customer"; a kind other
    // than "customer" gets the payment title.
    const QString kind = row.ledgerPartnerKind.isEmpty() ? QStringLiteral("customer") : row.ledgerPartnerKind;
    const bool customer = kind == QLatin1String("customer");
    const QString title = (customer ? LH::cashReceiptBtn() : LH::cashPaymentBtn()) + QStringLiteral(" — ") +
                          _money.format(row.amount);
    const QString date = T::dateText(row.transactionDate);
    QStringList lines;
    if (const QString partner = T::partnerLine(customer, row.partnerName); !partner.isEmpty()) {
        lines << partner;
    }
    lines << T::columnLine(QStringLiteral("entityId"), T::shortId(row.paymentId));
    // The cash row's id is shown for information only; the cancellation goes by the payment id.
    if (const QString cashRow = row.cashRowId.trimmed(); !cashRow.isEmpty()) {
        lines << T::columnLine(QStringLiteral("id"), T::shortId(cashRow));
    }
    lines << T::voucherLine(row.voucherNumber) << date;
    const QString cashDescription = row.cashDescription.trimmed();
    const QString notes = row.ledgerNotes.trimmed();
    if (!cashDescription.isEmpty()) {
        lines << cashDescription;
    }
    // Both texts are compared after trimming, so a note that repeats the cash description is shown
    // once: "Deposit" and " Deposit " make one line.
    if (!notes.isEmpty() && notes != cashDescription) {
        lines << notes;
    }
    const QString id = row.paymentId;
    const QString summary = title + QLatin1Char('\n') + T::shortId(id) + QLatin1Char('\n') + date;
    return new VoidRowCard(title, lines, !id.isEmpty(), false, [this, kind, id, summary]() {
        // Cancelled through the partner settlements by kind and payment id, not through the cash
        // book as a manual row is.
        VoidConfirmDialog::confirmAndRun(
            this, summary,
            [this, kind, id]() { return _service.partners().settlements().cancelPartnerPayment(kind, id); },
            [this]() { load(); });
    });
}
