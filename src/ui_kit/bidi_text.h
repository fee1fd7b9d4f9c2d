#pragma once

#include <QDateTime>
#include <QString>
#include <Qt>

// Direction marks for texts whose first letters would give a paragraph the
// wrong reading direction: an Arabic sentence that starts with "A4", an
// icon or a number is laid out right to left only when it says so, and a
// path such as C:\ keeps its order inside Arabic text only when marked.
class BidiText {
public:
    static constexpr QChar kLeftToRightMark = QChar(0x200E);
    static constexpr QChar kRightToLeftMark = QChar(0x200F);
    static constexpr QChar kLeftToRightIsolate = QChar(0x2066);
    static constexpr QChar kRightToLeftIsolate = QChar(0x2067);
    static constexpr QChar kFirstStrongIsolate = QChar(0x2068);
    static constexpr QChar kPopDirectionalIsolate = QChar(0x2069);
    static constexpr QChar kWordJoiner = QChar(0x2060);
    static constexpr QChar kNoBreakSpace = QChar(0x00A0);

    // Every line starts with the mark of the direction.
    static QString paragraphs(const QString& text, Qt::LayoutDirection direction);
    // The same in the interface's reading direction.
    static QString paragraphs(const QString& text);
    // Read left to right whatever surrounds it (paths, drive letters, codes).
    static QString leftToRight(const QString& text);
    // A path inside a sentence: isolated left to right (the sentence around it
    // keeps its own order) and never broken across lines (spaces become
    // no-break spaces, separators are joined to what follows them).
    static QString unbrokenPath(const QString& path);
    // An amount with its currency by the one rule of AmountText, in the
    // interface's reading direction ("-80.70" keeps its minus at the left).
    static QString amount(double value, const QString& currency, int decimals);
    static QString amount(double value, const QString& currency, int decimals, Qt::LayoutDirection direction);

    // Sentences a screen builds from parts ("الفترة 2026-12-01 إلى
    // 2026-12-17", "تغيّر -37.0%", "عميل 5   407.97 dollars") hold each date,
    // date-time, id, percentage and amount as one isolated unit: the unit
    // keeps its own order inside, and the sentence around it reads in the
    // order of its language, whatever script each part begins with.
    // A date, a date-time, an id, a percentage or a signed number: one
    // left-to-right unit ("2026-12-01" never draws as "01-12-2026", "-5" never
    // as "5-"). An empty text stays empty.
    static QString unit(const QString& text);
    // A day or a moment as a screen shows it: Western digits in the
    // screen's pattern (the program's "yyyy/MM/dd" unless the screen writes
    // another, such as "yyyy-MM-dd HH:mm"), as one unit; an invalid value
    // gives an empty text.
    static QString date(const QDateTime& value, const QString& pattern = QStringLiteral("yyyy/MM/dd"));
    static QString date(const QDate& day, const QString& pattern = QStringLiteral("yyyy/MM/dd"));
    // A ready sentence with each date and date-time in it ("2026-12-01",
    // "2026/12/01", "2026-12-17 20:11", "2026-12-17T20:11:00.000") made one
    // unit, for texts composed elsewhere.
    static QString dateUnits(const QString& text);
    // A percentage with its sign and `decimals` decimals as one unit
    // ("-37.0%", "12.5%").
    static QString percent(double value, int decimals);
    // An amount already written with its currency ("-5.00 دولار") as one unit
    // read in the given direction: in Arabic the currency stays after the
    // number (at its left), in English a line with an Arabic name keeps the
    // amount whole after it.
    static QString amountUnit(const QString& amountText, Qt::LayoutDirection direction);
    static QString amountUnit(const QString& amountText);
    // A unit inside a sentence (an amount with its currency) that a wrapped
    // line never parts. A figure standing alone may still put its currency
    // under its number where it has no room.
    static QString unbroken(const QString& unitText);
    // An amount with the currency word of the direction's language
    // (AmountText::currencyForLanguage) as one unit.
    static QString money(double value, const QString& currency, int decimals, Qt::LayoutDirection direction);
    static QString money(double value, const QString& currency, int decimals);
    // A name or other free text (a customer, a warehouse) inside a sentence:
    // one unit read by its own first letter.
    static QString name(const QString& text);
    // The text without the marks and isolates added here, its unbroken
    // spaces plain again (for comparisons and plain-text files).
    static QString plain(const QString& text);

    // A number and the Latin unit after it ("58 mm", "80 mm") inside
    // right-to-left text read as one left-to-right run: "80 أو 58 mm" keeps
    // "58 mm" together after "أو" instead of showing "mm" before the number.
    // Left-to-right text is returned as it is.
    static QString latinRuns(const QString& text, Qt::LayoutDirection direction);
    static QString latinRuns(const QString& text);
    // The arrow that points forward in the reading direction: "→" left to
    // right, "←" right to left (arrows are not mirrored by the layout).
    static QString forwardArrow(Qt::LayoutDirection direction);
    static QString forwardArrow();
    // The start edge of a reading direction as an absolute alignment: a
    // label of names or amounts keeps to the screen's start side whatever
    // script its text begins with.
    static Qt::Alignment startEdge(Qt::LayoutDirection direction) {
        return Qt::AlignAbsolute | (direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    }
};
