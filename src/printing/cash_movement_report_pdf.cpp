/*
 * Turns stored cash movements into the texts of a printed report and hands them to
 * ReportExportHelper, which makes the PDF. Rows pass through in stages: running balances are
 * worked out from the stored maps, reportRowsFor() makes typed cells in the chosen language, and
 * the build step turns those cells into strings and adds the totals, header boxes and footnote.
 * Amounts and balances stay numbers until the last stage, so that one money format applies to them
 * all. Missing values travel as empty variants and print as "-". The functions keep no state
 * between calls apart from lookup tables and patterns made once.
 */
#include "printing/cash_movement_report_pdf.h"

#include "l10n/app_text_table.h"
#include "printing/report_export_helper.h"
#include "storage/user_error_text.h"

#include <QRegularExpression>
#include <cmath>

namespace {
using CashReportLang = AppLocaleState::Language;

CashReportLang cashReportLang(bool english) { return english ? CashReportLang::English : CashReportLang::Arabic; }

QString cashReportText(AppTextKey key, bool english) { return AppTextTable::text(key, cashReportLang(english)); }

// Tries the forms from the most exact to the least: with milliseconds, without them, then a bare
// date, which becomes the start of that day. A moment stored in UTC or with an offset is converted
// to local time, so the report shows the shop's clock; a text without a zone is taken as local
// already. The result is invalid when nothing fits.
QDateTime cashReportParseMoment(const QString& text) {
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) {
        t = QDateTime::fromString(text, Qt::ISODate);
    }
    if (!t.isValid()) {
        const QDate d = QDate::fromString(text, Qt::ISODate);
        if (d.isValid()) {
            t = d.startOfDay();
        }
    }
    if (t.isValid() && t.timeSpec() != Qt::LocalTime) {
        t = t.toLocalTime();
    }
    return t;
}

// Goes by the stored type and not by whether the text looks like a number, so a reference id such
// as "12345678" is not printed as money.
bool cashReportIsNumber(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}
} // namespace

// The rows come newest first but a balance builds up from the oldest, so the walk runs backwards
// while each result keeps its row's place. With an opening of 100 and the rows out 30, in 50, the
// older row gives 150 and the newer 120, so the result reads 120, 150.
std::vector<std::pair<QVariantMap, double>> CashMovementReportPdf::withRunningBalances(
    const std::vector<QVariantMap>& newestFirst, double opening) {
    std::vector<std::pair<QVariantMap, double>> out(newestFirst.size());
    double running = opening;
    // The index is unsigned, so it is tested before it is lowered; a test for k >= 0 would never
    // end the loop. An empty list skips the loop.
    for (size_t k = newestFirst.size(); k-- > 0;) {
        const QVariantMap& r = newestFirst[k];
        // The direction comes from the type alone, so a minus sign in the stored amount does not
        // turn a movement round.
        const double amount = std::fabs(r.value(QStringLiteral("amount")).toDouble());
        const bool in =
            r.value(QStringLiteral("transactionType")).toString().trimmed().toLower() == QLatin1String("in");
        running += in ? amount : -amount;
        out[k] = {r, running};
    }
    return out;
}

// The order must match the cells made in reportRowsFor(): the two are joined only by position.
QStringList CashMovementReportPdf::columnLabels(bool english) {
    return {cashReportText(AppTextKey::cashReportColDate, english),
            cashReportText(AppTextKey::cashReportColType, english),
            cashReportText(AppTextKey::cashReportColAmount, english),
            cashReportText(AppTextKey::cashReportColDescription, english),
            cashReportText(AppTextKey::cashReportColRefType, english),
            cashReportText(AppTextKey::cashReportColRefId, english),
            cashReportText(AppTextKey::cashReportColBalance, english)};
}

QString CashMovementReportPdf::dateTimeText(const QVariant& value) {
    const QString text = value.isNull() ? QString() : value.toString();
    if (text.trimmed().isEmpty()) {
        return QStringLiteral("-");
    }
    const QDateTime t = cashReportParseMoment(text.trimmed());
    // A text that cannot be read as a moment is printed as stored, so that the reader still sees
    // what the row holds.
    return t.isValid() ? t.toString(QStringLiteral("yyyy-MM-dd HH:mm")) : text;
}

