/*
 * Records a customer's opening balance through a modal form, then offers to print its voucher. The
 * constructor builds the widgets; the setters change _selectedId, _owesUs and _cashEffect, and the
 * refresh methods bring the widgets in line with them. save() checks the input, stores the entry
 * and keeps a snapshot in _saved, which the result dialog and the printing read instead of the
 * fields. Both buttons of that dialog lead to finish(), the one place that accepts the form. The
 * voucher number on the form is a preview; the stored one is read back after saving.
 */
#include "partners/ui/opening_balance_form_page.h"
#include "partners/ui/partner_form_style.h"
#include "ui_kit/interface_calendar.h"

#include "domain/accounting_service.h"
#include "l10n/amount_entry.h"
#include "l10n/app_localizations.h"
#include "partners/partner_amount_text.h"
#include "partners/partner_service.h"
#include "partners/ui/partner_voucher_printer.h"
#include "printing/money_amount_words.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
// The first arg() fills %1, the seed colour, wherever it occurs; the second call then fills %2 to
// %5 in order, so the colours must stay in this sequence.
QString chipStyle() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QColor seed = AppTheme::instance().seedColor();
    return QStringLiteral("QPushButton { background: %2; color: %3; border: 1px solid %4;"
                          " border-radius: 12px; padding: 5px 12px; min-height: 0px; }"
                          "QPushButton:checked { background: %1; color: %5; border-color: %1; font-weight: bold; }")
        .arg(seed.name())
        .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.textBody),
             AppDesign::css(colors.lineControl), AppDesign::css(colors.onAccent));
}
} // namespace

