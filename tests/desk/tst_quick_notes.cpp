/*
 * Checks the notes board as plain data, without any widgets. Boards are either decoded from
 * literal JSON or built by hand with a small helper, then encoded, decoded again and compared by
 * id, order and fields. The recurring theme is that encoding may drop whole notes but always has
 * to leave text that decodes as a board. A fixed time is passed to decoding so that fallback dates
 * can be compared exactly.
 */
#include "desk/quick_notes_board.h"

#include <QtTest>

// The quick-notes board: reading any stored text without losing it, the
// order, the search, the preview and the limits of the stored text.
namespace {

QuickNoteItem note(const QString& id, const QString& title, const QString& body, bool pinned, const QDateTime& at,
                   QuickNoteTag tag = QuickNoteTag::general) {
    QuickNoteItem n;
    n.id = id;
    n.title = title;
    n.body = body;
    n.pinned = pinned;
    n.updatedAt = at;
    n.tag = tag;
    return n;
}

// Has no time zone given, so it is local time, the same form in which decoded dates are expected.
const QDateTime kNow(QDate(2026, 3, 7), QTime(10, 0, 0));

} // namespace

class TestQuickNotes : public QObject {
    Q_OBJECT
private slots:
    // Text that is not a readable board becomes one note holding it unchanged, blanks included, so
    // nothing is lost; only blank text gives no note. One title of the wrong type is enough to
    // treat the whole text that way, whereas list entries that are not objects are merely skipped:
    // of the four in the last row, one remains.
    void decoding_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<QString>("firstBody");
        QTest::newRow("empty") << "" << 0 << false << QString();
        QTest::newRow("blanks") << "  \n " << 0 << false << QString();
        QTest::newRow("plain word") << "milk" << 1 << true << "milk";
        QTest::newRow("plain text keeps its blanks") << "  milk  " << 1 << true << "  milk  ";
        QTest::newRow("broken json") << "{\"v\":1,\"notes\":[" << 1 << true << "{\"v\":1,\"notes\":[";
        QTest::newRow("object without notes") << "{\"v\":1}" << 1 << true << "{\"v\":1}";
        QTest::newRow("notes not an array") << "{\"notes\":5}" << 1 << true << "{\"notes\":5}";
        QTest::newRow("empty notes") << "{\"v\":1,\"notes\":[]}" << 0 << false << QString();
        QTest::newRow("number title turns all to text") << "{\"notes\":[{\"title\":5}]}" << 1 << true
                                                       << "{\"notes\":[{\"title\":5}]}";
        QTest::newRow("non-objects skipped") << "{\"notes\":[1,\"a\",[],{\"body\":\"x\"}]}" << 1 << false << "x";
    }
    void decoding() {
        QFETCH(QString, stored);
        QFETCH(int, count);
        QFETCH(bool, legacy);
        QFETCH(QString, firstBody);
        const QuickNotesBoard board = QuickNotesBoard::decode(stored, kNow);
        QCOMPARE(board.notes.size(), count);
        // An empty list has no first note to look at, so these checks are for rows that expect
        // one.
        if (count > 0) {
            QCOMPARE(board.notes.first().id.startsWith(QLatin1String("legacy_")), legacy);
            QCOMPARE(board.notes.first().body, firstBody);
        }
    }

    // Shows how single fields are repaired: a blank id is replaced by a generated one starting
    // with "n_", the title is trimmed, the tag is matched without regard to blanks or case, and an
    // unknown tag becomes general. A pinned value of 1 is not the JSON value true, so it counts as
    // not pinned.
    void noteFields() {
        const QString stored = QStringLiteral(
            "{\"notes\":[{\"id\":\"  \",\"title\":\"  Milk \",\"tag\":\" ORDER \",\"pinned\":1,"
            "\"updatedAt\":\"2026-03-07T08:00:00.000Z\"},{\"tag\":\"other\",\"updatedAt\":\"soon\"}]}");
        const QuickNotesBoard board = QuickNotesBoard::decode(stored, kNow);
        QCOMPARE(board.notes.size(), 2);
        // "soon" reads as now, so that note is the later one and comes first.
        const QuickNoteItem& later = board.notes[0];
        const QuickNoteItem& milk = board.notes[1];
        QCOMPARE(later.updatedAt, kNow);
        QCOMPARE(later.tag, QuickNoteTag::general);
        QCOMPARE(milk.title, QStringLiteral("Milk"));
        QCOMPARE(milk.tag, QuickNoteTag::order);
        QVERIFY(!milk.pinned);
        QVERIFY(milk.id.startsWith(QLatin1String("n_")));
        QVERIFY(later.id != milk.id);
        QCOMPARE(milk.updatedAt, QDateTime(QDate(2026, 3, 7), QTime(8, 0), Qt::UTC).toLocalTime());
        // Comparing two QDateTime values compares moments, whatever their zones, so the conversion
        // to local time needs its own check.
        QCOMPARE(milk.updatedAt.timeSpec(), Qt::LocalTime);
    }

    void legacyTextIsCut() {
        const QString text(9000, QLatin1Char('a'));
        const QuickNotesBoard board = QuickNotesBoard::decode(text, kNow);
        // Old plain text has its own limit: of 9,000 characters the first 8,000 are kept, all in
        // the body, with no title.
        QCOMPARE(board.notes.first().body.size(), 8000);
        QCOMPARE(board.notes.first().title, QString());
        QVERIFY(!board.notes.first().pinned);
    }

    void readsAtMostEighty() {
        QString stored = QStringLiteral("{\"notes\":[");
        for (int i = 0; i < 100; ++i) {
            // The second arg() fills both places marked %2, so id and body share a number. Reading
            // stops after 80 notes, which keeps n0 to n79.
            stored += QStringLiteral("%1{\"id\":\"n%2\",\"body\":\"b%2\"}").arg(i ? "," : "").arg(i);
        }
        stored += QStringLiteral("]}");
        const QuickNotesBoard board = QuickNotesBoard::decode(stored, kNow);
        QCOMPARE(board.notes.size(), QuickNotesBoard::kMaxNotes);
        QVERIFY(board.find(QStringLiteral("n79")));
        QVERIFY(!board.find(QStringLiteral("n80")));
    }

    // Pinned notes come first whatever their age, then the newest: "c" is 30 days old but leads,
    // followed by "b" and then "a". The fourth note holds only white space and is not stored.
    void roundTripAndOrder() {
        QuickNotesBoard board;
        board.notes = {note("a", "old", "", false, kNow.addDays(-3)), note("b", "", "body b", false, kNow),
                       note("c", "pinned", "", true, kNow.addDays(-30), QuickNoteTag::customer),
                       note("blank", " ", "\n", false, kNow)};
        const QString text = board.encode();
        // Fixes the order of the keys as well: "v" stands before "notes", which the sorted keys of
        // a QJsonObject would not give.
        QVERIFY(text.startsWith(QLatin1String("{\"v\":1,\"notes\":[{\"id\":\"c\",\"title\":\"pinned\",\"body\":\"\","
                                              "\"tag\":\"customer\",\"pinned\":true,\"updatedAt\":\"")));
        QVERIFY(!text.contains(QLatin1String("\"blank\"")));
        QCOMPARE(board.notes.size(), 4); // the board keeps its own list
        const QuickNotesBoard back = QuickNotesBoard::decode(text, kNow);
        QCOMPARE(back.notes.size(), 3);
        QCOMPARE(back.notes[0].id, QStringLiteral("c"));
        QCOMPARE(back.notes[1].id, QStringLiteral("b"));
        QCOMPARE(back.notes[2].id, QStringLiteral("a"));
        QCOMPARE(back.notes[2].updatedAt, kNow.addDays(-3));
        QCOMPARE(QuickNotesBoard().encode(), QStringLiteral("{\"v\":1,\"notes\":[]}"));
    }

    // Thirteen bodies of 5,000 make 65,000 characters, over the limit. The oldest unpinned notes
    // go first, so u11 to u8 are dropped and u0 to u7 stay, while the pinned note survives
    // although it is by far the oldest.
    void limitDropsOldestUnpinnedFirst() {
        QuickNotesBoard board;
        const QString big(5000, QLatin1Char('x'));
        for (int i = 0; i < 12; ++i) {
            board.notes.append(note(QStringLiteral("u%1").arg(i), "", big, false, kNow.addSecs(-60 * i)));
        }
        board.notes.append(note("p-old", "", big, true, kNow.addDays(-100)));
        const QString text = board.encode();
        QVERIFY(text.size() <= QuickNotesBoard::kMaxStoredChars);
        const QuickNotesBoard back = QuickNotesBoard::decode(text, kNow);
        QVERIFY(back.find(QStringLiteral("p-old")));
        QVERIFY(back.find(QStringLiteral("u0")));
        QVERIFY(!back.find(QStringLiteral("u11")));
        QCOMPARE(back.notes.size(), 9); // the pinned note and the eight newest
        // A smaller limit (the home keeps 12,000) still gives a board that
        // reads back, never a cut text.
        const QString small = board.encode(12000);
        QVERIFY(small.size() <= 12000);
        const QuickNotesBoard two = QuickNotesBoard::decode(small, kNow);
        QVERIFY(!two.notes.isEmpty());
        QVERIFY(!two.notes.first().id.startsWith(QLatin1String("legacy_")));
        QVERIFY(two.find(QStringLiteral("p-old")));
        // Pinned notes alone over the limit: still a board.
        QuickNotesBoard pinnedOnly;
        pinnedOnly.notes = {note("p1", "", big, true, kNow), note("p2", "", big, true, kNow.addDays(-1))};
        // Two pinned bodies need 10,000 characters and only 7,000 are allowed, so being pinned no
        // longer protects both: the older p2 goes.
        const QuickNotesBoard pinnedBack = QuickNotesBoard::decode(pinnedOnly.encode(7000), kNow);
        QCOMPARE(pinnedBack.notes.size(), 1);
        QCOMPARE(pinnedBack.notes.first().id, QStringLiteral("p1"));
    }

    // The search trims the query, ignores case and looks in title, body and tag name: "sho"
    // matches only through the tag shortage. An empty query returns all four, the blank note
    // included.
    void searchAndPreview() {
        QuickNotesBoard board;
        board.notes = {note("a", "Milk", "", false, kNow), note("b", "", "call Ahmad", false, kNow.addSecs(-5)),
                       note("c", "x", "", false, kNow.addSecs(-9), QuickNoteTag::shortage), note("d", "", "", false, kNow)};
        QCOMPARE(board.filtered(QStringLiteral("  MIL ")).size(), 1);
        QCOMPARE(board.filtered(QStringLiteral("ahm")).first().id, QStringLiteral("b"));
        QCOMPARE(board.filtered(QStringLiteral("sho")).first().id, QStringLiteral("c"));
        QCOMPARE(board.filtered(QString()).size(), 4);
        QCOMPARE(note("p", "  T  ", "", false, kNow).preview(), QStringLiteral("T"));
        // Without a title the preview is the first line that is not blank, trimmed, with the
        // carriage return gone. Longer lines are cut to 48 characters plus an ellipsis, so 60
        // become 49.
        QCOMPARE(note("p", "", "\n\n  first line \r\nsecond", false, kNow).preview(), QStringLiteral("first line"));
        QCOMPARE(note("p", "", QString(60, QLatin1Char('z')), false, kNow).preview(),
                 QString(48, QLatin1Char('z')) + QChar(0x2026));
        QCOMPARE(note("p", "", "   ", false, kNow).preview(), QString());
    }

    void createEmptyGoesFirstWithDistinctIds() {
        QuickNotesBoard board;
        // The id is copied out before the second call changes the list. Both notes are made in
        // quick succession, so ids must differ even then.
        const QString first = board.createEmpty().id;
        const QString second = board.createEmpty(QuickNoteTag::order).id;
        QVERIFY(first != second);
        QCOMPARE(board.notes.first().id, second);
        QCOMPARE(board.notes.first().tag, QuickNoteTag::order);
        QCOMPARE(board.nonBlankCount(), 0);
    }
};

// Needs only a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestQuickNotes)
#include "tst_quick_notes.moc"
