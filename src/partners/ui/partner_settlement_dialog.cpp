/*
 * Takes one receipt from a customer or one payment to a supplier and records it through the
 * partner service. start checks the session's right and opens the dialog; the constructor builds
 * the form and loads the chosen partner's balance. submit checks the amount, then cash goes
 * straight to record, while the other methods first open a capture whose answer calls record.
 * record writes the payment, stores _result and accepts, and the callback given to start receives
 * that result. The steps share _selectedId, _method and _busy, which is set while a payment is
 * being recorded.
 */
#include "partners/ui/partner_settlement_dialog.h"
#include "partners/ui/partner_form_style.h"

#include "banking/partner_settlement_input.h"
#include "banking/ui/cheque_capture_dialog.h"
#include "banking/ui/finance_notice_dialog.h"
#include "banking/ui/instrument_capture_dialog.h"
#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "l10n/amount_entry.h"
#include "l10n/app_localizations.h"
#include "partners/partner_amount_text.h"
#include "partners/partner_messages.h"
#include "partners/partner_service.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
struct MethodLook {
    QString code;
    QString icon;
    QColor color;
};

// The chips are created from this table and refreshMethods looks their codes up in it again. A
// code added here also needs an entry in methodCodes, or chooseMethod ignores its chip, plus a
// label in methodLabel and a branch in submit.
const std::vector<MethodLook>& looks() {
    static const std::vector<MethodLook> all{
        {QStringLiteral("cash"), QStringLiteral("payments"), AppTheme::instance().colors().financeCash},
        {QStringLiteral("bank_account"), QStringLiteral("bank"), AppTheme::instance().colors().financeBank},
        {QStringLiteral("card"), QStringLiteral("credit_card"), AppTheme::instance().colors().financeCard},
        {QStringLiteral("wallet"), QStringLiteral("wallet"), AppTheme::instance().colors().financeWallet},
        {QStringLiteral("check"), QStringLiteral("receipt"), AppTheme::instance().colors().financeCheque},
    };
    return all;
}

// Falls through to the cash label, so a code without a line of its own reads as cash instead of
// giving an empty chip.
QString methodLabel(const QString& code) {
    if (code == QLatin1String("bank_account")) return L::partnerSettleMethodBank();
    if (code == QLatin1String("card")) return L::partnerSettleMethodCard();
    if (code == QLatin1String("wallet")) return L::partnerSettleMethodWallet();
    if (code == QLatin1String("check")) return L::partnerSettleMethodCheck();
    return L::partnerSettleMethodCash();
}

// Trims both notes and drops blank ones, so the separator appears only between two real texts: "
// Deposit " and "" give "Deposit", "Deposit" and "Ref 7" give "Deposit · Ref 7", and two blanks
// give an empty string.
QString joinNotes(const QString& a, const QString& b) {
    QStringList parts;
    for (const QString& p : {a.trimmed(), b.trimmed()}) {
        if (!p.isEmpty()) {
            parts << p;
        }
    }
    return parts.join(QStringLiteral(" · "));
}
} // namespace

const QStringList& PartnerSettlementDialog::methodCodes() {
    static const QStringList codes{QStringLiteral("cash"), QStringLiteral("bank_account"), QStringLiteral("card"),
                                   QStringLiteral("wallet"), QStringLiteral("check")};
    return codes;
}

// Folds the five form codes into four: bank_account and card both become "bank", so the result no
// longer tells them apart. An unknown code becomes "cash".
QString PartnerSettlementDialog::toZorvPay(const QString& method) {
    if (method == QLatin1String("bank_account") || method == QLatin1String("card")) return QStringLiteral("bank");
    if (method == QLatin1String("wallet")) return QStringLiteral("wallet");
    if (method == QLatin1String("check")) return QStringLiteral("check");
    return QStringLiteral("cash");
}

