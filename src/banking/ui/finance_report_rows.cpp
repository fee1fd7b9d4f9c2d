/*
 * Turns movements, accounts and cheques into report rows of heading and text pairs, one row for
 * each input item. Every cell is finished text: amounts pass through the caller's money format and
 * stored dates through a strict day parser, so the report receives no raw numbers or dates. A
 * value that is absent or does not parse leaves its cell empty but never drops it, which keeps all
 * rows of one report the same width.
 */
#include "banking/ui/finance_report_rows.h"

#include "banking/ui/finance_hub_ui.h"
#include "l10n/app_localizations.h"
#include "l10n/ui_date_time_format.h"

using L = AppLocalizations;

namespace {
QString text(const std::optional<QString>& v) { return v ? *v : QString(); }
// Appends one cell, so the order of the calls is the order of the columns.
void add(ReportRow& row, const QString& key, const QString& value) {
    row.append(std::pair<QString, QVariant>(key, QVariant(value)));
}
} // namespace

// The text must start with a full ISO day, and anything after it must make the whole a valid ISO
// date-time. The day comes from the first ten characters, so a zone suffix never shifts it:
// "2024-03-05T23:30:00Z" stays 5 March.
QDate FinanceReportRows::storedDay(const QString& stored) {
    const QString t = stored.trimmed();
    if (t.size() < 10) {
        return QDate();
    }
    const QDate day = QDate::fromString(t.left(10), Qt::ISODate);
    if (!day.isValid()) {
        return QDate();
    }
    // A longer text has to parse as a whole, with or without milliseconds. "2024-03-05T25:00:00"
    // is refused although its first ten characters are a good day.
    if (t.size() > 10) {
        const QDateTime full = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!full.isValid() && !QDateTime::fromString(t, Qt::ISODate).isValid()) {
            return QDate();
        }
    }
    return day;
}

QString FinanceReportRows::calendarDate(const QString& stored) {
    const QDate day = storedDay(stored);
    return day.isValid() ? UiDateTimeFormat::formatCalendarDate(day.startOfDay()) : QString();
}

// The match is exact and case-sensitive; any other status, an empty one included, reads as
// pending.
QString FinanceReportRows::chequeStatusLabel(const QString& status) {
    if (status == QLatin1String("collected")) return L::chdCollected();
    if (status == QLatin1String("cashed")) return L::chdCashed();
    if (status == QLatin1String("bounced")) return L::chdBounced();
    if (status == QLatin1String("voided")) return L::chdVoided();
    return L::chdPending();
}

// With nine columns this gives seven empty cells, then the label and the figure. Below two columns
// the loop does not run and the row still has two cells.
QStringList FinanceReportRows::summaryRow(int columns, const QString& label, const QString& figure) {
    QStringList row;
    for (int i = 0; i < columns - 2; ++i) {
        row << QString();
    }
    row << label << figure;
    return row;
}

QList<ReportRow> FinanceReportRows::movementRows(const std::vector<FinanceMovementRow>& moves,
                                                 const FinanceMoneyFormat& money,
                                                 const QHash<QString, QString>& accountNames) {
    QList<ReportRow> out;
    for (const FinanceMovementRow& m : moves) {
        // Blank parts are left out before joining, so no separator is left hanging: no type,
        // number "17" and cheque "0042" give "17 · 0042".
        QStringList reference;
        const QString type = text(m.referenceType).trimmed();
        if (!type.isEmpty()) {
            reference << FinanceHubUi::referenceLabelAr(type);
        }
        for (const QString& part : {text(m.referenceNumber).trimmed(), text(m.chequeNumber).trimmed()}) {
            if (!part.isEmpty()) {
                reference << part;
            }
        }
        ReportRow row;
        add(row, L::finDetDate(), calendarDate(m.movementDate));
        add(row, L::finDetKind(), FinanceHubUi::kindWord(m.kind));
        // An instrument without an entry in the map gets an empty account cell.
        add(row, L::finDetAccount(), accountNames.value(m.instrumentId));
        add(row, L::finDetDirection(), FinanceHubUi::directionWord(m.isIn()));
        add(row, L::finDetReason(), m.reason);
        add(row, L::finDetParty(), text(m.partnerName));
        add(row, L::finDetReference(), reference.join(QStringLiteral(" · ")));
        add(row, L::finDetFees(), money.format(m.feeAmount));
        add(row, L::finDetAmount(), money.format(m.amount));
        out << row;
    }
    return out;
}

// The one kind passed in labels every row, so the accounts of a call must all be of that kind. An
// account without an entry in the balances prints as zero, and an empty details function leaves
// that cell empty.
QList<ReportRow> FinanceReportRows::balanceRows(const std::vector<FinanceAccountRow>& accounts,
                                                const QHash<QString, double>& balances, const Details& details,
                                                FinanceAccountKind kind, const FinanceMoneyFormat& money) {
    QList<ReportRow> out;
    for (const FinanceAccountRow& a : accounts) {
        ReportRow row;
        add(row, L::finDetKind(), FinanceHubUi::kindWord(kind));
        add(row, L::frpName(), a.name);
        add(row, L::frpDetails(), details ? details(a) : QString());
        add(row, L::frpStatus(), a.isActive ? L::frpActive() : L::frpStopped());
        add(row, L::finBalance(), money.format(balances.value(a.id, 0.0)));
        out << row;
    }
    return out;
}

QList<ReportRow> FinanceReportRows::chequeRows(const std::vector<ChequeRow>& cheques, const FinanceMoneyFormat& money) {
    QList<ReportRow> out;
    for (const ChequeRow& c : cheques) {
        ReportRow row;
        add(row, L::finDetDirection(), FinanceHubUi::directionWord(c.isIncoming()));
        add(row, L::finDetChequeNumber(), c.chequeNumber);
        add(row, L::finDetDrawer(), c.drawerName);
        add(row, L::chqBank(), text(c.bankName));
        add(row, L::finDetParty(), text(c.partnerName));
        add(row, L::frpDue(), calendarDate(c.dueDate));
        add(row, L::frpStatus(), chequeStatusLabel(c.status));
        add(row, L::finDetAmount(), money.format(c.amount));
        out << row;
    }
    return out;
}
