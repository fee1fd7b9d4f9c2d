/*
 * Shows the last check before an invoice is saved: totals, payment, discount, taxes, notes and a
 * credit limit warning, with a button to go on and one to go back. Edits go straight into the
 * shared payment state or the scope's callbacks, and refresh then redraws the widgets from that
 * state, so the state and not the widgets holds the truth. Credit figures are cached in _credit
 * and fetched again before a redraw where a handler asks for it. onContinue runs the scope's
 * checks in order and accepts the dialog if they pass; the saving itself is left to whoever
 * receives the answer.
 */
#include "invoicing/ui/save_invoice_confirm_dialog.h"

#include "foundation/book_limits.h"
#include "foundation/payment_kind.h"
#include "invoicing/invoice_payment_state.h"
#include "invoicing/split_payment_rows.h"
#include "invoicing/ui/invoice_split_payment_editor.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_notice_dialog.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/window_modal.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using L = AppLocalizations;

namespace {
// kPresent is the amount above which money counts as being there at all; kShown is the slack
// allowed before a difference is shown or acted on, so rounding noise does not raise a warning.
constexpr double kPresent = BookLimits::kTolerance;
constexpr double kShown = BookLimits::kFinestStep;

// Split has no chip and so no colour of its own; it shares the fallback below the switch. With no
// default case, a compiler that checks switches can point out a newly added kind.
QColor paymentKindColor(PaymentKind kind) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    switch (kind) {
    case PaymentKind::Cash:
        return colors.paymentCash;
    case PaymentKind::Bank:
        return colors.paymentBank;
    case PaymentKind::Wallet:
        return colors.paymentWallet;
    case PaymentKind::Check:
        return colors.paymentCheque;
    case PaymentKind::Deferred:
        return colors.paymentDeferred;
    case PaymentKind::Split:
        break;
    }
    return colors.paymentOther;
}

// Builds a titled card and hands back its layout through body, to which the caller adds the
// content under the heading. The style is bound to the object name so that the border and fill do
// not spread to the widgets inside.
QFrame* section(QWidget* parent, const QString& title, QVBoxLayout*& body) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("confirmSection"));
    frame->setStyleSheet(QStringLiteral("#confirmSection{background:%1;border:1px solid %2;border-radius:12px;}")
                             .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft)));
    body = new QVBoxLayout(frame);
    body->setContentsMargins(12, 10, 12, 12);
    body->setSpacing(8);
    auto* heading = new QLabel(title, frame);
    heading->setStyleSheet(QStringLiteral("font-weight:700;color:%1;")
                               .arg(AppDesign::css(colors.textBody)));
    body->addWidget(heading);
    return frame;
}

// White while it takes typing, grey when it is read-only.
QString confirmFieldStyle() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    return QStringLiteral("QLineEdit{background:%1;border:1px solid %2;border-radius:8px;"
                          "padding:4px 10px;}QLineEdit:read-only{background:%3;color:%4;}"
                          "QLineEdit:focus{border:1px solid %5;}")
        .arg(AppDesign::css(colors.fieldBackground), AppDesign::css(colors.lineControl),
             AppDesign::css(colors.surfaceSubtle), AppDesign::css(colors.textMuted),
             AppDesign::css(colors.invoiceFieldFocus));
}

QLineEdit* moneyField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setStyleSheet(confirmFieldStyle());
    // Limits typing to digits, dots and commas. The pattern also accepts an empty field and
    // repeated separators, so making sense of the text is left to the payment state. The validator
    // belongs to the field and is deleted with it.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), field));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setMinimumHeight(36);
    return field;
}

// The summary's cells hold no signals of their own: they go at once, so
// nothing of the old figures stays findable.
void clearLayout(QLayout* layout) {
    // Taking an item out of a layout passes its ownership to the caller, so both the item and its
    // widget are deleted here. An item without a widget yields null, which delete ignores.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}
}  // namespace

