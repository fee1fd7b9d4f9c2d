/*
 * Spells a money amount in Arabic or English words. An amount is rounded to hundredths and split
 * into a whole part and cents, each spelled by the language's words method, and the currency label
 * and closing words are joined on. The words methods peel off millions, then thousands, and leave
 * groups below a thousand to the small helpers, which look words up in tables. Those helpers check
 * no range, so their callers must keep to 0..999, or 0..99 for the tens helpers.
 */
#include "printing/money_amount_words.h"

#include "l10n/amount_text.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
// The index is the number itself, 0 to 19. Zero is empty because arabicWords spells it before any
// lookup.
const QStringList& arabicUnits() {
    static const QStringList u = {QString(),          QStringLiteral("واحد"),      QStringLiteral("اثنان"),
                                  QStringLiteral("ثلاثة"),    QStringLiteral("أربعة"),     QStringLiteral("خمسة"),
                                  QStringLiteral("ستة"),      QStringLiteral("سبعة"),      QStringLiteral("ثمانية"),
                                  QStringLiteral("تسعة"),     QStringLiteral("عشرة"),      QStringLiteral("أحد عشر"),
                                  QStringLiteral("اثنا عشر"), QStringLiteral("ثلاثة عشر"), QStringLiteral("أربعة عشر"),
                                  QStringLiteral("خمسة عشر"), QStringLiteral("ستة عشر"),   QStringLiteral("سبعة عشر"),
                                  QStringLiteral("ثمانية عشر"), QStringLiteral("تسعة عشر")};
    return u;
}
// Indexed by the tens digit; the first two stay empty since numbers below 20 come whole from the
// units table.
const QStringList& arabicTens() {
    static const QStringList t = {QString(),         QString(),          QStringLiteral("عشرون"),
                                  QStringLiteral("ثلاثون"), QStringLiteral("أربعون"), QStringLiteral("خمسون"),
                                  QStringLiteral("ستون"),   QStringLiteral("سبعون"),  QStringLiteral("ثمانون"),
                                  QStringLiteral("تسعون")};
    return t;
}
const QStringList& englishUnits() {
    static const QStringList u = {
        QStringLiteral("zero"),    QStringLiteral("one"),      QStringLiteral("two"),      QStringLiteral("three"),
        QStringLiteral("four"),    QStringLiteral("five"),     QStringLiteral("six"),      QStringLiteral("seven"),
        QStringLiteral("eight"),   QStringLiteral("nine"),     QStringLiteral("ten"),      QStringLiteral("eleven"),
        QStringLiteral("twelve"),  QStringLiteral("thirteen"), QStringLiteral("fourteen"), QStringLiteral("fifteen"),
        QStringLiteral("sixteen"), QStringLiteral("seventeen"), QStringLiteral("eighteen"), QStringLiteral("nineteen")};
    return u;
}
const QStringList& englishTens() {
    static const QStringList t = {QString(),              QString(),              QStringLiteral("twenty"),
                                  QStringLiteral("thirty"), QStringLiteral("forty"), QStringLiteral("fifty"),
                                  QStringLiteral("sixty"),  QStringLiteral("seventy"), QStringLiteral("eighty"),
                                  QStringLiteral("ninety")};
    return t;
}

// Arabic names the unit before the ten: 25 takes unit 5, the joining "و", then the word for 20.
QString arT(int n) {
    if (n < 20) {
        return arabicUnits()[n];
    }
    const int u = n % 10;
    const QString tens = arabicTens()[n / 10];
    return u ? arabicUnits()[u] + QStringLiteral(" و") + tens : tens;
}

QString arH(int n) {
    if (n < 100) {
        return arT(n);
    }
    // One and two hundred have words of their own; 3 to 9 put the unit before the word for
    // hundred. 345 gives h = 3 and r = 45, and arT spells the 45.
    const int h = n / 100;
    const int r = n % 100;
    QString word = h == 1 ? QStringLiteral("مائة") : h == 2 ? QStringLiteral("مائتان")
                                                          : arabicUnits()[h] + QStringLiteral(" مائة");
    if (r) {
        word += QStringLiteral(" و") + arT(r);
    }
    return word;
}

QString enT(int n) {
    if (n < 20) {
        return englishUnits()[n];
    }
    // Round tens stand alone, others take a hyphen: 40 is "forty", 42 is "forty-two".
    const int u = n % 10;
    const QString tens = englishTens()[n / 10];
    return u ? tens + QLatin1Char('-') + englishUnits()[u] : tens;
}

QString enH(int n) {
    if (n < 100) {
        return enT(n);
    }
    // The rest follows with no "and": 342 reads "three hundred forty-two". A zero rest must be
    // skipped, or 300 would end in "zero".
    QString word = englishUnits()[n / 100] + QStringLiteral(" hundred");
    if (n % 100) {
        word += QLatin1Char(' ') + enT(n % 100);
    }
    return word;
}
} // namespace

