/*
 * Checks WindowModal::open and WindowModal::ask on real dialogs: control comes back while the
 * dialog is still showing, callbacks run during accept() or reject(), and the dialog then goes
 * away. Each test watches its dialog through a QPointer, which turns null on deletion, so lifetime
 * is observed without owning it.
 */
#include "ui_kit/window_modal.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>
#include <QtTest>

class WindowModalTest : public QObject {
    Q_OBJECT

private slots:
    void returnsAtOnceAndReportsTheResult_data();
    void returnsAtOnceAndReportsTheResult();
    void askRunsOnlyWhenAccepted_data();
    void askRunsOnlyWhenAccepted();
    void droppedWithItsParentCallsNothing();
};

void WindowModalTest::returnsAtOnceAndReportsTheResult_data() {
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("rejected") << false;
}

void WindowModalTest::returnsAtOnceAndReportsTheResult() {
    QFETCH(bool, accept);
    QWidget parent;
    parent.show();
    int calls = 0;
    // Neither Rejected (0) nor Accepted (1), so a callback that never ran can't pass for a result.
    int result = -1;
    QPointer<QDialog> dialog = WindowModal::open(new QDialog(&parent), [&](int r) {
        ++calls;
        result = r;
    });
    // The call came back with the dialog still open: no loop of its own.
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(calls, 0);
    if (accept) {
        dialog->accept();
    } else {
        dialog->reject();
    }
    // Compared without spinning events: the callback must run inside accept() or reject().
    QCOMPARE(calls, 1);
    QCOMPARE(result, accept ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // It deletes itself once closed.
    QTRY_VERIFY(dialog.isNull());
    QCOMPARE(calls, 1);
}

void WindowModalTest::askRunsOnlyWhenAccepted_data() {
    returnsAtOnceAndReportsTheResult_data();
}

void WindowModalTest::askRunsOnlyWhenAccepted() {
    QFETCH(bool, accept);
    QWidget parent;
    parent.show();
    int ran = 0;
    QPointer<QDialog> dialog = WindowModal::ask(new QDialog(&parent), [&] { ++ran; });
    if (accept) {
        dialog->accept();
    } else {
        dialog->reject();
    }
    QCOMPARE(ran, accept ? 1 : 0);
    // Keeps processing events while it waits, so a deferred deletion can run.
    QTRY_VERIFY(dialog.isNull());
}

void WindowModalTest::droppedWithItsParentCallsNothing() {
    int calls = 0;
    QPointer<QDialog> dialog;
    {
        // Leaving this block destroys the parent, and with it the child dialog, with neither
        // accept() nor reject() called.
        QWidget parent;
        parent.show();
        dialog = WindowModal::open(new QDialog(&parent), [&](int) { ++calls; });
        QVERIFY(dialog->isVisible());
    }
    QVERIFY(dialog.isNull());
    QCOMPARE(calls, 0);
}

QTEST_MAIN(WindowModalTest)
#include "tst_window_modal.moc"
