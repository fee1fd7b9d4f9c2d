/*
 * Lists one partner's vouchers and lets each be printed again or, for a settlement, cancelled.
 * load() gathers the stored rows into Line values, sorts them and hands them to rebuild(), which
 * draws one row per line; a stack shows either the list, the empty text or the error with its
 * retry button. The row buttons carry only an index into _lines, so a drawn row is meaningful only
 * for the _lines it was built from. Cancelling runs from cancelVoucher() through a question
 * answered later to cancelConfirmed(), which loads the list again.
 */
#include "partners/ui/partner_voucher_archive_dialog.h"

#include "core/domain_context.h"
#include "core/permission_guard.h"
#include "domain/accounting_service.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "partners/partner_service.h"
#include "partners/ui/partner_voucher_printer.h"
#include "printing/money_amount_words.h"
#include "storage/user_error_text.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/snack_bar.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using L = AppLocalizations;

namespace {
// Tries the application's own timestamp format first and ISO second, so text in either form is
// read.
QDateTime readDate(const QString& text) {
    QDateTime d = LocalTimestamp::parse(text.trimmed());
    if (!d.isValid()) {
        d = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    }
    // The result is a valid date in every case: empty or unreadable text counts as the current
    // moment, so such a voucher sorts near the top and prints with today's date.
    return d.isValid() ? d : LocalTimestamp::currentDateTime();
}
} // namespace

// The partner id is trimmed here once, because load() compares it with trimmed row ids. The
// widgets are built before the first load, which already switches pages of the stack and may write
// into the error label.
PartnerVoucherArchiveDialog::PartnerVoucherArchiveDialog(PartnerModuleContext context, PartnerKind kind,
                                                         const QString& partnerId, const QString& partnerName,
                                                         QWidget* parent)
    : QDialog(parent), _ctx(std::move(context)), _kind(kind), _partnerId(partnerId.trimmed()), _partnerName(partnerName) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("partnerVoucherArchiveDialog"));
    setWindowTitle(L::voucherArchiveTitle());
    UiStyleTokens::rtlArabicShell(this);
    setStyleSheet(QStringLiteral("QDialog#partnerVoucherArchiveDialog { background: %1; }")
                      .arg(AppDesign::css(colors.surfaceCard)));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 14, 18, 12);
    auto* title = new QLabel(L::voucherArchiveTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    auto* name = new QLabel(partnerName, this);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
    root->addWidget(title);
    root->addWidget(name);

    _stack = new QStackedWidget(this);
    _list = new QListWidget(_stack);
    _list->setObjectName(QStringLiteral("archiveList"));
    _list->setStyleSheet(QStringLiteral("QListWidget { border: none; } QListWidget::item { border-bottom: 1px solid %1; }")
                             .arg(AppDesign::css(colors.lineSoft)));
    // Rows are operated through their own buttons, so a selection would have no meaning.
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    _empty = new QLabel(L::voucherArchiveEmpty(), _stack);
    _empty->setObjectName(QStringLiteral("archiveEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
    _errorBox = new QWidget(_stack);
    auto* el = new QVBoxLayout(_errorBox);
    el->addStretch(1);
    _error = new QLabel(_errorBox);
    _error->setObjectName(QStringLiteral("archiveError"));
    _error->setAlignment(Qt::AlignCenter);
    _error->setWordWrap(true);
    _error->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.formError)));
    auto* retry = new QPushButton(L::customersDirRetry(), _errorBox);
    retry->setObjectName(QStringLiteral("archiveRetry"));
    UiStyleTokens::applyOutlinedButtonStyle(retry);
    // Retry runs the same load() as the constructor, so a successful second attempt replaces the
    // error page by itself.
    connect(retry, &QPushButton::clicked, this, &PartnerVoucherArchiveDialog::load);
    el->addWidget(_error);
    el->addWidget(retry, 0, Qt::AlignCenter);
    el->addStretch(1);
    _stack->addWidget(_list);
    _stack->addWidget(_empty);
    _stack->addWidget(_errorBox);
    root->addWidget(_stack, 1);

    auto* close = new QPushButton(L::close(), this);
    close->setObjectName(QStringLiteral("archiveClose"));
    // Keeps Close from becoming the dialog's automatic default button, which Enter would press.
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(close);
    root->addLayout(bottom);
    // The width never has to exceed the room available: with 1000 pixels the minimum is 520, with
    // 400 it is 384.
    setMinimumWidth(std::min(520, DialogFit::room(parent).width() - 16));
    DialogFit::fit(this, QSize(560, 560));
    // Comes last because load() needs the stack, the list and the error label to exist.
    load();
}