QString MoneyAmountWords::arabicWords(qint64 n) {
    if (n == 0) {
        return QStringLiteral("صفر");
    }
    if (n < 0) {
        // The sign is spelled once and the magnitude goes through the same steps, so the code
        // below sees positive numbers only.
        return QStringLiteral("سالب ") + arabicWords(-n);
    }
    if (n < 1000) {
        return arH(int(n));
    }
    // From a billion up the number is given in digits. This also keeps the millions count within
    // 1..999, the range arH can spell.
    if (n >= 1000000000) {
        return QString::number(n);
    }
    if (n >= 1000000) {
        const int m = int(n / 1000000);
        const qint64 r = n % 1000000;
        QString word = m == 1 ? QStringLiteral("مليون") : m == 2 ? QStringLiteral("مليونان")
                                                               : arH(m) + QStringLiteral(" ملايين");
        if (r) {
            // The rest can reach 999,999, so it goes back through arabicWords for its thousands:
            // 2,500,000 leaves 500,000 here.
            word += QStringLiteral(" و") + arabicWords(r);
        }
        return word;
    }
    // n is below a million here, so both parts fit arH: 12,345 splits into t = 12 and r = 345. One
    // and two thousand are single words without a count.
    const int t = int(n / 1000);
    const int r = int(n % 1000);
    QString word = t == 1 ? QStringLiteral("ألف") : t == 2 ? QStringLiteral("ألفان") : arH(t) + QStringLiteral(" ألف");
    if (r) {
        word += QStringLiteral(" و") + arH(r);
    }
    return word;
}

// Takes the same steps as arabicWords, but needs no special form for two: 1,250,000 reads "one
// million two hundred fifty thousand".
QString MoneyAmountWords::englishWords(qint64 n) {
    if (n == 0) {
        return QStringLiteral("zero");
    }
    if (n < 0) {
        return QStringLiteral("negative ") + englishWords(-n);
    }
    if (n < 1000) {
        return enH(int(n));
    }
    if (n >= 1000000000) {
        return QString::number(n);
    }
    if (n >= 1000000) {
        const int m = int(n / 1000000);
        const qint64 r = n % 1000000;
        QString word = m == 1 ? QStringLiteral("one million") : enH(m) + QStringLiteral(" million");
        if (r) {
            word += QLatin1Char(' ') + englishWords(r);
        }
        return word;
    }
    const int t = int(n / 1000);
    const int r = int(n % 1000);
    QString word = t == 1 ? QStringLiteral("one thousand") : enH(t) + QStringLiteral(" thousand");
    if (r) {
        word += QLatin1Char(' ') + enH(r);
    }
    return word;
}


QString MoneyAmountWords::format(bool arabic, const QString& currencyLabel, double amount) {
    // Negative amounts: the sign goes on the whole part and the cents are
    // those of the magnitude, so -12.50 reads as minus twelve and fifty cents.
    const double magnitude = std::fabs(amount);
    // Rounding before the split lets cents carry into the whole part: 1.999 becomes 200
    // hundredths, so 2 and no cents, never 1 and 100.
    const qint64 totalCents = std::llround(magnitude * 100.0); // halves away from zero
    qint64 whole = totalCents / 100;
    qint64 cents = totalCents % 100;
    cents = std::clamp<qint64>(cents, 0, 99);
    // An amount that rounds to nothing loses its sign: -0.004 reads as plain zero.
    const bool negative = amount < 0 && totalCents != 0;
    const QString label = arabic ? currencyLabel.trimmed() : AmountText::currencyForLanguage(currencyLabel.trimmed(), true);
    const QString w = arabic ? arabicWords(negative ? -whole : whole) : englishWords(negative ? -whole : whole);
    QString wholeText = w;
    // An integer zero cannot carry a sign, so the words for -0.50 would come back as "zero"; the
    // sign is put in here, giving "negative zero and fifty cents".
    if (negative && whole == 0) {
        wholeText = arabic ? QStringLiteral("سالب صفر") : QStringLiteral("negative zero");
    }
    if (arabic) {
        // The cents are spelled as so many out of a hundred. Without a label, the word "فاصل"
        // separates them from the whole part in its place.
        if (cents != 0) {
            const QString c = arabicWords(cents);
            return label.isEmpty() ? wholeText + QStringLiteral(" فاصل ") + c + QStringLiteral(" من المئة فقط")
                                   : wholeText + QLatin1Char(' ') + label + QStringLiteral(" و") + c +
                                         QStringLiteral(" من المئة فقط");
        }
        return label.isEmpty() ? wholeText + QStringLiteral(" فقط")
                               : wholeText + QLatin1Char(' ') + label + QStringLiteral(" فقط");
    }
    if (cents != 0) {
        // "twelve and fifty cents": English names the hundredths as cents
        // after "and", with or without a currency word.
        const QString c = englishWords(cents) + (cents == 1 ? QStringLiteral(" cent") : QStringLiteral(" cents"));
        // This form ends at the cents, without the closing "only" that whole amounts get.
        return label.isEmpty() ? wholeText + QStringLiteral(" and ") + c
                               : wholeText + QLatin1Char(' ') + label + QStringLiteral(" and ") + c;
    }
    return label.isEmpty() ? wholeText + QStringLiteral(" only")
                           : wholeText + QLatin1Char(' ') + label + QStringLiteral(" only");
}

QString MoneyAmountWords::formatUiLine(bool arabic, double amount, const QString& currencyLabel) {
    const QString text = format(arabic, currencyLabel, amount);
    // Up to 120 characters pass unchanged; a longer text is cut to 117 plus the ellipsis, 118 in
    // all, and so loses its closing words.
    if (text.size() > 120) {
        return text.left(117) + QStringLiteral("…");
    }
    return text;
}
