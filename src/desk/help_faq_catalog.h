#pragma once

#include <QList>
#include <QString>

// The fixed help catalogue: questions and answers by topic, each meant for
// the desktop, the mobile program or both. The desktop shows its own and the
// shared ones, in the current interface language.
class HelpFaqCatalog {
public:
    enum class Audience { desktop, mobile, both };
    struct Item {
        QString question;
        QString answer;
        Audience audience = Audience::both;
    };
    struct Category {
        QString title;
        QString icon;
        QList<Item> items;
    };

    // Every category and item, before the audience filter.
    static QList<Category> allCategories();
    // The desktop catalogue: items for the desktop or both, empty
    // categories left out.
    static QList<Category> desktopCatalog();
    // The categories whose items contain the query (lower case) in their
    // question, answer or category title; the catalogue as it is for a blank
    // query.
    static QList<Category> filtered(const QList<Category>& catalog, const QString& query);
    static int itemCount(const QList<Category>& catalog);
    // The click-to-chat address for a telephone number: digits only.
    static QString chatAddress(const QString& base, const QString& phone);
};
