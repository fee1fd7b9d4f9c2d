/*
 * Lists the cash payment vouchers of one partner kind as cards, with a text search, and cancels a
 * voucher through a confirmation. The kind is fixed at construction and goes into the query, the
 * card wording and the cancel call. The typed text and the applied search are kept apart: only the
 * applied one reaches the query. Searching, clearing, refreshing and the reload given to the
 * confirmation all go through the same load, which fills the rows and then builds the cards from
 * them.
 */
#include "cash/ui/partner_payment_cancel_tab.h"

#include "cash/ui/void_confirm_dialog.h"
#include "cash/ui/void_list_area.h"
#include "cash/ui/void_list_text.h"
#include "cash/ui/void_page_controls.h"
#include "cash/ui/void_row_card.h"
#include "domain/accounting_service.h"
#include "l10n/app_localizations_home.h"
#include "partners/partner_service.h"
#include "ui_kit/ui_style_tokens.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>

using LH = AppLocalizationsHome;
using T = VoidListText;

PartnerPaymentCancelTab::PartnerPaymentCancelTab(AccountingService& service, const FinanceMoneyFormat& money,
                                                 const QString& partnerKind, QWidget* parent)
    : QWidget(parent), _service(service), _money(money), _kind(partnerKind) {
    // The kind is part of the object name, so tabs of different kinds can be told apart by name.
    setObjectName(QStringLiteral("partnerPaymentCancelTab_") + partnerKind);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(16, 14, 16, 14);
    page->setSpacing(12);
    page->addWidget(VoidPageControls::explanation(LH::cancelVoucherPartnerSubtitle(), this));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("cancelVoucherSearch"));
    UiStyleTokens::applyFormFieldDecoration(_field, LH::cancelVoucherSearchHint());
    // Without the absolute flag Qt would mirror the alignment in a right-to-left layout and put
    // the text on the left.
    _field->setAlignment(Qt::AlignAbsolute | Qt::AlignRight);
    connect(_field, &QLineEdit::returnPressed, this, [this]() { applySearch(); });
    row->addWidget(_field, 1);
    _search = VoidPageControls::iconButton(QStringLiteral("search"), LH::cancelVoucherSearchAction(), true,
                                           QStringLiteral("cancelVoucherSearchButton"), this);
    connect(_search, &QToolButton::clicked, this, [this]() { applySearch(); });
    row->addWidget(_search);
    _clear = VoidPageControls::iconButton(QStringLiteral("close"), LH::cancelVoucherClearSearch(), false,
                                          QStringLiteral("cancelVoucherClearButton"), this);
    connect(_clear, &QToolButton::clicked, this, [this]() { clearSearch(); });
    row->addWidget(_clear);
    _refresh = VoidPageControls::iconButton(QStringLiteral("refresh"), LH::cancelScreenRefreshTooltip(), false,
                                            QStringLiteral("cancelVoucherRefresh"), this);
    connect(_refresh, &QToolButton::clicked, this, [this]() { load(); });
    row->addWidget(_refresh);
    page->addLayout(row);
    _list = new VoidListArea(this);
    page->addWidget(_list, 1);
    syncControls();
    // Deferred to the event loop, so the tab is fully built before the query starts, and dropped
    // if the tab is gone by then.
    QTimer::singleShot(0, this, [this]() { load(); });
}

// Takes over the typed text as the search. Text that was typed but not submitted has no effect on
// a refresh or on the reload after a cancel, which repeat the last applied search.
void PartnerPaymentCancelTab::applySearch() {
    _applied = _field->text().trimmed();
    load();
}

// Both the field and the applied search must be emptied: clearing the field alone would leave the
// old search in the query.
void PartnerPaymentCancelTab::clearSearch() {
    _field->clear();
    _applied.clear();
    load();
}

// Reads the list area, so it can run only once that exists. The field itself stays enabled, so
// Enter can still start a search while a load is running.
void PartnerPaymentCancelTab::syncControls() {
    _search->setEnabled(!_list->isLoading());
    _clear->setEnabled(!_list->isLoading());
    _refresh->setEnabled(!_list->isLoading());
}

void PartnerPaymentCancelTab::load() {
    _list->load(
        [this]() { _rows = _service.partners().vouchers().listCashPartnerPaymentVouchers(_kind, _applied); },
        [this]() {
            syncControls();
            showRows();
        });
    // Brings the buttons in line with the load just handed over; the finishing callback sets them
    // again before the rows are shown.
    syncControls();
}

bool PartnerPaymentCancelTab::isLoading() const { return _list->isLoading(); }

void PartnerPaymentCancelTab::showRows() {
    if (_rows.empty()) {
        _list->showEmpty(LH::cancelPartnerPaymentNone());
        return;
    }
    std::vector<VoidRowCard*> cards;
    for (const PartnerPaymentVoucherRow& row : _rows) {
        cards.push_back(card(row));
    }
    _list->showCards(cards);
}

VoidRowCard* PartnerPaymentCancelTab::card(const PartnerPaymentVoucherRow& row) {
    // Any kind other than "customer" gets the payment wording; a customer's voucher is titled as a
    // receipt.
    const bool customer = _kind == QLatin1String("customer");
    const QString title =
        (customer ? LH::cashReceiptBtn() : LH::cashPaymentBtn()) + QStringLiteral(" — ") + _money.format(row.amount);
    const QString voucher = T::voucherLine(row.voucherNumber);
    const QString date = T::dateText(row.transactionDate);
    QStringList lines;
    // The partner line comes first when there is one; an empty result is left out so the card has
    // no blank line.
    if (const QString partner = T::partnerLine(customer, row.partnerName); !partner.isEmpty()) {
        lines << partner;
    }
    lines << voucher << date << T::columnLine(QStringLiteral("id"), T::voucherShortId(row.paymentId));
    const QString cashDescription = row.cashDescription.trimmed();
    const QString notes = row.ledgerNotes.trimmed();
    if (!cashDescription.isEmpty()) {
        lines << cashDescription;
    }
    // Compared after trimming, so a note that repeats the cash description is shown once: "Rent "
    // and "Rent" give one line, "Rent" and "May" give two.
    if (!notes.isEmpty() && notes != cashDescription) {
        lines << notes;
    }
    // The handler keeps its own copies of the id and the summary, since a reload replaces the
    // rows. The full id goes to the cancel call; the short form above is only for display.
    const QString id = row.paymentId;
    const QString summary = title + QLatin1Char('\n') + voucher + QLatin1Char('\n') + date;
    return new VoidRowCard(title, lines, !id.isEmpty(), false, [this, id, summary]() {
        VoidConfirmDialog::confirmAndRun(
            this, summary,
            [this, id]() { return _service.partners().settlements().cancelPartnerPayment(_kind, id); },
            [this]() { load(); });
    });
}
