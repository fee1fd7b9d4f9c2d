// No screen runs an event loop of its own inside a caller's stack frame: a
// dialog's exec(), a static file, input or message dialog, a QEventLoop or
// processEvents would deliver the whole program's events there, where
// anything the caller holds may be deleted (the crash after a void from the
// archive was one). Dialogs open with WindowModal::open and a handler.
//
// The scan reads every source under src/. In a ui/ folder or ui_kit a bare `exec()`
// call is a dialog's (screens run no SQL; a menu's or a drag's exec takes
// arguments); anywhere, the static dialogs, QEventLoop and processEvents
// count. The few places left are listed in nested_loops_allowed.tsv with
// their count: a file may hold no more than its count, and a count that is
// higher than what the file holds must come down, so the list only shrinks.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QtTest>

namespace {
const QString kSrc = QStringLiteral(RUZIDOV_SOURCE_DIR "/src");
const QString kAllowed = QStringLiteral(RUZIDOV_SOURCE_DIR "/tests/layout/nested_loops_allowed.tsv");

// The part of a line that is code: its text before a line comment.
QString codeOf(const QString& line) {
    const qsizetype comment = line.indexOf(QStringLiteral("//"));
    return comment < 0 ? line : line.left(comment);
}

int loopsIn(const QString& text, bool screen) {
    static const QRegularExpression dialogExec(QStringLiteral("(\\.|->)exec\\(\\s*\\)"));
    static const QRegularExpression anywhere(QStringLiteral(
        "\\bQEventLoop\\b|\\bprocessEvents\\s*\\(|\\bQFileDialog::get\\w+\\s*\\(|\\bQInputDialog::get\\w+\\s*\\(|"
        "\\bQColorDialog::getColor\\s*\\(|\\bQFontDialog::getFont\\s*\\(|"
        "\\bQMessageBox::(question|warning|information|critical|about)\\s*\\("));
    int count = 0;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = codeOf(raw);
        count += int(line.count(anywhere));
        if (screen) {
            count += int(line.count(dialogExec));
        }
    }
    return count;
}

QMap<QString, int> loopsPerFile(const QString& root) {
    QMap<QString, int> out;
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            out.insert(relative, -1);
            continue;
        }
        const bool screen = relative.contains(QStringLiteral("/ui/")) || relative.startsWith(QStringLiteral("ui_kit/"));
        if (const int n = loopsIn(QString::fromUtf8(file.readAll()), screen); n != 0) {
            out.insert(relative, n);
        }
    }
    return out;
}

// path <TAB> count <TAB> why it is still there
QMap<QString, int> allowedPerFile() {
    QMap<QString, int> out;
    QFile file(kAllowed);
    if (!file.open(QIODevice::ReadOnly)) {
        return out;
    }
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList cells = line.split(QLatin1Char('\t'));
        if (cells.size() >= 3 && !cells.at(2).trimmed().isEmpty()) {
            out.insert(cells.at(0), cells.at(1).toInt());
        } else {
            out.insert(cells.at(0), -1);
        }
    }
    return out;
}
} // namespace

class TestNestedLoops : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scanSeesEachKind_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("screen");
        QTest::addColumn<int>("loops");
        QTest::newRow("dialog exec") << "    if (dialog.exec() != QDialog::Accepted) {" << true << 1;
        QTest::newRow("pointer exec") << "    box->exec();" << true << 1;
        QTest::newRow("exec outside screens") << "    if (!query.exec()) {" << false << 0;
        QTest::newRow("menu exec with a place") << "    menu.exec(QCursor::pos());" << true << 0;
        QTest::newRow("commented") << "    // dialog.exec() used to block here" << true << 0;
        QTest::newRow("file dialog") << "    QFileDialog::getOpenFileName(this, t);" << false << 1;
        QTest::newRow("input dialog") << "    QInputDialog::getItem(p, t, t, l, 0, false, &ok);" << false << 1;
        QTest::newRow("message box") << "    QMessageBox::question(this, a, b);" << false << 1;
        QTest::newRow("event loop") << "    QEventLoop loop; loop.exec();" << false << 1;
        QTest::newRow("process events") << "    qApp->processEvents();" << false << 1;
        QTest::newRow("open") << "    WindowModal::open(dialog, done);" << true << 0;
    }
    void scanSeesEachKind() {
        QFETCH(QString, code);
        QFETCH(bool, screen);
        QFETCH(int, loops);
        QCOMPARE(loopsIn(code, screen), loops);
    }

    void noLoopOutsideTheList() {
        const QMap<QString, int> found = loopsPerFile(kSrc);
        const QMap<QString, int> allowed = allowedPerFile();
        QStringList faults;
        for (auto it = found.cbegin(); it != found.cend(); ++it) {
            const int may = allowed.value(it.key(), 0);
            if (it.value() > may) {
                faults << QStringLiteral("%1: %2 nested loops, %3 allowed").arg(it.key()).arg(it.value()).arg(may);
            }
        }
        for (auto it = allowed.cbegin(); it != allowed.cend(); ++it) {
            if (it.value() < 0) {
                faults << QStringLiteral("%1: listed without a count and a reason").arg(it.key());
            } else if (found.value(it.key(), 0) < it.value()) {
                faults << QStringLiteral("%1: holds %2, listed with %3: lower the count (or drop the row)")
                              .arg(it.key())
                              .arg(found.value(it.key(), 0))
                              .arg(it.value());
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The scan does see the screens.
        QVERIFY(QFileInfo::exists(kSrc + QStringLiteral("/home/ui/home_screen.h")));
    }
};

QTEST_GUILESS_MAIN(TestNestedLoops)
#include "tst_nested_loops.moc"
