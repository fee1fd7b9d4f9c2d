// The editor's product search without a screen: the ranking of the
// suggestions (score, ties by name in code-unit order, the cap of 18, the
// empty query) and the quick add's order of steps with its notices, for
// typed text and for scanner deliveries, in both languages.
#include "invoicing/product_suggestion_ranking.h"
#include "invoicing/quick_add_resolver.h"
#include "invoicing/search_field_burst.h"
#include "l10n/app_locale_state.h"
#include "l10n/app_localizations.h"

#include <QTest>
#include <stdexcept>

using L = AppLocalizations;
using R = QuickAddResolver;
// Checks three parts of the product search as plain calls on values built in memory: the ranking,
// the quick add and the test that tells a scan from typing. The ranking tests go through one
// helper that turns rows, invoice lines and recent ids into an ordered list of ids. The quick add
// gets its data from three callbacks, filled here from the data row, so that a hit, a miss or an
// exception can be set for a stage alone. The outcome enum is registered as a metatype because the
// data tables carry it as a column. The interface language is shared by the whole process and is
// put back after every run.
Q_DECLARE_METATYPE(QuickAddResolver::Outcome)

namespace {
// An empty barcode is not assigned, so the row keeps the field's default and stands for a product
// without a barcode.
ProductRow product(const QString& id, const QString& name, const QString& barcode = {}, bool favorite = false) {
    ProductRow r;
    r.id = id;
    r.name = name;
    if (!barcode.isEmpty()) {
        r.barcode = barcode;
    }
    r.isFavorite = favorite;
    return r;
}

InvoiceLineDraft lineOf(const QString& productId) {
    InvoiceLineDraft l;
    l.productId = productId;
    l.productName = productId;
    l.quantity = 1;
    return l;
}

// Runs the ranking the way a caller would: the lines are first condensed by lineUsage, and ids are
// turned back into rows by the callback. The callback returns pointers into the caller's vector,
// so rows must stay alive and unchanged during the call; an id that is not loaded gives nullptr.
QStringList ranked(const std::vector<ProductRow>& rows, const QString& q, const std::vector<InvoiceLineDraft>& lines,
                   const QStringList& recent) {
    return ProductSuggestionRanking::suggestionIds(
        rows, q, ProductSuggestionRanking::lineUsage(lines), recent, [&rows](const QString& id) -> const ProductRow* {
            for (const ProductRow& r : rows) {
                if (r.id == id) {
                    return &r;
                }
            }
            return nullptr;
        });
}

// Declared to return rows although it only throws: the callbacks below deduce their return type,
// and all of their return statements must agree on it.
std::vector<ProductRow> throwing() { throw std::runtime_error("database is locked"); }
}  // namespace