// Keeps its own list of customers, so searching and name lookup need no further service calls. The
// two refresh calls near the end need the search box, the chosen tile and the chips to exist
// already, and must stay after them.
OpeningBalanceFormPage::OpeningBalanceFormPage(PartnerModuleContext context, std::vector<PartnerRow> customers,
                                               const QString& initialCustomerId, QWidget* parent)
    : QDialog(parent), _ctx(std::move(context)), _customers(std::move(customers)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("openingBalanceFormPage"));
    setModal(true);
    setWindowTitle(L::customersChipAddOpeningBalance());
    UiStyleTokens::rtlArabicShell(this);
    setStyleSheet(PartnerFormStyle::fieldStyle() +
                  QStringLiteral("QDialog#openingBalanceFormPage { background: %1; }")
                      .arg(AppDesign::css(colors.surfaceCard)));
    const QString initial = initialCustomerId.trimmed();
    for (const PartnerRow& c : _customers) {
        // The initial id counts only if it is in the list. A blank or unknown one leaves nothing
        // selected, and the form starts with the search box.
        if (!initial.isEmpty() && c.id == initial) {
            _selectedId = initial;
        }
    }

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    root->setSpacing(0);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("openingHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(48);
    header->setStyleSheet(QStringLiteral("QWidget#openingHeader { background: %1; } QLabel { color: %2; font-weight: bold;"
                                         " font-size: 16px; }")
                              .arg(AppTheme::instance().seedDark().name())
                              .arg(AppDesign::css(colors.onAccent)));
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(8, 0, 8, 0);
    auto* closeIcon = new QToolButton(header);
    closeIcon->setObjectName(QStringLiteral("openingCloseIcon"));
    closeIcon->setAutoRaise(true);
    closeIcon->setIcon(KitIcons::icon(QStringLiteral("close"), colors.onAccent, 20));
    closeIcon->setToolTip(L::close());
    connect(closeIcon, &QToolButton::clicked, this, [this] {
        // _saving is set while an entry is being stored and is lifted again only when that fails,
        // so after a successful save the form ends through the result dialog and not through this
        // icon.
        if (!_saving) {
            reject();
        }
    });
    auto* title = new QLabel(windowTitle(), header);
    title->setAlignment(Qt::AlignCenter);
    hl->addWidget(closeIcon);
    hl->addWidget(title, 1);
    // Makes up for the close icon at the other end, so that the title sits near the middle of the
    // header.
    hl->addSpacing(32);
    root->addWidget(header);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget(scroll);
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(16, 12, 16, 8);
    col->setSpacing(8);

    auto* section = new QLabel(L::openingBalanceFormCustomerSection(), body);
    section->setStyleSheet(QStringLiteral("font-weight: bold;"));
    col->addWidget(section);
    // The search box and the chosen tile share one place in the form; refreshCustomerPart() shows
    // one and hides the other.
    _searchBox = new QWidget(body);
    auto* sl = new QVBoxLayout(_searchBox);
    sl->setContentsMargins(0, 0, 0, 0);
    _search = new QLineEdit(_searchBox);
    _search->setObjectName(QStringLiteral("openingSearch"));
    _search->setPlaceholderText(L::openingBalanceFormSearchHint());
    // Runs on every change of the text, so the list narrows as the user types.
    connect(_search, &QLineEdit::textChanged, this, [this] { refreshCustomerPart(); });
    _searchHint = new QLabel(_searchBox);
    _searchHint->setObjectName(QStringLiteral("openingSearchHint"));
    _searchHint->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
    _searchHint->setWordWrap(true);
    _matches = new QListWidget(_searchBox);
    _matches->setObjectName(QStringLiteral("openingMatches"));
    _matches->setMaximumHeight(140);
    // The item carries the customer id, since names can be equal or empty and could not tell two
    // customers apart.
    connect(_matches, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { pickCustomer(item->data(Qt::UserRole).toString()); });
    sl->addWidget(_search);
    sl->addWidget(_searchHint);
    sl->addWidget(_matches);
    col->addWidget(_searchBox);

    _chosenTile = new QFrame(body);
    UiStyleTokens::applyOptionTileDecoration(static_cast<QFrame*>(_chosenTile));
    auto* tl = new QHBoxLayout(_chosenTile);
    _chosenName = new QLabel(_chosenTile);
    _chosenName->setObjectName(QStringLiteral("openingChosenName"));
    _chosenName->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* change = new QPushButton(L::openingBalanceFormChange(), _chosenTile);
    change->setObjectName(QStringLiteral("openingChange"));
    change->setFlat(true);
    connect(change, &QPushButton::clicked, this, &OpeningBalanceFormPage::clearCustomer);
    tl->addWidget(_chosenName, 1);
    tl->addWidget(change);
    col->addWidget(_chosenTile);

    auto* direction = new QHBoxLayout;
    _creditChip = new QPushButton(L::openingBalanceFormChipCreditLabel(), body);
    _creditChip->setObjectName(QStringLiteral("openingCredit"));
    _dueChip = new QPushButton(L::openingBalanceFormChipDueLabel(), body);
    _dueChip->setObjectName(QStringLiteral("openingDue"));
    for (QPushButton* chip : {_creditChip, _dueChip}) {
        chip->setCheckable(true);
        chip->setStyleSheet(chipStyle());
        chip->setFixedHeight(38);
        direction->addWidget(chip, 1);
    }
    // A click toggles a checkable button by itself, so clicking the active chip would switch it
    // off. setOwesUs() runs refreshChips(), which sets both chips again from _owesUs. setChecked()
    // does not emit clicked, so this cannot loop.
    connect(_creditChip, &QPushButton::clicked, this, [this] { setOwesUs(false); });
    connect(_dueChip, &QPushButton::clicked, this, [this] { setOwesUs(true); });
    col->addLayout(direction);

    auto* cash = new QWidget(body);
    new KitFlowLayout(6, Qt::AlignLeading, cash);
    const std::vector<std::pair<CustomerOpeningBalanceCashEffect, QString>> effects{
        {CustomerOpeningBalanceCashEffect::none, L::openingBalanceFormCashBoxNone()},
        {CustomerOpeningBalanceCashEffect::addToCashBox, L::openingBalanceFormCashBoxAdd()},
        {CustomerOpeningBalanceCashEffect::removeFromCashBox, L::openingBalanceFormCashBoxRemove()}};
    for (const auto& [effect, label] : effects) {
        auto* chip = new QPushButton(label, cash);
        chip->setObjectName(QStringLiteral("openingCash%1").arg(int(effect)));
        chip->setCheckable(true);
        chip->setStyleSheet(chipStyle());
        chip->setFixedHeight(34);
        // The effect is copied into the lambda under a new name because the loop's binding is gone
        // by the time of the click.
        connect(chip, &QPushButton::clicked, this, [this, e = effect] { setCashEffect(e); });
        cash->layout()->addWidget(chip);
        // Kept in pairs so that refreshChips() can check the one whose effect equals _cashEffect.
        _cashChips.emplace_back(effect, chip);
    }
    col->addWidget(cash);

    auto* amounts = new QHBoxLayout;
    auto* amountCol = new QVBoxLayout;
    amountCol->addWidget(new QLabel(L::openingBalanceFormAmountFieldHint(), body));
    _amount = new QLineEdit(body);
    _amount->setObjectName(QStringLiteral("openingAmount"));
    // AlignAbsolute keeps the text on the right; without it Qt mirrors AlignRight in a
    // right-to-left layout.
    _amount->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    // Lets the user type digits and dots only, so no sign or thousands separator gets in.
    // Something like 1.2.3 still passes here and is left for the parsing in save() to judge.
    _amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), _amount));
    amountCol->addWidget(_amount);
    auto* voucherCol = new QVBoxLayout;
    voucherCol->addWidget(new QLabel(L::openingBalanceFormVoucherNextPreviewLabel(), body));
    auto* vrow = new QHBoxLayout;
    _voucher = new QLineEdit(body);
    _voucher->setObjectName(QStringLiteral("openingVoucher"));
    // The number comes from the service and cannot be typed; the button beside it only reads the
    // preview again.
    _voucher->setReadOnly(true);
    _voucher->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    _voucher->setStyleSheet(QStringLiteral("font-weight: bold; letter-spacing: 1px;"));
    _voucherRefresh = new QToolButton(body);
    _voucherRefresh->setObjectName(QStringLiteral("openingVoucherRefresh"));
    _voucherRefresh->setAutoRaise(true);
    _voucherRefresh->setIcon(KitIcons::icon(QStringLiteral("refresh"), AppTheme::instance().seedColor(), 18));
    _voucherRefresh->setToolTip(L::openingBalanceFormVoucherAuto());
    connect(_voucherRefresh, &QToolButton::clicked, this, &OpeningBalanceFormPage::refreshVoucherNumber);
    vrow->addWidget(_voucher, 1);
    vrow->addWidget(_voucherRefresh);
    voucherCol->addLayout(vrow);
    amounts->addLayout(amountCol, 1);
    amounts->addLayout(voucherCol, 1);
    col->addLayout(amounts);

    auto* notesRow = new QHBoxLayout;
    auto* notesCol = new QVBoxLayout;
    notesCol->addWidget(new QLabel(L::openingBalanceFormDescriptionField(), body));
    _notes = new QLineEdit(body);
    _notes->setObjectName(QStringLiteral("openingNotes"));
    _notes->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    notesCol->addWidget(_notes);
    auto* dateCol = new QVBoxLayout;
    dateCol->addWidget(new QLabel(L::openingBalanceFormEntryDate(), body));
    _date = new QDateEdit(body);
    _date->setObjectName(QStringLiteral("openingDate"));
    _date->setCalendarPopup(true);
    _date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    _date->setMinimumDate(QDate(2000, 1, 1));
    _date->setMaximumDate(QDate(2100, 1, 1));
    // Today is more than a convenient default: save() stores the current time for today and the
    // start of the day for any other date.
    _date->setDate(QDate::currentDate());
    _date->setStyleSheet(QStringLiteral("font-weight: bold;"));
    InterfaceCalendar::dress(_date);
    dateCol->addWidget(_date);
    notesRow->addLayout(notesCol, 3);
    notesRow->addLayout(dateCol, 2);
    col->addLayout(notesRow);
    col->addStretch(1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 0);
    _save = new QPushButton(L::save(), this);
    _save->setObjectName(QStringLiteral("openingSave"));
    UiStyleTokens::applyPrimaryButtonStyle(_save);
    _reset = new QPushButton(L::openingBalanceFormReset(), this);
    _reset->setObjectName(QStringLiteral("openingReset"));
    UiStyleTokens::applyOutlinedButtonStyle(_reset);
    _close = new QPushButton(L::close(), this);
    _close->setObjectName(QStringLiteral("openingClose"));
    UiStyleTokens::applyOutlinedButtonStyle(_close);
    for (QPushButton* b : {_save, _reset, _close}) {
        // Without this, Enter in a text field could press one of these buttons, as QDialog does
        // with auto-default buttons.
        b->setAutoDefault(false);
        b->setMinimumHeight(40);
        buttons->addWidget(b, 1);
    }
    connect(_save, &QPushButton::clicked, this, [this] { save(); });
    connect(_reset, &QPushButton::clicked, this, &OpeningBalanceFormPage::resetForm);
    connect(_close, &QPushButton::clicked, this, [this] {
        if (!_saving) {
            reject();
        }
    });
    root->addLayout(buttons);

    refreshCustomerPart();
    refreshChips();
    const QSize room = DialogFit::room(parent);
    // Uses 92 percent of the available width within 380 to 560: a room of 500 gives 460, 1000
    // gives 920 and is cut to 560, and 400 gives 368 and is raised to 380.
    const int width = std::clamp(int(room.width() * 0.92), 380, 560);
    // The height is capped in the same way but never below 420: a room of 800 allows 736, enough
    // for the 640 asked for next.
    setMaximumHeight(std::max(420, int(room.height() * 0.92)));
    DialogFit::fit(this, QSize(width, 640));
    _voucher->setText(L::openingBalanceFormVoucherLoading());
    QPointer<OpeningBalanceFormPage> self(this);
    // The number is read once the event loop runs, so the constructor does not wait for the
    // service and the loading text stands in the field until then.
    QTimer::singleShot(0, this, [self] {
        if (self) {
            self->refreshVoucherNumber();
        }
    });
}

