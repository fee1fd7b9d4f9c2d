// A screen and the classes that work for it (its controllers, its parts)
// meet through typed calls and narrow view interfaces, never as friends: no
// header or source of a ui/ folder declares a friend. The scan reads every
// source under src/ whose path holds a ui/ folder.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
const QString kSrc = QStringLiteral(RUZIDOV_SOURCE_DIR "/src");

// The line numbers of the friend declarations in the code (a comment that
// names one is no declaration).
QList<int> friendLines(const QString& text) {
    static const QRegularExpression declaration(QStringLiteral("^\\s*friend\\s+(class\\s+|struct\\s+)?\\w"));
    QList<int> out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (declaration.match(lines.at(i)).hasMatch()) {
            out << i + 1;
        }
    }
    return out;
}

QStringList friendsInScreens(const QString& root) {
    QStringList out;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (!relative.contains(QStringLiteral("/ui/"))) {
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            out << relative + QStringLiteral(": unreadable");
            continue;
        }
        for (int line : friendLines(QString::fromUtf8(file.readAll()))) {
            out << QStringLiteral("%1:%2").arg(relative).arg(line);
        }
    }
    out.sort();
    return out;
}
} // namespace

class TestScreenFriends : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noScreenHasFriends() {
        const QStringList found = friendsInScreens(kSrc);
        QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("friends in screen folders:\n") +
                                             found.join(QLatin1Char('\n'))));
        // The scan does see the screen folders.
        QVERIFY(QFileInfo::exists(kSrc + QStringLiteral("/home/ui/home_screen.h")));
    }

    void whatCountsAsAFriend_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("lines");
        QTest::newRow("class") << QStringLiteral("class A {\n    friend class B;\n};") << QList<int>{2};
        QTest::newRow("struct") << QStringLiteral("class A {\n  friend struct B;\n};") << QList<int>{2};
        QTest::newRow("plain name") << QStringLiteral("class A {\nfriend B;\n};") << QList<int>{2};
        QTest::newRow("function") << QStringLiteral("class A {\n friend void swap(A&, A&);\n};") << QList<int>{2};
        QTest::newRow("in a comment") << QStringLiteral("// friend class B would reach it\nclass A {};")
                                      << QList<int>{};
        QTest::newRow("a word inside a name") << QStringLiteral("int friendlyCount = 0;") << QList<int>{};
    }
    void whatCountsAsAFriend() {
        QFETCH(QString, code);
        QFETCH(QList<int>, lines);
        QCOMPARE(friendLines(code), lines);
    }
};

QTEST_GUILESS_MAIN(TestScreenFriends)
#include "tst_screen_friends.moc"