// The order matters: the widgets that the three refresh calls at the end write to must exist by
// then. The partners are moved in and kept as given; searching filters the rows, not _partners.
PartnerSettlementDialog::PartnerSettlementDialog(AccountingService& service, PartnerKind kind, FinanceMoneyFormat money,
                                                 std::vector<SettlementPartner> partners,
                                                 const QString& initialPartnerId, QWidget* parent)
    : QDialog(parent), _service(service), _kind(kind), _money(std::move(money)), _partners(std::move(partners)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const bool customer = kind == PartnerKind::Customer;
    setObjectName(QStringLiteral("partnerSettlementDialog"));
    setModal(true);
    setWindowTitle(customer ? L::partnerSettleTitleCustomer() : L::partnerSettleTitleSupplier());
    UiStyleTokens::rtlArabicShell(this);
    const QColor accent = customer ? colors.financeCustomer : colors.financeSupplier;
    setStyleSheet(PartnerFormStyle::fieldStyle() +
                  QStringLiteral("QDialog#partnerSettlementDialog { background: %1; }")
                      .arg(AppDesign::css(colors.surfaceCard)));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    root->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("settleHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QWidget#settleHeader { background: %1; } QLabel { color: %2; }")
                              .arg(accent.name())
                              .arg(AppDesign::css(colors.onAccent)));
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(16, 12, 12, 12);
    auto* icon = new QLabel(header);
    icon->setPixmap(KitIcons::pixmap(customer ? QStringLiteral("person") : QStringLiteral("store"), colors.onAccent, 26));
    auto* titles = new QVBoxLayout;
    auto* title = new QLabel(windowTitle(), header);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    auto* subtitle = new QLabel(customer ? L::partnerSettleSubtitleCustomer() : L::partnerSettleSubtitleSupplier(),
                                header);
    titles->addWidget(title);
    titles->addWidget(subtitle);
    _close = new QToolButton(header);
    _close->setObjectName(QStringLiteral("settleClose"));
    _close->setAutoRaise(true);
    _close->setIcon(KitIcons::icon(QStringLiteral("close"), colors.onAccent, 20));
    _close->setToolTip(L::close());
    connect(_close, &QToolButton::clicked, this, &QDialog::reject);
    hl->addWidget(icon);
    hl->addLayout(titles, 1);
    hl->addWidget(_close, 0, Qt::AlignTop);
    root->addWidget(header);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 12, 16, 8);
    col->setSpacing(8);

    _search = new QLineEdit(body);
    _search->setObjectName(QStringLiteral("settleSearch"));
    _search->setPlaceholderText(L::txSettleSearchHint());
    connect(_search, &QLineEdit::textChanged, this, [this] { refreshList(); });
    col->addWidget(_search);
    auto* pick = new QLabel(L::txSettlePickPartner(), body);
    pick->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;")
                            .arg(AppDesign::css(colors.textBody)));
    col->addWidget(pick);
    _list = new QListWidget(body);
    _list->setObjectName(QStringLiteral("settlePartners"));
    // A short window keeps room for the amount below the list.
    _list->setMaximumHeight(DialogFit::room(parent).height() < 760 ? 120 : 168);
    _list->setMinimumHeight(96);
    _list->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid %2; border-radius: 8px; }"
                                        "QListWidget::item { padding: 6px; border-bottom: 1px solid %3; }"
                                        "QListWidget::item:selected { background: %1; color: %4; }")
                             .arg(AppDesign::css(accent, 0.14))
                             .arg(AppDesign::css(colors.lineSoft), AppDesign::css(colors.surfaceSubtle),
                                  AppDesign::css(colors.textStrong)));
    // The id is read out as a copy before choosePartner runs, because that rebuilds the list and
    // deletes item. Clicks during a recording are dropped so the partner does not change under it.
    connect(_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        if (!_busy) {
            choosePartner(item->data(Qt::UserRole).toString());
        }
    });
    col->addWidget(_list);
    _noMatch = new QLabel(L::searchNoResults(), body);
    _noMatch->setAlignment(Qt::AlignCenter);
    _noMatch->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
    col->addWidget(_noMatch);

    auto* balanceCard = new QFrame(body);
    balanceCard->setObjectName(QStringLiteral("settleBalanceCard"));
    balanceCard->setStyleSheet(QStringLiteral("QFrame#settleBalanceCard { background: %1; border: 1px solid %2;"
                                              " border-radius: 10px; }")
                                   .arg(AppDesign::css(colors.surfaceMuted), AppDesign::css(colors.lineSoft)));
    auto* bl = new QHBoxLayout(balanceCard);
    auto* bcol = new QVBoxLayout;
    auto* blabel = new QLabel(L::txSettleCurrentBalance(), balanceCard);
    blabel->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
    _balance = new QLabel(QStringLiteral("—"), balanceCard);
    _balance->setObjectName(QStringLiteral("settleBalance"));
    _balance->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    bcol->addWidget(blabel);
    bcol->addWidget(_balance);
    _fill = new QPushButton(L::partnerSettleFillDue(), balanceCard);
    _fill->setObjectName(QStringLiteral("settleFillDue"));
    UiStyleTokens::applyOutlinedButtonStyle(_fill);
    // The disabled look is appended to the present style sheet, as setting a new one alone would
    // replace what applyOutlinedButtonStyle put there.
    _fill->setStyleSheet(_fill->styleSheet() +
                         QStringLiteral(" QPushButton:disabled { color: %1; border-color: %2; }")
                             .arg(AppDesign::css(colors.textDisabled), AppDesign::css(colors.lineSoft)));
    connect(_fill, &QPushButton::clicked, this, &PartnerSettlementDialog::fillDue);
    bl->addLayout(bcol, 1);
    bl->addWidget(_fill);
    col->addWidget(balanceCard);

    auto* methodTitle = new QLabel(L::partnerSettleMethodTitle(), body);
    methodTitle->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;")
                                   .arg(AppDesign::css(colors.textBody)));
    col->addWidget(methodTitle);
    auto* chips = new QWidget(body);
    // Not stored in a variable: with chips as its parent it becomes that widget's layout, which is
    // how the loop below reaches it.
    new KitFlowLayout(6, Qt::AlignLeading, chips);
    for (const MethodLook& look : looks()) {
        auto* chip = new QPushButton(methodLabel(look.code), chips);
        chip->setObjectName(QStringLiteral("method_") + look.code);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFixedHeight(36);
        connect(chip, &QPushButton::clicked, this, [this, code = look.code] {
            if (!_busy) {
                chooseMethod(code);
            }
        });
        chips->layout()->addWidget(chip);
        _methodChips.emplace_back(look.code, chip);
    }
    col->addWidget(chips);

    auto* amountLabel = new QLabel(L::txAmount(), body);
    col->addWidget(amountLabel);
    _amount = new QLineEdit(body);
    _amount->setObjectName(QStringLiteral("settleAmount"));
    // AlignAbsolute stops Qt from mirroring the alignment in a right-to-left layout, so the amount
    // stays at the right edge in both directions.
    _amount->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    // Filters characters only: digits, dots and commas. "1,2.3,4" can be typed, so submit still
    // has to parse the text.
    _amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), _amount));
    col->addWidget(_amount);
    auto* noteLabel = new QLabel(L::partnerSettleDescription(), body);
    col->addWidget(noteLabel);
    // The default note is real text, not a placeholder, so if left untouched it is recorded with
    // the payment.
    _note = new QLineEdit(customer ? L::txDefaultPayNoteSale() : L::txDefaultPayNotePurchase(), body);
    _note->setObjectName(QStringLiteral("settleNote"));
    col->addWidget(_note);
    col->addStretch(1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 0);
    _cancel = new QPushButton(L::cancel(), this);
    _cancel->setObjectName(QStringLiteral("settleCancel"));
    UiStyleTokens::applyOutlinedButtonStyle(_cancel);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    _confirm = new QPushButton(customer ? L::txSettleAction() : L::txSupplierSettleSubmit(), this);
    _confirm->setObjectName(QStringLiteral("settleConfirm"));
    _confirm->setMinimumHeight(40);
    _confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; border: none; border-radius: 8px;"
                                           " padding: 9px; font-weight: bold; } QPushButton:disabled { background: %2; }")
                                .arg(accent.name(), AppDesign::css(accent, 0.45))
                                .arg(AppDesign::css(colors.onAccent)));
    connect(_confirm, &QPushButton::clicked, this, &PartnerSettlementDialog::submit);
    // Push buttons in a QDialog are auto-default unless told otherwise; with it off, Return typed
    // in a field does not press cancel or confirm that way.
    _cancel->setAutoDefault(false);
    _confirm->setAutoDefault(false);
    buttons->addWidget(_cancel, 1);
    buttons->addWidget(_confirm, 1);
    root->addLayout(buttons);

    // An id from the caller wins over the first partner. With no id and no partners _selectedId
    // stays empty: the balance shows a dash, the fill button is off and submit returns at once.
    const QString initial = initialPartnerId.trimmed();
    if (!initial.isEmpty()) {
        _selectedId = initial;
    } else if (!_partners.empty()) {
        _selectedId = _partners.front().id;
    }
    refreshList();
    refreshMethods();
    refreshBalance();
    // The height is capped at nine tenths of the room but not below 400: a room of 800 gives 720,
    // while one of 400 would give 360 and is raised to 400. The cap is in place before fit is
    // asked for 480 by 680.
    const QSize room = DialogFit::room(parent);
    setMaximumSize(480, std::max(400, int(room.height() * 0.9)));
    DialogFit::fit(this, QSize(480, 680));
}