QString CashMovementReportPdf::typeText(const QString& type, bool english) {
    const QString t = type.trimmed().toLower();
    if (t == QLatin1String("in")) {
        return cashReportText(AppTextKey::cashReportTypeIn, english);
    }
    if (t == QLatin1String("out")) {
        return cashReportText(AppTextKey::cashReportTypeOut, english);
    }
    // An unknown type is shown in its trimmed, lower-case form rather than hidden.
    return t.isEmpty() ? QStringLiteral("-") : t;
}

QString CashMovementReportPdf::referenceText(const QString& referenceType, bool english) {
    const QString code = referenceType.trimmed().toLower();
    if (code.isEmpty()) {
        return QStringLiteral("-");
    }
    // The trimmed, lower-case code is the lookup key, so " Sale" and "sale" find the same label if
    // there is one.
    if (const auto label = AppTextTable::lookup(u"cashReportRef", code, cashReportLang(english))) {
        return *label;
    }
    // An unknown type prints as stored (trimmed in English).
    return english ? referenceType.trimmed() : referenceType;
}

// Gives the text as it looks when its UTF-8 bytes are read one by one as Windows-1252. The Arabic
// letter meem, bytes D9 85, becomes two characters: D9 keeps its number, and 85 takes entry 5 of
// the table, 2026, the ellipsis. descriptionText() compares stored texts with this form instead of
// trying to repair them.
QString CashMovementReportPdf::misDecoded(const QString& text) {
    // Windows-1252 gives 0x80..0x9F characters of their own; the undefined
    // bytes stay as the control characters of the same number.
    static const char16_t k1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString out;
    for (const char byte : text.toUtf8()) {
        // A plain char may be signed, in which case bytes from 0x80 up would be negative and miss
        // the range test below.
        const auto b = static_cast<unsigned char>(byte);
        out += (b >= 0x80 && b <= 0x9F) ? QChar(k1252[b - 0x80]) : QChar(b);
    }
    return out;
}

// Translates a description only when the whole text is one of the known ones; a text that merely
// contains one, or that a user typed, comes back trimmed but otherwise unchanged.
QString CashMovementReportPdf::descriptionText(const QString& description, bool english) {
    const QString trimmed = description.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("-");
    }
    // The texts looked for, made once: the two void texts (also in the
    // mis-decoded form some rows carry) and the four payment texts.
    struct Known {
        AppTextKey key;
        QString arabic;
        QString misDecodedArabic;
        QString englishLower;
    };
    // Built at the first call and then shared by both languages, so it must hold nothing that
    // depends on the language asked for.
    static const std::vector<Known> known = [] {
        std::vector<Known> out;
        for (const AppTextKey key : {AppTextKey::cashReportDescVoidSale, AppTextKey::cashReportDescVoidPurchase}) {
            const QString arabic = AppTextTable::text(key, CashReportLang::Arabic);
            // The last field stays empty for the void texts, which are matched by their Arabic
            // forms only.
            out.push_back({key, arabic, misDecoded(arabic), QString()});
        }
        for (const AppTextKey key : {AppTextKey::cashReportDescPurchasePay, AppTextKey::cashReportDescPurchasePayUpdated,
                                     AppTextKey::cashReportDescSalesPay, AppTextKey::cashReportDescSalesPayUpdated}) {
            // The empty third field marks a payment text; the loop below uses it to tell the two
            // kinds apart.
            out.push_back({key, AppTextTable::text(key, CashReportLang::Arabic), QString(),
                           AppTextTable::text(key, CashReportLang::English).toLower()});
        }
        return out;
    }();
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    QString normalized;
    for (const Known& k : known) {
        // A void text is compared exactly in both of its forms and is put into the report's
        // language, which also replaces a mis-decoded text with a readable one.
        if (!k.misDecodedArabic.isEmpty()) {
            if (trimmed == k.arabic || trimmed == k.misDecodedArabic) {
                return cashReportText(k.key, english);
            }
            continue;
        }
        // Made only once a payment text is reached, and then reused. The trimmed text is not empty
        // here, so an empty value means that it has not been made yet.
        if (normalized.isEmpty()) {
            normalized = trimmed.toLower().replace(spaces, QStringLiteral(" "));
        }
        // Case and runs of spaces are ignored for the English wording. The Arabic wording needs a
        // match only for an English report; in an Arabic one it falls through and is returned as
        // it stands, which is the same text.
        if (normalized == k.englishLower || (english && trimmed == k.arabic)) {
            return cashReportText(k.key, english);
        }
    }
    return trimmed;
}