SaveInvoiceConfirmDialog::SaveInvoiceConfirmDialog(QWidget* parent, SaveInvoiceConfirmScope scope)
    : QDialog(parent), _s(std::move(scope)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("saveInvoiceConfirmDialog"));
    setModal(true);
    setWindowTitle(L::txSaveInvoiceDialogTitle());
    // Set before the parts are built, because icons and columns below read layoutDirection().
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    setStyleSheet(QStringLiteral("#saveInvoiceConfirmDialog{background:%1;}")
                      .arg(AppDesign::css(colors.surfaceMuted)));
    const QSizeF window = parent ? LayoutBreakpoints::windowSizeOf(parent) : QSizeF(1200, 800);
    // From 900 px of window width the sections stand in two columns and the buttons side by side;
    // below that they are stacked. The choice is made once, from the window's size at opening, and
    // the size without a parent counts as wide.
    _horizontal = window.width() >= 900;
    if (_horizontal) {
        // A window of 1000 x 800 gives min(980, 944) = 944 by 656 px; one of 1200 px is held at
        // 980.
        resize(std::min(980, int(window.width()) - 56), int(window.height() * 0.82));
    } else {
        // A window 400 px wide gives 380. At 200 px the inner max lifts the upper bound to 300,
        // because std::clamp is undefined when its upper bound is below the lower one; the dialog
        // is then 300 px wide.
        resize(std::clamp(int(window.width()) - 20, 300, std::max(300, int(window.width()))),
               int(window.height() * 0.9));
    }

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    buildHeader(root);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* column = new QVBoxLayout(body);
    if (_horizontal) {
        column->setContentsMargins(28, 14, 28, 14);
    } else {
        column->setContentsMargins(12, 14, 12, 14);
    }
    column->setSpacing(10);
    auto* strip = new QFrame(body);
    strip->setObjectName(QStringLiteral("confirmSummary"));
    strip->setStyleSheet(QStringLiteral("#confirmSummary{background:%1;border:1px solid %2;border-radius:12px;}")
                             .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft)));
    // Stays empty here; refreshSummary fills it and replaces its cells on each redraw.
    _summary = new QHBoxLayout(strip);
    _summary->setContentsMargins(8, 8, 8, 8);
    column->addWidget(strip);

    _creditPanel = new QFrame(body);
    _creditPanel->setObjectName(QStringLiteral("confirmCreditPanel"));
    _creditPanel->setStyleSheet(QStringLiteral("#confirmCreditPanel{background:%1;border:1px solid %2;"
                                               "border-radius:12px;}QLabel,QCheckBox{color:%3;}")
                                    .arg(AppDesign::css(colors.creditPanelFill),
                                         AppDesign::css(colors.creditPanelLine),
                                         AppDesign::css(colors.creditPanelText)));
    auto* creditColumn = new QVBoxLayout(_creditPanel);
    auto* warning = new QLabel(L::txInvoiceCreditLimitExceedWarning(), _creditPanel);
    warning->setWordWrap(true);
    warning->setStyleSheet(QStringLiteral("font-weight:700;"));
    _creditText = new QLabel(_creditPanel);
    _creditText->setObjectName(QStringLiteral("confirmCreditText"));
    _creditText->setWordWrap(true);
    // This tick is read in onContinue, where it counts only while the limit is really exceeded.
    _override = new QCheckBox(L::txInvoiceCreditLimitAllowOverride(), _creditPanel);
    _override->setObjectName(QStringLiteral("confirmCreditOverride"));
    creditColumn->addWidget(warning);
    creditColumn->addWidget(_creditText);
    creditColumn->addWidget(_override);
    column->addWidget(_creditPanel);

    // The sections start as children of the dialog and move to the right container when they are
    // added to a layout below.
    QWidget* payment = buildPaymentSection();
    QWidget* amounts = buildAmountsSection();
    QWidget* taxes = buildTaxesSection();
    QWidget* notes = buildNotesSection();
    if (_horizontal) {
        auto* columns = new QWidget(body);
        // Amounts on the left, payment on the right, in either language.
        columns->setLayoutDirection(Qt::LeftToRight);
        auto* row = new QHBoxLayout(columns);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto* left = new QWidget(columns);
        // The left-to-right order set on the container would be inherited, so both columns get the
        // dialog's own direction back; otherwise Arabic text and fields would run the wrong way.
        left->setLayoutDirection(layoutDirection());
        auto* leftColumn = new QVBoxLayout(left);
        leftColumn->setContentsMargins(0, 0, 0, 0);
        leftColumn->addWidget(amounts);
        leftColumn->addWidget(taxes);
        leftColumn->addWidget(notes);
        leftColumn->addStretch(1);
        payment->setLayoutDirection(layoutDirection());
        row->addWidget(left, 4);
        row->addWidget(payment, 5, Qt::AlignTop);
        column->addWidget(columns);
    } else {
        column->addWidget(payment);
        column->addWidget(amounts);
        // The wide layout has no such block, because there the partner appears as a cell of the
        // summary.
        column->addWidget(buildPartnerBlock());
        column->addWidget(taxes);
        column->addWidget(notes);
    }
    column->addStretch(1);
    scroll->setWidget(body);
    root->addWidget(scroll, 1);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("confirmActions"));
    bar->setStyleSheet(QStringLiteral("#confirmActions{background:%1;border-top:1px solid %2;}")
                           .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineSoft)));
    _continue = new QPushButton(L::continueLabel(), bar);
    _continue->setObjectName(QStringLiteral("confirmContinue"));
    _continue->setIcon(KitIcons::icon(QStringLiteral("check"), colors.onAccent, 18, layoutDirection()));
    _continue->setMinimumHeight(44);
    // Enter confirms from anywhere in the dialog, Esc goes back.
    _continue->setAutoDefault(false);
    _continue->setDefault(true);
    _continue->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:10px;"
                                            "font-weight:700;padding:6px 18px;}QPushButton:disabled{background:%3;}")
                                 .arg(AppDesign::css(accent()))
                                 .arg(AppDesign::css(colors.onAccent), AppDesign::css(colors.buttonDisabled)));
    _back = new QPushButton(L::txSaveInvoiceBack(), bar);
    _back->setObjectName(QStringLiteral("confirmBack"));
    _back->setMinimumHeight(44);
    _back->setAutoDefault(false);
    if (_horizontal) {
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(28, 10, 28, 12);
        row->addWidget(_back, 1);
        row->addWidget(_continue, 2);
    } else {
        auto* col = new QVBoxLayout(bar);
        col->setContentsMargins(12, 10, 12, 12);
        col->addWidget(_continue);
        col->addWidget(_back);
    }
    root->addWidget(bar);
    connect(_continue, &QPushButton::clicked, this, &SaveInvoiceConfirmDialog::onContinue);
    connect(_back, &QPushButton::clicked, this, &QDialog::reject);

    // The first figures must be in place before refresh, which decides from _credit whether the
    // warning shows. A scope without the callback leaves them empty, and then no limit applies.
    _credit = _s.refreshCredit ? _s.refreshCredit() : std::nullopt;
    // Comes last, since it touches widgets from the sections built above.
    refresh();
}

