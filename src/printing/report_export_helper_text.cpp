/*
 * Cleans text for the PDF reports and derives their date stamps and file names. The cleaning is a
 * chain: invisible characters go first, then punctuation is simplified, then Arabic digits and
 * number signs become Western ones. The header and calendar formatters end in that chain, and the
 * period line and the printed-at stamp are built from their results. File names take a separate
 * path, which replaces unsuitable characters in a suggested title and appends a timestamp. Nothing
 * here keeps state between calls apart from a few constant regular expressions.
 */
#include "printing/report_export_helper.h"

#include "l10n/app_text_table.h"

#include "printing/pdf_column_block.h"
#include "printing/pdf_text_block.h"

#include <QRegularExpression>

namespace {
// Covers the soft hyphen, zero-width characters (joiner and non-joiner included), direction marks,
// embeddings, overrides and isolates, the word joiner and the byte order mark.
bool isInvisible(char32_t c) {
    return c == 0x00AD || (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || c == 0x2060 ||
           (c >= 0x2066 && c <= 0x2069) || c == 0xFEFF;
}
} // namespace

QString ReportExportHelper::stripPdfInvisibleChars(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A valid surrogate pair is copied whole, because the ranges tested below all lie in the
        // 16-bit plane. A lone surrogate falls through to the test and is kept.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append(c);
            out.append(text.at(i + 1));
            ++i;
            continue;
        }
        if (!isInvisible(c.unicode())) {
            out.append(c);
        }
    }
    return out;
}

QString ReportExportHelper::normalizePdfSymbols(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    QString t = text;
    // The spaces are collapsed last because the earlier replacements create them: "Milk (1/2)"
    // turns into "Milk  - 1-2" with two spaces after the name, and only then into "Milk - 1-2".
    // Non-breaking spaces are converted before that so they collapse too. The ends are not
    // trimmed, so "(A)" gives " - A".
    t.replace(QChar(0x2014), QLatin1Char('-'));
    t.replace(QChar(0x2013), QLatin1Char('-'));
    t.replace(QChar(0x2212), QLatin1Char('-'));
    t.replace(QChar(0x00A0), QLatin1Char(' '));
    t.replace(QLatin1Char('/'), QLatin1Char('-'));
    t.replace(QLatin1Char('('), QStringLiteral(" - "));
    t.remove(QLatin1Char(')'));
    static const QRegularExpression spaces(QStringLiteral(" {2,}"));
    t.replace(spaces, QStringLiteral(" "));
    return t;
}

QString ReportExportHelper::normalizePdfWesternDigits(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    QString t = text;
    for (QChar& ch : t) {
        const char16_t u = ch.unicode();
        if (u >= 0x0660 && u <= 0x0669) {
            ch = QChar(char16_t(u'0' + (u - 0x0660)));
        } else if (u >= 0x06F0 && u <= 0x06F9) {
            ch = QChar(char16_t(u'0' + (u - 0x06F0)));
        }
    }
    // A number's Arabic decimal, thousands and percent signs become ".",
    // "," and "%" with its digits: left as they are, they would split it
    // into pieces a right-to-left line reads backwards ("2.5%", not "5,2").
    const auto digitAt = [&t](qsizetype i) { return i >= 0 && i < t.size() && t.at(i).isDigit(); };
    // A decimal or thousands sign needs a digit on both sides, so one used as ordinary punctuation
    // stays. The percent sign needs just one neighbour, as it may stand before or after its
    // number.
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t.at(i).unicode();
        if (u == 0x066B || u == 0x066C) {
            if (digitAt(i - 1) && digitAt(i + 1)) {
                t[i] = u == 0x066B ? QLatin1Char('.') : QLatin1Char(',');
            }
        } else if (u == 0x066A && (digitAt(i - 1) || digitAt(i + 1))) {
            t[i] = QLatin1Char('%');
        }
    }
    return t;
}

// Stripping comes first so that a direction mark between a digit and a percent sign cannot hide
// the digit from the neighbour test. Cleaning text that is already clean leaves it unchanged, so
// callers may nest it.
QString ReportExportHelper::pdfText(const QString& text) {
    return normalizePdfWesternDigits(normalizePdfSymbols(stripPdfInvisibleChars(text)));
}

namespace {
QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
AppTextTable::Language exportLanguage(bool english) {
    return english ? AppTextTable::Language::English : AppTextTable::Language::Arabic;
}
} // namespace