PartnerVoucherArchiveDialog* PartnerVoucherArchiveDialog::open(const PartnerModuleContext& context, QWidget* parent,
                                                               PartnerKind kind, const QString& partnerId,
                                                               const QString& partnerName, std::function<void()> closed) {
    auto* dialog = new PartnerVoucherArchiveDialog(context, kind, partnerId, partnerName, parent);
    // The result code is ignored, so the callback runs however the dialog was closed; an empty
    // callback is skipped.
    WindowModal::open(dialog, [closed = std::move(closed)](int) {
        if (closed) {
            closed();
        }
    });
    return dialog;
}

// Collects into a local vector and replaces _lines only at the end, so a half-read result is never
// drawn. Settlements are required, and their failure shows the error page; opening balances are
// optional extras for customers.
void PartnerVoucherArchiveDialog::load() {
    const bool customer = _kind == PartnerKind::Customer;
    const QString kindText = customer ? QStringLiteral("customer") : QStringLiteral("supplier");
    std::vector<Line> lines;
    _failed = false;
    try {
        for (const PartnerPaymentVoucherRow& r :
             _ctx.service->partners().vouchers().listPartnerPaymentVouchers(kindText, QString(), 200,
                                                                            _partnerId)) {
            // Compares the ids once more after the query, trimmed on both sides, so only rows of
            // this partner get in.
            if (r.partnerId.trimmed() != _partnerId) {
                continue;
            }
            Line line;
            line.amount = std::fabs(r.amount);
            // Amounts are shown without sign, the direction being told by the receipt flag: -150
            // becomes 150, while 0.004 is dropped. The negated comparison also drops a NaN, which
            // a plain "less than 0.01" test would let through.
            if (!(line.amount >= 0.01)) {
                continue;
            }
            // The transaction date wins; the entry date stands in only when the former is blank.
            line.date = readDate(r.transactionDate.trimmed().isEmpty() ? r.entryDate : r.transactionDate);
            line.voucherNumber = r.voucherNumber.trimmed();
            line.notes = r.ledgerNotes.trimmed().isEmpty() ? r.cashDescription : r.ledgerNotes;
            line.source = Source::payment;
            // For a settlement the direction follows from the partner kind alone: a customer's is
            // a receipt, a supplier's a payment.
            line.receipt = customer;
            // The id is what cancelConfirmed() later passes to the settlement service; opening
            // balance lines leave it empty.
            line.paymentId = r.paymentId;
            lines.push_back(line);
        }
    } catch (const std::exception& e) {
        _failed = true;
        // Emptying _lines makes the index checks in reprint() and cancelVoucher() turn away
        // anything still aimed at the previously drawn rows.
        _lines.clear();
        _error->setText(L::voucherArchiveLoadFailed(UserErrorText::of(e)));
        _stack->setCurrentWidget(_errorBox);
        return;
    }
    if (customer) {
        // Reads what the customer owes and what the customer has in credit as two separate
        // queries. Each has its own try block, so a failure in one direction does not stop the
        // other.
        for (bool owes : {true, false}) {
            try {
                for (const OpeningBalanceVoucherRow& r :
                     _ctx.service->partners().vouchers().customerOpeningBalanceVouchersForReprint(_partnerId,
                                                                                                  owes)) {
                    Line line;
                    line.amount = std::fabs(r.amount);
                    if (!(line.amount >= 0.01)) {
                        continue;
                    }
                    line.date = readDate(r.entryDate);
                    line.voucherNumber = r.voucherNumber;
                    line.notes = r.statement.value_or(QString());
                    line.source = Source::openingBalance;
                    // Here the direction comes from the row, not from the partner kind: a
                    // customer's opening credit is shown as a payment.
                    line.receipt = r.customerOwesUs;
                    lines.push_back(line);
                }
            } catch (const std::exception&) {
                // The settlements are still worth showing.
            }
        }
    }
    // Newest first. The stable sort keeps the order of collection for equal dates, so a settlement
    // stays ahead of an opening balance with the same timestamp.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.date > b.date; });
    _lines = std::move(lines);
    rebuild();
}

