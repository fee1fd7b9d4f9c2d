// No failure is kept silent: a catch block that does nothing says why in a
// comment, or logs through SwallowedFailure. The scan reads every source of
// src/ with its comments and texts told apart from its code.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Fails when a C++ source or header under the root holds a catch block whose braces enclose
// nothing but white space. One test runs the scan over the real tree and prints each hit as path
// and line. The data-driven test feeds short snippets to the same text-level function, so they pin
// down the rule that the tree is held to without touching the disk.
const QString kSrc = QStringLiteral(RUZIDOV_SOURCE_DIR "/src");

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The line numbers of the catch blocks whose body holds neither a statement
// nor a comment.
QList<int> silentCatches(const QString& text) {
    // The body may hold no inner brace, so a handler with a nested block does not match at all and
    // counts as not silent. A comment stays in the captured text and makes the body non-empty.
    static const QRegularExpression block(QStringLiteral("\\bcatch\\s*\\([^)]*\\)\\s*\\{([^{}]*)\\}"));
    QList<int> out;
    auto it = block.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString body = m.captured(1);
        if (body.trimmed().isEmpty()) {
            // Newlines before the match give the line of the word catch: two of them in the
            // "empty" row below, so 2 + 1 = 3.
            out << int(text.left(m.capturedStart()).count(QLatin1Char('\n'))) + 1;
        }
    }
    return out;
}

QStringList silentCatchesIn(const QString& root) {
    QStringList out;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        for (int line : silentCatches(readText(path))) {
            out << QStringLiteral("%1:%2").arg(QDir(root).relativeFilePath(path)).arg(line);
        }
    }
    // QDirIterator promises no order, so sorting keeps the failure message the same from run to
    // run.
    out.sort();
    return out;
}
} // namespace

class TestCatchBlocks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noCatchIsSilent() {
        const QStringList silent = silentCatchesIn(kSrc);
        QVERIFY2(silent.isEmpty(), qPrintable(QStringLiteral("catch blocks without a word of why:\n") +
                                              silent.join(QLatin1Char('\n'))));
    }

    void whatCountsAsSilent_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("empty") << QStringLiteral("try {\n f();\n} catch (...) {\n}\n") << QList<int>{3};
        QTest::newRow("blank lines") << QStringLiteral("try { f(); } catch (const std::exception&) {\n\n  }")
                                     << QList<int>{1};
        QTest::newRow("a reason") << QStringLiteral("try { f(); } catch (...) {\n // the default serves\n}")
                                  << QList<int>{};
        QTest::newRow("a block comment") << QStringLiteral("try { f(); } catch (...) { /* best effort */ }")
                                         << QList<int>{};
        QTest::newRow("logged") << QStringLiteral("try { f(); } catch (const std::exception& e) {\n log(e);\n}")
                                << QList<int>{};
        QTest::newRow("two, the second silent")
            << QStringLiteral("try { f(); } catch (...) { g(); }\ntry { f(); } catch (...) {}\n") << QList<int>{2};
    }
    void whatCountsAsSilent() {
        QFETCH(QString, code);
        QFETCH(QList<int>, lines);
        QCOMPARE(silentCatches(code), lines);
    }
};

QTEST_GUILESS_MAIN(TestCatchBlocks)
#include "tst_catch_blocks.moc"