QColor SaveInvoiceConfirmDialog::accent() const {
    const AppStyleColors& colors = AppTheme::instance().colors();
    return _s.side == DocumentSide::Sale ? colors.invoiceSaleAccent : colors.invoicePurchaseAccent;
}

void SaveInvoiceConfirmDialog::buildHeader(QVBoxLayout* root) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* strip = new QFrame(this);
    strip->setObjectName(QStringLiteral("confirmHeader"));
    const QColor end =
        _s.side == DocumentSide::Sale ? colors.invoiceSaleAccentEnd : colors.invoicePurchaseAccentEnd;
    strip->setStyleSheet(QStringLiteral("#confirmHeader{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 %1,"
                                        "stop:1 %2);}QLabel{color:%3;}")
                             .arg(AppDesign::css(accent()), AppDesign::css(end))
                             .arg(AppDesign::css(colors.onAccent)));
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(18, 12, 12, 12);
    auto* texts = new QVBoxLayout;
    auto* title = new QLabel(L::txSaveInvoiceDialogTitle(), strip);
    title->setStyleSheet(QStringLiteral("font-size:17px;font-weight:800;"));
    auto* line = new QLabel(L::txSaveInvoiceReviewLine(), strip);
    texts->addWidget(title);
    texts->addWidget(line);
    auto* badge = new QLabel(
        _s.side == DocumentSide::Sale ? L::txSalesManagementTitle() : L::txPurchasesManagementTitle(), strip);
    // The accent gradient shows through, as the badge is the text colour at 20 percent opacity.
    badge->setStyleSheet(QStringLiteral("background:%1;border-radius:10px;padding:3px 10px;"
                                        "font-weight:700;").arg(AppDesign::css(colors.onAccent, 0.2)));
    auto* close = new QToolButton(strip);
    close->setObjectName(QStringLiteral("confirmClose"));
    close->setAutoRaise(true);
    close->setIcon(KitIcons::icon(QStringLiteral("close"), colors.onAccent, 20, layoutDirection()));
    close->setToolTip(L::close());
    row->addLayout(texts, 1);
    row->addWidget(badge, 0, Qt::AlignVCenter);
    row->addWidget(close, 0, Qt::AlignTop);
    root->addWidget(strip);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
}

