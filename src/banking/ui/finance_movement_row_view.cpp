/*
 * Lays out one movement as a card and opens its detail on a tap. The static smallLine() and
 * signedAmount() make texts without a widget, and the constructor puts them into labels. A line
 * with no text gets no label and its pointer stays null, which the text getters test. Those
 * getters read the labels back, with plainText() where directed() was applied.
 */
#include "banking/ui/finance_movement_row_view.h"

#include "banking/ui/finance_hub_ui.h"
#include "banking/ui/finance_line_label.h"
#include "banking/ui/finance_movement_detail_dialog.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

using L = AppLocalizations;

QString FinanceMovementRowView::signedAmount(const FinanceMovementRow& row, const FinanceMoneyFormat& money) {
    return FinanceHubUi::amountPrefix(row.isIn()) + money.format(row.amount);
}

// A part that is missing takes its separator with it: a date and a fee without a balance give two
// parts and one dot. With no parts at all the result is empty and the constructor adds no label.
QString FinanceMovementRowView::smallLine(const FinanceMovementRow& row, const FinanceMoneyFormat& money) {
    QStringList parts;
    const QDateTime when = LocalTimestamp::parse(row.movementDate);
    if (when.isValid()) {
        parts << UiDateTimeFormat::formatCalendarDate(when);
    }
    if (row.balanceAfter) {
        parts << L::finRowBalance(money.format(*row.balanceAfter));
    }
    // The same threshold as in the detail dialog, so the row and its detail agree on whether there
    // is a fee.
    if (row.feeAmount > 0.000000001) {
        parts << L::finRowFee(money.format(row.feeAmount));
    }
    return parts.join(QStringLiteral(" · "));
}

// The movement is copied into _row, because a tap comes long after the caller's reference may have
// ended.
FinanceMovementRowView::FinanceMovementRowView(const FinanceMovementRow& row, const FinanceMoneyFormat& money,
                                               const QString& accountName, QWidget* parent)
    : FinanceSoftCard(AppTheme::instance().colors().surfaceCard, 10, {}, parent), _row(row) {
    setObjectName(QStringLiteral("financeMovementRow"));
    const bool in = row.isIn();
    const QColor color = FinanceHubUi::directionColor(in);
    auto* line = new QHBoxLayout;
    line->setSpacing(10);
    // Top alignment keeps the icon beside the title when the texts wrap to several rows.
    line->addWidget(FinanceHubUi::iconWell(color, FinanceHubUi::directionIcon(in), 36, 18, this), 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString reason = row.reason.trimmed();
    _title = new QLabel(FinanceHubUi::directed(reason.isEmpty() ? FinanceHubUi::directionWord(in) : reason), this);
    _title->setObjectName(QStringLiteral("rowTitle"));
    _title->setWordWrap(true);
    _title->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 13px;")
                              .arg(AppDesign::css(FinanceHubUi::strongText())));
    texts->addWidget(_title);
    const QString muted = QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(FinanceHubUi::mutedText()));
    if (!accountName.trimmed().isEmpty()) {
        // The account name is cut to one line, unlike the title, the meta line and the small line,
        // which wrap.
        _account = new FinanceLineLabel(accountName.trimmed(), this);
        _account->setStyleSheet(muted);
        texts->addWidget(_account);
    }
    const QString meta = FinanceHubUi::prettyMeta(row);
    if (!meta.isEmpty()) {
        _meta = new QLabel(FinanceHubUi::directed(meta), this);
        _meta->setObjectName(QStringLiteral("rowMeta"));
        _meta->setWordWrap(true);
        _meta->setStyleSheet(muted);
        texts->addWidget(_meta);
    }
    const QString small = smallLine(row, money);
    if (!small.isEmpty()) {
        _small = new QLabel(FinanceHubUi::directed(small), this);
        _small->setObjectName(QStringLiteral("rowSmall"));
        _small->setWordWrap(true);
        _small->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(AppDesign::css(FinanceHubUi::mutedText())));
        texts->addWidget(_small);
    }
    // The texts take the spare width, so wrapping happens here and not in the amount.
    line->addLayout(texts, 1);

    _amount = new FinanceLineLabel(signedAmount(row, money), this);
    _amount->setObjectName(QStringLiteral("rowAmount"));
    _amount->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    _amount->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; font-size: 13px;").arg(AppDesign::css(color)));
    // At least 92 pixels, and never narrower than the amount itself.
    _amount->setMinimumWidth(std::max(92, _amount->sizeHint().width()));
    line->addWidget(_amount);
    auto* chevron = new QLabel(this);
    chevron->setPixmap(KitIcons::pixmap(QStringLiteral("chevron_left"), FinanceHubUi::mutedText(), 18, devicePixelRatioF()));
    line->addWidget(chevron);
    body()->addLayout(line);

    // The money format and the account name are captured by value for the same reason as _row: the
    // constructor's references may be gone when the tap comes.
    setTapAction([this, money, accountName] {
        FinanceMovementDetailDialog::showFinanceMovementDetailDialog(this, money, _row, accountName);
    });
}

// The label holds the directed() form, so plainText() brings back the text for the caller.
QString FinanceMovementRowView::titleText() const { return FinanceHubUi::plainText(_title->text()); }
QString FinanceMovementRowView::accountText() const { return _account ? _account->text() : QString(); }
QString FinanceMovementRowView::metaText() const { return _meta ? FinanceHubUi::plainText(_meta->text()) : QString(); }
QString FinanceMovementRowView::smallLineText() const {
    return _small ? FinanceHubUi::plainText(_small->text()) : QString();
}
// Gives the whole amount even where the drawn one is cut, since the label stores the full text.
QString FinanceMovementRowView::amountText() const { return _amount->text(); }
