/*
 * Keeps the chip choices, search texts and dates of the cheque register and turns them into a
 * query or a report line. tap rewrites direction, status and quick, isSelected reads the chips
 * back from those same fields, and query hands them on with the texts trimmed. The fields are
 * public, so the combinations tap keeps up hold only while changes to these three go through it.
 */
#include "banking/cheque_register_filter.h"

#include "banking/banking_text.h"
#include "core/catalog_text.h"
#include "l10n/app_localizations.h"

#include <QStringList>

using L = AppLocalizations;

namespace {
const QString kPending = QStringLiteral("pending");
} // namespace

void ChequeRegisterFilter::tap(Chip chip) {
    switch (chip) {
    case Chip::All:
        direction.reset();
        status.reset();
        quick.reset();
        break;
    case Chip::Incoming:
    case Chip::Outgoing:
        // Tapping the same direction again sets it again; within tap only All removes it.
        direction = chip == Chip::Incoming ? QStringLiteral("incoming") : QStringLiteral("outgoing");
        status.reset();
        quick.reset();
        break;
    case Chip::Today:
        quick = QStringLiteral("today");
        // The quick state and the status go as a pair, because the day states narrow pending
        // cheques. Incoming followed by Today leaves "incoming", "pending" and "today", so both
        // chips show as selected.
        status = kPending;
        break;
    case Chip::Upcoming:
        quick = QStringLiteral("upcoming");
        status = kPending;
        break;
    case Chip::Overdue:
        quick = QStringLiteral("overdue");
        status = kPending;
        break;
    case Chip::Cleared:
        quick = QStringLiteral("cleared");
        // Cleared covers cheques collected or cashed, so the status is left open; a "pending" left
        // from an earlier Today tap would exclude them.
        status.reset();
        break;
    case Chip::Bounced:
        status = QStringLiteral("bounced");
        // A quick state left in place would go on narrowing the bounced cheques and keep its own
        // chip selected.
        quick.reset();
        break;
    }
}

bool ChequeRegisterFilter::isSelected(Chip chip) const {
    switch (chip) {
    case Chip::All:
        // Search texts and dates are not looked at, so All can be selected while they still narrow
        // the list.
        return !direction && !status && !quick;
    case Chip::Incoming:
        // An empty optional compares unequal to any text, so no separate check is needed.
        return direction == QStringLiteral("incoming");
    case Chip::Outgoing:
        return direction == QStringLiteral("outgoing");
    case Chip::Today:
        return quick == QStringLiteral("today");
    case Chip::Upcoming:
        return quick == QStringLiteral("upcoming");
    case Chip::Overdue:
        return quick == QStringLiteral("overdue");
    case Chip::Cleared:
        return quick == QStringLiteral("cleared");
    case Chip::Bounced:
        return status == QStringLiteral("bounced");
    }
    return false;
}

ChequeQueryFilter ChequeRegisterFilter::query() const {
    ChequeQueryFilter f;
    f.direction = direction;
    f.status = status;
    f.virtualStatus = quick;
    f.chequeNumber = CatalogText::trimmedOrNone(chequeNumber);
    f.drawerName = CatalogText::trimmedOrNone(drawerName);
    f.bankName = CatalogText::trimmedOrNone(bankName);
    f.partnerName = CatalogText::trimmedOrNone(partnerName);
    f.dueFrom = from;
    f.dueTo = to;
    return f;
}

QString ChequeRegisterFilter::reportSubtitle(int count, const QString& totalText) const {
    QStringList parts;
    if (direction == QStringLiteral("incoming")) {
        parts << L::chsIncoming();
    } else if (direction == QStringLiteral("outgoing")) {
        parts << L::chsOutgoing();
    }
    if (quick == QStringLiteral("today")) {
        parts << L::chsToday();
    } else if (quick == QStringLiteral("upcoming")) {
        parts << L::chsUpcoming();
    } else if (quick == QStringLiteral("overdue")) {
        parts << L::chsOverdue();
    } else if (quick == QStringLiteral("cleared")) {
        parts << L::chsCleared();
    }
    // A pending status adds no part of its own; the day state that tap sets with it is already
    // named.
    if (status == QStringLiteral("bounced")) {
        parts << L::chsBounced();
    }
    if (from) {
        parts << L::chsFromPart(BankingText::day(*from));
    }
    if (to) {
        parts << L::chsToPart(BankingText::day(*to));
    }
    parts << L::chsCountPart(count) << L::chsTotalPart(totalText);
    return parts.join(QStringLiteral(" · "));
}
