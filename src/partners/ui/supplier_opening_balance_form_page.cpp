/*
 * Records one opening balance for a given supplier and prints its voucher. The direction lives in
 * _weOwe alone; the two chips and the explanation are redrawn from it after each change. `save()`
 * checks the input, stores the entry through the partner service, prints, and then closes the
 * form. Two flags guard that path: _saving while it runs, and _result once the entry is stored.
 * `open()` reads _result after closing to decide whether its callback runs.
 */
#include "partners/ui/supplier_opening_balance_form_page.h"
#include "ui_kit/app_design.h"
#include "ui_kit/interface_calendar.h"
#include "ui_kit/bidi_text.h"
#include "partners/ui/partner_form_style.h"

#include "domain/accounting_service.h"
#include "l10n/amount_entry.h"
#include "l10n/app_localizations.h"
#include "partners/partner_amount_text.h"
#include "partners/partner_service.h"
#include "partners/ui/partner_voucher_printer.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QDateEdit>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
// The checked state uses the fifth colour twice, for text and border. Colours are read from the
// theme at each call, so a style already applied does not follow a later theme change by itself.
QString directionChipStyle() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: 10px; padding: 8px 12px; text-align: center; }"
                          "QPushButton:checked { background: %4; color: %5; border: 1.4px solid %5;"
                          " font-weight: bold; }")
               .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.textBody),
                    AppDesign::css(colors.lineControl), AppDesign::css(colors.openingChoiceFill),
                    AppDesign::css(colors.openingChoice));
}

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;")
                         .arg(AppDesign::css(colors.textBody)));
    return l;
}
} // namespace

