/*
 * Turns codes, numbers and flags into interface text. Some members look a code up in the text
 * table under a map name and settle what to return when there is no such row; others choose
 * between the generated accessors of AppTexts or hand them a value prepared here. Nothing is kept
 * between calls but constant tables and patterns, so a text follows the language of AppLocaleState
 * at the moment of the call, unless the caller passes a language. Invoice posting errors fall
 * through to the outbox labels when their own map does not know the code, and the payment label
 * overloads all end in the one taking a kind and a language.
 */
#include "l10n/app_localizations.h"

#include "foundation/double_text.h"
#include "foundation/payment_kind.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// The fallback is used only when the row is absent; a row whose text is empty gives the empty
// text.
QString lookupOr(QStringView map, const QString& code, const QString& fallback) {
    const auto text = AppTextTable::lookup(map, code);
    return text ? *text : fallback;
}

// The text cut to `limit` characters without splitting a surrogate pair.
QString leftChars(const QString& text, qsizetype limit) {
    qsizetype n = std::min(limit, text.size());
    // A cut right after a high surrogate would leave half a character, so the cut moves back by
    // one. The n < size test leaves a text that fits untouched.
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate()) {
        --n;
    }
    return text.left(n);
}

// The outcome shared by the three balance labels, so that they cannot disagree about the meaning
// of a sign.
enum class Direction { Neutral, Payable, Due };

Direction directionOf(DocumentSide side, double balance) {
    // Sums of doubles can leave a tiny remainder where the balance is really settled; without the
    // tolerance such a remainder would get a direction. Zero itself ends here too, so > and >=
    // below differ in nothing for it.
    if (std::fabs(balance) < 0.000001) {
        return Direction::Neutral;
    }
    // The same sign means opposite things on the two sides: a balance of 50 is Due on a sale and
    // Payable on any other side, and -50 the reverse.
    if (side == DocumentSide::Sale) {
        return balance > 0 ? Direction::Due : Direction::Payable;
    }
    return balance >= 0 ? Direction::Payable : Direction::Due;
}

} // namespace

QString AppLocalizations::activationEsc(const QString& text) {
    QString out = text;
    // The ampersand has to come first, because the later replacements insert ampersands
    // themselves: with "<" done earlier, "&lt;" would become "&amp;lt;".
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return out;
}

QString AppLocalizations::invoicePostingUserMessage(const QString& error) {
    QString message = error.trimmed();
    for (const QLatin1String prefix :
         {QLatin1String("Exception: "), QLatin1String("Bad state: "), QLatin1String("StateError: ")}) {
        // The match is case-sensitive and the loop stops at the first hit, so a second prefix
        // stays in the message. Trimming again keeps the text free of outer spaces for the code
        // search below.
        if (message.startsWith(prefix)) {
            message = message.mid(prefix.size()).trimmed();
            break;
        }
    }
    // With no colon, or with one at the very start, the whole message serves as the code.
    // "some_code: details" gives "some_code". The code can be empty only if the message is.
    const qsizetype colon = message.indexOf(QLatin1Char(':'));
    const QString code = (colon >= 1 ? message.left(colon) : message).trimmed();
    if (const auto known = AppTextTable::lookup(u"invoicePostingUserMessage", code)) {
        return *known;
    }
    // The label function hands an unknown short code back unchanged, so equality means that no
    // label was found. A code above 120 characters comes back shortened, differs from the input
    // and is returned in that short form.
    const QString label = zorvCloudOutboxErrorLabel(code);
    if (label != code) {
        return label;
    }
    // The full message is shown here, with what followed the colon, not just the code.
    return message.isEmpty() ? zorvCloudErrorGeneric() : message;
}

