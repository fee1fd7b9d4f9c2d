/*
 * Asks which account a payment goes through, with a reference, notes and, for incoming card
 * payments, a fee. openInstrumentCapture loads the accounts and opens the dialog only when there
 * are some. The constructor then builds the fields, fills them from the last matching movement and
 * marks the chosen chip. _id holds the choice throughout, and the chips only mirror it. confirm
 * checks the fee, stores the result in _pick and accepts, after which the closing callback passes
 * the pick to the caller.
 */
#include "banking/ui/instrument_capture_dialog.h"
#include "storage/user_error_text.h"

#include "banking/banking_service.h"
#include "banking/finance_amount_text.h"
#include "banking/next_reference_number.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_dialog_header.h"
#include "banking/ui/finance_notice_dialog.h"
#include "banking/ui/finance_soft_card.h"
#include "domain/accounting_service.h"
#include "foundation/service_exception.h"
#include "l10n/amount_entry.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"

#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

using L = AppLocalizations;

namespace {
// Bank leaves the switch and takes the final return, as in the two helpers below. With no default
// case, a compiler can warn when a new kind is added and not handled.
QString title(FinanceAccountKind kind, bool incoming) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return incoming ? L::insTitleWalletIn() : L::insTitleWalletOut();
    case FinanceAccountKind::Card:
        return incoming ? L::insTitleCardIn() : L::insTitleCardOut();
    case FinanceAccountKind::Bank:
        break;
    }
    return incoming ? L::insTitleBankIn() : L::insTitleBankOut();
}
QString listLabel(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return L::insLabelWallet();
    case FinanceAccountKind::Card:
        return L::insLabelCard();
    case FinanceAccountKind::Bank:
        break;
    }
    return L::chqBank();
}
QString emptyMessage(FinanceAccountKind kind) {
    switch (kind) {
    case FinanceAccountKind::Wallet:
        return L::insEmptyWallet();
    case FinanceAccountKind::Card:
        return L::insEmptyCard();
    case FinanceAccountKind::Bank:
        break;
    }
    return L::insEmptyBank();
}
} // namespace

std::optional<QString> InstrumentCaptureDialog::nextRef(const QString& reference) {
    return NextReferenceNumber::propose(reference);
}

// Joins the name with whatever details are filled in. A card named "Shop" with number 1234 and
// bank "North" reads "Shop · •••• 1234 · North"; other kinds show the name and number. Blank
// details are skipped with their separator, so a row without any is just its name.
QString InstrumentCaptureDialog::accountLabel(const FinanceAccountRow& row) {
    QString extra;
    if (row.kind == FinanceAccountKind::Card) {
        QStringList parts;
        if (!row.number.trimmed().isEmpty()) parts << QStringLiteral("•••• ") + row.number.trimmed();
        if (!row.bankName.trimmed().isEmpty()) parts << row.bankName.trimmed();
        extra = parts.join(QStringLiteral(" · "));
    } else {
        extra = row.number.trimmed();
    }
    return extra.isEmpty() ? row.name : row.name + QStringLiteral(" · ") + extra;
}

namespace {
// The kind's accounts to choose from; none (after a notice) when they cannot
// be read or there is none.
std::optional<std::vector<FinanceAccountRow>> captureAccounts(QWidget* parent, AccountingService& service,
                                                              FinanceAccountKind kind) {
    std::vector<FinanceAccountRow> accounts;
    try {
        accounts = service.banking().listAccounts(kind);
    } catch (const ServiceException& e) {
        FinanceNoticeDialog::show(parent, UserErrorText::of(e), FinanceNoticeDialog::Kind::Error);
        return std::nullopt;
    }
    if (accounts.empty()) {
        FinanceNoticeDialog::show(parent, emptyMessage(kind));
        return std::nullopt;
    }
    return accounts;
}
} // namespace