SupplierOpeningBalanceFormPage::SupplierOpeningBalanceFormPage(PartnerModuleContext context,
                                                               const PartnerDirectoryRow& supplier, QWidget* parent)
    : QDialog(parent), _ctx(std::move(context)), _supplier(supplier) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("supplierOpeningBalanceFormPage"));
    setModal(true);
    setWindowTitle(L::supplierOpeningBalanceFormTitle());
    UiStyleTokens::rtlArabicShell(this);
    setStyleSheet(PartnerFormStyle::fieldStyle() +
                  QStringLiteral("QDialog#supplierOpeningBalanceFormPage { background: %1; }")
                      .arg(AppDesign::css(colors.surfaceCard)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("supplierOpeningHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setFixedHeight(44);
    header->setStyleSheet(QStringLiteral("QWidget#supplierOpeningHeader { background: %1; }")
                              .arg(AppTheme::instance().seedDark().name()));
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(8, 0, 12, 0);
    auto* closeIcon = new QToolButton(header);
    closeIcon->setAutoRaise(true);
    closeIcon->setIcon(KitIcons::icon(QStringLiteral("close"), colors.onAccent, 20));
    closeIcon->setToolTip(L::close());
    // `setSaving()` does not disable this icon as it does the three buttons below, so the test
    // here is what keeps a press from closing the form during a save.
    connect(closeIcon, &QToolButton::clicked, this, [this] {
        if (!_saving) reject();
    });
    auto* title = new QLabel(L::supplierOpeningBalanceFormTitle(), header);
    title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 15px;")
                             .arg(AppDesign::css(colors.onAccent)));
    hl->addWidget(closeIcon);
    hl->addWidget(title, 1);
    root->addWidget(header);

    auto* body = new QWidget(this);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(16, 12, 16, 14);
    v->setSpacing(8);
    v->addWidget(sectionTitle(L::supplierOpeningBalanceFormSupplierSection(), body));
    auto* tile = new QFrame(body);
    UiStyleTokens::applyOptionTileDecoration(tile);
    auto* tl = new QHBoxLayout(tile);
    auto* name = new QLabel(displayName(_supplier), tile);
    name->setObjectName(QStringLiteral("supplierOpeningName"));
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // A Latin name still starts at the reading edge of the form.
    name->setAlignment(BidiText::startEdge(layoutDirection()) | Qt::AlignVCenter);
    tl->addWidget(name, 1);
    v->addWidget(tile);

    v->addWidget(sectionTitle(L::openingBalanceFormBalanceDirectionTitle(), body));
    auto* chips = new QHBoxLayout;
    _owedChip = new QPushButton(L::supplierOpeningBalanceFormChipWeAreOwedLabel(), body);
    _owedChip->setObjectName(QStringLiteral("supplierOpeningOwed"));
    _oweChip = new QPushButton(L::supplierOpeningBalanceFormChipWeOweLabel(), body);
    _oweChip->setObjectName(QStringLiteral("supplierOpeningOwe"));
    for (QPushButton* chip : {_owedChip, _oweChip}) {
        chip->setCheckable(true);
        chip->setStyleSheet(directionChipStyle());
        chip->setMinimumHeight(40);
        chips->addWidget(chip, 1);
    }
    // The chips are checkable but belong to no button group, so a click on the chip already chosen
    // would uncheck it. Going through `setWeOwe()` even when the direction is unchanged sets both
    // chips again and leaves exactly one checked.
    connect(_owedChip, &QPushButton::clicked, this, [this] { setWeOwe(false); });
    connect(_oweChip, &QPushButton::clicked, this, [this] { setWeOwe(true); });
    v->addLayout(chips);
    _explanation = new QLabel(body);
    _explanation->setObjectName(QStringLiteral("supplierOpeningExplanation"));
    _explanation->setWordWrap(true);
    _explanation->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                                    .arg(AppDesign::css(colors.textSecondary)));
    v->addWidget(_explanation);

    _amount = PartnerFormStyle::lineField(QString(), body);
    _amount->setObjectName(QStringLiteral("supplierOpeningAmount"));
    _amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Keeps letters and signs from being typed, but it does not ensure a number: an empty field
    // and "1.2.3" both match the pattern. `save()` therefore parses the text itself.
    _amount->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), _amount));
    v->addWidget(PartnerFormStyle::labelled(PartnerFormStyle::label(L::openingBalanceFormAmountFieldHint(), body), _amount, body));
    _notes = PartnerFormStyle::lineField(QString(), body);
    _notes->setObjectName(QStringLiteral("supplierOpeningNotes"));
    v->addWidget(PartnerFormStyle::labelled(PartnerFormStyle::label(L::openingBalanceFormDescriptionField(), body), _notes, body));

    auto* dateRow = new QHBoxLayout;
    auto* change = new QPushButton(L::openingBalanceFormChange(), body);
    UiStyleTokens::applyOutlinedButtonStyle(change);
    _date = new QDateEdit(body);
    _date->setObjectName(QStringLiteral("supplierOpeningDate"));
    _date->setCalendarPopup(true);
    _date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    _date->setMinimumDate(QDate(2000, 1, 1));
    _date->setMaximumDate(QDate(2100, 1, 1));
    _date->setDate(QDate::currentDate());
    InterfaceCalendar::dress(_date);
    // This button does not open the calendar. It moves the focus to the date field and selects the
    // day, so that typing or the arrow keys change it at once.
    connect(change, &QPushButton::clicked, this, [this] {
        _date->setFocus();
        _date->setSelectedSection(QDateTimeEdit::DaySection);
    });
    dateRow->addWidget(change);
    dateRow->addWidget(new QLabel(L::openingBalanceFormEntryDate(), body));
    dateRow->addWidget(_date);
    dateRow->addStretch(1);
    v->addLayout(dateRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    _save = new QPushButton(L::save(), body);
    _save->setObjectName(QStringLiteral("supplierOpeningSave"));
    UiStyleTokens::applyPrimaryButtonStyle(_save);
    _reset = new QPushButton(L::openingBalanceFormReset(), body);
    _reset->setObjectName(QStringLiteral("supplierOpeningReset"));
    UiStyleTokens::applyOutlinedButtonStyle(_reset);
    _close = new QPushButton(L::close(), body);
    _close->setObjectName(QStringLiteral("supplierOpeningClose"));
    UiStyleTokens::applyOutlinedButtonStyle(_close);
    // Push buttons in a dialog are auto-default unless told otherwise, which would let Enter in a
    // text field press one of these three.
    for (QPushButton* b : {_save, _reset, _close}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(38);
        buttons->addWidget(b);
    }
    connect(_save, &QPushButton::clicked, this, &SupplierOpeningBalanceFormPage::save);
    connect(_reset, &QPushButton::clicked, this, &SupplierOpeningBalanceFormPage::resetForm);
    connect(_close, &QPushButton::clicked, this, [this] {
        if (!_saving) reject();
    });
    v->addLayout(buttons);
    root->addWidget(body, 1);
    // Shows the initial direction, which is that the store owes the supplier. It has to follow the
    // creation of both chips and the explanation label, since it uses all three.
    refreshChips();

    const QSize room = DialogFit::room(parent);
    // Takes 90% of the available width, held between 360 and 520: a room of 500 gives 450, one of
    // 300 gives 360 and one of 1000 gives 520.
    const int width = std::clamp(int(room.width() * 0.9), 360, 520);
    DialogFit::fit(this, QSize(width, 470));
}

