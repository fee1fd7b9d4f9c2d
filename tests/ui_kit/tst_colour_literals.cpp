/*
 * Scans the program's source tree for colours written straight into the code, fails with the
 * places found, and pins down what the scan counts as a colour. The scan itself comes from
 * ColourLiteralScan: check walks a directory with a skip list and an allowance list, while
 * literalsIn works on one text. One test runs check on the real tree, a table of snippets drives
 * literalsIn, and a last test plants a small tree to see which files check reads. The tests share
 * no state, so each can run alone.
 */
#include "support/colour_literal_scan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// RUZIDOV_SOURCE_DIR must be a string literal supplied by the build, because it is joined to
// "/src" at compile time. Paths in both lists below are relative to this directory.
const QString kSrc = QStringLiteral(RUZIDOV_SOURCE_DIR "/src");

// Files that are the colour data themselves.
const QStringList kColourData = {
    QStringLiteral("ui_kit/app_theme_data.h"),  // the named colours and the theme seeds
};

// Texts the scan reads as colours that are none.
const QList<ColourLiteralScan::Allowance> kNotColours = {
    {QStringLiteral("ui_kit/app_theme.h"), QStringLiteral("\"blue\""), QStringLiteral("the default theme colour key")},
    {QStringLiteral("ui_kit/app_theme.cpp"), QStringLiteral("\"blue\""), QStringLiteral("the default theme colour key")},
    {QStringLiteral("home/ui/home_about_dialog.cpp"), QStringLiteral("\"blue\""),
     QStringLiteral("the theme colour key whose seed the about header shows")},
};

}  // namespace