// Offers two ways to pay: one method picked from the chips, or several rows in the split editor.
// The toggle switches between them through the payment state, and refresh shows the matching half.
QWidget* SaveInvoiceConfirmDialog::buildPaymentSection() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    QVBoxLayout* body = nullptr;
    QFrame* frame = section(this, L::txInvoicePaymentMethodField(), body);
    _splitToggle = new QCheckBox(L::txSplitPaymentToggle(), frame);
    _splitToggle->setObjectName(QStringLiteral("confirmSplitToggle"));
    body->addWidget(_splitToggle);
    _chipsBox = new QWidget(frame);
    auto* flow = new KitFlowLayout(6, Qt::AlignLeading, _chipsBox);
    QList<PaymentKind> kinds{PaymentKind::Cash, PaymentKind::Bank, PaymentKind::Wallet, PaymentKind::Check};
    // Deferred is offered when the scope allows it, and the split editor below is given the same
    // permission so that both ways follow one rule.
    if (_s.allowDeferredPayment) {
        kinds.push_back(PaymentKind::Deferred);
    }
    for (const PaymentKind kind : kinds) {
        auto* chip = new QPushButton(L::invoicePaymentMethodLabel(kind), _chipsBox);
        chip->setAutoDefault(false);
        chip->setObjectName(QStringLiteral("confirmPayment_") + PaymentKinds::toStored(kind));
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        chip->setMinimumHeight(36);
        const QColor c = paymentKindColor(kind);
        chip->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %3;border-radius:16px;padding:4px 14px;"
                                           "background:%4;color:%1;}QPushButton:checked{background:%2;border:1px solid "
                                           "%1;font-weight:700;}")
                                .arg(AppDesign::css(c), AppDesign::rgba(AppDesign::withOpacity(c, 0.14)))
                                .arg(AppDesign::css(colors.lineControl), AppDesign::css(colors.surfaceCard)));
        flow->addWidget(chip);
        _chips.emplace_back(kind, chip);
        // A click flips the chip by itself, even the one already chosen. choosePayment ends in
        // refresh, which sets the checks from the state, so a second click on the chosen chip does
        // not leave the row with none checked.
        connect(chip, &QPushButton::clicked, this, [this, kind] { choosePayment(kind); });
    }
    body->addWidget(_chipsBox);
    InvoiceSplitPaymentEditor::Labels labels{L::txSplitPaymentAllocated(),
                                             L::txInvoiceRemainingDirectionLabel(_s.side), L::txAmount(),
                                             L::txSplitPaymentAddRow(), L::txSplitPaymentRemoveRow()};
    _split = new InvoiceSplitPaymentEditor(frame, _s.allowDeferredPayment, _s.money, labels);
    body->addWidget(_split);
    // The rows are stored first, then the credit figures fetched, then the redraw: the amount on
    // account and the warning depend on both.
    connect(_split, &InvoiceSplitPaymentEditor::splitsChanged, this,
            [this](const QList<InvoicePaymentSplitInput>& rows) {
                _s.payment->setSplits(rows);
                refreshCredit();
                refresh();
            });
    connect(_splitToggle, &QCheckBox::toggled, this, [this](bool on) {
        // The toggled signal also fires when refresh sets the box from the state; without this
        // test that would write the value back and start a redraw inside the redraw.
        if (_refreshing) {
            return;
        }
        _s.payment->setSplitOn(on);
        refreshCredit();
        refresh();
    });
    return frame;
}

// Builds the paid amount, discount, remaining amount, change and the overpayment box. The two
// fields are typed into, while the other figures are worked out by the payment state and filled in
// by refresh.
QWidget* SaveInvoiceConfirmDialog::buildAmountsSection() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    QVBoxLayout* body = nullptr;
    QFrame* frame = section(this, L::txSaveInvoiceAmountsSection(), body);
    _paidBox = new QWidget(frame);
    auto* paidColumn = new QVBoxLayout(_paidBox);
    paidColumn->setContentsMargins(0, 0, 0, 0);
    paidColumn->addWidget(new QLabel(L::txSaveInvoicePaidAmount(), _paidBox));
    _paid = moneyField(_paidBox, QStringLiteral("confirmPaid"));
    paidColumn->addWidget(_paid);
    body->addWidget(_paidBox);
    body->addWidget(new QLabel(L::txSaveInvoiceDiscount(), frame));
    _discount = moneyField(frame, QStringLiteral("confirmDiscount"));
    body->addWidget(_discount);
    auto* remainingRow = new QHBoxLayout;
    remainingRow->addWidget(new QLabel(L::txInvoiceRemainingDirectionLabel(_s.side), frame), 1);
    _remaining = new QLabel(frame);
    _remaining->setObjectName(QStringLiteral("confirmRemaining"));
    _remaining->setStyleSheet(QStringLiteral("font-weight:700;"));
    remainingRow->addWidget(_remaining);
    body->addLayout(remainingRow);
    _changeRow = new QFrame(frame);
    _changeRow->setStyleSheet(QStringLiteral("background:%1;border-radius:8px;")
                                  .arg(AppDesign::css(colors.changeDueFill)));
    auto* changeLine = new QHBoxLayout(_changeRow);
    changeLine->setContentsMargins(8, 4, 8, 4);
    // The sale wording is fixed because refresh shows this row for sales alone.
    changeLine->addWidget(new QLabel(L::txInvoiceChangeDirectionLabel(DocumentSide::Sale), _changeRow), 1);
    _change = new QLabel(_changeRow);
    _change->setObjectName(QStringLiteral("confirmChange"));
    _change->setStyleSheet(QStringLiteral("font-weight:700;color:%1;")
                               .arg(AppDesign::css(colors.changeDueText)));
    changeLine->addWidget(_change);
    body->addWidget(_changeRow);
    _overpay = new QCheckBox(L::txCreditOverpayToCustomerCheckbox(), frame);
    _overpay->setObjectName(QStringLiteral("confirmOverpay"));
    body->addWidget(_overpay);

    // textEdited reports typing but not setText, so refresh can correct the field without calling
    // this handler again.
    connect(_paid, &QLineEdit::textEdited, this, [this](const QString& text) {
        _s.payment->setPaidText(text);
        refreshCredit();
        refresh();
    });
    connect(_discount, &QLineEdit::textEdited, this, [this](const QString& text) {
        _s.payment->setDiscountText(text);
        // A discount changes the total, so the paid amount is brought along with it. A deferred
        // payment is left out, as syncing it would turn an invoice on account into a paid one.
        if (_s.payment->paymentKind() != PaymentKind::Deferred) {
            _s.payment->syncPaidToGrand();
        }
        refresh();
    });
    connect(_overpay, &QCheckBox::toggled, this, [this](bool on) {
        if (_refreshing) {
            return;
        }
        _s.payment->setOverpayToAccount(on);
        refresh();
    });
    return frame;
}