SupplierOpeningBalanceFormPage* SupplierOpeningBalanceFormPage::open(const PartnerModuleContext& context,
                                                                     const PartnerDirectoryRow& supplier,
                                                                     QWidget* parent, std::function<void()> saved) {
    // An id made only of spaces counts as missing too. Callers must expect null here, and in that
    // case `saved` never runs.
    if (supplier.id.trimmed().isEmpty()) {
        return nullptr;
    }
    auto* form = new SupplierOpeningBalanceFormPage(context, supplier, parent);
    // The form's own result decides, not the dialog code. It is set as soon as the entry is
    // stored, so a failed printout still counts as saved.
    WindowModal::open(form, [form, saved = std::move(saved)](int) {
        if (form->result().value_or(false) && saved) {
            saved();
        }
    });
    return form;
}

// A missing name becomes "-", so number 17 without a name reads "- · 17". A number made only of
// spaces is left out together with its separator. The name itself is not trimmed.
QString SupplierOpeningBalanceFormPage::displayName(const PartnerDirectoryRow& supplier) {
    const QString name = supplier.name.isEmpty() ? QStringLiteral("-") : supplier.name;
    const QString number = supplier.partnerNumber.trimmed();
    return number.isEmpty() ? name : name + QStringLiteral(" · ") + number;
}

QString SupplierOpeningBalanceFormPage::explanation() const { return _explanation->text(); }

// Brings the chips, their check icons and the explanation in line with _weOwe. setChecked does not
// emit `clicked`, so this cannot call back into `setWeOwe()`.
void SupplierOpeningBalanceFormPage::refreshChips() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    _oweChip->setChecked(_weOwe);
    _owedChip->setChecked(!_weOwe);
    const QIcon check = KitIcons::icon(QStringLiteral("check"), colors.openingChoice, 16);
    _oweChip->setIcon(_weOwe ? check : QIcon());
    _owedChip->setIcon(_weOwe ? QIcon() : check);
    _explanation->setText(_weOwe ? L::supplierOpeningBalanceFormDirectionWeOweExplanation()
                                 : L::supplierOpeningBalanceFormDirectionWeAreOwedExplanation());
}

// The chips and `resetForm()` change the direction through here; setting _weOwe directly would
// leave the old choice on screen.
void SupplierOpeningBalanceFormPage::setWeOwe(bool weOwe) {
    _weOwe = weOwe;
    refreshChips();
}

// These setters only fill the fields, as typing would; the amount is not judged until `save()`.
void SupplierOpeningBalanceFormPage::setAmountText(const QString& text) { _amount->setText(text); }
void SupplierOpeningBalanceFormPage::setNotesText(const QString& text) { _notes->setText(text); }
void SupplierOpeningBalanceFormPage::setEntryDay(const QDate& day) { _date->setDate(day); }

// Returns the input to its starting state, with the date as of this moment rather than of the
// form's opening. _saved, _result and the last message are left alone.
void SupplierOpeningBalanceFormPage::resetForm() {
    _amount->clear();
    _notes->clear();
    _date->setDate(QDate::currentDate());
    setWeOwe(true);
}

// The text is also kept, so `lastMessage()` can still give it when the snack bar has gone.
void SupplierOpeningBalanceFormPage::showMessage(const QString& text) {
    _lastMessage = text;
    SnackBar::show(this, text, SnackBar::Kind::Error);
}

// Locks or frees the three buttons together with the flag. Releasing enables Save again as well,
// which matters at the end of `save()`.
void SupplierOpeningBalanceFormPage::setSaving(bool saving) {
    _saving = saving;
    for (QPushButton* b : {_save, _reset, _close}) {
        b->setEnabled(!saving);
    }
    _save->setText(saving ? QStringLiteral("…") : L::save());
}