// Returns the open dialog, or null when there is no account to choose. In the null case the notice
// has been requested and cancelled has already run before this returns, so the caller must not
// wait for a further callback.
InstrumentCaptureDialog* InstrumentCaptureDialog::openInstrumentCapture(
    QWidget* parent, AccountingService& service, FinanceAccountKind kind, bool incoming, const QString& partnerName,
    double amount, std::function<void(const FinanceInstrumentPick&)> picked, std::function<void()> cancelled) {
    std::optional<std::vector<FinanceAccountRow>> accounts = captureAccounts(parent, service, kind);
    if (!accounts) {
        if (cancelled) {
            cancelled();
        }
        return nullptr;
    }
    auto* dialog = new InstrumentCaptureDialog(service, kind, incoming, std::move(*accounts), amount, partnerName, parent);
    // The pick is read while the dialog still lives.
    WindowModal::open(dialog, [dialog, picked = std::move(picked), cancelled = std::move(cancelled)](int result) {
        // An accepted dialog without a pick is treated like a cancelled one. Either callback may
        // be empty.
        if (result == QDialog::Accepted && dialog->pick()) {
            if (picked) {
                picked(*dialog->pick());
            }
        } else if (cancelled) {
            cancelled();
        }
    });
    return dialog;
}

InstrumentCaptureDialog::InstrumentCaptureDialog(AccountingService& service, FinanceAccountKind kind, bool incoming,
                                                 std::vector<FinanceAccountRow> accounts, double amount,
                                                 const QString& partnerName, QWidget* parent)
    : FinanceFormDialog(Frame{title(kind, incoming), incoming ? L::chqSmartIn() : L::insSmartOut(),
                              FinanceHubUi::kindAccent(kind), FinanceHubUi::kindIcon(kind),
                              incoming ? L::insConfirmIn() : L::insConfirmOut(), 480, 420, 0.9},
                        parent),
      _service(service), _kind(kind), _incoming(incoming), _accounts(std::move(accounts)), _partnerName(partnerName) {
    setObjectName(QStringLiteral("instrumentCaptureDialog"));
    _notice = [this](const QString& m) { FinanceNoticeDialog::show(this, m); };
    // Preselects the first account, so the user can confirm without tapping a chip. _applyLastUsed
    // may replace it with the account used last.
    if (!_accounts.empty()) {
        _id = _accounts.front().id;
    }
    _build(amount);
    // The order matters: this fills widgets made by _build and may change _id, which _refreshChips
    // then shows. fitToBody comes last, when the hint, the fields and the chips have their final
    // visibility.
    _applyLastUsed();
    _refreshChips();
    fitToBody();
}