// Hands `saved` to WindowModal::ask() together with the form. Within the form accept() is reached
// only through finish(), after an entry has been stored; the close buttons reject.
OpeningBalanceFormPage* OpeningBalanceFormPage::open(const PartnerModuleContext& context,
                                                     std::vector<PartnerRow> customers,
                                                     const QString& initialCustomerId, QWidget* parent,
                                                     std::function<void()> saved) {
    auto* form = new OpeningBalanceFormPage(context, std::move(customers), initialCustomerId, parent);
    WindowModal::ask(form, std::move(saved));
    return form;
}

// Finds customers whose name, phone or number contains the query, ignoring case and outer spaces.
// The query 12 matches the phone 0912 as well as the number A-12. Results keep the order of the
// list and stop at 25, so of 30 matches the last five are left out and a longer query is needed to
// reach them. A blank query matches nobody, not everybody.
std::vector<PartnerRow> OpeningBalanceFormPage::customerPickMatches(const std::vector<PartnerRow>& customers,
                                                                    const QString& query) {
    const QString q = query.trimmed().toLower();
    std::vector<PartnerRow> out;
    if (q.isEmpty()) {
        return out;
    }
    for (const PartnerRow& c : customers) {
        if (c.name.toLower().contains(q) || c.phone.toLower().contains(q) || c.partnerNumber.toLower().contains(q)) {
            out.push_back(c);
            if (out.size() == 25) {
                break;
            }
        }
    }
    return out;
}

