/*
 * Checks IncludeLayering, which reads a table of folders with the folders they may include and
 * reports the includes that break it. The real source tree must give no table errors and no
 * violations. The planted rows write small trees into a temporary folder and compare both lists
 * with exact texts. Control runs the same way in both tests: the table text goes to the
 * constructor, errors() is looked at first, and check() then scans a root folder.
 */
#include "support/include_layering.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kSrc = QStringLiteral(RUZIDOV_SOURCE_DIR "/src");

// A small table shaped like the real one: a base, two areas, a sub-folder that
// sits lower than the rest of its area, the domain root.
const QString kTable = QStringLiteral(
    "base:\n"
    "ui_kit: base  # shared controls\n"
    "store:  base\n"
    "shop/till: store\n"
    "shop:   shop/till\n"
    "domain: shop\n");

QString readText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
}  // namespace

class TestDependencyTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void realTreeFollowsItsTable() {
        const IncludeLayering layering(readText(kSrc + "/dependencies.txt"));
        // QVERIFY2 leaves the test on failure, so a faulty table is reported by itself and the
        // tree is not checked against it.
        QVERIFY2(layering.errors().isEmpty(), qPrintable(layering.errors().join('\n')));
        const QStringList violations = layering.check(kSrc);
        if (!violations.isEmpty())
            QFAIL(qPrintable(violations.join('\n')));
    }

    // Each row gives a table, the files to plant and the two expected lists. QCOMPARE looks at
    // order and wording too, so a message changed in IncludeLayering must be changed here.
    void plantedTree_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("files");  // path, content, path, content...
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("violations");
        const QStringList none;
        QTest::newRow("forbidden include")
            << kTable << QStringList{"store/stock.cpp", "#include \"store/stock.h\"\n#include <QString>\n"
                                                        "#include \"shop/shelf.h\"\n"}
            << none << QStringList{"store/stock.cpp:3: includes \"shop/shelf.h\" (store may not include shop)"};
        QTest::newRow("file belongs to the longest folder")
            << kTable << QStringList{"shop/till/drawer.cpp", "#include \"shop/till/drawer.h\"\n#include \"shop/shelf.h\"\n"}
            << none << QStringList{"shop/till/drawer.cpp:2: includes \"shop/shelf.h\" (shop/till may not include shop)"};
        // domain reaches base through shop, shop/till and store, so its row need not name base.
        // The other file has includes without a folder and a directive with spaces around its #.
        QTest::newRow("transitive, local and moc includes")
            << kTable << QStringList{"shop/shelf.cpp", "#include \"shelf.h\"\n  # include \"base/text.h\"\n"
                                                       "#include \"moc_shelf.cpp\"\n",
                                     "domain/root.h", "#include \"shop/shelf.h\"\n#include \"base/text.h\"\n"}
            << none << none;
        // shop/ui has no row in kTable, yet its includes of shop, ui_kit, domain and Qt Widgets
        // are expected to pass.
        QTest::newRow("screen includes its area, ui_kit and the root")
            << kTable << QStringList{"shop/ui/shelf_view.cpp", "#include \"shop/shelf.h\"\n#include \"ui_kit/button.h\"\n"
                                                               "#include \"domain/root.h\"\n#include \"base/text.h\"\n"
                                                               "#include <QMessageBox>\n"}
            << none << none;
        QTest::newRow("domain includes screens")
            << kTable << QStringList{"shop/shelf.cpp", "#include \"shop/ui/shelf_view.h\"\n#include \"ui_kit/button.h\"\n"
                                                       "#include <QtWidgets/QLabel>\n"}
            << none << QStringList{"shop/shelf.cpp:1: includes \"shop/ui/shelf_view.h\" (shop may not include shop/ui)",
                                   "shop/shelf.cpp:2: includes \"ui_kit/button.h\" (shop may not include ui_kit)",
                                   "shop/shelf.cpp:3: includes <QtWidgets/QLabel> (shop may not include Qt Widgets)"};
        const QStringList openShelf{"store/ui/till.cpp", "#include \"shop/ui/shelf_view.h\"\n"};
        QTest::newRow("screens of another area need a row")
            << kTable << openShelf << none
            << QStringList{"store/ui/till.cpp:1: includes \"shop/ui/shelf_view.h\" (store/ui may not include shop/ui)"};
        QTest::newRow("row opens another area's screens") << kTable + "store/ui: shop/ui\n" << openShelf << none << none;
        // The violations are expected by path, not in the order planted: store/zip.cpp comes
        // before tools/gen.cpp. An empty file still needs a folder.
        QTest::newRow("outside every folder")
            << kTable << QStringList{"main.cpp", "", "tools/gen.cpp", "", "store/zip.cpp", "#include \"vendor/zip.h\"\n"}
            << none << QStringList{"main.cpp: lies in no folder of the table",
                                   "store/zip.cpp:1: includes \"vendor/zip.h\" (no folder of the table holds it)",
                                   "tools/gen.cpp: lies in no folder of the table"};
        // store may now include shop, which reaches store again through shop/till. domain leads
        // into the cycle but is not on it, so it is not named. The copy is needed because
        // replace() edits in place and kTable is const.
        QTest::newRow("cycle") << QString(kTable).replace("store:  base", "store:  base shop") << none
                               << QStringList{"folders that reach themselves: shop, shop/till, store"} << none;
        QTest::newRow("cycle through screens")
            << kTable + "shop/ui: store/ui\nstore/ui: shop/ui\n" << none
            << QStringList{"folders that reach themselves: shop/ui, store/ui"} << none;
        QTest::newRow("malformed rows")
            << kTable + "till store\nstore: base\ntill: store warehouse\ncart: shop/ui ui_kit\n" << none
            << QStringList{"line 7: not a row `folder: folders`: till store", "line 8: store has a row already",
                           "line 9: till names an unknown folder: warehouse",
                           "line 10: cart may not name shop/ui: only screens include screens and ui_kit",
                           "line 10: cart may not name ui_kit: only screens include screens and ui_kit"}
            << none;
    }
    void plantedTree() {
        QFETCH(QString, table);
        QFETCH(QStringList, files);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, violations);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        files << "dependencies.txt" << table;  // not a source file: never scanned
        for (qsizetype i = 0; i + 1 < files.size(); i += 2) {
            const QString path = dir.filePath(files[i]);
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // file goes out of scope at the end of each pass, which flushes and closes it before
            // the table is read back below.
            file.write(files[i + 1].toUtf8());
        }
        const IncludeLayering layering(readText(dir.filePath("dependencies.txt")));
        QCOMPARE(layering.errors(), errors);
        QCOMPARE(layering.check(dir.path()), violations);
    }
};

QTEST_GUILESS_MAIN(TestDependencyTable)
#include "tst_dependency_table.moc"