QString CashMovementReportPdf::shortId(const QVariant& value) {
    const QString t = (value.isNull() ? QString() : value.toString()).trimmed();
    if (t.isEmpty()) {
        return QStringLiteral("-");
    }
    // Eight characters are enough to recognise an id in a narrow column: "3f2a9c1e-77b0" prints as
    // "3F2A9C1E". A shorter id is printed whole.
    return t.left(8).toUpper();
}

// Balances are matched to rows by index, so both lists must be in the same order.
QList<CashMovementReportPdf::Cells> CashMovementReportPdf::reportRowsFor(
    const std::vector<QVariantMap>& stored, const std::vector<std::optional<double>>& balances, bool english) {
    QList<Cells> out;
    out.reserve(qsizetype(stored.size()));
    for (size_t i = 0; i < stored.size(); ++i) {
        const QVariantMap& r = stored[i];
        const QVariant amount = r.value(QStringLiteral("amount"));
        // A list of balances that is too short, or an entry without a value, leaves the cell
        // empty; it then prints as "-" and not as a zero balance.
        const QVariant balance = i < balances.size() && balances[i] ? QVariant(*balances[i]) : QVariant();
        out << Cells{dateTimeText(r.value(QStringLiteral("transactionDate"))),
                     typeText(r.value(QStringLiteral("transactionType")).toString(), english),
                     amount.isNull() ? QVariant() : QVariant(amount.toDouble()),
                     descriptionText(r.value(QStringLiteral("description")).toString(), english),
                     referenceText(r.value(QStringLiteral("referenceType")).toString(), english),
                     shortId(r.value(QStringLiteral("referenceId"))),
                     balance};
    }
    return out;
}

// The order of the tests matters: emptiness first, because a null number would otherwise print as
// 0.00, then numbers, and only then the tests on text.
QString CashMovementReportPdf::cellText(const QVariant& value, const std::function<QString(double)>& money) {
    if (!value.isValid() || value.isNull()) {
        return QStringLiteral("-");
    }
    if (cashReportIsNumber(value)) {
        // An empty function falls back to two decimals, so the method can be called without a
        // money format.
        return money ? money(value.toDouble()) : AppTextTable::fixedDecimals(value.toDouble(), 2);
    }
    const QString t = value.toString().trimmed();
    if (t.isEmpty()) {
        return QStringLiteral("-");
    }
    if (t == QLatin1String("in")) {
        return AppTextTable::text(AppTextKey::cashReportTypeIn, CashReportLang::Arabic);
    }
    if (t == QLatin1String("out")) {
        return AppTextTable::text(AppTextKey::cashReportTypeOut, CashReportLang::Arabic);
    }
    // Only texts shaped like a date and time are read as one.
    static const QRegularExpression dateShape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}"));
    if (dateShape.match(t).hasMatch()) {
        // The date takes positions 0 to 9, so position 10 holds the separator; "2024-05-01 09:30"
        // becomes "2024-05-01T09:30" before it is parsed.
        const QDateTime when = cashReportParseMoment(QString(t).replace(10, 1, QLatin1Char('T')));
        if (when.isValid()) {
            return when.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
        }
    }
    return t;
}

// The sum of the money in comes first in the pair and the money out second; the build step unpacks
// them in that order and prints their difference as the net.
std::pair<double, double> CashMovementReportPdf::totals(const std::vector<QVariantMap>& stored) {
    double in = 0;
    double out = 0;
    for (const QVariantMap& r : stored) {
        const QString type = r.value(QStringLiteral("transactionType")).toString();
        const double amount = r.value(QStringLiteral("amount")).toDouble();
        if (type == QLatin1String("in")) {
            in += amount;
        } else if (type == QLatin1String("out")) {
            out += amount;
        }
    }
    return {in, out};
}

QString CashMovementReportPdf::firstBoxText(const QString& periodText, const QDateTime& issuedAt, bool english) {
    const QString stamp = ReportExportHelper::pdfFormatHeaderDate(issuedAt) + QLatin1Char(' ') +
                          ReportExportHelper::pdfFormatHeaderTime(issuedAt);
    // A period of spaces counts as none, and the box then carries the time of issue alone.
    const QString period = periodText.trimmed();
    if (!period.isEmpty()) {
        return AppTextTable::format(AppTextKey::cashReportPeriodBox, cashReportLang(english), {period, stamp});
    }
    return AppTextTable::format(AppTextKey::cashReportIssuedBox, cashReportLang(english), {stamp});
}

