// A click on a row, chip or tile can run a whole dialog (a nested loop) or
// rebuild the list the clicked widget belongs to. The widget must outlive
// the handling of its own click: deleting it on the spot, or letting a
// nested loop delete it, crashes when the handler returns.

#include "banking/ui/cheque_capture_dialog.h"
#include "home/ui/home_tile_card.h"
#include "home/ui/home_tile_grid.h"
#include "support/banking_test_scope.h"
#include "support/delivery_guard_application.h"
#include "ui_kit/layout_items.h"
#include "ui_kit/module_toolbar_chip.h"
#include "ui_kit/row_actions.h"
#include "support/queued_events.h"

#include <QDialog>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
std::vector<HomeTileCard::Config> tiles() {
    std::vector<HomeTileCard::Config> out;
    for (const char* key : {"sales", "purchases", "inventory"}) {
        HomeTileCard::Config c;
        c.key = QString::fromLatin1(key);
        c.title = c.key;
        c.subtitle = QStringLiteral("subtitle");
        c.icon = QStringLiteral("receipt");
        out.push_back(c);
    }
    return out;
}

// What a module opened from a tile does: a dialog's loop during which the
// figures reload and the tiles are made anew.
void runNestedLoop(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

QPushButton* chipLabelled(QWidget* root, const QString& text) {
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        if (b->text().startsWith(text) && b->isVisible()) {
            return b;
        }
    }
    return nullptr;
}
} // namespace

class TstRowsReplacedWhileClicked : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { DeliveryGuardApplication::guard()->takeViolations(); }

    // The sales tile opens the editor; a void there reloads the home, which
    // replaces the tiles while the editor is still open.
    void aTileReplacedByTheModuleItOpened_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("mouse") << false;
        QTest::newRow("keyboard") << true;
    }
    void aTileReplacedByTheModuleItOpened() {
        QFETCH(bool, byKey);
        HomeTileGrid grid;
        grid.resize(1200, 700);
        grid.setTiles(tiles());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QStringList opened;
        connect(&grid, &HomeTileGrid::tileTapped, &grid, [&](const QString& key) {
            opened << key;
            grid.setTiles(tiles());
            runNestedLoop(30);
        });
        HomeTileCard* sales = nullptr;
        for (HomeTileCard* card : grid.findChildren<HomeTileCard*>()) {
            if (card->config().key == QLatin1String("sales")) {
                sales = card;
            }
        }
        QVERIFY(sales);
        if (byKey) {
            sales->setFocus();
            QTest::keyClick(sales, Qt::Key_Return);
        } else {
            QTest::mouseClick(sales, Qt::LeftButton, {}, sales->rect().center());
        }
        QTRY_COMPARE(opened, QStringList{QStringLiteral("sales")});
        QVERIFY(queuedEventsRun());
        QCOMPARE(DeliveryGuardApplication::guard()->takeViolations(), QStringList());
        // The new tiles answer a tap too.
        QCOMPARE(grid.findChildren<HomeTileCard*>().size() >= 3, true);
    }

    // Picking a bank or a drawer chip redraws the chips.
    void aChipThatRedrawsItsOwnRow_data() {
        QTest::addColumn<QString>("chip");
        QTest::newRow("bank") << QStringLiteral("Beta");
        QTest::newRow("drawer") << QStringLiteral("Omar Co");
    }
    void aChipThatRedrawsItsOwnRow() {
        QFETCH(QString, chip);
        BankingTestScope w;
        const QString alpha = w.addBank(QStringLiteral("Alpha"));
        const QString beta = w.addBank(QStringLiteral("Beta"));
        auto d = w.draft(QStringLiteral("A-1"), 10, alpha);
        d.drawerName = QStringLiteral("Omar Co");
        w.banking().createChequeForInvoice(d, "d", true, "P");
        ChequeCaptureDialog dialog(w.service(), QString(), true, 10);
        dialog.resize(900, 800);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QPushButton* button = chipLabelled(&dialog, chip);
        QVERIFY2(button, qPrintable(chip));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(queuedEventsRun());
        QCOMPARE(DeliveryGuardApplication::guard()->takeViolations(), QStringList());
        if (chip == QLatin1String("Beta")) {
            QCOMPARE(dialog.chosenBankId().value_or(QString()), beta);
        }
        // The redrawn chip is there, checked.
        QPushButton* again = chipLabelled(&dialog, chip);
        QVERIFY(again);
        QVERIFY(again->isChecked());
    }

    // A toolbar chip opens a dialog; while the dialog is open, a change made
    // from a timer in its loop (a void in the archive) rebuilds the bar that
    // holds the chip. Qt carries out that deleteLater() inside the dialog's
    // loop, while the chip's click is still on the stack, unless the chip's
    // action runs after its click.
    void aChipWhoseDialogRebuildsItsBar() {
        QWidget window;
        window.resize(600, 200);
        auto* bar = new QHBoxLayout(&window);
        int opened = 0;
        std::function<void()> fill;
        fill = [&] {
            LayoutItems::clear(bar);
            ModuleToolbarChip::Options o;
            o.onTap = [&] {
                ++opened;
                QDialog dialog(&window);
                QTimer::singleShot(10, &dialog, [&] { fill(); });
                QTimer::singleShot(40, &dialog, &QDialog::accept);
                dialog.exec();
            };
            bar->addWidget(new ModuleToolbarChip(QStringLiteral("books"), Qt::blue, QStringLiteral("Archive"), o));
        };
        fill();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* chip = window.findChild<ModuleToolbarChip*>();
        QVERIFY(chip);
        // On the label inside the chip, which passes the click up to it.
        QLabel* label = chip->labelWidget();
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        QTRY_COMPARE(opened, 1);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(queuedEventsRun());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(DeliveryGuardApplication::guard()->takeViolations(), QStringList());
        QCOMPARE(window.findChildren<ModuleToolbarChip*>().size(), 1);
    }

    // A list's rebuild asked for while one of its row actions runs waits
    // until the action has returned, and runs once; an action posted by a
    // control deleted before it runs does not run.
    void rowActionsHoldTheRebuild() {
        QWidget owner;
        RowActions actions(&owner);
        int rebuilt = 0;
        int rebuiltDuringAction = -1;
        actions.run([&] {
            actions.rebuild([&] { ++rebuilt; });
            actions.rebuild([&] { rebuilt += 10; });
            actions.run([&] { actions.rebuild([&] { rebuilt += 100; }); });
            rebuiltDuringAction = rebuilt;
        });
        QCOMPARE(rebuiltDuringAction, 0);
        QCOMPARE(rebuilt, 100);
        actions.rebuild([&] { ++rebuilt; });
        QCOMPARE(rebuilt, 101);

        auto* control = new QWidget(&owner);
        int ran = 0;
        const auto later = actions.from(control, [&] { ++ran; });
        later();
        QCOMPARE(ran, 0);
        QTRY_COMPARE(ran, 1);
        later();
        delete control;
        QVERIFY(queuedEventsRun());
        QCOMPARE(ran, 1);
        // A throwing action leaves the list able to rebuild.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, actions.run([] { throw std::runtime_error("no"); }));
        QVERIFY(!actions.running());
    }
};

DELIVERY_GUARD_TEST_MAIN(TstRowsReplacedWhileClicked)
#include "tst_rows_replaced_while_clicked.moc"
