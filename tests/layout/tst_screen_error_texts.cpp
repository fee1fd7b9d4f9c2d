// No screen puts an exception's own text in front of the user: what a
// caught failure says goes through UserErrorText (the program's sentence in
// the interface language), and what() may only be written to the log.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Walks each .cpp below the source folder, keeps those isScreenSource accepts and gathers what
// shownWhatLines reports; one hit fails the test with its path, line number and text. The same
// scanner is fed single-line samples first, so its rule is tested apart from the tree. It works
// line by line: a log call excuses a what() only when both stand on one line.
const QString kSrc = QStringLiteral(RUZIDOV_SOURCE_DIR "/src");

// The lines of a screen's source that use what() other than in a log call.
QStringList shownWhatLines(const QString& text) {
    static const QRegularExpression what(QStringLiteral("(\\.|->)what\\(\\)"));
    // The optional C covers the category forms, so qWarning( and qCWarning( both count as logging.
    static const QRegularExpression log(QStringLiteral("\\bq(C?)(Debug|Info|Warning|Critical)\\("));
    QStringList out;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        // Trimming lets an indented comment pass; a comment that follows code on its line is still
        // reported.
        if (what.match(line).hasMatch() && !log.match(line).hasMatch() && !line.trimmed().startsWith(QLatin1String("//"))) {
            out << QStringLiteral("%1: %2").arg(i + 1).arg(line.trimmed());
        }
    }
    return out;
}

bool isScreenSource(const QString& relative) {
    // The slash before ui matters: cash/ui/page.cpp is a screen, ui/page.cpp directly under src is
    // not.
    return relative.endsWith(QLatin1String(".cpp")) &&
           (relative.contains(QLatin1String("/ui/")) || relative.startsWith(QLatin1String("ui_kit/")));
}
} // namespace

class TestScreenErrorTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scannerFindsWhatIsShown_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("found");
        QTest::newRow("snack bar") << "SnackBar::show(this, QString::fromUtf8(e.what()));" << 1;
        QTest::newRow("through a pointer") << "text = QString::fromUtf8(error->what());" << 1;
        QTest::newRow("log") << "qWarning().noquote() << \"failed:\" << e.what();" << 0;
        QTest::newRow("category log") << "qCWarning(lcCash) << e.what();" << 0;
        QTest::newRow("the program's sentence") << "SnackBar::show(this, UserErrorText::of(e));" << 0;
        QTest::newRow("comment") << "// never e.what() on screen" << 0;
    }
    void scannerFindsWhatIsShown() {
        QFETCH(QString, source);
        QFETCH(int, found);
        QCOMPARE(int(shownWhatLines(source).size()), found);
    }

    void noScreenShowsAnEnginesText() {
        QStringList offending;
        int screens = 0;
        QDirIterator it(kSrc, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString relative = QDir(kSrc).relativeFilePath(path);
            if (!isScreenSource(relative)) {
                continue;
            }
            ++screens;
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            for (const QString& line : shownWhatLines(QString::fromUtf8(file.readAll()))) {
                offending << relative + QLatin1Char(':') + line;
            }
        }
        // An empty scan would also find no offenders, so a wrong folder or filter has to fail
        // here: at least 51 screens must have been read.
        QVERIFY(screens > 50);
        QVERIFY2(offending.isEmpty(), qPrintable(offending.join(QLatin1Char('\n'))));
    }
};

QTEST_GUILESS_MAIN(TestScreenErrorTexts)
#include "tst_screen_error_texts.moc"