namespace {

// Every opener ends here: a session that may not record the money is told
// so before the form opens, as the service would refuse it.
bool mayOpen(AccountingService& service, QWidget* parent, PartnerKind kind, bool anyPartner) {
    // Checked first, so with no partners nothing opens and nothing is said about rights.
    if (!anyPartner) {
        return false;
    }
    const PermissionGuard& rights = service.context().permissions();
    // A customer settlement needs the right to create sales, a supplier settlement the right to
    // create purchases.
    if (!(kind == PartnerKind::Customer ? rights.canCreateSales() : rights.canCreatePurchases())) {
        SnackBar::show(parent, PartnerMessages::settlementRefused(kind == PartnerKind::Customer), SnackBar::Kind::Error);
        return false;
    }
    return true;
}

} // namespace

// Returns nullptr when mayOpen refuses, so a caller that uses the pointer has to test it first.
PartnerSettlementDialog* PartnerSettlementDialog::start(AccountingService& service, QWidget* parent, PartnerKind kind,
                                                        const FinanceMoneyFormat& money,
                                                        std::vector<SettlementPartner> partners,
                                                        const QString& initialPartnerId,
                                                        std::function<void(const SettlementResult&)> recorded) {
    if (!mayOpen(service, parent, kind, !partners.empty())) {
        return nullptr;
    }
    auto* dialog = new PartnerSettlementDialog(service, kind, money, std::move(partners), initialPartnerId, parent);
    WindowModal::open(dialog, [dialog, recorded = std::move(recorded)](int) {
        // The stored SettlementResult decides, not the finish code: a cancelled dialog has none,
        // and recorded is then not called.
        if (dialog->result() && recorded) {
            recorded(*dialog->result());
        }
    });
    return dialog;
}