// Reads the ids from the list widget, in display order. After a pick the widget is hidden but not
// emptied, so the earlier matches are still returned.
QStringList OpeningBalanceFormPage::matchIds() const {
    QStringList ids;
    for (int i = 0; i < _matches->count(); ++i) {
        ids << _matches->item(i)->data(Qt::UserRole).toString();
    }
    return ids;
}

QString OpeningBalanceFormPage::voucherText() const { return _voucher->text(); }

// Gives a dash both for a customer without a name and for an id that is not in the list, so
// callers always have something to show.
QString OpeningBalanceFormPage::customerName() const {
    for (const PartnerRow& c : _customers) {
        if (c.id == _selectedId) {
            return c.name.isEmpty() ? QStringLiteral("-") : c.name;
        }
    }
    return QStringLiteral("-");
}

// Brings the customer section in line with _selectedId and the search text. It ends in one of four
// states: the chosen customer's tile, a hint to type, a hint that nothing matched, or the list of
// matches.
void OpeningBalanceFormPage::refreshCustomerPart() {
    const bool chosen = !_selectedId.isEmpty();
    _searchBox->setVisible(!chosen);
    _chosenTile->setVisible(chosen);
    if (chosen) {
        _chosenName->setText(customerName());
        // Returning before the list is cleared keeps the clicked item alive while itemClicked is
        // still being handled.
        return;
    }
    _matches->clear();
    const QString q = _search->text().trimmed();
    if (q.isEmpty()) {
        _searchHint->setText(L::openingBalanceFormSearchMinChars());
        _searchHint->setAlignment(Qt::AlignLeading);
        _searchHint->show();
        _matches->hide();
        return;
    }
    const std::vector<PartnerRow> matches = customerPickMatches(_customers, q);
    if (matches.empty()) {
        _searchHint->setText(L::openingBalanceFormNoCustomerMatch());
        _searchHint->setAlignment(Qt::AlignCenter);
        _searchHint->show();
        _matches->hide();
        return;
    }
    _searchHint->hide();
    for (const PartnerRow& c : matches) {
        // Passing the list as parent also appends the item to it, so no separate add is needed.
        auto* item = new QListWidgetItem(c.name.isEmpty() ? QStringLiteral("-") : c.name, _matches);
        QFont f = item->font();
        f.setBold(true);
        item->setFont(f);
        item->setData(Qt::UserRole, c.id);
    }
    _matches->show();
}