// Draws all rows afresh from _lines. Indexes shift whenever a voucher is added or removed, so old
// rows are cleared and not patched.
void PartnerVoucherArchiveDialog::rebuild() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    _list->clear();
    if (_lines.empty()) {
        _stack->setCurrentWidget(_empty);
        return;
    }
    _stack->setCurrentWidget(_list);
    for (int i = 0; i < int(_lines.size()); ++i) {
        const Line& line = _lines[size_t(i)];
        auto* row = new QWidget(_list);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(6, 6, 6, 6);
        auto* kindBox = new QVBoxLayout;
        const QColor kindColor = line.receipt ? colors.voucherReceipt : colors.voucherPayment;
        auto* icon = new QLabel(row);
        icon->setPixmap(KitIcons::pixmap(line.receipt ? QStringLiteral("call_received") : QStringLiteral("payments"),
                                         kindColor, 20));
        icon->setAlignment(Qt::AlignCenter);
        auto* kind = new QLabel(line.receipt ? L::voucherArchiveReceipt() : L::voucherArchivePayment(), row);
        kind->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; font-weight: bold;").arg(kindColor.name()));
        kind->setAlignment(Qt::AlignCenter);
        kindBox->addWidget(icon);
        kindBox->addWidget(kind);
        h->addLayout(kindBox);
        auto* texts = new QVBoxLayout;
        auto* amount = new QLabel(_ctx.money.format(line.amount), row);
        amount->setObjectName(QStringLiteral("archiveAmount"));
        amount->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px;"));
        // The date and the voucher number are marked left to right, so that their digits and
        // separators keep their order inside an Arabic line.
        QString sub = BidiText::leftToRight(line.date.toString(QStringLiteral("yyyy/MM/dd")));
        if (!line.voucherNumber.isEmpty()) {
            sub += QStringLiteral("  ·  ") + L::voucherArchiveVoucherLabel() + QStringLiteral(": ") +
                   BidiText::leftToRight(line.voucherNumber);
        }
        auto* tagRow = new QHBoxLayout;
        const bool settlement = line.source == Source::payment;
        auto* tag = new QLabel(settlement ? L::voucherArchiveSettlementTag() : L::voucherArchiveOpeningTag(), row);
        tag->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 6px; padding: 1px 6px;"
                                          " font-size: 11px;")
                               .arg(settlement ? AppDesign::css(colors.voucherSettlementTag) : AppDesign::css(colors.voucherOpeningTag))
                               .arg(AppDesign::css(colors.onAccent)));
        auto* subtitle = new QLabel(sub, row);
        subtitle->setStyleSheet(QStringLiteral("color: %1;")
                                    .arg(AppDesign::css(colors.textSecondary)));
        tagRow->addWidget(tag);
        tagRow->addWidget(subtitle, 1);
        texts->addWidget(amount);
        texts->addLayout(tagRow);
        if (!line.notes.trimmed().isEmpty()) {
            auto* notes = new QLabel(row);
            notes->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textMuted)));
            // Line breaks and repeated spaces are collapsed and the text is cut with an ellipsis
            // at 320 pixels. Only the label is shortened; voucherFor() still prints the full
            // notes.
            notes->setText(notes->fontMetrics().elidedText(line.notes.simplified(), Qt::ElideRight, 320));
            texts->addWidget(notes);
        }
        h->addLayout(texts, 1);
        // An opening balance has no payment to cancel, so its row gets no such button. The
        // permission decides what is drawn here and is asked again in cancelVoucher(), as it could
        // differ by the time of the click.
        if (settlement && _ctx.service->context().permissions().canManageCash()) {
            auto* cancel = new QToolButton(row);
            cancel->setObjectName(QStringLiteral("archiveCancel%1").arg(i));
            cancel->setAutoRaise(true);
            cancel->setIcon(KitIcons::icon(QStringLiteral("delete_outline"), colors.errorText, 20));
            cancel->setToolTip(L::voucherArchiveCancel());
            // Captures the position and not a reference to the line, since load() replaces the
            // vector; the slot checks the range before using it.
            connect(cancel, &QToolButton::clicked, this, [this, i] { cancelVoucher(i); });
            h->addWidget(cancel);
        }
        auto* print = new QToolButton(row);
        print->setObjectName(QStringLiteral("archiveReprint%1").arg(i));
        print->setAutoRaise(true);
        print->setIcon(KitIcons::icon(QStringLiteral("picture_as_pdf"), colors.partnerAction, 20));
        print->setToolTip(L::voucherArchiveReprint());
        connect(print, &QToolButton::clicked, this, [this, i] { reprint(i); });
        h->addWidget(print);
        auto* item = new QListWidgetItem(_list);
        // A list item does not take its height from the widget set on it, so the row's size hint
        // has to be handed over.
        item->setSizeHint(row->sizeHint());
        _list->setItemWidget(item, row);
    }
}

