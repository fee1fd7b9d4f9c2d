/*
 * Filters ledger movements down to customer payments, sorts them by parsed date and turns each
 * into five display texts while adding up the raw amounts. build() numbers the rows after sorting
 * and hands the same position to voucherText(), so a voucher that falls back to the row number
 * agrees with the first column. customerTitle() works apart from the table.
 */
#include "partners/customer_payment_report_lines.h"

#include "foundation/local_timestamp.h"
#include "l10n/app_text_table.h"
#include "partners/customer_report_blocks.h"
#include "partners/partner_directory_row.h"
#include "printing/report_export_helper.h"

#include <QDateTime>
#include <algorithm>

QString CustomerPaymentReportLines::voucherText(const PartnerLedgerMovement& m, int index) {
    const QString number = m.voucherNumber.trimmed();
    if (!number.isEmpty()) {
        return number;
    }
    QString digits;
    // Only ASCII digits are collected, so digits of other scripts are passed over. The id
    // "ab12-3456789" gives "123456789", nine digits, and so "23456789"; an id without digits at
    // index 0 gives "1".
    for (const QChar c : m.referenceId) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits += c;
        }
    }
    if (!digits.isEmpty()) {
        return digits.size() > 8 ? digits.right(8) : digits;
    }
    return QString::number(index + 1);
}

QString CustomerPaymentReportLines::customerTitle(const PartnerDirectoryRow& row, bool english) {
    // A null name becomes "-", while a number that is blank after trimming leaves the name alone.
    const QString name = row.name.isNull() ? QStringLiteral("-") : row.name;
    const QString number = row.partnerNumber.trimmed();
    if (number.isEmpty()) {
        return name;
    }
    return AppTextTable::format(AppTextKey::customerPaymentTitleNumber,
                                english ? AppTextTable::Language::English : AppTextTable::Language::Arabic,
                                {name, number});
}

CustomerPaymentReportLines CustomerPaymentReportLines::build(const std::vector<PartnerLedgerMovement>& movements,
                                                             bool english,
                                                             const std::function<QString(double)>& money) {
    // Points into the caller's vector, which must stay unchanged during the call. The parsed date
    // is kept so that sorting and printing do not parse it again.
    struct Kept {
        const PartnerLedgerMovement* row;
        QDateTime when;
    };
    std::vector<Kept> kept;
    for (const PartnerLedgerMovement& m : movements) {
        if (m.entryType == QLatin1String("customer_payment")) {
            kept.push_back({&m, LocalTimestamp::parse(m.eventDate)});
        }
    }
    // Oldest first; a date that does not read goes after every dated row.
    std::stable_sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
        if (a.when.isValid() != b.when.isValid()) {
            return a.when.isValid();
        }
        // Two undated rows compare as equal in both directions, so the stable sort leaves them in
        // the order they came, as it does rows with the same time.
        return a.when.isValid() && a.when < b.when;
    });
    CustomerPaymentReportLines out;
    for (int i = 0; i < int(kept.size()); ++i) {
        const PartnerLedgerMovement& m = *kept[size_t(i)].row;
        const QDateTime& when = kept[size_t(i)].when;
        QString description = CustomerReportBlocks::orDash(m.movementKind) + QStringLiteral(" — ") +
                              CustomerReportBlocks::orDash(m.referenceLabel);
        if (!m.notes.trimmed().isEmpty()) {
            description += QStringLiteral(" — ") + m.notes.trimmed();
        }
        const QString date = when.isValid() ? when.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—");
        QStringList cells{QString::number(i + 1), ReportExportHelper::pdfText(date),
                          ReportExportHelper::pdfText(voucherText(m, i)), ReportExportHelper::pdfText(description),
                          ReportExportHelper::pdfText(money(m.amount))};
        // Reversed only once the row is complete, so the cells above are written in English order
        // for both languages.
        if (!english) {
            std::reverse(cells.begin(), cells.end());
        }
        out.rows << cells;
        out.total += m.amount;
    }
    return out;
}
