#include "cash/ui/cash_recent_row.h"

#include "banking/finance_money_format.h"
#include "cash/ui/cash_row_title.h"
#include "cash/ui/cash_ui_label.h"
#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "ui_kit/bidi_text.h"

#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>

using L = AppLocalizations;

CashRecentRow::CashRecentRow(const QVariantMap& row, const FinanceMoneyFormat& money, std::function<void()> edit,
                             std::function<void()> cancel, QWidget* parent)
    : QFrame(parent) {
    // Styled by the screen body's one sheet: a sheet per row would be parsed
    // and applied again for every row.
    setObjectName(QStringLiteral("cashCard"));
    setProperty("cashRowId", row.value(QStringLiteral("id")));
    setCursor(Qt::PointingHandCursor);
    auto* rows = new QVBoxLayout(this);
    _line = new QHBoxLayout;
    rows->addLayout(_line);
    const bool in = row.value(QStringLiteral("transactionType")).toString() == QLatin1String("in");
    const QString description = CashRowTitle::of(row.value(QStringLiteral("description")).toString(),
                                                 row.value(QStringLiteral("referenceType")).toString(), L::isEnglish());
    auto* text = new QVBoxLayout;
    // One line each: a long description gives way (its whole text in the
    // tooltip) rather than making the row taller than the list measures.
    auto* title = CashUiLabel::make(description, this, true);
    title->setObjectName(QStringLiteral("cashRowTitle"));
    title->setWordWrap(false);
    title->setToolTip(description);
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setMinimumWidth(40);
    text->addWidget(title);
    const QDateTime when = LocalTimestamp::parse(row.value(QStringLiteral("transactionDate")).toString());
    auto* day = CashUiLabel::make(BidiText::date(when, QStringLiteral("yyyy-MM-dd")), this);
    day->setObjectName(QStringLiteral("cashRowDay"));
    // Under its title, on the side the title reads from (a day alone has no
    // reading direction of its own).
    day->setAlignment(BidiText::startEdge(description.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight) |
                      Qt::AlignVCenter);
    day->setWordWrap(false);
    text->addWidget(day);
    _line->addLayout(text, 1);
    auto* badge = CashUiLabel::make(in ? L::cashBoxBadgeIn() : L::cashBoxBadgeOut(), this);
    badge->setWordWrap(false);
    badge->setObjectName(QStringLiteral("cashRowBadge"));
    badge->setProperty("cashTone", in ? QStringLiteral("in") : QStringLiteral("out"));
    _line->addWidget(badge);
    auto* amount = CashUiLabel::make(
        BidiText::amountUnit(money.format(row.value(QStringLiteral("amount")).toDouble())), this, true);
    amount->setWordWrap(false);
    amount->setProperty("cashTone", in ? QStringLiteral("in") : QStringLiteral("out"));
    _line->addWidget(amount);
    if (row.value(QStringLiteral("referenceType")).toString() == QLatin1String("manual")) {
        _buttons = new QWidget(this);
        _buttons->setObjectName(QStringLiteral("cashRowButtons"));
        auto* pair = new QHBoxLayout(_buttons);
        pair->setContentsMargins(0, 0, 0, 0);
        auto* editButton = new QPushButton(L::cashBoxEditTip(), _buttons);
        editButton->setObjectName(QStringLiteral("cashEditRow"));
        editButton->setToolTip(L::cashBoxEditTip());
        auto* cancelButton = new QPushButton(L::cashBoxCancelTip(), _buttons);
        cancelButton->setObjectName(QStringLiteral("cashCancelRow"));
        cancelButton->setToolTip(L::cashBoxCancelTip());
        connect(editButton, &QPushButton::clicked, this, [edit = std::move(edit)] {
            if (edit) {
                edit();
            }
        });
        connect(cancelButton, &QPushButton::clicked, this, [cancel = std::move(cancel)] {
            if (cancel) {
                cancel();
            }
        });
        pair->addWidget(editButton);
        pair->addWidget(cancelButton);
        _under = new QHBoxLayout;
        _under->addStretch(1);
        rows->addLayout(_under);
        _line->addWidget(_buttons);
    }
    // The body scrolls: a row keeps the height its texts need (measured by
    // the layout once its style is applied) instead of being squeezed into
    // the window.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
}

void CashRecentRow::placeButtons(bool secondLine) {
    if (!_buttons || secondLine == _secondLine) {
        return;
    }
    _secondLine = secondLine;
    // The buttons stay at the row's end: under the amount on their own line.
    if (secondLine) {
        _line->removeWidget(_buttons);
        _under->addWidget(_buttons);
    } else {
        _under->removeWidget(_buttons);
        _line->addWidget(_buttons);
    }
}

void CashRecentRow::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    placeButtons(event->size().width() < kNarrowWidth);
}
