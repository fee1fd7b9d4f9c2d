/*
 * Holds the choices made for the movement list and turns them into a query, a report title and a
 * report line. Typed texts stay raw until query converts them, and both title and subtitle go
 * through accountLabel, so they name the account kind alike.
 */
#include "banking/finance_movement_filter.h"

#include "banking/banking_text.h"
#include "banking/finance_amount_text.h"
#include "core/catalog_text.h"
#include "l10n/app_localizations.h"

#include <QStringList>

using L = AppLocalizations;

void FinanceMovementFilter::tapFlow(const QString& direction) {
    // With "in" set, tapping "in" clears the flow and tapping "out" replaces it; with none set,
    // the comparison is false and the tap sets it.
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
    q.partnerQuery = CatalogText::trimmedOrNone(partnerText);
    q.referenceQuery = CatalogText::trimmedOrNone(invoiceText);
    // A text the number rule refuses, such as "1,500" with its grouping, gives none here.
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
    // The account label is there even with no kind chosen, so the line starts with it in each
    // case.
    QStringList parts{accountLabel()};
    if (flow == QStringLiteral("in")) {
        parts << L::fqIn();
    } else if (flow == QStringLiteral("out")) {
        parts << L::fqOut();
    }
    if (from) {
        parts << L::chsFromPart(BankingText::day(*from));
    }
    if (to) {
        parts << L::chsToPart(BankingText::day(*to));
    }
    parts << L::fqCountPart(count) << L::fqNetPart(netText);
    return parts.join(QStringLiteral(" · "));
}