class TestColourLiterals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screensTakeTheirColoursFromTheTheme() {
        const QStringList found = ColourLiteralScan::check(kSrc, kColourData, kNotColours);
        // All findings go into one message, so a single run shows every place. An allowance whose
        // literal has gone is a finding too, so removing a permitted literal means removing its
        // entry above.
        if (!found.isEmpty())
            QFAIL(qPrintable(found.join('\n') +
                             "\nTake the colour from AppTheme::instance().colors() (a name in ui_kit/app_theme_data.h,"
                             " added there with its light and dark values when none fits) or the theme's scheme."));
    }

    // Hits are listed in the order they appear, with lines counted from 1. A snippet's line breaks
    // are the \n escapes, not the breaks between the quoted pieces.
    void literalsInOneText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("hits");  // "line: literal"
        // A typed empty list, since the value streamed into a row must match the QStringList
        // column.
        const QStringList none;
        QTest::newRow("hex in style sheets")
            << QStringLiteral("a->setStyleSheet(\"QLabel { color: #64748B; background:#fff; }\");\n"
                              "b->setStyleSheet(QStringLiteral(\"border: 1px solid #8011223A\"));\n")
            << QStringList{"1: #64748B", "1: #fff", "2: #8011223A"};
        // "#add" is three hex digits and would pass as a colour, but here it is an id selector
        // after a class name. #1234, #12345 and #abcdefa fail on their length of four, five and
        // seven digits, and #fff-x on what follows the digits.
        QTest::newRow("hashes that are no colours")
            << QStringLiteral("#include \"ui/a.h\"\n#define FACE 1\n#if 0\n#endif\n"
                              "s = \"QPushButton#add { } #addButton QLabel#bead\";\n"
                              "t = \"&#x200F; #12345 #1234 #abcdefa #fff-x <a href=\\\"#page2\\\">\";\n")
            << none;
        QTest::newRow("comments are skipped, texts with slashes are not")
            << QStringLiteral("// the old #64748B, Qt::white\n/* QColor(1, 2, 3)\n \"color: white\" */\n"
                              "u = \"https://x.test/#FFF\"; // #000\n")
            << QStringList{"4: #FFF"};
        // The first call spans two lines: it is reported at the line where it starts, with the
        // break folded into one space. A variable alpha does not excuse three numeric channels.
        QTest::newRow("QColor from numbers")
            << QStringLiteral("p.setPen(QColor(0x47, 0x55,\n 0x69));\nshadow->setColor(QColor(0, 0, 0, alpha));\n"
                              "const QColor kRed(0xC6, 0x28, 0x28);\nQColor soft{1, 2, 3};\n"
                              "x = QColor::fromRgba(0xFF0F766E); y = QColor::fromRgbF(0.5, 0.5, 0.5); z = qRgb(1, 2, 3);\n")
            << QStringList{"1: QColor(0x47, 0x55, 0x69)", "3: QColor(0, 0, 0, alpha)", "4: QColor kRed(0xC6, 0x28, 0x28)",
                           "5: QColor soft{1, 2, 3}", "6: QColor::fromRgba(0xFF0F766E)",
                           "6: QColor::fromRgbF(0.5, 0.5, 0.5)", "6: qRgb(1, 2, 3)"};
        // In the first line, slate is found although QColor stands only before gold. The last line
        // stays clean because it has a pair, values of three hex digits, and a triple broken by n
        // + 1.
        QTest::newRow("byte triples")
            << QStringLiteral("const QColor gold(0xB8, 0x86, 0x4E), slate(0x47, 0x55, 0x69);\n"
                              "tabs = {{L::all(), icon, {0x25, 0x63, 0xEB}}};\nc.setRgb(1, 2, 3);\n"
                              "QChar(0x200F); f(0x10, 0x20); g{0x100, 0x200, 0x300}; h(0x1F, 0x8B, n + 1, 4);\n")
            << QStringList{"1: QColor gold(0xB8, 0x86, 0x4E)", "1: slate(0x47, 0x55, 0x69)", "2: {0x25, 0x63, 0xEB}",
                           "3: .setRgb(1, 2, 3)"};
        // Each call gives one hit; the #fff or colour name inside it is not reported a second
        // time.
        QTest::newRow("QColor from names and texts")
            << QStringLiteral("a = QColor(QStringLiteral(\"#fff\"));\nb = QColor(\"teal\");\nc.setNamedColor(\"navy\");\n")
            << QStringList{"1: QColor(QStringLiteral(\"#fff\"))", "2: QColor(\"teal\")", "3: setNamedColor(\"navy\")"};
        QTest::newRow("QColor from what the code computes")
            << QStringLiteral("QColor(r, g, b); QColor::fromRgbF(c.redF(), 0.5, 1); QColor mix(const QColor& a, double t);\n"
                              "QColor out; QColor(); QColor(_accent); QColor::fromHslF(h < 0 ? 0 : h, s, l, a);\n")
            << none;
        QTest::newRow("Qt's global colours, transparent is none")
            << QStringLiteral("icon(QStringLiteral(\"add\"), Qt::white, 18);\npainter->setPen(Qt::darkGray);\n"
                              "pm.fill(Qt::transparent); Qt::WhiteSpaceNormal; s = \"Qt::white\";\n")
            << QStringList{"1: Qt::white", "2: Qt::darkGray"};
        // Names match in any letter case, and the hit keeps the spelling of the source, as with
        // Black. It runs from the property name to the colour.
        QTest::newRow("named colours in style sheets")
            << QStringLiteral("\"QLabel { color: white; }\"\n\"QFrame { border: 1px solid Black; border-radius: 8px; }\"\n"
                              "\"QTableView { selection-background-color:red; }\"\n")
            << QStringList{"1: color: white", "2: border: 1px solid Black", "3: selection-background-color:red"};
        QTest::newRow("style sheet words that are no colours")
            << QStringLiteral("\"background: transparent; color: %1; white-space: nowrap; font: bold\"\n"
                              "\"background: url(:/img/white.png); border: none\" \"QLabel#white { }\"\n")
            << none;
        // Channels filled through %1 placeholders are computed values and give no hit. The spaces
        // in "rgb( 1, 2, 3)" are kept as written.
        QTest::newRow("rgb() with numbers")
            << QStringLiteral("\"QToolButton:hover{background:rgba(255,255,255,0.16);}\"\n\"color: rgb( 1, 2, 3)\"\n"
                              "\"background: rgba(%1,%2,%3,%4)\"\n")
            << QStringList{"1: rgba(255,255,255,0.16)", "2: rgb( 1, 2, 3)"};
        // The name has to be the whole text: "whitelist", "White goods" and a quoted word inside a
        // longer text give nothing.
        QTest::newRow("a text that is a colour name")
            << QStringLiteral("bg = current ? tint : QStringLiteral(\"white\");\nkey = \"whitelist\"; t = \"White goods\";\n"
                              "s = \"a \\\"red\\\" word\";\n")
            << QStringList{"1: \"white\""};
    }
    void literalsInOneText() {
        QFETCH(QString, text);
        QFETCH(QStringList, hits);
        QStringList found;
        // The literal is filled in last, so a % sign inside it cannot be taken for a placeholder
        // by a later arg.
        for (const ColourLiteralScan::Hit& hit : ColourLiteralScan::literalsIn(text))
            found << QStringLiteral("%1: %2").arg(hit.line).arg(hit.literal);
        QCOMPARE(found, hits);
    }

    // Which files are read, and what the skip and allowance lists do.
    void plantedTree() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString colour = QStringLiteral("x->setStyleSheet(\"color: #334155;\");\n");
        const QStringList files = {
            "shop/ui/till.cpp", "\n" + colour,         // a screen
            "shop/ui/till.h", colour,                  // its header
            "shell/root/ui/main.cpp", colour,          // screens further down
            "ui_kit/button.cpp", colour,               // the shared controls
            "ui_kit/palette_data.h", colour,           // skipped: colour data
            "shop/ui/editor_screen_lines.cpp", colour, // skipped by a prefix
            "shop/colours.cpp", colour,                // the domain is not read
            "shop/ui/notes.txt", colour,               // nor what is not a source
            "shop/ui/key.cpp", "k = \"teal\";\n",      // allowed
        };
        // Takes two entries a step. The file object closes at the end of each round, so its
        // content is written out before check reads the tree.
        for (qsizetype i = 0; i + 1 < files.size(); i += 2) {
            const QString path = dir.filePath(files[i]);
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(files[i + 1].toUtf8());
        }
        // The first entry matches its file and silences the hit. The second matches nothing, as
        // till.cpp holds #334155, and so must come back as a finding.
        const QList<ColourLiteralScan::Allowance> allowed = {
            {"shop/ui/key.cpp", "\"teal\"", "a key"},
            {"shop/ui/till.cpp", "#FFFFFF", "gone since"},
        };
        // Hits come in path order, with unused allowances after them. The extra parentheses keep
        // the commas of the braced list from splitting the macro's arguments.
        QCOMPARE(ColourLiteralScan::check(dir.path(), {"ui_kit/palette_data.h", "shop/ui/editor_screen*"}, allowed),
                 (QStringList{"shell/root/ui/main.cpp:1: colour literal #334155",
                              "shop/ui/till.cpp:2: colour literal #334155", "shop/ui/till.h:1: colour literal #334155",
                              "ui_kit/button.cpp:1: colour literal #334155",
                              "shop/ui/till.cpp: allowed literal #FFFFFF is not there any more"}));
    }
};

// No widget or window is created, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestColourLiterals)
#include "tst_colour_literals.moc"