// Offers the scope's taxes as chips that can be ticked together, with their combined rate beneath.
// Whether a tax is ticked is kept by the scope and read back through taxTicked.
QWidget* SaveInvoiceConfirmDialog::buildTaxesSection() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    QVBoxLayout* body = nullptr;
    QFrame* frame = section(this, L::txInvoiceTaxesLabel(), body);
    // With no taxes there are neither chips nor a rate label, so refreshTaxes has to test the
    // label before using it.
    if (_s.taxes.empty()) {
        auto* hint = new QLabel(L::txInvoiceTaxesEmptyHint(), frame);
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.textMuted)));
        body->addWidget(hint);
        return frame;
    }
    auto* chips = new QWidget(frame);
    auto* flow = new KitFlowLayout(6, Qt::AlignLeading, chips);
    for (const TaxRow& tax : _s.taxes) {
        // The rate is written with two decimals, so a tax named A at 14 percent reads "A
        // (14.00%)".
        auto* chip = new QPushButton(tax.name + QStringLiteral(" (") + QString::number(tax.percent, 'f', 2) +
                                         QStringLiteral("%)"),
                                     chips);
        chip->setAutoDefault(false);
        chip->setObjectName(QStringLiteral("confirmTax"));
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        // The id is what setTaxTicked is called with, so a tax without one is shown but cannot be
        // ticked.
        chip->setEnabled(!tax.id.isEmpty());
        chip->setStyleSheet(QStringLiteral("QPushButton{border:1px solid %2;border-radius:14px;padding:3px 12px;"
                                           "background:%3;}QPushButton:checked{background:%1;color:%4;}")
                                .arg(AppDesign::css(accent()))
                                .arg(AppDesign::css(colors.lineControl), AppDesign::css(colors.surfaceCard),
                                     AppDesign::css(colors.onAccent)));
        flow->addWidget(chip);
        _taxChips.emplace_back(tax.id, chip);
        // Captured by value, since the handler runs long after the loop variable has gone.
        const QString id = tax.id;
        connect(chip, &QPushButton::clicked, this, [this, id](bool on) {
            if (_s.setTaxTicked) {
                _s.setTaxTicked(id, on);
            }
            refreshCredit();
            // Ticking a tax changes the total and with it the figures drawn from the payment
            // state; the redraw also sets the chip back if the scope did not take the change.
            refresh();
        });
    }
    body->addWidget(chips);
    _combinedRate = new QLabel(frame);
    _combinedRate->setObjectName(QStringLiteral("confirmCombinedRate"));
    body->addWidget(_combinedRate);
    return frame;
}

