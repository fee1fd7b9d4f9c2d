// The libraries compile a folder's sources in batches: every file of a batch
// lands in one translation unit. Two files of one folder that each keep a
// file-local type, constant or function of the same name (and, for a
// function, the same parameter types) then clash, so this test fails on
// such a pair before a larger batch size does.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Finds names that two or more .cpp files of one folder keep to themselves, by reading the text
// rather than compiling it. Each file passes through codeOnly, which blanks comments and literals,
// and then fileLocalNames, which walks the braces and turns declarations into keys such as "type
// Row". repeatsWithinFolders gathers the keys by folder and reports those with several files. The
// tests run it on the real tree, where the list must be empty, and on small planted trees.
// Scanner, alias grouping and expected lists share the wording of the keys, so they change
// together.
const QString kSrc = QStringLiteral(RUZIDOV_SOURCE_DIR "/src");

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Comments, strings and character literals blanked, so braces inside them do
// not count.
QString codeOnly(const QString& text) {
    // Characters are overwritten one for one and newlines stay, so the result has the same length
    // and lines as the text. Quote marks stay too; what stands between them goes.
    QString out = text;
    enum { Code, Line, Block, Str, Chr } state = Code;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        const QChar next = i + 1 < out.size() ? out.at(i + 1) : QChar();
        switch (state) {
        case Code:
            if (c == '/' && next == '/') {
                state = Line;
                out[i] = ' ';
            } else if (c == '/' && next == '*') {
                state = Block;
                out[i] = ' ';
            } else if (c == '"') {
                state = Str;
            } else if (c == '\'') {
                state = Chr;
            }
            break;
        case Line:
            if (c == '\n') {
                state = Code;
            } else {
                out[i] = ' ';
            }
            break;
        case Block:
            if (c == '*' && next == '/') {
                // Both characters are blanked together, so the closing slash cannot open another
                // comment with the character after it.
                out[i] = ' ';
                out[i + 1] = ' ';
                ++i;
                state = Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case Str:
        case Chr:
            if (c == '\\') {
                // A backslash takes the next character with it, so \" does not end the literal. An
                // escaped newline is kept, which leaves the line structure whole.
                out[i] = ' ';
                if (i + 1 < out.size() && out.at(i + 1) != '\n') {
                    out[i + 1] = ' ';
                }
                ++i;
            } else if ((state == Str && c == '"') || (state == Chr && c == '\'')) {
                state = Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        }
    }
    return out;
}

// The types of a parameter list, without names and default values.
QString parameterTypes(const QString& params) {
    QStringList types;
    int depth = 0;
    QString current;
    const auto flush = [&] {
        QString p = current.simplified();
        // const QString& table = QString() loses its default here, then its name by the pattern
        // below, and without spaces becomes constQString&. A lone type such as int has nothing
        // before it and is kept whole.
        const qsizetype eq = p.indexOf('=');
        if (eq >= 0) {
            p = p.left(eq).simplified();
        }
        static const QRegularExpression trailingName(QStringLiteral("^(.*[\\s\\*&>])([A-Za-z_]\\w*)$"));
        const auto m = trailingName.match(p);
        if (m.hasMatch() && !m.captured(1).trimmed().isEmpty()) {
            p = m.captured(1).simplified();
        }
        if (!p.isEmpty()) {
            types << p.remove(' ');
        }
        current.clear();
    };
    for (const QChar c : params) {
        if (c == '<' || c == '(' || c == '[' || c == '{') {
            ++depth;
        } else if (c == '>' || c == ')' || c == ']' || c == '}') {
            --depth;
        }
        // Commas split the list at depth 0 only, so QMap<int, int> stays one type.
        if (c == ',' && depth == 0) {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return types.join(',');
}

// The file-local names a source file declares at the top of its unnamed
// namespaces (types, aliases, constants, functions by name and parameter
// types) and its file-scope static functions and constants.
QStringList fileLocalNames(const QString& text) {
    const QString code = codeOnly(text);
    // The patterns below see one statement with its white space simplified, up to and including
    // the { or ; that ended it.
    static const QRegularExpression type(
        QStringLiteral("^(?:struct|class|union|enum(?:\\s+class)?)\\s+([A-Za-z_]\\w*)\\s*(?:final\\s*)?[:{;]"));
    static const QRegularExpression alias(QStringLiteral("^using\\s+([A-Za-z_]\\w*)\\s*="));
    static const QRegularExpression constant(
        QStringLiteral("^(?:static\\s+)?(?:inline\\s+)?(?:constexpr|const)\\s+[^=(;{]*?\\b([A-Za-z_]\\w*)\\s*(?:\\[[^\\]]*\\]\\s*)?[={]"));
    static const QRegularExpression function(
        QStringLiteral("^(?:static\\s+)?(?:inline\\s+)?(?:constexpr\\s+)?(?:\\[\\[\\w+\\]\\]\\s*)?[A-Za-z_][\\w:<>,\\s\\*&]*?[\\s\\*&>]([A-Za-z_]\\w*)\\s*\\(([^;{}]*)\\)\\s*(?:const\\s*)?(?:noexcept\\s*)?(?:->[^{;]*)?\\{"));
    QStringList names;
    // Depth of braces, and the depths at which an unnamed namespace opened.
    int depth = 0;
    // An entry is the depth before the namespace's brace; its members stand one deeper, which is
    // what atLocalScope tests. Function bodies and class members lie deeper still and are passed
    // over.
    QList<int> unnamedAt;
    qsizetype statementStart = 0;
    const auto atLocalScope = [&] {
        return (depth == 0) || (!unnamedAt.isEmpty() && unnamedAt.last() == depth - 1);
    };
    const auto consider = [&](qsizetype end) {
        const QString statement = code.mid(statementStart, end - statementStart + 1).simplified();
        const bool topLevel = depth == 0;
        if (statement.startsWith(QLatin1String("template")) || statement.startsWith(QLatin1String("namespace")) ||
            statement.startsWith(QLatin1String("extern")) || statement.startsWith('#')) {
            return;
        }
        if (auto m = type.match(statement); m.hasMatch() && !topLevel) {
            // A forward declaration may be repeated in one translation unit, so struct Row; gives
            // no name, while struct Row { does.
            if (!statement.endsWith(';') || statement.contains('{')) {
                names << QStringLiteral("type ") + m.captured(1);
            }
            return;
        }
        if (auto m = alias.match(statement); m.hasMatch() && !topLevel) {
            // The same alias of the same type may be declared again.
            const QString target = statement.mid(m.capturedEnd()).remove(' ').chopped(1);
            names << QStringLiteral("alias %1=%2").arg(m.captured(1), target);
            return;
        }
        if (auto m = function.match(statement); m.hasMatch()) {
            // At file scope a function must be static to count; inside an unnamed namespace it is
            // local anyway. The pattern needs the opening brace, so mere declarations are not
            // counted.
            if (!topLevel || statement.startsWith(QLatin1String("static "))) {
                names << QStringLiteral("function %1(%2)").arg(m.captured(1), parameterTypes(m.captured(2)));
            }
            return;
        }
        // No static is asked for: in C++ a const or constexpr variable at namespace scope has
        // internal linkage by default.
        if (auto m = constant.match(statement); m.hasMatch()) {
            names << QStringLiteral("constant ") + m.captured(1);
        }
    };
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        // A preprocessor line ends without a semicolon. Left in place, it would join the next
        // statement, and "#include <QDir> namespace" would not be taken for the head of an unnamed
        // namespace.
        if (c == '\n' && code.mid(statementStart, i - statementStart).trimmed().startsWith('#')) {
            statementStart = i + 1;
            continue;
        }
        if (c == '{') {
            if (atLocalScope()) {
                const QString head = code.mid(statementStart, i - statementStart).simplified();
                if (head == QLatin1String("namespace")) {
                    unnamedAt << depth;
                } else {
                    consider(i);
                }
            }
            ++depth;
            statementStart = i + 1;
        } else if (c == '}') {
            --depth;
            if (!unnamedAt.isEmpty() && unnamedAt.last() == depth) {
                unnamedAt.removeLast();
            }
            // The text after a closing brace starts afresh, so the ; after a struct or a braced
            // constant is a statement that matches nothing.
            statementStart = i + 1;
        } else if (c == ';') {
            if (atLocalScope()) {
                consider(i);
            }
            statementStart = i + 1;
        }
    }
    // A name found twice in one file must not list that file twice, or the size test in
    // repeatsWithinFolders would take it for a clash.
    names.removeDuplicates();
    return names;
}

// Every name kept file-local by two or more sources of one folder, as
// "folder: name in a.cpp, b.cpp". An alias clashes only with an alias of the
// same name for another type.
QStringList repeatsWithinFolders(const QString& root) {
    // Folder, then key, then the files that hold it. QMap walks its keys in order, and the
    // expected lists below rely on that: "constant kLimit" comes before "function
    // share(double,double)".
    QMap<QString, QMap<QString, QStringList>> byFolder;
    QDirIterator it(root, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString folder = QDir(root).relativeFilePath(QFileInfo(path).path());
        for (const QString& name : fileLocalNames(readText(path))) {
            byFolder[folder][name] << QFileInfo(path).fileName();
        }
    }
    for (auto& names : byFolder) {
        // take() below would invalidate an iterator walking names, so the alias keys are gathered
        // first.
        QMap<QString, QStringList> aliases;
        for (auto n = names.cbegin(); n != names.cend(); ++n) {
            if (n.key().startsWith(QLatin1String("alias "))) {
                aliases[n.key().section('=', 0, 0)] << n.key();
            }
        }
        for (auto a = aliases.cbegin(); a != aliases.cend(); ++a) {
            QStringList files;
            for (const QString& key : a.value()) {
                // Alias keys carry their type. M as QVariantMap and as QMap<int,int> makes two
                // keys, which leave the map and come back as one "alias M" with both files. Lang
                // has a single key, which is dropped however many files share it.
                files << names.take(key);
            }
            if (a.value().size() > 1) {
                names.insert(a.key(), files);
            }
        }
    }
    QStringList out;
    for (auto f = byFolder.cbegin(); f != byFolder.cend(); ++f) {
        for (auto n = f.value().cbegin(); n != f.value().cend(); ++n) {
            if (n.value().size() > 1) {
                QStringList files = n.value();
                files.sort();
                out << QStringLiteral("%1: %2 in %3").arg(f.key(), n.key(), files.join(QStringLiteral(", ")));
            }
        }
    }
    return out;
}

// QVERIFY returns from the function it stands in, so this one must return void, and after a failed
// open the calling test goes on with the failure recorded.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}
} // namespace

class TestFileLocalNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void realTreeKeepsFileLocalNamesApart() {
        const QStringList repeats = repeatsWithinFolders(kSrc);
        QVERIFY2(repeats.isEmpty(), qPrintable(repeats.join('\n')));
    }

    void plantedFolder_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("a struct in both")
            << QByteArray("namespace {\nstruct Listing {\n    int a;\n};\n} // namespace\n")
            << QByteArray("namespace {\nstruct Listing { double b; };\n}\n") << QStringList{"type Listing"};
        QTest::newRow("one function, other parameter names")
            << QByteArray("namespace {\nbool tableExists(QSqlDatabase& db, const QString& name) {\n    return {};\n}\n}\n")
            << QByteArray("namespace {\nbool tableExists(QSqlDatabase& d, const QString& table = QString()) { return d.isOpen(); }\n}\n")
            << QStringList{"function tableExists(QSqlDatabase&,constQString&)"};
        QTest::newRow("a static function and a constant")
            << QByteArray("static double share(double a, double b) { return a / b; }\nconstexpr int kLimit = 5;\n")
            << QByteArray("namespace {\nconstexpr int kLimit = 6;\ndouble share(double x, double y) { return x * y; }\n}\n")
            << QStringList{"constant kLimit", "function share(double,double)"};
        // fill differs by its parameter type. One Listing sits in a named namespace and the other
        // inside a function body, so neither is recorded.
        QTest::newRow("overloads, members and named namespaces stay apart")
            << QByteArray("namespace {\nvoid fill(int n) {}\n}\nnamespace store {\nstruct Listing {};\n}\n"
                          "void Shop::fill(double) { int x = 0; }\n")
            << QByteArray("namespace {\nvoid fill(const QString& s) {\n    struct Listing {};\n}\n}\n")
            << QStringList{};
        // Were the } in the comment counted, the namespace would seem closed and Row would stand
        // at file scope, where types are not recorded.
        QTest::newRow("braces in comments and texts")
            << QByteArray("namespace {\n// a } here\nconst char* kBrace = \"}\";\nstruct Row {};\n}\n")
            << QByteArray("namespace {\n/* { */\nstruct Row {};\n}\n") << QStringList{"type Row"};
        QTest::newRow("an alias of one type again, an alias of another")
            << QByteArray("namespace {\nusing Lang = App::Language;\nusing M = QVariantMap;\n}\n")
            << QByteArray("namespace {\nusing Lang = App::Language;\nusing M = QMap<int, int>;\n}\n")
            << QStringList{"alias M"};
    }
    void plantedFolder() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, second);
        QFETCH(QStringList, expected);
        QTemporaryDir dir;
        writeFile(dir.filePath("area/a.cpp"), first);
        writeFile(dir.filePath("area/b.cpp"), second);
        // The same names in another folder never clash with these.
        writeFile(dir.filePath("other/c.cpp"), first);
        QStringList wanted;
        for (const QString& name : expected) {
            wanted << QStringLiteral("area: %1 in a.cpp, b.cpp").arg(name);
        }
        QCOMPARE(repeatsWithinFolders(dir.path()), wanted);
    }
};

QTEST_GUILESS_MAIN(TestFileLocalNames)
#include "tst_file_local_names.moc"