QString AppLocalizations::zorvCloudOutboxErrorLabel(const QString& code) {
    // The table goes first, so a row for the exact code wins over the pattern tests below.
    if (const auto known = AppTextTable::lookup(u"zorvCloudOutboxErrorLabel", code)) {
        return *known;
    }
    // The lowercase copy serves only the contains tests; the patterns run on the original so that
    // a captured name keeps its case.
    const QString lower = code.toLower();
    // Tested before the general database group, because a text that also names "sqliteexception"
    // would otherwise end there and lose this more precise label.
    if (lower.contains(QLatin1String("unique constraint failed")) && lower.contains(QLatin1String("sync_meta"))) {
        return zorvCloudOutboxSyncStateConflict();
    }
    if (lower.contains(QLatin1String("no such table")) || lower.contains(QLatin1String("no such column")) ||
        lower.contains(QLatin1String("sqliteexception")) || lower.contains(QLatin1String("sqlite_error"))) {
        // Static, so each pattern is compiled once. The capture takes everything up to the next
        // space: "no such column: t.qty in" gives "t.qty".
        static const QRegularExpression column(QStringLiteral("no such column:\\s*(\\S+)"),
                                               QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression table(QStringLiteral("no such table:\\s*(\\S+)"),
                                              QRegularExpression::CaseInsensitiveOption);
        // The column is tried first, so a message naming both a column and a table reports the
        // column.
        const auto c = column.match(code);
        if (c.hasMatch()) {
            return zorvCloudOutboxMissingColumn(c.captured(1));
        }
        const auto t = table.match(code);
        if (t.hasMatch()) {
            return zorvCloudOutboxMissingTable(t.captured(1));
        }
        // Reached when the text is a database error from which no name could be taken.
        return zorvCloudOutboxDatabaseNeedsUpdate();
    }
    if (code.size() <= 120) {
        return code;
    }
    // 120 UTF-16 units pass whole; 121 become 117 plus the ellipsis, 118 in all, or 117 when the
    // cut would have split a surrogate pair.
    return leftChars(code, 117) + QChar(0x2026);
}

QString AppLocalizations::subscriberBackupError(const QString& code) {
    // These two codes share one text and are settled before the table is asked.
    if (code == QLatin1String("activation_server_disabled") || code == QLatin1String("invalid_api_url")) {
        return subscriberBackupNoServer();
    }
    // Unlike the shortcut and role labels, an unknown code is replaced by a general text and is
    // not itself shown.
    return lookupOr(u"subscriberBackupError", code, subscriberBackupErrorGeneric());
}

QString AppLocalizations::invoicePaymentMethodLabel(const QString& code) {
    return invoicePaymentMethodLabel(code, AppLocaleState::instance().language());
}

QString AppLocalizations::invoicePaymentMethodLabel(const QString& code, AppLocaleState::Language language) {
    // The stored code becomes a kind first, so PaymentKinds::fromStored alone decides how an
    // unfamiliar code reads.
    return invoicePaymentMethodLabel(PaymentKinds::fromStored(code), language);
}

QString AppLocalizations::invoicePaymentMethodLabel(PaymentKind kind) {
    return invoicePaymentMethodLabel(kind, AppLocaleState::instance().language());
}

QString AppLocalizations::invoicePaymentMethodLabel(PaymentKind kind, AppLocaleState::Language language) {
    // The starting value covers a number outside the listed kinds, which would match no case. With
    // no default branch, compilers can warn when a new kind is left out of the switch.
    AppTextKey key = AppTextKey::txInvoicePaymentCash;
    switch (kind) {
    case PaymentKind::Cash:
        key = AppTextKey::txInvoicePaymentCash;
        break;
    case PaymentKind::Bank:
        key = AppTextKey::txPaymentBank;
        break;
    case PaymentKind::Wallet:
        key = AppTextKey::txPaymentWallet;
        break;
    case PaymentKind::Check:
        key = AppTextKey::txPaymentCheck;
        break;
    case PaymentKind::Deferred:
        key = AppTextKey::txInvoicePaymentDeferred;
        break;
    case PaymentKind::Split:
        key = AppTextKey::txPaymentSplit;
        break;
    }
    return AppTextTable::text(key, language);
}

QString AppLocalizations::txInvoiceAccountRemainingDirectionLabel(DocumentSide side, double balance) {
    switch (directionOf(side, balance)) {
    case Direction::Neutral: return txInvoiceAccountRemainingDirectionNeutral();
    case Direction::Payable: return txInvoiceAccountRemainingDirectionPayable();
    // Due leaves the switch for the final return, so the function returns a text on every path.
    // The two functions below are built alike.
    case Direction::Due: break;
    }
    return txInvoiceAccountRemainingDirectionDue();
}

QString AppLocalizations::txInvoicePreviousBalanceDirectionLabel(DocumentSide side, double balance) {
    switch (directionOf(side, balance)) {
    case Direction::Neutral: return txInvoicePreviousBalanceDirectionNeutral();
    case Direction::Payable: return txInvoicePreviousBalanceDirectionPayable();
    case Direction::Due: break;
    }
    return txInvoicePreviousBalanceDirectionDue();
}

QString AppLocalizations::txInvoiceNetBalanceDirectionLabel(DocumentSide side, double balance) {
    switch (directionOf(side, balance)) {
    case Direction::Neutral: return txInvoiceNetBalanceDirectionNeutral();
    case Direction::Payable: return txInvoiceNetBalanceDirectionPayable();
    case Direction::Due: break;
    }
    return txInvoiceNetBalanceDirectionDue();
}

QString AppLocalizations::txInvoiceChangeDirectionLabel(DocumentSide side) {
    return side == DocumentSide::Sale ? txInvoiceChangeDirectionSale() : txInvoiceChangeDirectionPurchase();
}

QString AppLocalizations::txInvoiceRemainingDirectionLabel(DocumentSide side) {
    return side == DocumentSide::Sale ? txInvoiceRemainingDirectionSale()
                                      : txInvoiceRemainingDirectionPurchase();
}

QString AppLocalizations::dashboardTileTitle(const QString& tileId) {
    using Getter = QString (*)();
    // The table holds function pointers, not texts: it is built once, while each getter runs at
    // the time of the call. Stored texts would stay in the language of the first call.
    static const QHash<QString, Getter> titles = {
        {QStringLiteral("sales"), &AppTexts::navSales},
        {QStringLiteral("purchases"), &AppTexts::navPurchases},
        {QStringLiteral("customers"), &AppTexts::navCustomers},
        {QStringLiteral("suppliers"), &AppTexts::navSuppliers},
        {QStringLiteral("cash"), &AppTexts::navCash},
        {QStringLiteral("banks"), &AppTexts::navBanks},
        {QStringLiteral("expenses"), &AppTexts::navExpenses},
        {QStringLiteral("inventory"), &AppTexts::navInventory},
        {QStringLiteral("queries"), &AppTexts::navQueries},
        {QStringLiteral("calculator"), &AppTexts::homeQuickCalculatorTitle},
        {QStringLiteral("zorv_cloud"), &AppTexts::zorvCloudScreenTitle},
        {QStringLiteral("quick_notes"), &AppTexts::homeQuickNotesTitle},
    };
    const auto it = titles.constFind(tileId);
    return it == titles.constEnd() ? tileId : (*it)();
}

QString AppLocalizations::dashboardTileSubtitle(const QString& tileId) {
    return lookupOr(u"dashboardTileSubtitle", tileId, QString());
}

QString AppLocalizations::dashShortcutLabel(const QString& code) {
    return lookupOr(u"dashShortcutLabel", code, code);
}

QString AppLocalizations::themeColorLabel(const QString& key) {
    // Keys are compared exactly, so "Blue" would not match and would be returned as it is.
    if (key == QLatin1String("blue")) {
        return themeBlue();
    }
    if (key == QLatin1String("teal")) {
        return themeTeal();
    }
    if (key == QLatin1String("purple")) {
        return themePurple();
    }
    if (key == QLatin1String("orange")) {
        return themeOrange();
    }
    if (key == QLatin1String("rose")) {
        return themeRose();
    }
    return key;
}

QString AppLocalizations::dashboardKpiPeriodChip(int position) {
    // A position out of range becomes 0 rather than the nearest bound: both -1 and 7 read as 0.
    // The upper bound has to grow if a period is added.
    const int p = position >= 0 && position <= 4 ? position : 0;
    // The position is the code of the row: 3 reads "dashboardKpiPeriodChip.3". A missing row gives
    // an empty text.
    return lookupOr(u"dashboardKpiPeriodChip", QString::number(p), QString());
}

QString AppLocalizations::dashboardKpiContextLine(int position) {
    const int p = position >= 0 && position <= 4 ? position : 0;
    return lookupOr(u"dashboardKpiContextLine", QString::number(p), QString());
}

QString AppLocalizations::excelImportKindName(int position) {
    // The same rule with six positions, so 6 reads as 0; the bound here and in the hint function
    // must stay equal.
    const int p = position >= 0 && position <= 5 ? position : 0;
    return lookupOr(u"excelImportKindName", QString::number(p), QString());
}

QString AppLocalizations::excelImportKindHint(int position) {
    const int p = position >= 0 && position <= 5 ? position : 0;
    return lookupOr(u"excelImportKindHint", QString::number(p), QString());
}

QString AppLocalizations::excelImportDoneSummary(qint64 imported, qint64 skipped, qint64 errorCount) {
    QString out = excelImportDoneSummaryCounts(imported, skipped);
    if (errorCount > 0) {
        // The two parts are joined with nothing between them, so any separator has to be part of
        // the errors text.
        out += excelImportDoneSummaryErrors(errorCount);
    }
    return out;
}

// The hour is read as the given time states it, with no conversion to another time zone. An
// invalid time has hour -1 and gets the welcome text.
QString AppLocalizations::splashStartupGreeting(const QDateTime& time) { return splashStartupGreeting(time.time().hour()); }

QString AppLocalizations::splashStartupGreeting(int hour) {
    if (hour >= 5 && hour <= 11) {
        return splashGreetingMorning();
    }
    if (hour >= 12 && hour <= 16) {
        return splashGreetingAfternoon();
    }
    if (hour >= 17 && hour <= 21) {
        return splashGreetingEvening();
    }
    return splashGreetingWelcome();
}

QString AppLocalizations::monthChangePct(double percent) {
    // Negative zero counts as zero: "+0.0", never "+-0.0".
    const double p = percent == 0.0 ? 0.0 : percent;
    const QString number = AppTextTable::fixedDecimals(p, 1);
    // Only the plus sign is added here, since a negative number brings its own minus. The test
    // uses the unrounded value: 0.04 gives "+0.0".
    return monthChangePctText(p >= 0 ? QLatin1Char('+') + number : number);
}

QString AppLocalizations::momChangeUp(double percent) {
    // The sign is kept, so a negative value would show its minus.
    return momChangeUpText(AppTextTable::fixedDecimals(percent, 1));
}

QString AppLocalizations::momChangeDown(double percent) {
    // The sign is dropped before rounding: -3.25 gives "3.3".
    return momChangeDownText(AppTextTable::fixedDecimals(std::fabs(percent), 1));
}

QString AppLocalizations::invBarcodeLabelPaper(const QString& code) {
    return lookupOr(u"invBarcodeLabelPaper", code, code);
}

QString AppLocalizations::securityRole(const QString& role) {
    return lookupOr(u"securityRole", role, role);
}

QString AppLocalizations::invBarcodeLabelA4PerPage(qint64 count) {
    // Only exactly 1 takes the singular text; 0 goes with the plural.
    return count == 1 ? invBarcodeLabelA4PerPageOne(count) : invBarcodeLabelA4PerPageMany(count);
}

QString AppLocalizations::customersDeleteFailed(const QString& error) {
    static const QLatin1String prefix("Exception: ");
    // One exact prefix is removed; the rest is neither trimmed nor searched for a code, as the
    // invoice messages are.
    return customersDeleteFailedText(error.startsWith(prefix) ? error.mid(prefix.size()) : error);
}

QString AppLocalizations::secEditInvDateSub(bool allowed) {
    return allowed ? secEditInvDateSubAllowed() : secEditInvDateSubTodayOnly();
}

QString AppLocalizations::dashboardPreviewJoin(const QStringList& parts) {
    // The Arabic separator points left, the way that text is read. A single part comes back
    // without a separator and an empty list gives an empty text.
    return parts.join(isEnglish() ? QStringLiteral(" \u00B7 ") : QStringLiteral(" \u2190 "));
}

QString AppLocalizations::settingsSearchResultLocation(const QString& section, const QString& item) {
    return section + QStringLiteral(" \u00B7 ") + item;
}

QString AppLocalizations::ownerFeedbackMailBodyPrefix(const QString& storeLine, const QString& accountLine) {
    // The result is four lines with no line break at the end; both arguments go in unescaped.
    return QStringLiteral("---\n") + storeLine + QLatin1Char('\n') + accountLine + QStringLiteral("\n---");
}

QString AppLocalizations::invTaxPercentSummary(double percent) {
    return DoubleText::toQString(percent) + QLatin1Char('%');
}