bool PartnerSettlementDialog::fillDueEnabled() const { return _fill->isEnabled(); }

QStringList PartnerSettlementDialog::filteredIds() const {
    QStringList ids;
    for (int i = 0; i < _list->count(); ++i) {
        ids << _list->item(i)->data(Qt::UserRole).toString();
    }
    return ids;
}

QString PartnerSettlementDialog::balanceText() const { return _balance->text(); }

void PartnerSettlementDialog::setSearchText(const QString& text) { _search->setText(text); }

// Rebuilds the rows from _partners for the current search text. Matching is on the name only,
// ignoring case and outer blanks: " ROY " becomes "roy" and finds "Royal Paints". _selectedId is
// not touched, so a chosen partner hidden by the filter is marked again once it matches.
void PartnerSettlementDialog::refreshList() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QString q = _search->text().trimmed().toLower();
    _list->clear();
    for (const SettlementPartner& p : _partners) {
        if (!q.isEmpty() && !p.name.toLower().contains(q)) {
            continue;
        }
        // Giving _list as the parent adds the row at once, which setSelected below relies on. The
        // dash is for display only; the row's data carries the id, and the choice is made by that.
        auto* item = new QListWidgetItem(p.name.isEmpty() ? QStringLiteral("-") : p.name, _list);
        item->setData(Qt::UserRole, p.id);
        const bool chosen = p.id == _selectedId;
        item->setIcon(KitIcons::icon(chosen ? QStringLiteral("check_circle") : QStringLiteral("radio_unchecked"),
                                     _kind == PartnerKind::Customer ? colors.financeCustomer : colors.financeSupplier,
                                     18));
        item->setSelected(chosen);
    }
    _noMatch->setVisible(_list->count() == 0);
    _list->setVisible(_list->count() > 0);
}

