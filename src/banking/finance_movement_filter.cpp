#include "banking/finance_movement_filter.h"

#include "banking/finance_amount_text.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"

#include <QStringList>

using L = AppLocalizations;

namespace {
std::optional<QString> typed(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}
QString day(const QDate& d) { return UiDateTimeFormat::formatCalendarDate(QDateTime(d, QTime(0, 0))); }
} // namespace

void FinanceMovementFilter::tapFlow(const QString& direction) {
    if (flow == direction) {
        flow.reset();
    } else {
        flow = direction;
    }
}

FinanceMovementQuery FinanceMovementFilter::query() const {
    FinanceMovementQuery q;
    if (kind) {
        q.kind = FinanceAccountKinds::code(*kind);
    }
    q.flow = flow;
    q.partnerQuery = typed(partnerText);
    q.referenceQuery = typed(invoiceText);
    q.minAmount = FinanceAmountText::parse(minAmountText.trimmed());
    q.maxAmount = FinanceAmountText::parse(maxAmountText.trimmed());
    q.from = from;
    q.to = to;
    return q;
}

QString FinanceMovementFilter::accountLabel() const {
    if (!kind) {
        return L::fqAllAccounts();
    }
    switch (*kind) {
    case FinanceAccountKind::Wallet:
        return L::finKindWallet();
    case FinanceAccountKind::Card:
        return L::finKindCard();
    case FinanceAccountKind::Bank:
        break;
    }
    return L::finKindBank();
}

QString FinanceMovementFilter::reportTitle() const { return L::fqTitle(accountLabel()); }

QString FinanceMovementFilter::reportSubtitle(int count, const QString& netText) const {
    QStringList parts{accountLabel()};
    if (flow == QStringLiteral("in")) {
        parts << L::fqIn();
    } else if (flow == QStringLiteral("out")) {
        parts << L::fqOut();
    }
    if (from) {
        parts << L::chsFromPart(day(*from));
    }
    if (to) {
        parts << L::chsToPart(day(*to));
    }
    parts << L::fqCountPart(count) << L::fqNetPart(netText);
    return parts.join(QStringLiteral(" · "));
}