void InstrumentCaptureDialog::_build(double amount) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor accent = FinanceHubUi::kindAccent(_kind);
    header()->titleLabel()->setObjectName(QStringLiteral("captureTitle"));
    header()->closeButton()->setObjectName(QStringLiteral("captureClose"));
    cancelButton()->setObjectName(QStringLiteral("captureCancel"));
    saveButton()->setObjectName(QStringLiteral("captureConfirm"));
    setSaveAction([this] { confirm(); });
    QWidget* body = this->body();
    QVBoxLayout* bl = bodyLayout();
    bl->setSpacing(10);

    auto* amountRow = new QWidget;
    auto* al = new QHBoxLayout(amountRow);
    al->setContentsMargins(0, 0, 0, 0);
    al->addWidget(new QLabel(L::insAmount(), amountRow), 1);
    auto* amountValue = new QLabel(FinanceAmountText::twoDecimals(amount), amountRow);
    amountValue->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    al->addWidget(amountValue);
    auto* amountCard = new FinanceSoftCard(amountRow, colors.surfaceCard, 12, {}, body);
    amountCard->setObjectName(QStringLiteral("amountCard"));
    bl->addWidget(amountCard);

    const Hint hint = addHint(accent);
    _hintCard = hint.box;
    _hintLabel = hint.label;
    _hintLabel->setObjectName(QStringLiteral("captureHint"));

    auto* listCaption = new QLabel(listLabel(_kind), body);
    listCaption->setStyleSheet(QStringLiteral("font-weight: bold;"));
    bl->addWidget(listCaption);
    _search = new QLineEdit(body);
    _search->setObjectName(QStringLiteral("accountSearch"));
    _search->setPlaceholderText(L::insSearch());
    // The search field appears from the seventh account on; up to six chips are shown without it.
    _search->setVisible(_accounts.size() > 6);
    connect(_search, &QLineEdit::textChanged, this, [this] { _refreshChips(); });
    bl->addWidget(_search);

    auto* chipsBox = new QWidget(body);
    auto* flow = new KitFlowLayout(8, Qt::AlignLeading, chipsBox);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const FinanceAccountRow& row : _accounts) {
        auto* chip = new QPushButton(accountLabel(row), chipsBox);
        chip->setCheckable(true);
        chip->setStyleSheet(FinanceHubUi::chipStyle(accent));
        // Copied so that the click handler holds its own id and does not depend on the loop's
        // reference.
        const QString id = row.id;
        connect(chip, &QPushButton::clicked, this, [this, id] { selectAccount(id); });
        flow->addWidget(chip);
        // Added in the same order as _accounts. _refreshChips relies on this, using one index for
        // both lists.
        _chips.emplace_back(id, chip);
    }
    bl->addWidget(chipsBox);

    _reference = new QLineEdit(body);
    _reference->setObjectName(QStringLiteral("referenceField"));
    _reference->setPlaceholderText(L::insReference());
    bl->addWidget(new QLabel(L::insReference(), body));
    bl->addWidget(_reference);
    _fee = new QLineEdit(QStringLiteral("0"), body);
    _fee->setObjectName(QStringLiteral("feeField"));
    // Limits what can be typed, but not what setText puts in, and it lets through texts such as
    // "1,,2" that are no number. confirm therefore still parses the fee.
    _fee->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), _fee));
    _fee->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* feeLabel = new QLabel(L::insFee(), body);
    // Only an incoming card payment has a fee. Otherwise label and field are hidden, and confirm
    // leaves the fee at 0 whatever the field holds.
    const bool feeVisible = _kind == FinanceAccountKind::Card && _incoming;
    feeLabel->setVisible(feeVisible);
    _fee->setVisible(feeVisible);
    bl->addWidget(feeLabel);
    bl->addWidget(_fee);
    _notes = new QLineEdit(body);
    _notes->setObjectName(QStringLiteral("notesField"));
    bl->addWidget(new QLabel(L::insNotes(), body));
    bl->addWidget(_notes);
    bl->addStretch(1);
}

// With one account there is nothing to choose, and the hint says so. With several, _hint stays as
// it is.
void InstrumentCaptureDialog::_setHintForSingle() {
    if (_accounts.size() == 1) {
        _hint = L::insHintOnly();
    }
}

// Proposes account, reference and fee from the last movement of this kind, looked up with the
// partner's name, and gathers one hint for each proposal made. Needs the widgets from _build.
// These are only suggestions: the user can change all of them before confirming.
void InstrumentCaptureDialog::_applyLastUsed() {
    try {
        const auto last = _service.banking().lastInstrumentMovement(_kind, _partnerName);
        if (!last) {
            _setHintForSingle();
        } else {
            const QString accountId = last->instrumentId.trimmed();
            QStringList hints;
            const auto listed = std::find_if(_accounts.begin(), _accounts.end(),
                                             [&](const FinanceAccountRow& r) { return r.id == accountId; });
            // An account that is not in the list is not proposed, as no chip could show it; the
            // first account then stays chosen. A choice made by the user is not overwritten
            // either.
            if (!_userPicked && listed != _accounts.end()) {
                _id = accountId;
                const QString partner = _partnerName.trimmed();
                // The hint names the partner only if the movement found is really theirs, ignoring
                // case and outer spaces: "omar " matches "Omar". Without a partner, or with
                // another one, the hint just calls the account suggested.
                if (!partner.isEmpty() &&
                    partner.compare(last->partnerName.value_or(QString()).trimmed(), Qt::CaseInsensitive) == 0) {
                    hints << L::insHintPartner(_partnerName);
                } else {
                    hints << L::insHintSuggested(accountLabel(*listed));
                }
            }
            const auto proposal = nextRef(last->referenceNumber.value_or(QString()));
            // Fills the reference only while it is blank, so a text already there is kept. This
            // happens even when the account itself was not proposed.
            if (proposal && _reference->text().trimmed().isEmpty()) {
                _reference->setText(*proposal);
                hints << L::insHintRef(*proposal);
            }
            // The small threshold keeps a zero fee, or a rounding remainder next to zero, from
            // being offered as a proposal.
            if (_kind == FinanceAccountKind::Card && _incoming && last->feeAmount > 1e-9) {
                const QString fee = FinanceAmountText::twoDecimals(last->feeAmount);
                _fee->setText(fee);
                hints << L::insHintFee(fee);
            }
            // With no proposal at all this is empty, and the hint card is hidden below.
            _hint = hints.join(QStringLiteral(" · "));
        }
    } catch (const ServiceException&) {
        // A failed lookup costs only the suggestions. The dialog stays usable with the first
        // account, so no error is shown.
        _setHintForSingle();
    }
    _hintLabel->setText(_hint);
    _hintCard->setVisible(!_hint.isEmpty());
}