// Both refreshes work from _selectedId, so it is set first: one moves the mark to the new row, the
// other asks for the new partner's balance.
void PartnerSettlementDialog::choosePartner(const QString& id) {
    _selectedId = id;
    refreshList();
    refreshBalance();
}

void PartnerSettlementDialog::refreshBalance() {
    // Cleared before the query, so a failure does not leave the previous partner's due for fillDue
    // to use.
    _balanceKnown = false;
    _due = 0.0;
    if (_selectedId.isEmpty()) {
        _balance->setText(QStringLiteral("—"));
        _fill->setEnabled(false);
        return;
    }
    try {
        const std::optional<PartnerRiskStatus> risk =
            _kind == PartnerKind::Customer ? _service.partners().balances().customerRiskStatus(_selectedId)
                                           : _service.partners().balances().supplierRiskStatus(_selectedId);
        // A partner without a risk status is not a failure: it counts as a known due of 0.
        _due = risk ? risk->balanceDue : 0.0;
        _balanceKnown = true;
    } catch (const std::exception& e) {
        // A failed query shows the dash rather than 0, which would read as a settled account.
        _balance->setText(QStringLiteral("—"));
        _fill->setEnabled(false);
        notice(true, UserErrorText::of(e));
        return;
    }
    _balance->setText(_money.format(_due));
    // Compared with 1e-9 rather than 0, so a rounding remainder such as 0.0000000001 does not
    // count as due. A balance of 0 or -40 is still shown but offers nothing to fill.
    _fill->setEnabled(_due > 1e-9);
    if (_amount->text().trimmed().isEmpty() && _due > 1e-9) {
        _amount->setText(PartnerAmountText::fillText(_due, _money.decimals()));
    }
}

// Replaces whatever the amount field holds, whereas refreshBalance prefills only an empty one and
// leaves an entered amount alone. The test repeats the button's own condition for calls that do
// not come from a click.
void PartnerSettlementDialog::fillDue() {
    if (_due > 1e-9) {
        _amount->setText(PartnerAmountText::fillText(_due, _money.decimals()));
    }
}

// Unknown codes are ignored here, since submit would treat one that is not cash, check, wallet or
// card as a bank account.
void PartnerSettlementDialog::chooseMethod(const QString& code) {
    if (!methodCodes().contains(code)) {
        return;
    }
    _method = code;
    refreshMethods();
}