void SupplierOpeningBalanceFormPage::save() {
    // The first flag stops a second call while a save is running, the second one after the entry
    // is stored. Without them a repeated press could store the balance twice.
    if (_saving || _result) {
        return;
    }
    // `open()` already turns such a supplier away, but the constructor is public and accepts one.
    if (_supplier.id.trimmed().isEmpty()) {
        showMessage(L::supplierOpeningBalanceFormErrSearchPickSupplier());
        return;
    }
    // Text that does not parse and an amount of zero get the same message. The sign is never taken
    // from the amount; the direction is passed separately.
    const std::optional<double> amount = PartnerAmountText::parse(_amount->text());
    if (!amount || *amount <= 0) {
        showMessage(L::openingBalanceFormErrAmount());
        return;
    }
    // Past the bound or a fraction of a cent: said here as the service would.
    if (!BookLimits::positiveCents(*amount)) {
        showMessage(AmountEntry::refusal(BookLimits::Sign::Positive));
        return;
    }
    setSaving(true);
    // An entry for today carries the current time, one for another day the start of that day. At
    // 14:30 on 5 March, choosing 5 March gives 14:30 and choosing 4 March gives the beginning of
    // the 4th.
    const QDateTime entryDate = _date->date() == QDate::currentDate() ? QDateTime::currentDateTime()
                                                                       : _date->date().startOfDay();
    const QString notes = _notes->text().trimmed();
    Saved saved;
    saved.supplierName = _supplier.name.isEmpty() ? QStringLiteral("-") : _supplier.name;
    saved.amount = *amount;
    saved.entryDate = entryDate;
    saved.weOwe = _weOwe;
    saved.notes = notes;
    PartnerService& partners = _ctx.service->partners();
    // One number is fetched, passed to the store call and kept for the printout, so the voucher
    // shows the number that was handed over. If either call throws, _saved and _result stay unset,
    // the input remains and the user can press Save again.
    try {
        saved.voucherNumber = partners.openingBalances().peekNextSupplierOpeningVoucherNumber();
        partners.openingBalances().addSupplierOpeningBalance(
            _supplier.id, *amount, _weOwe, entryDate,
            notes.isEmpty() ? std::nullopt : std::optional<QString>(notes), saved.voucherNumber);
    } catch (const std::exception& e) {
        setSaving(false);
        showMessage(L::openingBalanceFormErrSave(UserErrorText::of(e)));
        return;
    }
    // Set before printing, because from here on the entry exists whatever happens to the voucher.
    _saved = saved;
    _lastMessage = L::openingBalanceFormSaveOk();
    _result = true;
    // Shown on the parent where there is one, since this form is about to close and would take the
    // message with it.
    SnackBar::show(parentWidget() ? parentWidget() : this, _lastMessage, SnackBar::Kind::Success);
    // Becomes null if the form is destroyed while the voucher is being printed; the members may be
    // touched afterwards only if it is still set.
    QPointer<SupplierOpeningBalanceFormPage> self(this);
    try {
        PartnerVoucherPrinter::printVoucher(parentWidget() ? parentWidget() : this, voucherFor(saved, _ctx));
    } catch (const std::exception& e) {
        // The balance is stored; only the printout failed.
        qWarning().noquote() << "opening balance voucher:" << UserErrorText::printable(e);
    }
    if (self) {
        // The order matters: releasing the lock enables Save again, so it is disabled afterwards,
        // for the entry is already stored.
        setSaving(false);
        _save->setEnabled(false);
        accept();
    }
}

// Works from the saved values, not from the fields, so later edits cannot alter the voucher. The
// amount is positive in both directions; only the texts tell them apart. When the store owes the
// supplier the title is that of a payment voucher, otherwise that of a receipt, and the footer is
// the same for both.
PartnerVoucherPdfInput SupplierOpeningBalanceFormPage::voucherFor(const Saved& saved, const PartnerModuleContext& ctx) {
    PartnerVoucherPdfInput v = ctx.voucher(saved.amount, L::supplierOpeningBalancePdfPartyLine(saved.supplierName),
                                           saved.entryDate, saved.voucherNumber, saved.notes);
    v.directionLine = saved.weOwe ? L::supplierOpeningBalancePdfDirectionWeOwe() : L::supplierOpeningBalancePdfDirectionWeAreOwed();
    v.title = saved.weOwe ? L::openingBalanceVoucherTitlePayment() : L::openingBalanceVoucherTitleReceipt();
    v.footerNote = L::supplierOpeningBalancePdfFooterMatchedVoucher();
    return v;
}