// Brings the chips in line with _id and the search text, which is matched without regard to case
// against the whole label, so a card can also be found by its bank. Searching never changes _id: a
// chosen account stays chosen while its chip is hidden.
void InstrumentCaptureDialog::_refreshChips() {
    const QString q = _search->text().trimmed().toLower();
    for (size_t i = 0; i < _chips.size(); ++i) {
        QPushButton* chip = _chips[i].second;
        chip->setChecked(_chips[i].first == _id);
        chip->setVisible(q.isEmpty() || accountLabel(_accounts[i]).toLower().contains(q));
    }
}

QString InstrumentCaptureDialog::hint() const { return _hint; }
// isHidden gives the widget's own setting, so the answer is right even before the dialog is on
// screen, when isVisible would still be false. feeShown and visibleAccountIds rely on the same.
bool InstrumentCaptureDialog::searchShown() const { return !_search->isHidden(); }
bool InstrumentCaptureDialog::feeShown() const { return !_fee->isHidden(); }

QStringList InstrumentCaptureDialog::visibleAccountIds() const {
    QStringList out;
    for (const auto& [id, chip] : _chips) {
        if (!chip->isHidden()) out << id;
    }
    return out;
}

// The refresh is needed even when the chosen chip is clicked again: the click has just unchecked
// it, and _refreshChips checks it again.
void InstrumentCaptureDialog::selectAccount(const QString& id) {
    _id = id;
    _userPicked = true;
    _refreshChips();
}

void InstrumentCaptureDialog::setSearchText(const QString& text) { _search->setText(text); }
void InstrumentCaptureDialog::setReferenceText(const QString& text) { _reference->setText(text); }
QString InstrumentCaptureDialog::referenceText() const { return _reference->text(); }
void InstrumentCaptureDialog::setFeeText(const QString& text) { _fee->setText(text); }
void InstrumentCaptureDialog::setNotesText(const QString& text) { _notes->setText(text); }

// Each refusal returns before _pick is set, so the dialog stays open with its entries and the
// caller receives nothing.
void InstrumentCaptureDialog::confirm() {
    // _id is empty when the dialog was built without accounts; there is then nothing to confirm.
    if (_id.isEmpty()) {
        return;
    }
    double fee = 0;
    // A blank fee counts as 0; only a text that is there has to be readable.
    if (feeShown() && !_fee->text().trimmed().isEmpty()) {
        const auto parsed = FinanceAmountText::parse(_fee->text());
        // A fee that does not read is never taken as 0 behind the user's back.
        if (!parsed) {
            _notice(L::finAmountUnreadable());
            return;
        }
        // A negative fee is raised to 0, so -3 becomes 0, before the limit check sees it.
        fee = std::max(0.0, *parsed);
        if (!BookLimits::cents(fee, BookLimits::Sign::ZeroOrMore)) {
            _notice(AmountEntry::refusal(BookLimits::Sign::ZeroOrMore));
            return;
        }
    }
    FinanceInstrumentPick pick;
    pick.accountId = _id;
    const QString reference = _reference->text().trimmed();
    // Blank texts are not stored, so the caller can tell a missing reference or note from a
    // written one.
    if (!reference.isEmpty()) pick.referenceNumber = reference;
    pick.feeAmount = fee;
    const QString notes = _notes->text().trimmed();
    if (!notes.isEmpty()) pick.notes = notes;
    // Must be set before accept(), because the closing callback reads the pick and treats a
    // missing one as cancelled.
    _pick = pick;
    accept();
}