QWidget* SaveInvoiceConfirmDialog::buildNotesSection() {
    QVBoxLayout* body = nullptr;
    QFrame* frame = section(this, L::txInvoiceNotesLabel(), body);
    _notes = new QLineEdit(frame);
    _notes->setObjectName(QStringLiteral("confirmNotes"));
    _notes->setPlaceholderText(L::txInvoiceNotesLabel());
    _notes->setText(_s.payment->notesText());
    _notes->setMinimumHeight(36);
    _notes->setStyleSheet(confirmFieldStyle());
    body->addWidget(_notes);
    // No redraw follows, because no figure depends on the notes. The field is filled from the
    // state once, when it is built, and leads from then on.
    connect(_notes, &QLineEdit::textEdited, this, [this](const QString& text) { _s.payment->setNotesText(text); });
    return frame;
}

QWidget* SaveInvoiceConfirmDialog::buildPartnerBlock() {
    QVBoxLayout* body = nullptr;
    QFrame* frame = section(this, L::txSaveInvoiceSelectedPartner(), body);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(frame);
    icon->setPixmap(
        KitIcons::pixmap(_s.side == DocumentSide::Sale ? QStringLiteral("person") : QStringLiteral("truck"),
                         accent(), 22, devicePixelRatioF()));
    auto* name = new QLabel(_s.partnerCaption, frame);
    name->setWordWrap(true);
    name->setStyleSheet(QStringLiteral("font-weight:700;"));
    row->addWidget(icon);
    row->addWidget(name, 1);
    body->addLayout(row);
    return frame;
}

// Returns null for a kind that has no chip: Split, and Deferred where it is not allowed.
QPushButton* SaveInvoiceConfirmDialog::paymentChip(PaymentKind kind) const {
    for (const auto& [k, chip] : _chips) {
        if (k == kind) {
            return chip;
        }
    }
    return nullptr;
}

QList<PaymentKind> SaveInvoiceConfirmDialog::paymentChipKinds() const {
    QList<PaymentKind> out;
    for (const auto& chip : _chips) {
        out << chip.first;
    }
    return out;
}

QWidget* SaveInvoiceConfirmDialog::creditPanel() const { return _creditPanel; }

// Formats size and sign apart. Below 100 it keeps one decimal, from there on none: 12.34 becomes
// "12.3%" and 150.6 becomes "151%". A loss gets the true minus sign, so -12.5 starts with U+2212,
// but -0.04 rounds to "0.0" and stays without one. The percent sign follows the language.
QString SaveInvoiceConfirmDialog::marginText(double percent, bool english) {
    const double a = std::fabs(percent);
    QString text = QString::number(a, 'f', a < 100 ? 1 : 0);
    if (percent < 0 && text != QStringLiteral("0.0")) {
        text.prepend(QChar(0x2212));
    }
    return text + (english ? QStringLiteral("%") : QStringLiteral("٪"));
}

// True when this invoice would push the customer over the limit. No figures, no limit, or a limit
// that is practically zero means there is nothing to exceed.
bool SaveInvoiceConfirmDialog::creditWouldExceed() const {
    if (!_credit || !_credit->hasCreditLimit || !(_credit->creditLimit > kPresent)) {
        return false;
    }
    const double onAccount = _s.payment->currentSaleArAmount();
    // Money must go on account for the limit to matter, so a fully paid invoice passes even if the
    // old balance is already too high. Landing on the limit is allowed: 800 owed plus 200 on
    // account against 1000 is no excess.
    return onAccount > kPresent && _credit->balanceDue + onAccount > _credit->creditLimit + kShown;
}

void SaveInvoiceConfirmDialog::refreshCredit() {
    // Without the callback the earlier figures are kept. This does not redraw, so callers follow
    // it with refresh or with their own check.
    if (_s.refreshCredit) {
        _credit = _s.refreshCredit();
    }
}

void SaveInvoiceConfirmDialog::choosePayment(PaymentKind kind) {
    _s.payment->choosePaymentKind(kind);
    refreshCredit();
    refresh();
}