// The only place that sets the checked state of the chips, from _owesUs and _cashEffect. Code that
// changes either field has to call it afterwards.
void OpeningBalanceFormPage::refreshChips() {
    _dueChip->setChecked(_owesUs);
    _creditChip->setChecked(!_owesUs);
    for (auto& [effect, chip] : _cashChips) {
        chip->setChecked(effect == _cashEffect);
    }
}

void OpeningBalanceFormPage::setSearchText(const QString& text) { _search->setText(text); }

void OpeningBalanceFormPage::pickCustomer(const QString& id) {
    _selectedId = id;
    // Clearing the text would otherwise trigger refreshCustomerPart() through textChanged, just
    // before the explicit call below does the same work.
    _search->blockSignals(true);
    _search->clear();
    _search->blockSignals(false);
    refreshCustomerPart();
}

void OpeningBalanceFormPage::clearCustomer() {
    // Emptied before the search text, so that a refresh set off by clear() already sees no
    // customer. The explicit refresh is still needed: after a pick the search is empty, and
    // clearing an empty field emits no textChanged.
    _selectedId.clear();
    _search->clear();
    refreshCustomerPart();
}

void OpeningBalanceFormPage::setOwesUs(bool owesUs) {
    _owesUs = owesUs;
    refreshChips();
}

void OpeningBalanceFormPage::setCashEffect(CustomerOpeningBalanceCashEffect effect) {
    _cashEffect = effect;
    refreshChips();
}

// Text set from code does not pass through the field's validator, so save() has to check the
// amount whatever its source.
void OpeningBalanceFormPage::setAmountText(const QString& text) { _amount->setText(text); }
void OpeningBalanceFormPage::setNotesText(const QString& text) { _notes->setText(text); }
void OpeningBalanceFormPage::setEntryDay(const QDate& day) { _date->setDate(day); }

// Shows the number the next entry would get, without reserving it. The read is synchronous, so
// _voucherLoading is true only while the service call runs. A failed read shows a dash, which is
// not blank and therefore does not keep save() from going on.
void OpeningBalanceFormPage::refreshVoucherNumber() {
    _voucherLoading = true;
    _voucher->setText(L::openingBalanceFormVoucherLoading());
    QString text;
    try {
        text = _ctx.service->partners().openingBalances().peekNextCustomerOpeningVoucherNumber();
    } catch (const std::exception&) {
        text = QStringLiteral("—");
    }
    _voucherLoading = false;
    // Leaves the field alone when the number is unchanged; otherwise the cursor moves to the end
    // so that the last digits are in view.
    if (_voucher->text() != text) {
        _voucher->setText(text);
        _voucher->setCursorPosition(text.size());
    }
}

// Goes back to the starting values: no customer, customer owes us, no cash effect, today's date.
// It does nothing while _saving is set, which includes the time after a successful save.
void OpeningBalanceFormPage::resetForm() {
    if (_saving) {
        return;
    }
    // Cleared first, because clearing the search text can already run refreshCustomerPart().
    _selectedId.clear();
    _search->clear();
    _amount->clear();
    _notes->clear();
    _date->setDate(QDate::currentDate());
    _owesUs = true;
    _cashEffect = CustomerOpeningBalanceCashEffect::none;
    refreshCustomerPart();
    refreshChips();
    refreshVoucherNumber();
}

