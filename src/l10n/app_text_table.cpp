/*
 * Keeps the Arabic and English texts in one table that is read from a tab-separated resource on
 * first use and not changed afterwards. Rows named after an AppTextKey serve text, rawText and
 * format; rows with a dot in the name serve lookup. The overloads without a language take the
 * current one from AppLocaleState on each call. Loading stops the program if the resource or the
 * text of a key is missing, so the accessors need no check of their own. fixedDecimals works apart
 * from the table and formats numbers to be placed into texts.
 */
#include "l10n/app_text_table.h"

#include <QFile>
#include <QHash>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function stands outside the
// anonymous one. The call also registers the resource when it is linked from a static library.
static void initAppTextsResource() { Q_INIT_RESOURCE(app_texts); }

namespace {

// One part of a text with arguments; format joins the parts in order.
struct Piece {
    QString literal;
    int argument = -1; // index into the values, or -1 for a literal piece
};

// The pieces stay empty for a text without arguments, and format then returns the text whole.
struct LanguageText {
    QString text;
    std::vector<Piece> pieces;
};

struct Entry {
    LanguageText ar;
    LanguageText en;
    // Set once a row has filled the entry; the check at the end of loading relies on it.
    bool loaded = false;
};

// One pass from left to right, so an escaped backslash followed by "n" gives a backslash and an
// "n", not a line break. An unknown escape or a backslash at the end is kept as written.
QString unescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            const QChar n = text.at(i + 1);
            if (n == QLatin1Char('n')) {
                out.append(QLatin1Char('\n'));
                ++i;
                continue;
            }
            if (n == QLatin1Char('t')) {
                out.append(QLatin1Char('\t'));
                ++i;
                continue;
            }
            if (n == QLatin1Char('\\')) {
                out.append(QLatin1Char('\\'));
                ++i;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

// Cuts a text at its placeholders: "Paid {a} of {b}" with the names a and b gives "Paid ", value
// 0, " of ", value 1.
std::vector<Piece> splitTemplate(const QString& text, const QStringList& argNames) {
    std::vector<Piece> pieces;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char('{')) {
            const qsizetype close = text.indexOf(QLatin1Char('}'), i + 1);
            // With no closing brace, indexOf gives -1 and the brace is ordinary text. So is a
            // brace around a name that is not in the list.
            if (close > i) {
                const int index = static_cast<int>(argNames.indexOf(text.mid(i + 1, close - i - 1)));
                if (index >= 0) {
                    if (!literal.isEmpty()) {
                        pieces.push_back({literal, -1});
                        literal.clear();
                    }
                    pieces.push_back({QString(), index});
                    i = close + 1;
                    continue;
                }
            }
        }
        // Only one character is taken before the scan goes on, so in "{{a}" the first brace stays
        // literal and the placeholder after it is still found.
        literal.append(text.at(i));
        ++i;
    }
    if (!literal.isEmpty()) {
        pieces.push_back({literal, -1});
    }
    return pieces;
}

struct Table {
    std::vector<Entry> entries;
    QHash<QString, std::pair<QString, QString>> lookups; // "map.code" -> (ar, en)

    Table() {
        // Has to run before the file is opened, or the resource might not be registered yet.
        initAppTextsResource();
        entries.resize(kAppTextKeyCount);
        QHash<QString, int> indexByName;
        for (int i = 0; i < kAppTextKeyCount; ++i) {
            indexByName.insert(QString::fromLatin1(appTextKeyName(static_cast<AppTextKey>(i))), i);
        }
        QFile file(QStringLiteral(":/l10n/app_texts.tsv"));
        if (!file.open(QIODevice::ReadOnly)) {
            qFatal("The text table resource is missing");
        }
        const QString all = QString::fromUtf8(file.readAll());
        const QStringList lines = all.split(QLatin1Char('\n'));
        for (QString line : lines) {
            // Accepts Windows line ends; a carriage return left in place would become part of the
            // English text in the last column.
            if (line.endsWith(QLatin1Char('\r'))) {
                line.chop(1);
            }
            // The line is trimmed for this test only. Trimming the line itself would remove
            // trailing tabs, and with them empty columns that count towards the six.
            if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) {
                continue;
            }
            const QStringList cols = line.split(QLatin1Char('\t'));
            if (cols.size() != 6) {
                continue; // the build-time generator rejects such lines
            }
            const QString& key = cols.at(0);
            // Unescaping follows the split into columns, so an escaped tab inside a text cannot be
            // taken for a separator.
            const QString ar = unescape(cols.at(4));
            const QString en = unescape(cols.at(5));
            if (key.contains(QLatin1Char('.'))) {
                // A repeated name replaces the earlier row, so the last one wins.
                lookups.insert(key, {ar, en});
                continue;
            }
            const auto it = indexByName.constFind(key);
            if (it == indexByName.constEnd()) {
                continue;
            }
            QStringList argNames;
            if (!cols.at(2).isEmpty()) {
                for (const QString& arg : cols.at(2).split(QLatin1Char(','))) {
                    // Each argument is written as a name with an optional part after a colon, and
                    // only the name is kept. Its place in the list is the index of its value in
                    // format.
                    argNames.append(arg.section(QLatin1Char(':'), 0, 0).trimmed());
                }
            }
            Entry& e = entries[static_cast<size_t>(*it)];
            e.ar.text = ar;
            e.en.text = en;
            if (!argNames.isEmpty()) {
                e.ar.pieces = splitTemplate(ar, argNames);
                e.en.pieces = splitTemplate(en, argNames);
            }
            e.loaded = true;
        }
        // Every key must have been filled, which lets pick read an entry without testing it.
        for (int i = 0; i < kAppTextKeyCount; ++i) {
            if (!entries[static_cast<size_t>(i)].loaded) {
                qFatal("The text table resource has no text for %s", appTextKeyName(static_cast<AppTextKey>(i)));
            }
        }
    }
};