// Builds the cells anew instead of updating them, because which ones appear depends on the side,
// the previous balance, the credit figures and the layout.
void SaveInvoiceConfirmDialog::refreshSummary() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    clearLayout(_summary);
    InvoicePaymentState& p = *_s.payment;
    // Adds a caption over a value, with a dividing line before it unless it is the first cell. The
    // name goes on the value label, which is how summaryValue finds it; an invalid colour leaves
    // the text in its default one.
    auto cell = [this, &colors](const QString& name, const QString& label, const QString& value,
                                const QColor& colour = {}) {
        if (_summary->count() > 0) {
            auto* line = new QFrame(_summary->parentWidget());
            line->setFrameShape(QFrame::VLine);
            line->setStyleSheet(QStringLiteral("color:%1;").arg(AppDesign::css(colors.lineSoft)));
            _summary->addWidget(line);
        }
        auto* box = new QWidget(_summary->parentWidget());
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(6, 2, 6, 2);
        col->setSpacing(2);
        auto* caption = new QLabel(label, box);
        caption->setStyleSheet(QStringLiteral("color:%1;font-size:11px;")
                                   .arg(AppDesign::css(colors.textMuted)));
        auto* v = new QLabel(value, box);
        v->setObjectName(name);
        v->setStyleSheet(QStringLiteral("font-weight:800;font-size:14px;%1")
                             .arg(colour.isValid() ? QStringLiteral("color:%1;").arg(AppDesign::css(colour)) : QString()));
        col->addWidget(caption);
        col->addWidget(v);
        _summary->addWidget(box, 1);
    };
    cell(QStringLiteral("summaryLines"), L::txInvoiceFooterItemsTotalLabel(),
         _s.invoiceLineCount == 1 ? L::txSaveInvoiceOneLine() : L::txSaveInvoiceLineCount(_s.invoiceLineCount));
    cell(QStringLiteral("summaryTotal"), L::txInvoiceTableGrandLabel(), _s.money.format(p.grandTotal()));
    if (_s.side == DocumentSide::Sale) {
        // A margin that cannot be estimated is shown as zero and takes the gain colour. The profit
        // amount beside it uses the same colour, so the two cells agree.
        const double margin = p.estimatedProfitPercent().value_or(0);
        const QColor colour = margin >= 0 ? colors.marginGain : colors.marginLoss;
        cell(QStringLiteral("summaryMargin"), L::txSaveInvoiceProfitPercentLabel(), marginText(margin, L::isEnglish()),
             colour);
        cell(QStringLiteral("summaryProfit"), L::txSaveInvoiceProfitAmountLabel(),
             _s.money.format(p.estimatedProfitAmount()), colour);
    }
    if (_s.previousPartnerBalance) {
        const double prev = *_s.previousPartnerBalance;
        // What stays unpaid raises the balance and change owed to the customer lowers it: 100
        // before with 50 remaining gives 150, while 20 before with 30 change gives -10. The label
        // gets the signed value and words the direction, so the amount is printed without its
        // sign, here as 10.
        const double net = prev + p.remainingDue() - p.changeToCustomer();
        cell(QStringLiteral("summaryPrevious"), L::txInvoicePreviousBalanceDirectionLabel(_s.side, prev),
             _s.money.format(std::fabs(prev)));
        cell(QStringLiteral("summaryNet"), L::txInvoiceNetBalanceDirectionLabel(_s.side, net),
             _s.money.format(std::fabs(net)));
    }
    if (_credit && _credit->hasCreditLimit) {
        cell(QStringLiteral("summaryLimit"), L::txInvoiceCreditLimitFieldLabel(), _s.money.format(_credit->creditLimit));
    }
    if (_horizontal) {
        cell(QStringLiteral("summaryPartner"), L::txSaveInvoicePartnerCell(), _s.partnerCaption);
    }
}

// Gives empty text for a cell that is not shown, such as the margin on a purchase.
QString SaveInvoiceConfirmDialog::summaryValue(const QString& cellName) const {
    auto* label = findChild<QLabel*>(cellName);
    return label ? label->text() : QString();
}

void SaveInvoiceConfirmDialog::refreshTaxes() {
    for (const auto& [id, chip] : _taxChips) {
        // Setting the check is a display step here, so the chip's signals are held back until the
        // blocker leaves scope.
        QSignalBlocker block(chip);
        chip->setChecked(_s.taxTicked && _s.taxTicked(id));
    }
    if (_combinedRate) {
        // The scope's own rate comes first; without that callback the payment state's rate is
        // used.
        _combinedRate->setText(L::txInvoiceTaxCombinedRate(
            QString::number(_s.taxPercent ? _s.taxPercent() : _s.payment->taxPercent(), 'f', 2)));
    }
}