void OpeningBalanceFormPage::showMessage(const QString& text) {
    // Kept besides being shown, so the last message can still be read after the snack bar has
    // gone.
    _lastMessage = text;
    SnackBar::show(this, text, SnackBar::Kind::Error);
}

// Locks or unlocks the three bottom buttons. The header's close icon is not disabled; its handler
// checks _saving instead.
void OpeningBalanceFormPage::setSaving(bool saving) {
    _saving = saving;
    for (QPushButton* b : {_save, _reset, _close}) {
        b->setEnabled(!saving);
    }
}

// Checks run in a fixed order, each ending with its own message: customer, readable amount, amount
// within the book limits, voucher number present. Only then is the form locked and the entry
// stored. A failure unlocks it for another try; success keeps it locked, and _saved turns away any
// further call, so one form stores at most one entry.
void OpeningBalanceFormPage::save(bool showResult) {
    if (_saving || _saved) {
        return;
    }
    if (_selectedId.isEmpty()) {
        showMessage(L::openingBalanceFormErrSearchPickCustomer());
        return;
    }
    const std::optional<double> amount = PartnerAmountText::parse(_amount->text());
    if (!amount) {
        showMessage(L::openingBalanceFormErrAmount());
        return;
    }
    // Past the bound or a fraction of a cent: said here as the service would.
    if (!BookLimits::positiveCents(*amount)) {
        showMessage(AmountEntry::refusal(BookLimits::Sign::Positive));
        return;
    }
    if (_voucherLoading || _voucher->text().trimmed().isEmpty()) {
        showMessage(L::openingBalanceFormWaitVoucher());
        return;
    }
    setSaving(true);
    // Today gets the current time, any other day its start. Saved on 10 March at 14:30, an entry
    // dated 10 March carries 14:30, while one dated 8 March carries the beginning of that day.
    const QDateTime entryDate = _date->date() == QDate::currentDate() ? QDateTime::currentDateTime()
                                                                       : _date->date().startOfDay();
    // Blank notes reach the service as no value, not as an empty text.
    const QString notes = _notes->text().trimmed();
    QString id;
    QPointer<OpeningBalanceFormPage> self(this);
    try {
        // The number is taken in the saving transaction: the one shown is
        // only a preview, and a "—" shown after a failed read is never
        // stored.
        id = _ctx.service->partners().openingBalances().addCustomerOpeningBalance(
            _selectedId, *amount, _owesUs, entryDate, notes.isEmpty() ? std::optional<QString>() : notes,
            _cashEffect, std::nullopt);
    } catch (const std::exception& e) {
        // The form may have been destroyed during the service call, in which case there is nothing
        // left to unlock or to show a message on.
        if (self) {
            setSaving(false);
            showMessage(L::openingBalanceFormErrSave(UserErrorText::of(e)));
        }
        return;
    }
    // A snapshot of what was stored. The result dialog and the voucher use it, so they do not
    // depend on what the fields hold later.
    Saved saved;
    saved.customerName = customerName();
    saved.amount = *amount;
    saved.entryDate = entryDate;
    saved.customerOwesUs = _owesUs;
    saved.notes = notes;
    // The entry is already stored at this point. If the number cannot be read back it stays empty,
    // and the save still counts as done.
    try {
        saved.voucherNumber = _ctx.service->partners()
                                  .vouchers()
                                  .ledgerVoucherNumber(PartnerKind::Customer, id)
                                  .value_or(QString());
    } catch (const std::exception&) {
        saved.voucherNumber.clear();
    }
    if (!self) {
        return;
    }
    _saved = saved;
    _lastMessage = L::openingBalanceFormSaveOk();
    // Without the result dialog nothing here closes the form; it stays open and locked, with
    // _saved filled.
    if (showResult) {
        showSavedResultDialog();
    }
}

