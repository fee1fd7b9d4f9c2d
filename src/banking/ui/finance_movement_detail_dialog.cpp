/*
 * Turns one movement into label and value lines and shows them as cards in a modal dialog. lines()
 * needs no widget: it decides which facts appear and in what order. The constructor keeps its
 * result in _lines and builds one card from each entry, so shownLines() matches the cards.
 * showFinanceMovementDetailDialog() creates the dialog and passes it to WindowModal::open().
 */
#include "banking/ui/finance_movement_detail_dialog.h"

#include "banking/ui/finance_dialog_header.h"
#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_soft_card.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/window_modal.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

namespace {
// A missing value and a blank one both become an empty string, so lines() needs a single isEmpty()
// test for either.
QString trimmed(const std::optional<QString>& v) { return v ? v->trimmed() : QString(); }

// Gives nullopt for a stored text that does not parse, which makes lines() leave the date out
// instead of showing an invalid one.
std::optional<QString> dateTimeText(const QString& stored) {
    const QDateTime when = LocalTimestamp::parse(stored);
    if (!when.isValid()) {
        return std::nullopt;
    }
    return UiDateTimeFormat::formatCalendarDateTime(when, true);
}
} // namespace

// isOpaqueId() decides what counts as internal. lines() passes texts that are already trimmed.
bool FinanceMovementDetailDialog::visible(const QString& text) {
    return !text.trimmed().isEmpty() && !FinanceHubUi::isOpaqueId(text);
}

// The order of the appends is the order on screen. The partner, the reference number and the
// linked cheque are tested against the drawer or the cheque number, so that one fact does not
// appear twice.
QList<FinanceMovementDetailDialog::Line> FinanceMovementDetailDialog::lines(const FinanceMovementRow& row,
                                                                            const FinanceMoneyFormat& money,
                                                                            const QString& accountName) {
    const bool in = row.isIn();
    QList<Line> out;
    out.append({L::finDetDirection(), FinanceHubUi::directionWord(in), true});
    out.append({L::finDetAmount(), FinanceHubUi::amountPrefix(in) + money.format(row.amount), true});
    // The threshold hides a zero fee and the rounding residue of floating point: 0.0000000001
    // gives no line, 0.01 does.
    if (row.feeAmount > 0.000000001) {
        out.append({L::finDetFees(), money.format(row.feeAmount)});
    }
    const QString reason = row.reason.trimmed();
    if (!reason.isEmpty()) {
        out.append({L::finDetReason(), reason});
    }
    if (!accountName.trimmed().isEmpty()) {
        out.append({L::finDetAccount(), accountName.trimmed()});
    }
    if (row.acrossAccounts) {
        out.append({L::finDetKind(), FinanceHubUi::kindWord(row.kind)});
    }
    if (const auto when = dateTimeText(row.movementDate)) {
        out.append({L::finDetDate(), *when});
    }
    const QString partner = trimmed(row.partnerName);
    const QString drawer = trimmed(row.drawerName);
    // The drawer has a line of its own further down, so a partner with exactly the same trimmed
    // name is skipped here.
    if (!partner.isEmpty() && partner != drawer) {
        const QString kindLabel = FinanceHubUi::partnerKindLabelAr(row.partnerKind.value_or(QString()));
        // A partner kind without a label of its own falls back to the general party label.
        out.append({kindLabel.isEmpty() ? L::finDetParty() : kindLabel, partner});
    }
    const QString reference = FinanceHubUi::referenceLabelAr(row.referenceType.value_or(QString()));
    if (!reference.isEmpty()) {
        out.append({L::finDetReference(), reference});
    }
    const QString cheque = trimmed(row.chequeNumber);
    // Kept because two later choices depend on it: dropping an equal reference number and adding
    // the linked cheque line.
    const bool chequeVisible = visible(cheque);
    if (chequeVisible) {
        out.append({L::finDetChequeNumber(), cheque});
    }
    if (!drawer.isEmpty()) {
        out.append({L::finDetDrawer(), drawer});
    }
    const QString number = trimmed(row.referenceNumber);
    // With cheque number 1001, a reference number of 1001 is dropped as a repeat, while 2002 gets
    // its own line.
    if (visible(number) && !(chequeVisible && number == cheque)) {
        out.append({L::finDetReferenceNumber(), number});
    }
    const QString invoice = trimmed(row.referenceId);
    if (visible(invoice)) {
        out.append({L::finDetInvoiceNumber(), invoice});
    }
    // The last resort for a linked cheque: a plain yes when neither its number nor its drawer is
    // shown. The id itself is not displayed.
    if (!trimmed(row.chequeId).isEmpty() && !chequeVisible && drawer.isEmpty()) {
        out.append({L::finDetLinkedCheque(), L::finYes()});
    }
    const QString notes = trimmed(row.notes);
    if (!notes.isEmpty()) {
        out.append({L::finDetNotes(), notes});
    }
    // Tests whether a balance is present, not its value, so a balance of zero still gets a line.
    if (row.balanceBefore) {
        out.append({L::finDetBalanceBefore(), money.format(*row.balanceBefore)});
    }
    if (row.balanceAfter) {
        out.append({L::finDetBalanceAfter(), money.format(*row.balanceAfter)});
    }
    if (const auto at = dateTimeText(row.createdAt)) {
        out.append({L::finDetRecordedAt(), *at});
    }
    return out;
}