// Brings the widgets in line with the payment state and is safe to repeat, since it changes no
// amounts itself. While it runs, _refreshing keeps the toggled handlers of the two check boxes
// from treating its updates as the user's.
void SaveInvoiceConfirmDialog::refresh() {
    _refreshing = true;
    InvoicePaymentState& p = *_s.payment;
    const bool split = p.splitOn();
    _splitToggle->setChecked(split);
    _chipsBox->setVisible(!split);
    _split->setVisible(split);
    // The editor gets the total and rows just while it is in use; its contents do not matter when
    // hidden.
    if (split) {
        _split->setInputs(p.grandTotal(), p.splits());
    }
    for (const auto& [kind, chip] : _chips) {
        // This may emit toggled, but the chips are connected to clicked, so no payment is chosen
        // by it.
        chip->setChecked(kind == p.paymentKind());
    }
    _paidBox->setVisible(!split);
    // The single payment kind has no say while the payment is split, so Deferred locks the paid
    // field in the unsplit case alone.
    const bool deferred = !split && p.paymentKind() == PaymentKind::Deferred;
    _paid->setReadOnly(deferred);
    // Writes only a differing text, because setText moves the cursor to the end and would disturb
    // someone typing in the middle of the number.
    if (_paid->text() != p.paidText()) {
        _paid->setText(p.paidText());
    }
    if (_discount->text() != p.discountText()) {
        _discount->setText(p.discountText());
    }
    _remaining->setText(_s.money.format(p.remainingDue()));
    // Change is handed back on a sale paid by a single method, and amounts up to kShown are taken
    // as rounding and not shown.
    _changeRow->setVisible(_s.side == DocumentSide::Sale && !split && p.changeToCustomer() > kShown);
    _change->setText(_s.money.format(p.changeToCustomer()));
    const bool offerOverpay = p.canCreditOverpay(_s.partnerSelected, _s.allowBalanceActions);
    _overpay->setVisible(offerOverpay);
    _overpay->setChecked(p.overpayToAccount());
    const bool exceed = creditWouldExceed();
    _creditPanel->setVisible(exceed);
    // A true result means _credit holds a value, which is why it can be read here without a test.
    if (exceed) {
        _creditText->setText(L::txCustomerCreditWouldExceed(
            _s.money.format(std::max(0.0, _credit->creditLimit - _credit->balanceDue)),
            _s.money.format(p.currentSaleArAmount())));
    }
    refreshSummary();
    refreshTaxes();
    // A redraw during onContinue, for instance from a callback, must not enable the buttons while
    // the checks are still running.
    _continue->setEnabled(!_submitting);
    _back->setEnabled(!_submitting);
    _refreshing = false;
}

// Keeps the text in _lastNotice and passes it to the _notice handler if one is set; otherwise it
// opens a notice dialog over this one.
void SaveInvoiceConfirmDialog::notice(const QString& text) {
    _lastNotice = text;
    if (_notice) {
        _notice(text);
        return;
    }
    WindowModal::open(new AppNoticeDialog(this, true, text));
}

// Checks in a fixed order: below cost, then validity, then credit. The first refusal leaves the
// dialog open with its buttons enabled again, so the user can correct the input and try once more.
void SaveInvoiceConfirmDialog::onContinue() {
    // A check may let events through while it waits for an answer; the flag stops a second press
    // of Enter from starting the checks again.
    if (_submitting) {
        return;
    }
    _submitting = true;
    _continue->setEnabled(false);
    _back->setEnabled(false);
    QPointer<SaveInvoiceConfirmDialog> self(this);
    // Goes through the guarded pointer, as the dialog may have been deleted during a callback; in
    // that case it does nothing.
    auto finish = [self] {
        if (self) {
            self->_submitting = false;
            self->_continue->setEnabled(true);
            self->_back->setEnabled(true);
        }
    };
    if (_s.checkBelowCost && !_s.checkBelowCost()) {
        finish();
        return;
    }
    // The check can pass after the dialog has gone, and then no member may be touched any more.
    if (!self) {
        return;
    }
    if (_s.validateForSave) {
        // A returned message means refusal and is shown to the user; an empty optional lets the
        // save go on.
        if (const std::optional<QString> message = _s.validateForSave()) {
            notice(*message);
            finish();
            return;
        }
    }
    // The balance may have changed since the dialog opened, so the limit is tested against fresh
    // figures and not against those on screen.
    refreshCredit();
    const bool exceed = creditWouldExceed();
    if (exceed && !_override->isChecked()) {
        notice(L::txInvoiceCreditLimitOverrideRequired());
        finish();
        return;
    }
    if (_s.setCreditLimitOverride) {
        // Passes true only for a limit that is exceeded and knowingly overridden. A tick left from
        // an earlier, larger amount is reported as false once the invoice fits.
        _s.setCreditLimitOverride(exceed && _override->isChecked());
    }
    finish();
    accept();
}

void SaveInvoiceConfirmDialog::showSaveInvoiceConfirmDialog(QWidget* parent, SaveInvoiceConfirmScope scope,
                                                            std::function<void(bool confirmed)> answered) {
    // The answer arrives through the callback and not as a return value. Any result other than
    // Accepted, such as Esc or the close button, counts as false, and an empty callback is
    // allowed.
    WindowModal::open(new SaveInvoiceConfirmDialog(parent, std::move(scope)),
                      [answered = std::move(answered)](int result) {
                          if (answered) {
                              answered(result == QDialog::Accepted);
                          }
                      });
}