// The period's total is printed only when rows were cut off; otherwise the printed count says it
// all and periodTotal is ignored.
QString CashMovementReportPdf::secondBoxText(qint64 printed, qint64 periodTotal, bool cut, bool english) {
    if (cut) {
        return AppTextTable::format(AppTextKey::cashReportCountCutBox, cashReportLang(english),
                                    {QString::number(printed), QString::number(periodTotal)});
    }
    return AppTextTable::format(AppTextKey::cashReportCountBox, cashReportLang(english), {QString::number(printed)});
}

QString CashMovementReportPdf::footnoteText(bool cut, bool english) {
    QString text = cashReportText(AppTextKey::cashReportFootnote, english);
    if (cut) {
        // The extra sentence names the row limit, so that the reader knows why the list stops.
        text += QLatin1Char(' ') + AppTextTable::format(AppTextKey::cashReportFootnoteCut, cashReportLang(english),
                                                        {QString::number(kMaxRows)});
    }
    return text;
}

// The totals come from storedRows and the table from reportRows, so the caller must fill both from
// the same movements. The opening and closing lines appear only when the caller gives those
// values; they are printed as given and not checked against the totals.
QByteArray CashMovementReportPdf::build(const Input& input) {
    const bool english = input.english;
    const auto money = input.money ? input.money : [](double v) { return AppTextTable::fixedDecimals(v, 2); };
    const auto [in, out] = totals(input.storedRows);
    QList<QStringList> rows;
    rows.reserve(input.reportRows.size());
    for (const Cells& cells : input.reportRows) {
        QStringList texts;
        for (const QVariant& v : cells) {
            texts << cellText(v, money);
        }
        rows << texts;
    }
    QList<ReportTotalsLine> summary;
    if (input.opening) {
        summary << ReportTotalsLine{false, cashReportText(AppTextKey::cashReportOpening, english), money(*input.opening)};
    }
    // These three lines are always present, even for a report without rows, where they show zero.
    summary << ReportTotalsLine{false, cashReportText(AppTextKey::cashReportTotalIn, english), money(in)}
            << ReportTotalsLine{false, cashReportText(AppTextKey::cashReportTotalOut, english), money(out)}
            << ReportTotalsLine{true, cashReportText(AppTextKey::cashReportNet, english), money(in - out)};
    if (input.closing) {
        summary << ReportTotalsLine{true, cashReportText(AppTextKey::cashReportClosing, english), money(*input.closing)};
    }
    // One moment is settled here and passed on, with the current time standing in when the caller
    // gave none.
    const QDateTime issued = input.issuedAt.isValid() ? input.issuedAt : QDateTime::currentDateTime();
    return ReportExportHelper::buildCashMovementReportPdfBytes(
        rows, footnoteText(input.cut, english), columnLabels(english), firstBoxText(input.periodText, issued, english),
        secondBoxText(input.reportRows.size(), input.periodTotal, input.cut, english), input.storeLines,
        input.storeName, !english, summary, cashReportText(AppTextKey::cashReportTitle, english), input.emptyText);
}

QString CashMovementReportPdf::errorMessage(const QString& failure, bool english) {
    // Looks for the marker that failureText() leaves, so a report that is too long gets a message
    // of its own; other failures are set into the general message as they are.
    if (failure.contains(QLatin1String("TooManyPages"))) {
        return cashReportText(AppTextKey::cashReportTooLarge, english);
    }
    return AppTextTable::format(AppTextKey::cashReportOpenFailed, cashReportLang(english), {failure});
}

// Cuts a text containing the page-limit marker down to the marker alone, before UserErrorText can
// reword it and errorMessage() can no longer recognise it.
QString CashMovementReportPdf::failureText(const std::exception& error) {
    const QString raw = QString::fromUtf8(error.what());
    return raw.contains(QLatin1String("TooManyPages")) ? QStringLiteral("TooManyPages") : UserErrorText::of(error);
}

QString CashMovementReportPdf::fileName(const QDateTime& now) {
    // The moment is passed in rather than read here, so that the caller decides which time the
    // name is made from.
    return ReportExportHelper::pdfSuggestedFileName(QStringLiteral("cash"), QStringLiteral("cash"), now);
}