void PartnerSettlementDialog::refreshMethods() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    for (auto& [code, chip] : _methodChips) {
        // The result is used without a test for end because the codes in _methodChips were taken
        // from looks itself.
        const auto it = std::find_if(looks().begin(), looks().end(), [&](const MethodLook& l) { return l.code == code; });
        const bool chosen = code == _method;
        chip->setIcon(KitIcons::icon(it->icon, chosen ? colors.onAccent : it->color, 18));
        chip->setStyleSheet(chosen ? QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %1;"
                                                    " border-radius: 12px; padding: 5px 12px; font-weight: bold; min-height: 0px; }")
                                         .arg(it->color.name())
                                         .arg(AppDesign::css(colors.onAccent))
                                   : QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid"
                                                    " %3; border-radius: 12px; padding: 5px 12px; min-height: 0px; }")
                                         .arg(AppDesign::css(colors.surfaceCard),
                                              AppDesign::css(colors.textBody),
                                              AppDesign::css(colors.lineControl)));
    }
}

// Locks the close, cancel, confirm and method buttons while a payment is recorded, and releases
// them after a failure or just before accept. The partner list has no entry here because its click
// handler tests _busy itself.
void PartnerSettlementDialog::setBusy(bool busy) {
    _busy = busy;
    _close->setEnabled(!busy);
    _cancel->setEnabled(!busy);
    _confirm->setEnabled(!busy);
    for (auto& [code, chip] : _methodChips) {
        chip->setEnabled(!busy);
    }
}

// A handler set in _notice takes the place of the notice dialog, so no window opens then.
void PartnerSettlementDialog::notice(bool isError, const QString& text) {
    if (_notice) {
        _notice(isError, text);
        return;
    }
    FinanceNoticeDialog::show(this, text, isError ? FinanceNoticeDialog::Kind::Error : FinanceNoticeDialog::Kind::Info);
}

// Looks the name up by id and gives an empty string when no entry in _partners has it. The "-"
// that the list shows for a nameless partner is not used here.
QString PartnerSettlementDialog::partnerName() const {
    for (const SettlementPartner& p : _partners) {
        if (p.id == _selectedId) {
            return p.name;
        }
    }
    return {};
}

// Checks the entry, then branches by method. For a cheque, bank account, card or wallet it ends
// with nothing recorded yet; the capture's callback does that later. A bad amount is told as
// information, not as an error, and the form stays open for correction.
void PartnerSettlementDialog::submit() {
    // A press while the capture is open asks nothing twice.
    if (_busy || _result || _selectedId.isEmpty() || (_capture && _capture->isVisible())) {
        return;
    }
    const std::optional<double> amount = PartnerAmountText::parse(_amount->text());
    if (!amount) {
        notice(false, L::txInvalidAmount());
        return;
    }
    // Past the bound or a fraction of a cent: said here as the service would.
    if (!BookLimits::positiveCents(*amount)) {
        notice(false, AmountEntry::refusal(BookLimits::Sign::Positive));
        return;
    }
    const bool customer = _kind == PartnerKind::Customer;
    const QString name = partnerName();
    PartnerSettlementInput instrument;
    instrument.partnerName = name;
    instrument.partnerId = _selectedId;
    // The capture opens over this dialog and returns at once; the payment is
    // recorded once it was confirmed. Both go with this dialog, so their
    // answers never come to a gone one.
    const double value = *amount;
    if (_method == QLatin1String("check")) {
        // The callback holds its own copy of instrument, since the local one is gone by the time
        // the capture is confirmed; mutable lets it fill that copy in. _capture is kept so that
        // the next press can see whether the capture is still open.
        _capture = ChequeCaptureDialog::openChequeCaptureDialog(
            _service, this, name, customer, value, [this, instrument, value](const ChequeDraft& draft) mutable {
                instrument.method = SettlementMethod::Check;
                instrument.cheque = draft;
                record(value, instrument, QString());
            });
        return;
    }
    if (_method != QLatin1String("cash")) {
        // A method that is neither wallet nor card ends up as Bank here. The callback captures
        // kind, so the answer is filed under the method the capture was opened for and does not
        // depend on _method at that later moment.
        const FinanceAccountKind kind = _method == QLatin1String("wallet") ? FinanceAccountKind::Wallet
                                        : _method == QLatin1String("card") ? FinanceAccountKind::Card
                                                                           : FinanceAccountKind::Bank;
        _capture = InstrumentCaptureDialog::openInstrumentCapture(
            this, _service, kind, customer, name, value,
            [this, instrument, value, kind](const FinanceInstrumentPick& pick) mutable {
                instrument.referenceNumber = pick.referenceNumber;
                // Just one of walletId, cardId and bankId is set, matching the method beside it,
                // and only a card passes on a fee.
                if (kind == FinanceAccountKind::Wallet) {
                    instrument.method = SettlementMethod::Wallet;
                    instrument.walletId = pick.accountId;
                } else if (kind == FinanceAccountKind::Card) {
                    instrument.method = SettlementMethod::Card;
                    instrument.cardId = pick.accountId;
                    instrument.feeAmount = pick.feeAmount;
                } else {
                    instrument.method = SettlementMethod::Bank;
                    instrument.bankId = pick.accountId;
                }
                record(value, instrument, pick.notes.value_or(QString()));
            });
        return;
    }
    // Cash has no instrument to capture, so it is recorded within this press and without a capture
    // note.
    instrument.method = SettlementMethod::Cash;
    record(value, instrument, QString());
}