// Turns a line into the printer's input without touching the dialog's state. The title follows the
// receipt flag, the party line follows the partner kind, and the direction and footer texts also
// depend on whether the line is an opening balance.
PartnerVoucherPdfInput PartnerVoucherArchiveDialog::voucherFor(const Line& line) const {
    const bool english = L::isEnglish();
    const bool customer = _kind == PartnerKind::Customer;
    const bool opening = line.source == Source::openingBalance;
    PartnerVoucherPdfInput v;
    v.dateText = line.date.toString(QStringLiteral("yyyy-MM-dd"));
    // A voucher without a number is given one from its date: 5 March 2024 prints as PAY-20240305.
    // Two such vouchers of the same day therefore share it.
    v.voucherNumber = line.voucherNumber.trimmed().isEmpty()
                          ? QStringLiteral("PAY-") + line.date.toString(QStringLiteral("yyyyMMdd"))
                          : line.voucherNumber;
    v.title = line.receipt ? L::voucherReprintTitleReceipt() : L::voucherReprintTitleExpense();
    if (opening) {
        // For an opening balance, the receipt flag means that the customer owes the store;
        // otherwise the store owes the customer.
        v.directionLine = line.receipt ? L::voucherReprintOpeningOwes() : L::voucherReprintOpeningCredit();
        v.footerNote = L::voucherReprintFooterOpening();
    } else {
        v.directionLine = customer ? L::voucherDirectionFromCustomer() : L::voucherDirectionToSupplier();
        v.footerNote = line.receipt ? L::voucherReprintFooterReceipt() : L::voucherReprintFooterExpense();
    }
    v.partyLine = customer ? L::customersOpeningPdfCustomerLine(_partnerName)
                           : L::supplierOpeningBalancePdfPartyLine(_partnerName);
    v.amountText = _ctx.money.format(line.amount);
    v.amountInWords = MoneyAmountWords::formatUiLine(!english, line.amount, _ctx.currencyCode);
    v.notes = line.notes;
    // The page direction and the amount in words both follow the interface language, not the
    // script of the partner's name.
    v.rtl = !english;
    v.storeMetaLines = _ctx.storeLines;
    v.storeName = _ctx.storeName;
    return v;
}