const Table& table() {
    // Built on the first call and only once, even if several threads arrive together.
    static const Table t;
    return t;
}

// The key indexes the entries directly, so it must be a real key below kAppTextKeyCount. The
// reference points into the static table and stays valid after the call. Any language but English
// reads Arabic.
const LanguageText& pick(AppTextKey key, AppTextTable::Language language) {
    const Entry& e = table().entries[static_cast<size_t>(key)];
    return language == AppTextTable::Language::English ? e.en : e.ar;
}

AppTextTable::Language currentLanguage() { return AppLocaleState::instance().language(); }

} // namespace

bool AppTextTable::isEnglish() { return currentLanguage() == Language::English; }

QString AppTextTable::text(AppTextKey key) { return text(key, currentLanguage()); }

QString AppTextTable::text(AppTextKey key, Language language) { return pick(key, language).text; }

QString AppTextTable::rawText(AppTextKey key, Language language) { return pick(key, language).text; }

QString AppTextTable::format(AppTextKey key, std::initializer_list<QString> values) {
    return format(key, currentLanguage(), values);
}

QString AppTextTable::format(AppTextKey key, Language language, std::initializer_list<QString> values) {
    const LanguageText& t = pick(key, language);
    // The values are ignored for a text that has no pieces.
    if (t.pieces.empty()) {
        return t.text;
    }
    const QString* args = values.begin();
    const int count = static_cast<int>(values.size());
    QString out;
    // The values must come in the order of the argument column. The text was split at loading, so
    // braces inside a value are not expanded.
    for (const Piece& p : t.pieces) {
        if (p.argument < 0) {
            out += p.literal;
        } else if (p.argument < count) {
            // A placeholder without a matching value adds nothing to the result.
            out += args[p.argument];
        }
    }
    return out;
}

std::optional<QString> AppTextTable::lookup(QStringView map, QStringView code) {
    return lookup(map, code, currentLanguage());
}

std::optional<QString> AppTextTable::lookup(QStringView map, QStringView code, Language language) {
    // Map and code are joined just as the rows are named, and the comparison is case-sensitive.
    const QString key = map.toString() + QLatin1Char('.') + code.toString();
    const auto& lookups = table().lookups;
    const auto it = lookups.constFind(key);
    if (it == lookups.constEnd()) {
        return std::nullopt;
    }
    return language == Language::English ? it->second : it->first;
}

int AppTextTable::lookupEntryCount() { return static_cast<int>(table().lookups.size()); }

// Rounds on the exact decimal value of the double, with a half going away from zero: 0.25 to one
// decimal gives "0.3", while 1.005 to two gives "1.00", because that double lies just below 1.005.
QString AppTextTable::fixedDecimals(double value, int decimals) {
    // Infinity and NaN print without a decimal point, which the splitting below depends on.
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    decimals = std::clamp(decimals, 0, 12);
    // glibc prints the exact decimal expansion of the double; 40 more digits
    // than needed are enough to see whether the rest is exactly one half.
    const bool negative = std::signbit(value) && value != 0.0;
    const double magnitude = std::fabs(value);
    // Large enough for the biggest double: 309 digits, the point and at most 52 decimals.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals + 40, magnitude);
    std::string digits(buffer);
    const size_t dot = digits.find('.');
    std::string intPart = digits.substr(0, dot);
    std::string frac = digits.substr(dot + 1);
    // The digits are kept without the point so that a carry can run from the decimals into the
    // whole part.
    std::string kept = intPart + frac.substr(0, static_cast<size_t>(decimals));
    // The first dropped digit decides alone; the 40 extra digits guarantee that it exists.
    const bool roundUp = frac[static_cast<size_t>(decimals)] >= '5';
    if (roundUp) {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0) {
            if (kept[static_cast<size_t>(i)] == '9') {
                kept[static_cast<size_t>(i)] = '0';
                --i;
            } else {
                ++kept[static_cast<size_t>(i)];
                break;
            }
        }
        if (i < 0) {
            // All digits were nines, so the number grows by one place: 9.96 to one decimal goes
            // from "99" to "00" and then "100".
            kept.insert(kept.begin(), '1');
        }
    }
    // Measured after the carry, so the extra digit falls to the whole part and "100" becomes
    // "10.0".
    const size_t intLen = kept.size() - static_cast<size_t>(decimals);
    std::string result = kept.substr(0, intLen);
    if (decimals > 0) {
        result += '.';
        result += kept.substr(intLen);
    }
    // The sign comes from the value before rounding, so -0.04 to one decimal gives "-0.0", while
    // negative zero itself gives "0.0".
    if (negative) {
        result.insert(result.begin(), '-');
    }
    return QString::fromStdString(result);
}