class TestInvoiceEditorSearch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each data row as well, and also when a check failed midway, so a test that
    // switched to English cannot leak it into the next one.
    void cleanup() { AppLocaleState::instance().setLanguage(AppLocaleState::Language::Arabic); }

    // The weights add up: 3 for each line holding the product, 4 for a recent one, 6 for a
    // favourite. The last row is 2 * 3 + 4 + 6 = 16.
    void scoresAddUp_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("recent");
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<int>("score");
        QTest::newRow("nothing") << 0 << false << false << 0;
        QTest::newRow("one line") << 1 << false << false << 3;
        QTest::newRow("two lines") << 2 << false << false << 6;
        QTest::newRow("recent") << 0 << true << false << 4;
        QTest::newRow("favourite") << 0 << false << true << 6;
        QTest::newRow("line and recent") << 1 << true << false << 7;
        QTest::newRow("all of it") << 2 << true << true << 16;
    }
    void scoresAddUp() {
        QFETCH(int, lines);
        QFETCH(bool, recent);
        QFETCH(bool, favorite);
        QFETCH(int, score);
        QCOMPARE(ProductSuggestionRanking::score(lines, recent, favorite), score);
    }

    void ranksByScoreThenName_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // fav: favourite (6); rec: recent only (4); both: on one line and
        // recent (7); plain ones tie at 0 and go by code units: "Zeta"
        // before "alpha" (upper-case Latin first), Arabic after Latin.
        QTest::newRow("empty query offers all")
            << QString() << QStringList{"both", "fav", "rec", "Z", "a", "ar"};
        // The blanks around the query are ignored along with the case, so " ZE " still finds
        // "Zeta".
        QTest::newRow("name, any case") << QStringLiteral(" ZE ") << QStringList{"Z"};
        // "629" is part of both 62900 and 6291. The favourite's 6 points put it before the plain
        // product, although that one was loaded first.
        QTest::newRow("barcode part") << QStringLiteral("629") << QStringList{"fav", "a"};
        QTest::newRow("arabic name") << QStringLiteral("حليب") << QStringList{"ar"};
        QTest::newRow("no match") << QStringLiteral("xyz") << QStringList{};
    }
    void ranksByScoreThenName() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        // The load order differs from the expected order for the empty query, so a ranking that
        // merely kept the rows as loaded would fail.
        const std::vector<ProductRow> rows{
            product("a", "alpha", "6291"),      product("Z", "Zeta"),
            product("rec", "Recent one"),       product("fav", "Favourite", "62900", true),
            product("ar", QStringLiteral("حليب")), product("both", "Both"),
        };
        QCOMPARE(ranked(rows, query, {lineOf("both")}, {"rec", "both"}), expected);
    }

    // By name alone the order would be r, f, lr. Both checks expect something else, so the score
    // has to decide before the name does.
    void aFavouriteOutranksRecentButNotLineAndRecent() {
        const std::vector<ProductRow> rows{product("r", "A recent"), product("f", "B favourite", {}, true),
                                           product("lr", "C line and recent")};
        // Favourite (6) before recent (4).
        QCOMPARE(ranked(rows, {}, {}, {"r"}), (QStringList{"f", "r", "lr"}));
        // One line and recent (3 + 4 = 7) before a favourite alone (6).
        QCOMPARE(ranked(rows, {}, {lineOf("lr")}, {"r", "lr"}), (QStringList{"lr", "f", "r"}));
    }

    void cutToEighteen() {
        std::vector<ProductRow> rows;
        for (int i = 0; i < 30; ++i) {
            // The numbers are padded to two digits because names compare as text: without the
            // zero, "Item 10" would come before "Item 2" and the ids expected below would be
            // wrong.
            rows.push_back(product(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("Item %1").arg(i, 2, 10, QLatin1Char('0'))));
        }
        // The last one is a favourite: it comes first, and the cut keeps
        // the best, not the first loaded.
        rows.back().isFavorite = true;
        // The lower-case query matches all thirty names, so the cut is what shortens the list.
        const QStringList ids = ranked(rows, QStringLiteral("item"), {}, {});
        QCOMPARE(ids.size(), ProductSuggestionRanking::kSuggestionLimit);
        QCOMPARE(ids.first(), QStringLiteral("p29"));
        QCOMPARE(ids.at(1), QStringLiteral("p00"));
        // The favourite p29 uses one of the 18 places, which leaves 17 for the tied rows: p00 to
        // p16.
        QCOMPARE(ids.last(), QStringLiteral("p16"));
    }

    // Each row sets what the three sources answer and expects the outcome, the product and the
    // step at which the search ended: 1 is the exact barcode lookup, 2 the loaded rows, 3 the
    // catalogue search, and 0 means that nothing was asked.
    void quickAddOrder_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("scanner");
        QTest::addColumn<QStringList>("barcodeHits");
        QTest::addColumn<bool>("barcodeFails");
        QTest::addColumn<QStringList>("searchHits");
        QTest::addColumn<bool>("searchFails");
        QTest::addColumn<QuickAddResolver::Outcome>("outcome");
        QTest::addColumn<QString>("productId");
        QTest::addColumn<int>("step");
        const QStringList none;
        // Loaded rows: milk "MILK-1", tea "TEA-1", a box of milk through a
        // sale unit "BOX-9", and two products sharing "TWIN".
        QTest::newRow("catalogue barcode") << "MILK-1" << false << QStringList{"milk"} << false << none << false
                                           << R::Outcome::add << "milk" << 1;
        // Two products for one barcode end the search at once. It does not go on to the loaded
        // rows to pick one of them.
        QTest::newRow("catalogue ambiguity") << "DUP" << false << QStringList{"a", "b"} << false << none << false
                                             << R::Outcome::ambiguous << "" << 1;
        // An exception from the lookup counts as no hit, so a locked database still lets a loaded
        // product be added.
        QTest::newRow("failing lookup falls through") << "TEA-1" << false << none << true << none << false
                                                      << R::Outcome::add << "tea" << 2;
        QTest::newRow("loaded sale-unit barcode") << "box-9" << false << none << false << none << false
                                                  << R::Outcome::add << "milk" << 2;
        QTest::newRow("loaded ambiguity") << "TWIN" << false << none << false << none << false
                                          << R::Outcome::ambiguous << "" << 2;
        // The loaded name "Milk" contains "mil", so the search stops at step 2 and the catalogue's
        // hit "x" is never asked for.
        QTest::newRow("typed part of a name") << "mil" << false << none << false << QStringList{"x"} << false
                                              << R::Outcome::quickAdd << "milk" << 2;
        // Several hits of the catalogue search are no ambiguity, unlike several hits of a barcode:
        // the first one is taken.
        QTest::newRow("typed, catalogue search") << "coffee" << false << none << false << QStringList{"coffee", "c2"}
                                                 << false << R::Outcome::quickAdd << "coffee" << 3;
        QTest::newRow("typed, nothing") << "zzz" << false << none << false << none << false << R::Outcome::noMatch
                                        << "" << 3;
        QTest::newRow("typed, failing search") << "zzz" << false << none << false << none << true
                                               << R::Outcome::noMatch << "" << 3;
        // The lookup would answer with milk here, so the row shows that blank text is turned away
        // before any source is asked.
        QTest::newRow("blank") << "   " << false << QStringList{"milk"} << false << none << false
                               << R::Outcome::nothing << "" << 0;
        // A scan is a whole code: exact matches only.
        QTest::newRow("scan, exact") << "MILK-1" << true << none << false << none << false << R::Outcome::add
                                     << "milk" << 2;
        QTest::newRow("scan, catalogue exact") << "4001" << true << QStringList{"p4001"} << false << none << false
                                               << R::Outcome::add << "p4001" << 1;
        QTest::newRow("scan, part of a name") << "mil" << true << none << false << QStringList{"x"} << false
                                              << R::Outcome::noMatch << "" << 2;
        // The catalogue search has a hit ready, but a scan ends after the loaded rows and never
        // reaches it.
        QTest::newRow("scan, only the catalogue search") << "coffee" << true << none << false << QStringList{"coffee"}
                                                         << false << R::Outcome::noMatch << "" << 2;
    }
    void quickAddOrder() {
        QFETCH(QString, text);
        QFETCH(bool, scanner);
        QFETCH(QStringList, barcodeHits);
        QFETCH(bool, barcodeFails);
        QFETCH(QStringList, searchHits);
        QFETCH(bool, searchFails);
        QFETCH(QuickAddResolver::Outcome, outcome);
        QFETCH(QString, productId);
        QFETCH(int, step);
        ProductRow box = product("milk", "Milk", "MILK-1");
        ProductSaleUnitRow unit;
        unit.unitName = QStringLiteral("Box");
        unit.barcode = QStringLiteral("BOX-9");
        unit.toBaseFactor = 12;
        box.saleUnits = std::vector<ProductSaleUnitRow>{unit};
        // The shared barcode is written once as "TWIN" and once as "twin", so the ambiguity is
        // found only if barcodes are compared without regard to case.
        const std::vector<ProductRow> loaded{box, product("tea", "Tea", "TEA-1"), product("t1", "One", "TWIN"),
                                             product("t2", "Two", "twin")};
        int searches = 0;
        int searchLimit = 0;
        R::Sources sources;
        // Answers from the data row whatever text it is given; the hits use their id as the name
        // too.
        sources.exactBarcode = [&](const QString&) {
            if (barcodeFails) {
                return throwing();
            }
            std::vector<ProductRow> rows;
            for (const QString& id : barcodeHits) {
                rows.push_back(product(id, id));
            }
            return rows;
        };
        sources.loadedRows = [&] { return loaded; };
        // Counts the calls and keeps the limit it was given, since the decision itself does not
        // tell whether the catalogue was searched.
        sources.search = [&](const QString&, int limit) {
            ++searches;
            searchLimit = limit;
            if (searchFails) {
                return throwing();
            }
            std::vector<ProductRow> rows;
            for (const QString& id : searchHits) {
                rows.push_back(product(id, id));
            }
            return rows;
        };
        const R::Decision d = R::resolve(text, scanner, sources);
        QCOMPARE(d.outcome, outcome);
        QCOMPARE(d.step, step);
        // A decision without a product has no row, which is read here as an empty id.
        QCOMPARE(d.row ? d.row->id : QString(), productId);
        // Only typed text reaches the catalogue search, with 20 rows.
        QCOMPARE(searches, step == 3 ? 1 : 0);
        if (searches) {
            QCOMPARE(searchLimit, 20);
        }
        // The row can be read without a test of its own: the comparison with "milk" above has
        // already left the function if it was missing. The match came through the sale unit, so
        // its name must travel with the product.
        if (text == "box-9") {
            QCOMPARE(d.row->matchedSaleUnit, std::optional<QString>(QStringLiteral("Box")));
        }
    }

    // The times are those of the keys and of Enter, and length is the number of characters in the
    // field when Enter comes. A scan needs at least three characters, short gaps up to and
    // including Enter, and as many keys as characters.
    void aScanIntoTheFieldIsToldFromTyping_data() {
        QTest::addColumn<QList<qint64>>("keysMs");
        QTest::addColumn<qint64>("enterMs");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("scan");
        using Ms = QList<qint64>;
        QTest::newRow("scanner burst") << Ms{0, 10, 20, 30} << qint64(40) << 4 << true;
        QTest::newRow("gaps of 120 ms") << Ms{0, 120, 240} << qint64(360) << 3 << true;
        // Enter follows the last key after 100 ms, so the 200 ms between the keys are what rules
        // out a scan.
        QTest::newRow("typing, 200 ms a key") << Ms{0, 200, 400, 600} << qint64(700) << 4 << false;
        QTest::newRow("one slow gap") << Ms{0, 10, 300, 310} << qint64(320) << 4 << false;
        QTest::newRow("Enter late") << Ms{0, 10, 20} << qint64(300) << 3 << false;
        QTest::newRow("two characters") << Ms{0, 10} << qint64(20) << 2 << false;
        // Three keys cannot account for nine characters, so the text did not come from a scanner
        // alone, however fast the keys were.
        QTest::newRow("pasted on top") << Ms{0, 10, 20} << qint64(30) << 9 << false;
        QTest::newRow("a character deleted") << Ms{0, 10, 20, 30} << qint64(40) << 3 << false;
        // Fourteen keys 100 ms apart pass the gap rule, but from the first key to Enter 1350 ms go
        // by, so the limit on the whole burst decides.
        Ms longBurst;
        for (int i = 0; i < 14; ++i) {
            longBurst << i * 100;
        }
        QTest::newRow("longer than 1.2 s") << longBurst << qint64(1350) << 14 << false;
    }
    void aScanIntoTheFieldIsToldFromTyping() {
        QFETCH(QList<qint64>, keysMs);
        QFETCH(qint64, enterMs);
        QFETCH(int, length);
        QFETCH(bool, scan);
        SearchFieldBurst burst;
        // Whatever came before the field was emptied does not count.
        burst.keyTyped(-5'000'000);
        burst.reset();
        for (qint64 ms : keysMs) {
            // The burst takes its times in microseconds, the table has milliseconds.
            burst.keyTyped(ms * 1000);
        }
        QCOMPARE(burst.isScan(enterMs * 1000, length), scan);
    }

    // The notices do not follow the language of the interface, and a successful add has an empty
    // one.
    void noticesAreArabicInBothLanguages_data() {
        QTest::addColumn<QuickAddResolver::Outcome>("outcome");
        QTest::addColumn<QString>("text");
        QTest::newRow("ambiguous") << R::Outcome::ambiguous
                                   << QStringLiteral("أكثر من منتج بنفس الباركود — راجع المخزون.");
        QTest::newRow("no match") << R::Outcome::noMatch << QStringLiteral("لا يوجد منتج مطابق للبحث.");
        QTest::newRow("added") << R::Outcome::add << QString();
    }
    void noticesAreArabicInBothLanguages() {
        QFETCH(QuickAddResolver::Outcome, outcome);
        QFETCH(QString, text);
        for (auto lang : {AppLocaleState::Language::Arabic, AppLocaleState::Language::English}) {
            AppLocaleState::instance().setLanguage(lang);
            QCOMPARE(R::noticeText(outcome), text);
        }
    }
};

// Needs no widgets, so an application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestInvoiceEditorSearch)
#include "tst_invoice_editor_search.moc"