FinanceMovementDetailDialog::FinanceMovementDetailDialog(const FinanceMovementRow& row, const FinanceMoneyFormat& money,
                                                         const QString& accountName, QWidget* parent)
    : QDialog(parent), _lines(lines(row, money, accountName)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("financeMovementDetailDialog"));
    setLayoutDirection(Qt::RightToLeft);
    setModal(true);
    const bool in = row.isIn();
    const QColor color = FinanceHubUi::directionColor(in);
    const QString reason = row.reason.trimmed();
    const QString title = reason.isEmpty() ? FinanceHubUi::directionWord(in) : reason;
    setWindowTitle(title);
    const QSize room = DialogFit::room(parent);
    // The height limit is 86 % of the room but at least 300: a room 1000 high gives 860, one 300
    // high gives 300 instead of 258.
    setMaximumSize(460, std::max(300, int(room.height() * 0.86)));
    // In a narrow room the minimum gives way: 360 wide allows 344, not 380.
    setMinimumWidth(std::min(380, room.width() - 16));
    setStyleSheet(QStringLiteral("QDialog { background: %1; }").arg(AppDesign::css(FinanceHubUi::pageBackground())));

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 12);
    root->setSpacing(0);
    auto* header = new FinanceDialogHeader(color, FinanceDialogHeader::whiteWell(FinanceHubUi::directionIcon(in), this),
                                           in ? L::finDetCaptionIn() : L::finDetCaptionOut(), title, this, true);
    connect(header->closeButton(), &QToolButton::clicked, this, &QDialog::reject);
    root->addWidget(header);

    QVBoxLayout* col = nullptr;
    // pageColumn() also sets col, the column inside the scroll area that receives the cards.
    QScrollArea* scroll = FinanceHubUi::pageColumn(this, QStringLiteral("detailList"), QMargins(16, 12, 16, 12), col);
    QWidget* list = scroll->widget();
    for (const Line& line : _lines) {
        auto* content = new QWidget;
        auto* pair = new QHBoxLayout(content);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(12);
        auto* label = new QLabel(line.label, content);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(FinanceHubUi::mutedText())));
        // Only the label gets the directed() form; _lines keeps the value as lines() made it.
        auto* value = new QLabel(FinanceHubUi::directed(line.value), content);
        value->setObjectName(QStringLiteral("detailValue"));
        value->setWordWrap(true);
        value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;")
                                 .arg(AppDesign::css(line.accented ? color : FinanceHubUi::strongText())));
        // Keeps the label beside the first row of a value that wraps.
        pair->addWidget(label, 0, Qt::AlignTop);
        pair->addWidget(value, 1);
        col->addWidget(new FinanceSoftCard(content, colors.surfaceCard, 10, {}, list));
    }
    // Takes up spare height, so a few cards stay together at the top.
    col->addStretch(1);
    root->addWidget(scroll, 1);

    auto* close = new QPushButton(L::finClose(), this);
    close->setObjectName(QStringLiteral("detailClose"));
    // The markers are filled by number, not by place: the colour goes to %1, the radius to %2 and
    // the text colour to %3, although %3 stands before %2.
    close->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %3; border: none; border-radius: %2px;"
                                        " padding: 9px; font-weight: bold; }")
                             .arg(AppDesign::css(color))
                             .arg(AppDesign::borderRadiusControl)
                             .arg(AppDesign::css(colors.onAccent)));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* bl = new QHBoxLayout;
    bl->setContentsMargins(16, 8, 16, 0);
    bl->addWidget(close);
    root->addLayout(bl);
    // Measured last, because the column's hint must include all the cards. With a maximum height
    // of 860 the limit is 690, so a wanted height of 400 stays 400 and 900 becomes 690. The floor
    // of 160 applies when the dialog is low: at 300 the subtraction would leave 130.
    const int wanted = col->sizeHint().height() + 8;
    scroll->setMinimumHeight(std::min(wanted, std::max(160, maximumHeight() - 170)));
}

// The parameter order differs from the constructor's. The row and the money format are read during
// construction alone, so they need not outlive this call.
void FinanceMovementDetailDialog::showFinanceMovementDetailDialog(QWidget* parent, const FinanceMoneyFormat& money,
                                                                  const FinanceMovementRow& row,
                                                                  const QString& accountName) {
    WindowModal::open(new FinanceMovementDetailDialog(row, money, accountName, parent));
}
