/*
 * Checks the small helpers for text, rounding, JSON, timestamps, ids and amounts that other code
 * builds on. Most tests are pairs: a function ending in _data fills a table, and the function of
 * the same name runs once for each of its rows. Where a trusted reference exists, such as Qt's
 * date format or the JSON library's own dump, the result is compared with it and the table holds
 * only inputs. The tests keep no fields and can run in any order, but the one that replaces the
 * clock has to put it back itself.
 */
#include "foundation/book_limits.h"
#include "foundation/double_text.h"
#include "foundation/local_timestamp.h"
#include "foundation/money_rounding.h"
#include "foundation/ordered_json.h"
#include "foundation/perceived_text.h"
#include "foundation/uuid_text.h"

#include <QtTest>
#include <cfloat>
#include <cmath>
#include <limits>

class TestFoundationUtils : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Lengths as a person counts characters, cut only between them.
    void perceivedText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        // Counted in UTF-16 units, the unit of QString::left, so the test can cut the expected
        // text with Qt's own function.
        QTest::addColumn<int>("leftThree"); // units kept by left(text, 3)
        QTest::newRow("empty") << QString() << 0 << 0;
        QTest::newRow("latin") << QStringLiteral("abcd") << 4 << 3;
        QTest::newRow("vowel marks") << QStringLiteral("بَتَثَ") << 3 << 6;
        // The first letter carries two marks and takes three units, the second takes one and the
        // third takes two with its mark. Three characters are therefore 3 + 1 + 2 = 6 units.
        QTest::newRow("shadda and fatha") << QStringLiteral("شَّمسٌلا") << 5 << 6;
        // Each emoji is a surrogate pair, so three of them take six units and a cut at three units
        // would split the second one.
        QTest::newRow("emoji") << QStringLiteral("\U0001F600\U0001F600\U0001F600\U0001F600") << 4 << 6;
        QTest::newRow("combining accent") << QStringLiteral("e\u0301e\u0301e\u0301e\u0301") << 4 << 6;
        // The carriage return and line feed count as one character, so the first three are "a",
        // the line break and "b", four units in all.
        QTest::newRow("crlf is one") << QStringLiteral("a\r\nbc") << 4 << 4;
    }
    void perceivedText() {
        QFETCH(QString, text);
        QFETCH(int, length);
        QFETCH(int, leftThree);
        QCOMPARE(PerceivedText::length(text), qsizetype(length));
        QCOMPARE(PerceivedText::left(text, 3), text.left(leftThree));
        QCOMPARE(PerceivedText::exceeds(text, length), false);
        // One less than the length must be exceeded, except for the empty text: there the limit is
        // -1 and the answer still has to be false.
        QCOMPARE(PerceivedText::exceeds(text, length - 1), length > 0);
    }
    void moneyRounding_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<double>("rounded");
        // Halves held a hair below their decimal in binary still go up.
        QTest::newRow("half cent of a product") << 0.5 * 3333.33 << 2 << 1666.67;
        QTest::newRow("typed half cent") << 1833.665 << 2 << 1833.67;
        // The nearest double to 1.005 is slightly less than 1.005, so multiplying by 100 and
        // rounding plainly can give 1.00.
        QTest::newRow("1.005") << 1.005 << 2 << 1.01;
        QTest::newRow("2.675") << 2.675 << 2 << 2.68;
        QTest::newRow("negative half away from zero") << -1833.665 << 2 << -1833.67;
        // The counterpart to the rows above: the help given to halves must not lift an amount that
        // really lies below one.
        QTest::newRow("below half") << 1.0049 << 2 << 1.0;
        // The product is 3.7035, whose third decimal is 3, so it goes down to 3.70.
        QTest::newRow("a fourth decimal") << 3 * 1.2345 << 2 << 3.70;
        QTest::newRow("whole currency") << 2.5 << 0 << 3.0;
        QTest::newRow("whole currency negative") << -2.5 << 0 << -3.0;
        QTest::newRow("three decimals") << 1.0005 << 3 << 1.001;
        // This half is exact in binary, and it shows that the rule for halves still holds with
        // nine digits before the point.
        QTest::newRow("large") << 123456789.125 << 2 << 123456789.13;
    }
    void moneyRounding() {
        QFETCH(double, amount);
        QFETCH(int, decimals);
        QFETCH(double, rounded);
        QCOMPARE(MoneyRounding::round(amount, decimals), rounded);
        // Rounding again changes nothing.
        QCOMPARE(MoneyRounding::round(rounded, decimals), rounded);
    }
    void moneyRoundingEdges() {
        // A small negative amount must become plain zero, since a negative zero could be shown as
        // "-0". A comparison cannot tell the two apart, so the sign bit is looked at.
        QVERIFY(!std::signbit(MoneyRounding::round(-0.001)));
        QVERIFY(std::isnan(MoneyRounding::round(NAN)));
        // Called without a number of decimals, the function rounds to two.
        QCOMPARE(MoneyRounding::round(12.345), 12.35);
    }
    // Whole values keep a ".0", so the text still shows that it is a real number. Other values get
    // as many digits as they need to read back: 0.1 stays short, while the sum 0.1 + 0.2 needs
    // seventeen.
    void doubleText_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 5.0 << "5.0";
        QTest::newRow("thousand") << 1000.0 << "1000.0";
        QTest::newRow("tenth") << 0.1 << "0.1";
        QTest::newRow("sum not exact") << (0.1 + 0.2) << "0.30000000000000004";
        QTest::newRow("negative") << -12.5 << "-12.5";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("money") << 19.99 << "19.99";
    }
    void doubleText() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(DoubleText::toQString(value), text);
        // Round trip: the text reads back to the very same double.
        QCOMPARE(text.toDouble(), value);
    }

    void orderedJsonKeepsOrderAndRealForm() {
        OrderedJson o = OrderedJson::object();
        o["zeta"] = 1;
        o["alpha"] = 3.0;
        o["name"] = "محل";
        const QByteArray text = JsonText::dumpIndented(o);
        QCOMPARE(text, QByteArray("{\n  \"zeta\": 1,\n  \"alpha\": 3.0,\n  \"name\": \"") +
                           QStringLiteral("محل").toUtf8() + QByteArray("\"\n}"));
    }

    void parseObjectDropsBomAndRejectsNonObjects() {
        auto ok = JsonText::parseObject(QByteArray("\xEF\xBB\xBF{\"a\":1}"));
        QVERIFY(ok.has_value());
        QCOMPARE((*ok)["a"].get<int>(), 1);
        QString err;
        // A list is valid JSON but not an object, so it is refused with a message just as broken
        // text is refused.
        QVERIFY(!JsonText::parseObject("[1,2]", &err).has_value());
        QVERIFY(!err.isEmpty());
        QVERIFY(!JsonText::parseObject("{broken", &err).has_value());
    }

    // The parser keeps the order of keys, gives a repeated key its first
    // place and its last value (as nlohmann's own parser does), and takes an
    // object of many keys in one pass.
    void parseMatchesTheLibraryAndScales_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("order") << QByteArray("{\"b\":1,\"a\":[1,2.0,{\"z\":null,\"y\":\"ي\"}],\"c\":{}}");
        // Both keys come twice, and the result is {"a":{"x":1},"b":[3]}: the places of the first
        // pair with the values of the second.
        QTest::newRow("duplicates") << QByteArray("{\"a\":1,\"b\":2,\"a\":{\"x\":1},\"b\":[3]}");
        QTest::newRow("nested duplicates") << QByteArray("[{\"k\":1,\"k\":2},{\"k\":[{\"q\":1,\"q\":true}]}]");
        // parse() takes any JSON value at the top, unlike parseObject(), which insists on an
        // object.
        QTest::newRow("scalar") << QByteArray("5.0");
        QTest::newRow("empty containers") << QByteArray("{\"a\":[],\"b\":{},\"c\":[[],{}]}");
    }
    void parseMatchesTheLibraryAndScales() {
        QFETCH(QByteArray, text);
        const auto mine = JsonText::parse(text);
        QVERIFY(mine.has_value());
        const OrderedJson library = OrderedJson::parse(text.toStdString());
        QCOMPARE(JsonText::dumpCompact(*mine), JsonText::dumpCompact(library));
    }
    void parseManyKeysAndDeepNesting() {
        QByteArray many = "{";
        // The library's ordered object is a list that is searched from the front. Looking up each
        // key while adding it would take about 200000 * 200000 / 2, or twenty billion,
        // comparisons, so a parser that works that way would stall here.
        const int keys = 200000;
        for (int i = 0; i < keys; ++i) {
            many += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":" + QByteArray::number(i);
        }
        // A repeat of an early key after all the others: the size must stay at 200000, and "k7"
        // must hold the later value.
        many += ",\"k7\":\"last\"}";
        const auto parsed = JsonText::parseObject(many);
        QVERIFY(parsed.has_value());
        QCOMPARE(int(parsed->size()), keys);
        QCOMPARE(parsed->begin().key(), std::string("k0"));
        QCOMPARE((*parsed)["k7"].get<std::string>(), std::string("last"));
        QCOMPARE((*parsed)["k199999"].get<int>(), 199999);
        // Nesting beyond the limit is refused, not a crash.
        QString error;
        // One level beyond the limit is refused, and the text below with exactly kMaxDepth levels
        // is taken, so the limit itself is still allowed.
        const QByteArray deep = QByteArray(JsonText::kMaxDepth + 1, '[') + QByteArray(JsonText::kMaxDepth + 1, ']');
        QVERIFY(!JsonText::parse(deep, &error).has_value());
        QVERIFY(!error.isEmpty());
        const QByteArray fine = QByteArray(JsonText::kMaxDepth, '[') + QByteArray(JsonText::kMaxDepth, ']');
        QVERIFY(JsonText::parse(fine).has_value());
    }

    void timestampFormat() {
        const QDateTime when(QDate(2026, 3, 5), QTime(14, 7, 9, 123));
        QCOMPARE(LocalTimestamp::format(when), QStringLiteral("2026-03-05T14:07:09.123"));
        LocalTimestamp::setClockForTesting([when]() { return when; });
        QCOMPARE(LocalTimestamp::now(), QStringLiteral("2026-03-05T14:07:09.123"));
        // Needed before the loop below: with the fixed clock still in place the second would never
        // turn and the loop would not end.
        LocalTimestamp::resetClock();
        QVERIFY(LocalTimestamp::now() != QStringLiteral("2026-03-05T14:07:09.123"));
        // The system's clock, read again and again until two seconds have
        // turned: each stamp is the local time of its moment, to the
        // millisecond, on each side of a turn.
        int turns = 0;
        QString last = LocalTimestamp::now();
        while (turns < 2) {
            const QDateTime before = QDateTime::currentDateTime();
            const QString stamp = LocalTimestamp::now();
            const QDateTime after = QDateTime::currentDateTime();
            const QDateTime read = LocalTimestamp::parse(stamp);
            // The stamp must lie between two readings of the system clock taken around it, so a
            // stale second or a wrong millisecond is caught. The full form has 23 characters: ten
            // for the date, the T and twelve for the time.
            QVERIFY2(stamp.size() == 23 && read >= before && read <= after,
                     qPrintable(stamp + QLatin1Char(' ') + LocalTimestamp::format(before)));
            // The first 19 characters run up to the seconds, so they change just once a second.
            // Waiting for two turns takes between one and two seconds and covers one full second
            // from start to end.
            if (stamp.left(19) != last.left(19)) {
                ++turns;
            }
            last = stamp;
        }
        QCOMPARE(LocalTimestamp::parse(QStringLiteral("2026-03-05T14:07:09.123")), when);
        // A date without a time is read as the start of that day.
        QCOMPARE(LocalTimestamp::parse(QStringLiteral("2026-03-05")), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    }

    // The digits written by hand are Qt's own form of the same moment,
    // for local and universal times, years with fewer digits, the last
    // millisecond of a day and the first of a year.
    void timestampFormatAsQtWritesIt_data() {
        QTest::addColumn<QDateTime>("when");
        QTest::newRow("local") << QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9, 123));
        QTest::newRow("midnight") << QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        QTest::newRow("last millisecond") << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999));
        // This row and the next are not in local time, so they fail if the digits are written
        // without converting first. The expected text is converted in the same way, which lets the
        // test pass in any time zone.
        QTest::newRow("universal time") << QDateTime(QDate(2026, 6, 30), QTime(22, 30, 0, 5), Qt::UTC);
        QTest::newRow("offset") << QDateTime(QDate(2026, 6, 30), QTime(1, 2, 3, 40), Qt::OffsetFromUTC, 3 * 3600);
        QTest::newRow("year of three digits") << QDateTime(QDate(987, 7, 8), QTime(9, 8, 7, 6));
        QTest::newRow("year of one digit") << QDateTime(QDate(5, 2, 3), QTime(4, 5, 6, 7));
        QTest::newRow("year beyond four digits") << QDateTime(QDate(12345, 1, 2), QTime(3, 4, 5, 6));
    }
    void timestampFormatAsQtWritesIt() {
        QFETCH(QDateTime, when);
        QCOMPARE(LocalTimestamp::format(when), when.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    }

    // The compact text is the library's own dump, byte for byte: escapes,
    // texts in every script, numbers of every kind, nesting and key order;
    // a text that is not UTF-8 is replaced as the library replaces it.
    void compactJsonAsTheLibraryWritesIt_data() {
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("empty list") << QByteArray("[]");
        QTest::newRow("order kept") << QByteArray("{\"z\":1,\"a\":[true,false,null],\"m\":{}}");
        QTest::newRow("escapes") << QByteArray("[\"q\\\"b\\\\s/\\b\\f\\n\\r\\t\\u0001\\u001f\\u007f end\"]");
        QTest::newRow("Arabic and beyond the basic plane") << QByteArray("{\"اسم\":\"شاي أخضر ☕ 𝄞\",\"k\":\"€\"}");
        // The ends of the signed 64-bit range and the largest unsigned value, which must not turn
        // into reals on the way.
        QTest::newRow("whole numbers") << QByteArray("[0,-0,1,-1,9223372036854775807,-9223372036854775808,"
                                                     "18446744073709551615]");
        QTest::newRow("reals") << QByteArray("[5.0,0.1,1000.0,-0.0,1e20,1.5e-7,123456789.125,1e308,"
                                             "2.2250738585072014e-308,0.30000000000000004]");
        QTest::newRow("deep") << QByteArray("{\"a\":[{\"b\":[[[\"c\"]]]},{\"d\":{\"e\":1.25}}]}");
        QTest::newRow("empty texts") << QByteArray("{\"\":\"\"}");
        // In the first text the quote comes right after eight plain bytes, and in the second the
        // tab is the eighth byte itself, so escapes fall on both sides of an eight-byte step.
        QTest::newRow("escapes past the eighth byte")
            << QByteArray("[\"abcdefgh\\\"ijklmnop\\\\qrstuvwx\\nyz0123456\\u0002\",\"1234567\\t\"]");
        // The characters take three, four and two bytes in UTF-8, with plain runs between them, so
        // sequences begin at different offsets.
        QTest::newRow("long sequences past the eighth byte")
            << QByteArray("[\"0123456789abcdef€0123456789abcdef𝄞01234567ع\"]");
    }
    void compactJsonAsTheLibraryWritesIt() {
        QFETCH(QByteArray, source);
        const auto value = JsonText::parse(source);
        QVERIFY(value.has_value());
        // An indent of -1 gives the compact form, and false leaves letters outside ASCII
        // unescaped. The replace handler matters for the broken texts further down, where the
        // library's default would throw.
        const std::string library = value->dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
        QCOMPARE(JsonText::dumpCompact(*value), QByteArray::fromStdString(library));
        // Built in the program rather than parsed: infinite and NaN reals, a
        // real that is whole, texts that are not UTF-8.
        OrderedJson built = OrderedJson::object();
        // JSON has no way to write infinity or NaN, so such values can only come from the program.
        // The library writes both as null.
        built["inf"] = std::numeric_limits<double>::infinity();
        built["nan"] = std::nan("");
        built["whole"] = 3.0;
        built["v"] = *value;
        QCOMPARE(JsonText::dumpCompact(built),
                 QByteArray::fromStdString(built.dump(-1, ' ', false, OrderedJson::error_handler_t::replace)));
        // Five ways of not being UTF-8: a byte that never occurs in it, an overlong form, a
        // surrogate, a code point past the last one, and a sequence cut off at the end. The first
        // literal is split in two because the "b" would otherwise be read as part of the hex
        // escape.
        for (const std::string& broken : {std::string("a\xff" "b"), std::string("\xc0\xaf"), std::string("\xed\xa0\x80"),
                                         std::string("\xf4\x90\x80\x80"), std::string("tail \xe2\x82")}) {
            OrderedJson odd = OrderedJson::array({*value, broken});
            QCOMPARE(JsonText::dumpCompact(odd),
                     QByteArray::fromStdString(odd.dump(-1, ' ', false, OrderedJson::error_handler_t::replace)));
        }
    }

    void uuids() {
        const QString a = UuidText::v4();
        QVERIFY(UuidText::looksLikeUuid(a));
        // Lower case and without braces, which Qt's default text for a QUuid would add.
        QCOMPARE(a, a.toLower());
        QVERIFY(!a.contains(QLatin1Char('{')));
        QVERIFY(a != UuidText::v4());
        // Name-based ids are stable: the same namespace and name give the same id.
        const QUuid ns = QUuid::fromString(QStringLiteral("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));
        // A fixed expected value, so any change in how the name is encoded or hashed shows at
        // once. Ids already stored would no longer match if this result moved.
        QCOMPARE(UuidText::v5(ns, QStringLiteral("python.org")), QStringLiteral("886313e1-3b8a-5372-9b90-0c9aee199e5d"));
        QVERIFY(!UuidText::looksLikeUuid(QStringLiteral("not-a-uuid")));
    }

    // How a typed amount is read, whatever the form: one reading for
    // Western and Arabic-Indic digits and both decimal marks, and nothing
    // for what only looks like a number.
    void typedNumbers_data() {
        // A single comma is a decimal mark when one or two digits follow it, as in "2,5" and
        // "12,50". With three digits, as in "1,500", it could just as well separate thousands, so
        // the text is refused rather than read as 1.5 or 1500. Two marks in one text are refused
        // whatever they are.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // NaN: does not read
        const double none = std::nan("");
        QTest::newRow("plain") << "150" << 150.0;
        QTest::newRow("decimal point") << " 12.5 " << 12.5;
        QTest::newRow("decimal comma") << "2,5" << 2.5;
        QTest::newRow("two decimals after a comma") << "12,50" << 12.5;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("minus") << "-80.7" << -80.7;
        QTest::newRow("minus zero is zero") << "-0" << 0.0;
        QTest::newRow("arabic-indic digits") << "١٢٣" << 123.0;
        QTest::newRow("arabic decimal mark") << "١٢٣٫٤٥" << 123.45;
        QTest::newRow("arabic digits with a point") << "٩.٩٩" << 9.99;
        QTest::newRow("persian digits") << "۱۲۳۴" << 1234.0;
        QTest::newRow("mixed digits") << "1٢3" << 123.0;
        // Invisible marks that set the writing direction can come along when text is pasted from a
        // page with Arabic, so they are dropped at both ends.
        QTest::newRow("direction marks around") << QString::fromUtf8("\u200f50\u200e") << 50.0;
        QTest::newRow("the bound") << "1000000000000" << 1e12;
        QTest::newRow("thousands comma") << "1,500" << none;
        QTest::newRow("arabic thousands mark") << "١٬٥٠٠" << none;
        QTest::newRow("grouped with a point") << "1,234.5" << none;
        QTest::newRow("two marks") << "1.2.3" << none;
        QTest::newRow("arabic and western marks") << "1٫2.3" << none;
        QTest::newRow("lone point") << "." << none;
        QTest::newRow("lone minus") << "-" << none;
        QTest::newRow("plus") << "+5" << none;
        QTest::newRow("minus inside") << "5-3" << none;
        QTest::newRow("exponent") << "1e5" << none;
        QTest::newRow("hex") << "0x10" << none;
        QTest::newRow("inf") << "inf" << none;
        QTest::newRow("nan") << "nan" << none;
        QTest::newRow("letters") << "12a" << none;
        QTest::newRow("space inside") << "1 000" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("blank") << "   " << none;
        // Read, for the amount rule to refuse as past the bound.
        QTest::newRow("308 nines") << QString(308, QLatin1Char('9')) << 1e308;
        // The largest double has 309 digits before the point, so this text and the next would
        // overflow. They must give no value at all, not infinity.
        QTest::newRow("too long for a double") << QString(400, QLatin1Char('9')) << none;
        QTest::newRow("401 characters") << QString(401, QLatin1Char('1')) << none;
        QTest::newRow("10 MB of digits") << QString(10 * 1024 * 1024, QLatin1Char('5')) << none;
    }
    void typedNumbers() {
        QFETCH(QString, text);
        QFETCH(double, value);
        const std::optional<double> read = BookLimits::readNumber(text);
        QCOMPARE(read.has_value(), !std::isnan(value));
        if (read) {
            QCOMPARE(*read, value);
            // Equality treats -0 and 0 as the same, so "-0" would pass the comparison above with
            // its sign still on. This line allows a sign only on numbers below zero.
            QVERIFY(!std::signbit(*read) || *read < 0);
        }
    }

    // What may enter the books, by the side of zero it may be on.
    void amountsInWholeCents_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("positive");   // NaN: refused
        QTest::addColumn<double>("zeroOrMore");
        QTest::addColumn<double>("either");
        const double no = std::nan("");
        QTest::newRow("cents") << 1234.56 << 1234.56 << 1234.56 << 1234.56;
        // The sum is a hair above 0.3 in binary and comes back as 0.3. An amount this close to a
        // whole cent is taken as that cent, while the half cents below are refused and not
        // rounded.
        QTest::newRow("a computed sum") << 0.1 + 0.2 << 0.3 << 0.3 << 0.3;
        QTest::newRow("zero") << 0.0 << no << 0.0 << 0.0;
        QTest::newRow("owed") << -20.5 << no << no << -20.5;
        QTest::newRow("the bound") << 1e12 << 1e12 << 1e12 << 1e12;
        QTest::newRow("the bound owed") << -1e12 << no << no << -1e12;
        // Doubles near 1e12 lie about 0.0001 apart, so one cent past the bound is still a
        // different number and can be told from it.
        QTest::newRow("a cent past") << 1e12 + 0.01 << no << no << no;
        QTest::newRow("308 nines") << 1e308 << no << no << no;
        QTest::newRow("largest double") << DBL_MAX << no << no << no;
        QTest::newRow("largest double owed") << -DBL_MAX << no << no << no;
        QTest::newRow("a barcode") << 1e15 << no << no << no;
        QTest::newRow("half a cent") << 0.005 << no << no << no;
        QTest::newRow("half a cent owed") << -0.005 << no << no << no;
        // The binary error of a sum that should be zero is zero.
        QTest::newRow("a billionth") << 1e-9 << no << 0.0 << 0.0;
        QTest::newRow("smallest double") << 5e-324 << no << 0.0 << 0.0;
        QTest::newRow("nan") << std::nan("") << no << no << no;
        QTest::newRow("infinite") << HUGE_VAL << no << no << no;
    }
    void amountsInWholeCents() {
        QFETCH(double, amount);
        QFETCH(double, positive);
        QFETCH(double, zeroOrMore);
        QFETCH(double, either);
        // A failed QCOMPARE returns only from this lambda. The test is still marked as failed, but
        // the checks for the other signs go on.
        const auto check = [&](BookLimits::Sign sign, double expected) {
            const std::optional<double> cents = BookLimits::cents(amount, sign);
            QCOMPARE(cents.has_value(), !std::isnan(expected));
            if (cents) {
                QCOMPARE(*cents, expected);
            }
        };
        check(BookLimits::Sign::Positive, positive);
        check(BookLimits::Sign::ZeroOrMore, zeroOrMore);
        check(BookLimits::Sign::Either, either);
        // The short form has to accept and refuse exactly as cents() does with Sign::Positive.
        QCOMPARE(BookLimits::positiveCents(amount).has_value(), !std::isnan(positive));
    }
};

QTEST_GUILESS_MAIN(TestFoundationUtils)
#include "tst_foundation_utils.moc"
