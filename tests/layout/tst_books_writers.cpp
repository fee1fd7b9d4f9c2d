// The stock movements, the partner ledger and the cash rows each have one
// writer; no other source of src/ inserts into or takes away from their
// tables, in SQL of its own or through a generic row helper. The scan reads
// every source with its comments left out and adjacent string literals
// joined, so a statement split over lines is read whole.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Searches the C++ sources under src/ for SQL statements and helper calls that add or delete rows
// of the listed tables. Each file passes through readText, withoutComments and writesInto, and
// strayWrites gathers the hits outside the schema folder and the table's own writer. One test
// demands an empty result, another demands that each writer does produce a hit, and a table of
// snippets fixes what counts as a write. Line numbers must survive every step, as the report and
// the snippets rely on them.
const QString kSrc = QStringLiteral(RUZIDOV_SOURCE_DIR "/src");

struct BookTable {
    // Matched regardless of case in SQL, but exactly as written here in a helper call.
    QString name;
    QString writer; // the writer's source, relative to src/
};

const QList<BookTable>& bookTables() {
    // Both the search and the writer check loop over this list, so a new table needs only an entry
    // here. The paths use forward slashes, as QDir::relativeFilePath returns them.
    static const QList<BookTable> tables{
        {QStringLiteral("stockMovements"), QStringLiteral("inventory/stock/stock_movement_writer.cpp")},
        {QStringLiteral("partnerLedger"), QStringLiteral("partners/ledger/partner_ledger_writer.cpp")},
        {QStringLiteral("cashTransactions"), QStringLiteral("cash/ledger/cash_row_writer.cpp")},
    };
    return tables;
}

// The schema owns the tables' shape: its upgrades copy rows when a table is
// rebuilt.
bool ownsSchema(const QString& relativePath) { return relativePath.startsWith(QLatin1String("storage/schema/")); }

// A file that cannot be opened gives an empty text, in which no write is found; everyWriterIsThere
// therefore fails for a writer that is missing.
QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The code with its comments blanked (line breaks kept, so line numbers
// hold) and the string literals kept.
QString withoutComments(const QString& text) {
    QString out;
    out.reserve(text.size());
    // Only one state holds at a time, so // inside a string starts no comment and a quote inside a
    // comment starts no string.
    enum class In { Code, Line, Block, Text, Char } in = In::Code;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        switch (in) {
        case In::Code:
            if (c == QLatin1Char('/') && next == QLatin1Char('/')) {
                in = In::Line;
                ++i;
                continue;
            }
            if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
                in = In::Block;
                ++i;
                continue;
            }
            if (c == QLatin1Char('"')) {
                in = In::Text;
            } else if (c == QLatin1Char('\'') && !(i > 0 && text.at(i - 1).isLetterOrNumber())) {
                // (a digit separator, 1'000, or a prefix, u8'x', is no literal's start)
                in = In::Char;
            }
            out += c;
            break;
        case In::Line:
            if (c == QLatin1Char('\n')) {
                in = In::Code;
                out += c;
            }
            break;
        case In::Block:
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                in = In::Code;
                ++i;
            } else if (c == QLatin1Char('\n')) {
                out += c;
            }
            break;
        case In::Text:
        case In::Char:
            out += c;
            // An escaped character is copied together with its backslash, so the \" in "a\"b" does
            // not end the literal, while in "a\\" the last quote does.
            if (c == QLatin1Char('\\') && i + 1 < text.size()) {
                out += next;
                ++i;
            } else if ((in == In::Text && c == QLatin1Char('"')) || (in == In::Char && c == QLatin1Char('\''))) {
                in = In::Code;
            }
            break;
        }
    }
    return out;
}

