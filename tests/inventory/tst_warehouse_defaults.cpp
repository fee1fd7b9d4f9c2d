// The warehouses a screen starts on: the preferred one of the bulk price
// editor and the transfer's source, and the ends a transfer keeps or takes
// when its warehouses are loaded again.
#include "inventory/warehouse_defaults.h"

#include <QtTest>

namespace {
// "a,*b,c": warehouses a, b and c, b marked default.
std::vector<WarehouseRow> warehousesOf(const QString& list) {
    // Keeps the order of the list, because the first warehouse wins where no default decides.
    // Empty parts are skipped, so an empty list gives no warehouses instead of one without an id.
    std::vector<WarehouseRow> out;
    for (const QString& entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        WarehouseRow w;
        // The star is only a mark and is cut from the id: "*b" becomes id "b", name "B", default.
        w.isDefault = entry.startsWith(QLatin1Char('*'));
        w.id = w.isDefault ? entry.mid(1) : entry;
        w.name = w.id.toUpper();
        out.push_back(w);
    }
    return out;
}
} // namespace

// Table tests over plain rows, without a database. An empty id in the tables means nothing chosen
// on the way in and nothing available on the way out.
class TestWarehouseDefaults : public QObject {
    Q_OBJECT

private slots:
    void preferredWarehouse_data() {
        QTest::addColumn<QString>("warehouses");
        QTest::addColumn<QString>("preferred");
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("only one") << QString("a") << QString("a");
        QTest::newRow("no default: the first") << QString("a,b,c") << QString("a");
        QTest::newRow("the default, wherever it stands") << QString("a,b,*c") << QString("c");
        QTest::newRow("two defaults: the first of them") << QString("a,*b,*c") << QString("b");
    }
    void preferredWarehouse() {
        QFETCH(QString, warehouses);
        QFETCH(QString, preferred);
        QCOMPARE(WarehouseDefaults::preferredId(warehousesOf(warehouses)), preferred);
    }

    void transferEnds_data() {
        QTest::addColumn<QString>("warehouses");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("newSource");
        QTest::addColumn<QString>("newDestination");
        QTest::newRow("no warehouse") << QString() << QString("a") << QString("b") << QString() << QString();
        // A transfer needs two different ends, so even the source a, which still exists, is given
        // up.
        QTest::newRow("one warehouse drops both ends")
            << QString("*a") << QString("a") << QString("b") << QString() << QString();
        // b is the default and becomes the source; a is then the first in the list that is not b.
        QTest::newRow("fresh: default source, first other destination")
            << QString("a,*b,c") << QString() << QString() << QString("b") << QString("a");
        QTest::newRow("fresh without default")
            << QString("a,b") << QString() << QString() << QString("a") << QString("b");
        QTest::newRow("chosen ends stay")
            << QString("*a,b,c") << QString("c") << QString("b") << QString("c") << QString("b");
        // b stays the source, and the clash is settled on the destination's side: a is the first
        // warehouse other than b.
        QTest::newRow("destination equal to source moves on")
            << QString("*a,b,c") << QString("b") << QString("b") << QString("b") << QString("a");
        QTest::newRow("missing destination after a chosen source")
            << QString("*a,b") << QString("b") << QString() << QString("b") << QString("a");
        // The source is settled first: it is empty, so it takes the default a although the
        // destination already holds it, and the destination then gives way to b.
        QTest::newRow("default source taken by the destination")
            << QString("*a,b") << QString() << QString("a") << QString("a") << QString("b");
    }
    void transferEnds() {
        QFETCH(QString, warehouses);
        QFETCH(QString, source);
        QFETCH(QString, destination);
        QFETCH(QString, newSource);
        QFETCH(QString, newDestination);
        const WarehouseDefaults::TransferEnds ends =
            WarehouseDefaults::transferEnds(warehousesOf(warehouses), source, destination);
        QCOMPARE(ends.source, newSource);
        QCOMPARE(ends.destination, newDestination);
    }
};

// Nothing here needs a window, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestWarehouseDefaults)
#include "tst_warehouse_defaults.moc"