// All routes of submit end here. The guard repeats part of submit's because a capture answers
// later, when things may have moved on: once _result is stored, a further answer records nothing.
void PartnerSettlementDialog::record(double amount, const PartnerSettlementInput& captured,
                                     const QString& captureNote) {
    if (_busy || _result) {
        return;
    }
    QPointer<PartnerSettlementDialog> self(this);
    PartnerSettlementInput instrument = captured;
    const QString name = instrument.partnerName.value_or(QString());
    setBusy(true);
    const QString notes = joinNotes(_note->text(), captureNote);
    // Two blank notes leave the instrument's notes unset, while settlePartner is still handed the
    // joined text, empty or not.
    instrument.notes = notes.isEmpty() ? std::optional<QString>() : std::optional<QString>(notes);
    // Taken once, so the payment and the result used for the voucher carry the same time.
    const QDateTime date = LocalTimestamp::currentDateTime();
    QString paymentId;
    try {
        // The voucher number is taken inside the recording transaction, so
        // a receipt saved meanwhile elsewhere never shares it.
        paymentId = _service.partners().settlements().settlePartner(_kind, _selectedId, notes, date,
                                                                    QString(), amount, instrument);
    } catch (const std::exception& e) {
        if (self) {
            // The dialog stays open with its entries and _result is still empty, so after this
            // release confirm can be pressed again.
            setBusy(false);
            notice(true, L::partnerSettleNotRecorded(UserErrorText::of(e)));
        }
        return;
    }
    SettlementResult result;
    result.amount = amount;
    result.partnerName = name;
    result.partnerId = _selectedId;
    result.paymentId = paymentId;
    result.notes = notes;
    result.date = date;
    // A try of its own, because the payment is already written: in the block above, a failed
    // number lookup would be reported as "not recorded" and invite a second payment. A missing
    // number and an exception both leave voucherNumber empty.
    try {
        result.voucherNumber =
            _service.partners().vouchers().ledgerVoucherNumber(_kind, paymentId).value_or(QString());
    } catch (const std::exception&) {
        // The payment stands; its voucher prints with the dated fallback.
    }
    if (!self) {
        return;
    }
    // Stored before accept, because the callback from start reads it when the dialog finishes.
    _result = result;
    setBusy(false);
    accept();
}