// Builds the printable voucher from a snapshot alone, without touching a form. When the customer
// owes us it gets the receivable line and the receipt title, otherwise the payable line and the
// payment title, matching the print button in showSavedResultDialog().
PartnerVoucherPdfInput OpeningBalanceFormPage::voucherFor(const Saved& saved, const PartnerModuleContext& ctx) {
    PartnerVoucherPdfInput v = ctx.voucher(saved.amount, L::customersOpeningPdfCustomerLine(saved.customerName),
                                           saved.entryDate, saved.voucherNumber, saved.notes);
    v.directionLine = saved.customerOwesUs ? L::openingBalancePdfDirectionReceivable() : L::openingBalancePdfDirectionPayable();
    v.title = saved.customerOwesUs ? L::openingBalanceVoucherTitleReceipt() : L::openingBalanceVoucherTitlePayment();
    v.footerNote = L::openingBalancePdfFooterMatchedVoucher();
    return v;
}

// Needs _saved to be set, since it is read without a check; save() fills it before calling.
void OpeningBalanceFormPage::showSavedResultDialog() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("openingBalanceSavedDialog"));
    UiStyleTokens::rtlArabicShell(dialog);
    dialog->setWindowTitle(L::openingBalanceFormSaveOk());
    auto* col = new QVBoxLayout(dialog);
    auto* title = new QLabel(L::openingBalanceFormSaveOk(), dialog);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    auto* line = new QLabel(L::openingBalanceFormSavedVoucherLine(_saved->voucherNumber), dialog);
    line->setObjectName(QStringLiteral("savedVoucherLine"));
    line->setAlignment(Qt::AlignCenter);
    col->addWidget(title);
    col->addWidget(line);
    auto* buttons = new QHBoxLayout;
    auto* print = new QPushButton(_saved->customerOwesUs ? L::openingBalanceFormPrintReceiptVoucherBtn()
                                                         : L::openingBalanceFormPrintPaymentVoucherBtn(),
                                  dialog);
    print->setObjectName(QStringLiteral("savedPrint"));
    print->setIcon(KitIcons::icon(_saved->customerOwesUs ? QStringLiteral("call_received") : QStringLiteral("payments"),
                                  colors.onAccent, 18));
    UiStyleTokens::applyPrimaryButtonStyle(print);
    auto* done = new QPushButton(L::openingBalanceFormSavedFinish(), dialog);
    done->setObjectName(QStringLiteral("savedDone"));
    done->setFlat(true);
    buttons->addWidget(print);
    buttons->addWidget(done);
    col->addLayout(buttons);
    // Print closes it with "accepted", done with "rejected"; either way the
    // form goes on once it has closed.
    connect(print, &QPushButton::clicked, dialog, &QDialog::accept);
    connect(done, &QPushButton::clicked, dialog, &QDialog::reject);
    // Only its buttons close it.
    dialog->setWindowFlag(Qt::WindowCloseButtonHint, false);
    WindowModal::open(dialog, [self = QPointer<OpeningBalanceFormPage>(this)](int result) {
        if (!self) {
            return;
        }
        // Any result other than accepted finishes the form without printing.
        if (result == QDialog::Accepted) {
            self->printSavedVoucher();
        } else {
            self->finish();
        }
    });
}

// Prints the stored entry and then closes the form, whether or not printing worked. The entry is
// not undone by a printing error.
void OpeningBalanceFormPage::printSavedVoucher() {
    if (!_saved) {
        return;
    }
    QPointer<OpeningBalanceFormPage> self(this);
    QString failure;
    try {
        // Over the screen that opened the form, at that screen's size.
        PartnerVoucherPrinter::printVoucher(parentWidget() ? parentWidget() : this, voucherFor(*_saved, _ctx));
    } catch (const std::exception& e) {
        // The entry is stored; the form still closes, and says why nothing
        // was printed.
        failure = L::receivablesPdfFailed(UserErrorText::of(e));
    }
    // The form can disappear while the printing call runs; then neither finish() nor the parent
    // lookup may be reached.
    if (!self) {
        return;
    }
    // Taken before finish(), because nothing of the form is used once it has been accepted. A
    // failure is therefore reported on the parent widget, if there is one.
    QWidget* host = parentWidget();
    finish();
    if (!failure.isEmpty() && host) {
        SnackBar::show(host, failure, SnackBar::Kind::Error);
    }
}

// _finished lets accept() run only once, so a second call cannot announce the result again.
void OpeningBalanceFormPage::finish() {
    if (_finished) {
        return;
    }
    _finished = true;
    accept();
}