void PartnerVoucherArchiveDialog::reprint(int index) {
    if (index < 0 || index >= int(_lines.size())) {
        return;
    }
    try {
        // The preview is opened over this dialog's parent when there is one, and over the dialog
        // itself otherwise.
        PartnerVoucherPrinter::printVoucher(parentWidget() ? parentWidget() : this, voucherFor(_lines[size_t(index)]));
    } catch (const std::exception& e) {
        notice(true, L::receivablesPdfFailed(UserErrorText::of(e)));
    }
}

// Checks and asks only; nothing is changed until the answer is yes. An index out of range or a
// line that is not a settlement is ignored without a message.
void PartnerVoucherArchiveDialog::cancelVoucher(int index) {
    if (index < 0 || index >= int(_lines.size()) || _lines[size_t(index)].source != Source::payment) {
        return;
    }
    // Cancelling takes money back out of the cash box and the instruments.
    if (!_ctx.service->context().permissions().canManageCash()) {
        openNoPermissionNotice(this);
        return;
    }
    // A copy, because the question returns before it is answered and a load() in between would
    // leave a reference into _lines dangling.
    const Line line = _lines[size_t(index)];
    // A voucher without a number is named in the question by its formatted amount.
    const QString number = line.voucherNumber.isEmpty() ? _ctx.money.format(line.amount) : line.voucherNumber;
    const QString question = L::voucherArchiveCancelBody(number);
    // The guarded pointer covers the dialog being destroyed before the answer arrives; the
    // confirmation then does nothing.
    const auto cancel = [self = QPointer<PartnerVoucherArchiveDialog>(this), line] {
        if (self) {
            self->cancelConfirmed(line);
        }
    };
    // An installed handler replaces the message box entirely and has to call the given function
    // itself to confirm.
    if (_question) {
        _question(question, cancel);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, L::voucherArchiveCancelTitle(), question,
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setObjectName(QStringLiteral("archiveCancelQuestion"));
    box->setLayoutDirection(layoutDirection());
    box->button(QMessageBox::Yes)->setText(L::voucherArchiveCancel());
    box->button(QMessageBox::No)->setText(L::close());
    // Only Yes cancels the voucher; every other way of closing the box leaves it as it was.
    WindowModal::open(box, [cancel](int result) {
        if (result == QMessageBox::Yes) {
            cancel();
        }
    });
}

// Does the cancelling and reports the outcome. An exception shows its message and leaves the list
// as it is, whereas a false result from the service means nothing was found to cancel.
bool PartnerVoucherArchiveDialog::cancelConfirmed(const Line& line) {
    bool cancelled = false;
    try {
        cancelled = _ctx.service->partners().settlements().cancelPartnerPayment(
            _kind == PartnerKind::Customer ? QStringLiteral("customer") : QStringLiteral("supplier"),
            line.paymentId);
    } catch (const std::exception& e) {
        notice(true, UserErrorText::of(e));
        return false;
    }
    notice(!cancelled, cancelled ? L::voucherArchiveCancelled() : L::voucherArchiveCancelNotFound());
    // Loads again after a false result too, since the list on screen may then be out of date.
    load();
    return cancelled;
}

// Single outlet for the dialog's messages: an installed handler takes them all, otherwise errors
// open a notice dialog and successes show a brief snack bar.
void PartnerVoucherArchiveDialog::notice(bool isError, const QString& text) {
    if (_notice) {
        _notice(isError, text);
        return;
    }
    if (isError) {
        openAppNotice(this, true, text);
    } else {
        SnackBar::show(this, text, SnackBar::Kind::Success);
    }
}
