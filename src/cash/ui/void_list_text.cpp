/*
 * Turns stored values of a voucher or cash movement into the short texts shown on the row cards.
 * The functions are independent and keep no state; each works from its arguments and, where
 * wording or direction matters, the current interface language. Missing values get a visible
 * substitute, except in partnerLine, which returns an empty string, and columnLine, which shows
 * the label alone.
 */
#include "cash/ui/void_list_text.h"

#include "foundation/local_timestamp.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "l10n/ui_date_time_format.h"
#include "ui_kit/bidi_text.h"

#include <QDateTime>

using L = AppLocalizations;
using LH = AppLocalizationsHome;

QString VoidListText::shortId(const QString& id) {
    // "ab12cd34ef56" becomes "AB12CD34EF…", while an identifier of exactly 10 characters keeps its
    // letter case and gets no "…".
    return id.size() > 10 ? id.left(10).toUpper() + QStringLiteral("…") : id;
}

QString VoidListText::voucherShortId(const QString& id) {
    // The brackets make "…" follow both branches: "ab12cd34e" gives "AB12CD34…", "ab12cd34" gives
    // "ab12cd34…", and an empty identifier gives "…" alone.
    return (id.size() > 8 ? id.left(8).toUpper() : id) + QStringLiteral("…");
}

QString VoidListText::cashTypeLabel(const QString& transactionType) {
    // The comparison is exact, so "IN" or "in " falls through and is shown as it stands.
    if (transactionType == QLatin1String("in")) {
        return LH::cashReceiptBtn();
    }
    if (transactionType == QLatin1String("out")) {
        return LH::cashPaymentBtn();
    }
    return transactionType.isEmpty() ? QStringLiteral("-") : transactionType;
}

QString VoidListText::dateText(const QString& transactionDate) {
    const QString raw = transactionDate.trimmed();
    if (raw.isEmpty()) {
        return QStringLiteral("-");
    }
    const QDateTime when = LocalTimestamp::parse(raw);
    // Text that does not parse is shown like a missing date, so a bad record still gets its row.
    if (!when.isValid()) {
        return QStringLiteral("-");
    }
    return UiDateTimeFormat::formatCalendarDateTime(when.toLocalTime(), !L::isEnglish());
}

QString VoidListText::voucherLine(const QString& voucherNumber) {
    // Trimming first makes a number of blanks only count as missing.
    const QString number = voucherNumber.trimmed();
    return number.isEmpty() ? LH::cancelVoucherNoVoucherNumber()
                            : LH::cancelVoucherNumberLabel() + QStringLiteral(": ") + number;
}

QString VoidListText::partnerLine(bool customer, const QString& partnerName) {
    const QString name = partnerName.trimmed();
    if (name.isEmpty()) {
        return QString();
    }
    return (customer ? L::txCustomer() : L::txSupplier()) + QStringLiteral(": ") + name;
}

QString VoidListText::columnLine(const QString& column, const QString& value) {
    // In Arabic an identifier keeps its own left-to-right order, its "…"
    // after it.
    const QString shown = L::isEnglish() || value.isEmpty()
                              ? value
                              : QString(BidiText::kLeftToRightMark) + value + BidiText::kLeftToRightMark;
    // The marks are added to the displayed copy only; an empty value gets none, leaving the label
    // and its colon.
    return LH::dataGridColumnLabel(column) + QStringLiteral(": ") + shown;
}