// Year first, zero-padded, as in "2024-03-07"; pdfFormatCalendarDate() gives the same day as
// "07-03-2024". An invalid moment yields "0000-00-00".
QString ReportExportHelper::pdfFormatHeaderDate(const QDateTime& moment) {
    const QDate d = moment.date();
    return pdfText(QStringLiteral("%1-%2-%3").arg(d.year(), 4, 10, QLatin1Char('0')).arg(twoDigits(d.month()),
                                                                                          twoDigits(d.day())));
}

QString ReportExportHelper::pdfFormatHeaderTime(const QDateTime& moment) {
    const QTime t = moment.time();
    return pdfText(twoDigits(t.hour()) + QLatin1Char(':') + twoDigits(t.minute()) + QLatin1Char(':') +
                   twoDigits(t.second()));
}

QString ReportExportHelper::pdfFormatCalendarDate(const QDateTime& moment) {
    const QDate d = moment.date();
    return pdfText(twoDigits(d.day()) + QLatin1Char('-') + twoDigits(d.month()) + QLatin1Char('-') +
                   QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0')));
}

QString ReportExportHelper::pdfPeriodRangeLine(bool english, const QDateTime& from, const QDateTime& to) {
    const QString a = pdfFormatCalendarDate(from);
    const QString b = pdfFormatCalendarDate(to);
    return AppTextTable::format(AppTextKey::reportPdfPeriodRange, exportLanguage(english), {a, b});
}

// The finished lines are cleaned again, since the wording from the text table may hold characters
// that the date and time did not.
QStringList ReportExportHelper::printedAtStampLines(bool english, const QDateTime& moment) {
    const AppTextTable::Language lang = exportLanguage(english);
    return {pdfText(AppTextTable::format(AppTextKey::reportPdfStampDate, lang, {pdfFormatHeaderDate(moment)})),
            pdfText(AppTextTable::format(AppTextKey::reportPdfStampTime, lang, {pdfFormatHeaderTime(moment)}))};
}

PdfBlockPtr ReportExportHelper::buildPdfPrintedAtStamp(bool english, const PdfFont& font, const QDateTime& moment) {
    const Qt::LayoutDirection dir = english ? Qt::LeftToRight : Qt::RightToLeft;
    QList<PdfBlockPtr> lines;
    for (const QString& line : printedAtStampLines(english, moment)) {
        lines << std::make_shared<PdfTextBlock>(line, style(font, 10.5, false, QColor(0, 0, 0), 1.2), dir);
    }
    return std::make_shared<PdfColumnBlock>(lines);
}

// "Sales: March/2024" becomes "Sales_March_2024" followed by the stamp. Letters are limited to
// ASCII and the basic Arabic block; a title with nothing usable, such as "***", falls back to the
// given name and then to "report". The fallback itself is not filtered.
QString ReportExportHelper::pdfSuggestedFileName(const QString& title, const QString& fallback,
                                                 const QDateTime& now) {
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_\\x{0600}-\\x{06FF}-]+"));
    static const QRegularExpression unders(QStringLiteral("_+"));
    QString name = title;
    name.replace(other, QStringLiteral("_"));
    name.replace(unders, QStringLiteral("_"));
    name = name.trimmed();
    // Removing one underscore at each end is enough, because runs were reduced to a single one
    // above.
    if (name.startsWith(QLatin1Char('_'))) {
        name.remove(0, 1);
    }
    if (name.endsWith(QLatin1Char('_'))) {
        name.chop(1);
    }
    if (name.isEmpty()) {
        name = fallback;
    }
    if (name.isEmpty()) {
        name = QStringLiteral("report");
    }
    return name + QLatin1Char('_') + stamp + QStringLiteral(".pdf");
}

// Unlike the suggested title, baseName goes in unchanged, so it has to be fit for a file name
// already. The stamp counts whole seconds: two exports within one second get the same name.
QString ReportExportHelper::exportPdfFileName(const QString& baseName, const QDateTime& now) {
    return baseName + QLatin1Char('_') + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".pdf");
}

QString ReportExportHelper::excelFileName(const QDateTime& now) {
    return QStringLiteral("store_movement_") + now.toString(QStringLiteral("yyyyMMdd_HHmmss")) +
           QStringLiteral(".xlsx");
}
