/*
 * Builds the help catalogue and narrows it in two steps: desktopCatalog picks by audience,
 * filtered picks by search text. Both copy each category, swap in the items that passed and drop a
 * category left with none, so category and item order stay as in allCategories. chatAddress stands
 * apart and only joins a base address and a telephone number.
 */
#include "desk/help_faq_catalog.h"

#include "l10n/app_localizations.h"

// The texts are asked for again at every call, so a caller that keeps the returned list keeps the
// wording of that moment.
QList<HelpFaqCatalog::Category> HelpFaqCatalog::allCategories() {
    using A = Audience;
    // The braces fill the members by position: title, icon, items, and within an item question,
    // answer, audience. Question and answer are both QString, so swapping them would still
    // compile.
    return {
        {AppLocalizations::deskHelpCat1(), QStringLiteral("pos"), {{AppLocalizations::deskHelpQ1_1(), AppLocalizations::deskHelpA1_1(), A::both}, {AppLocalizations::deskHelpQ1_2(), AppLocalizations::deskHelpA1_2(), A::both}, {AppLocalizations::deskHelpQ1_3(), AppLocalizations::deskHelpA1_3(), A::both}, {AppLocalizations::deskHelpQ1_4(), AppLocalizations::deskHelpA1_4(), A::desktop}, {AppLocalizations::deskHelpQ1_5(), AppLocalizations::deskHelpA1_5(), A::mobile}}},
        {AppLocalizations::deskHelpCat2(), QStringLiteral("inventory"), {{AppLocalizations::deskHelpQ2_1(), AppLocalizations::deskHelpA2_1(), A::both}, {AppLocalizations::deskHelpQ2_2(), AppLocalizations::deskHelpA2_2(), A::both}, {AppLocalizations::deskHelpQ2_3(), AppLocalizations::deskHelpA2_3(), A::both}}},
        {AppLocalizations::deskHelpCat3(), QStringLiteral("people"), {{AppLocalizations::deskHelpQ3_1(), AppLocalizations::deskHelpA3_1(), A::both}, {AppLocalizations::deskHelpQ3_2(), AppLocalizations::deskHelpA3_2(), A::both}}},
        {AppLocalizations::deskHelpCat4(), QStringLiteral("backup"), {{AppLocalizations::deskHelpQ4_1(), AppLocalizations::deskHelpA4_1(), A::both}, {AppLocalizations::deskHelpQ4_2(), AppLocalizations::deskHelpA4_2(), A::both}, {AppLocalizations::deskHelpQ4_3(), AppLocalizations::deskHelpA4_3(), A::both}}},
        {AppLocalizations::deskHelpCat5(), QStringLiteral("keyboard"), {{AppLocalizations::deskHelpQ5_1(), AppLocalizations::deskHelpA5_1(), A::desktop}, {AppLocalizations::deskHelpQ5_2(), AppLocalizations::deskHelpA5_2(), A::desktop}}},
        {AppLocalizations::deskHelpCat6(), QStringLiteral("phone"), {{AppLocalizations::deskHelpQ6_1(), AppLocalizations::deskHelpA6_1(), A::mobile}, {AppLocalizations::deskHelpQ6_2(), AppLocalizations::deskHelpA6_2(), A::mobile}}},
    };
}

QList<HelpFaqCatalog::Category> HelpFaqCatalog::desktopCatalog() {
    QList<Category> out;
    // Taken by value because its items are replaced below.
    for (Category c : allCategories()) {
        QList<Item> kept;
        for (const Item& i : c.items) {
            if (i.audience == Audience::both || i.audience == Audience::desktop) {
                kept.append(i);
            }
        }
        if (!kept.isEmpty()) {
            c.items = kept;
            out.append(c);
        }
    }
    return out;
}

QList<HelpFaqCatalog::Category> HelpFaqCatalog::filtered(const QList<Category>& catalog, const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) {
        return catalog;
    }
    QList<Category> out;
    for (Category c : catalog) {
        QList<Item> kept;
        for (const Item& i : c.items) {
            // The title is part of each item's searched text, so a query found in the title keeps
            // every item of that category. The spaces stop the last word of one text from running
            // into the first word of the next.
            const QString text = (i.question + QLatin1Char(' ') + i.answer + QLatin1Char(' ') + c.title).toLower();
            if (text.contains(q)) {
                kept.append(i);
            }
        }
        if (!kept.isEmpty()) {
            c.items = kept;
            out.append(c);
        }
    }
    return out;
}

int HelpFaqCatalog::itemCount(const QList<Category>& catalog) {
    int n = 0;
    for (const Category& c : catalog) {
        n += int(c.items.size());
    }
    return n;
}

QString HelpFaqCatalog::chatAddress(const QString& base, const QString& phone) {
    QString digits;
    for (const QChar ch : phone) {
        // Spaces, brackets and dashes are dropped here and the leading plus below: "+12 (34) 5"
        // becomes "12345".
        if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('+')) {
            digits += ch;
        }
    }
    const int plus = digits.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        digits.remove(plus, 1);
    }
    QString b = base;
    // All trailing slashes go, so that exactly one stands between base and number.
    while (b.endsWith(QLatin1Char('/'))) {
        b.chop(1);
    }
    return b + QLatin1Char('/') + digits;
}