// The line numbers of the writes into or deletes from the table: a
// statement of its own (INSERT [OR …] INTO, REPLACE INTO, DELETE FROM) or the
// table's name handed to a generic row helper.
QList<int> writesInto(const QString& code, const QString& table) {
    // "… INTO " "stockMovements" reads as one text.
    static const QRegularExpression joint(QStringLiteral(
        "\"\\s*(\\)\\s*\\+\\s*(QStringLiteral|QLatin1String|QString::fromLatin1)\\(\\s*)?\""));
    QString joined;
    // Grows in step with joined, so an index into one is valid for the other.
    QList<int> lineOf; // the source line of each character of joined
    int line = 1;
    qsizetype from = 0;
    // Copies the code from the end of the last joint up to the given position; from and line are
    // shared with the loop below.
    auto take = [&](qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            joined += code.at(i);
            lineOf << line;
            if (code.at(i) == QLatin1Char('\n')) {
                ++line;
            }
        }
    };
    auto it = joint.globalMatch(code);
    while (it.hasNext()) {
        const auto m = it.next();
        take(m.capturedStart());
        // The joint itself is left out of joined, but its line breaks still count, or every later
        // line number would be too low.
        for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i) {
            if (code.at(i) == QLatin1Char('\n')) {
                ++line;
            }
        }
        from = m.capturedEnd();
    }
    // Adds what follows the last joint, or the whole code when there was none.
    take(code.size());

    const QString name = QRegularExpression::escape(table);
    // The name may follow an opening quote, with or without a backslash, and the prefix main. The
    // closing word boundary keeps stockMovementsArchive from counting as stockMovements.
    const QRegularExpression statement(
        QStringLiteral("\\b(INSERT\\s+(OR\\s+\\w+\\s+)?INTO|REPLACE\\s+INTO|DELETE\\s+FROM)\\s+(\\\\?[\"`\\[])?(main\\.)?") +
            name + QStringLiteral("\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Excluding semicolons keeps the match within one statement, though it may span lines. The
    // name must fill the end of a literal right up to its quote, so a longer name does not match.
    const QRegularExpression helper(QStringLiteral("\\b(insertKnownColumns|insertAll|deleteScope|deleteByIds)\\s*\\([^;]*\"") +
                                    name + QStringLiteral("\""));
    QList<int> out;
    for (const QRegularExpression* pattern : {&statement, &helper}) {
        auto found = pattern->globalMatch(joined);
        while (found.hasNext()) {
            // The match position refers to joined; lineOf turns it back into a source line, the
            // one where the statement or call begins. Several hits on one line are listed once.
            const int at = lineOf.value(found.next().capturedStart(), line);
            if (!out.contains(at)) {
                out << at;
            }
        }
    }
    // The two patterns run one after the other, so their hits can be out of order;
    // whatCountsAsAWrite compares ordered lists.
    std::sort(out.begin(), out.end());
    return out;
}

QStringList strayWrites(const QString& root) {
    QStringList out;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (ownsSchema(relative)) {
            continue;
        }
        const QString code = withoutComments(readText(path));
        for (const BookTable& table : bookTables()) {
            // A writer is exempt for its own table only: the stock writer is still searched for
            // the partner ledger and the cash rows.
            if (relative == table.writer) {
                continue;
            }
            for (int line : writesInto(code, table.name)) {
                out << QStringLiteral("%1:%2 writes %3 (its one writer: %4)")
                           .arg(relative)
                           .arg(line)
                           .arg(table.name, table.writer);
            }
        }
    }
    out.sort();
    return out;
}
} // namespace

class TestBooksWriters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Guards against a search that finds nothing: if a table were renamed or the patterns stopped
    // matching, noOtherSourceWritesTheBooks would pass without checking anything.
    void everyWriterIsThere() {
        for (const BookTable& table : bookTables()) {
            const QString code = withoutComments(readText(kSrc + QLatin1Char('/') + table.writer));
            QVERIFY2(!writesInto(code, table.name).isEmpty(), qPrintable(table.writer));
        }
    }

    void noOtherSourceWritesTheBooks() {
        const QStringList stray = strayWrites(kSrc);
        QVERIFY2(stray.isEmpty(), qPrintable(QStringLiteral("rows written past the tables' one writer:\n") +
                                             stray.join(QLatin1Char('\n'))));
    }

    // The lines column holds the expected line numbers, counted from 1; an empty list means the
    // snippet is no write.
    void whatCountsAsAWrite_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("insert") << QStringLiteral("Sql::run(db, \"INSERT INTO stockMovements (id) VALUES (?)\");")
                                << QList<int>{1};
        QTest::newRow("lower case, or ignore")
            << QStringLiteral("q.exec(\"insert or ignore into stockMovements VALUES (1)\");") << QList<int>{1};
        QTest::newRow("split over literals")
            << QStringLiteral("Sql::run(db,\n  \"INSERT INTO \"\n  \"stockMovements (id)\");") << QList<int>{2};
        QTest::newRow("split over QStringLiteral")
            << QStringLiteral("Sql::run(db, QStringLiteral(\"DELETE FROM \") + QStringLiteral(\"stockMovements\"));")
            << QList<int>{1};
        QTest::newRow("delete") << QStringLiteral("x;\nSql::run(db, \"DELETE FROM stockMovements WHERE id = ?\");")
                                << QList<int>{2};
        QTest::newRow("quoted name") << QStringLiteral("run(\"DELETE FROM \\\"stockMovements\\\" WHERE 1\");")
                                     << QList<int>{1};
        QTest::newRow("generic helper")
            << QStringLiteral("Sql::insertKnownColumns(db, QStringLiteral(\"stockMovements\"), row);") << QList<int>{1};
        QTest::newRow("a comment") << QStringLiteral("// never INSERT INTO stockMovements here\nf();") << QList<int>{};
        QTest::newRow("a block comment") << QStringLiteral("/* DELETE FROM stockMovements */ f();") << QList<int>{};
        QTest::newRow("a read") << QStringLiteral("Sql::rows(db, \"SELECT * FROM stockMovements\");") << QList<int>{};
        QTest::newRow("a longer name")
            << QStringLiteral("Sql::run(db, \"INSERT INTO stockMovementsArchive VALUES (1)\");") << QList<int>{};
        // Changing existing rows is outside the rule, which covers only adding and removing them.
        QTest::newRow("an update") << QStringLiteral("Sql::run(db, \"UPDATE stockMovements SET x = 1\");")
                                   << QList<int>{};
    }
    void whatCountsAsAWrite() {
        QFETCH(QString, code);
        QFETCH(QList<int>, lines);
        // Uses the same two steps as strayWrites, so the snippets test the comment removal along
        // with the patterns.
        QCOMPARE(writesInto(withoutComments(code), QStringLiteral("stockMovements")), lines);
    }
};

QTEST_GUILESS_MAIN(TestBooksWriters)
#include "tst_books_writers.moc"
