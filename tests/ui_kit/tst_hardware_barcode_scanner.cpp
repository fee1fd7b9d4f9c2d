// The keyboard-wedge scanner driven with real key events on real widgets and
// a hand-held clock: which keys a burst takes away from the focused control,
// what the newest host receives, and when ordinary typing is left alone.
#include "ui_kit/hardware_barcode_scan_host.h"
#include "ui_kit/hardware_barcode_scanner.h"
#include "support/queued_events.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>
#include <stdexcept>

namespace {

// A button that records every key press that reaches it.
class KeyRecorder : public QPushButton {
public:
    using QPushButton::QPushButton;
    QString typed;
    int enters = 0;

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            ++enters;
        } else {
            typed += e->text();
        }
        QPushButton::keyPressEvent(e);
    }
};

// A window with a scan target field, a recording button and another text
// field, one host on the target, and the scanner on a test clock.
struct Screen {
    QWidget window;
    QLineEdit* target = nullptr;
    KeyRecorder* button = nullptr;
    QLineEdit* other = nullptr;
    HardwareBarcodeScanHost* host = nullptr;
    QStringList scans;

    Screen() {
        auto* layout = new QVBoxLayout(&window);
        target = new QLineEdit(&window);
        target->setObjectName("target");
        button = new KeyRecorder(QStringLiteral("button"), &window);
        button->setFocusPolicy(Qt::StrongFocus);
        other = new QLineEdit(&window);
        other->setObjectName("other");
        layout->addWidget(target);
        layout->addWidget(button);
        layout->addWidget(other);
        host = new HardwareBarcodeScanHost(&window, target, [this](const QString& code) { scans << code; });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
};

} // namespace

class TestHardwareBarcodeScanner : public QObject {
    Q_OBJECT

    // Only ever moves on, across cases too: the scanner keeps the time of
    // the last typing it saw.
    qint64 _now = 10'000'000;

    HardwareBarcodeScanner& scanner() { return HardwareBarcodeScanner::instance(); }

    // Types the characters gapMs apart at the focused widget, then Enter
    // enterAfterMs after the last one (gapMs when not given).
    void typeBurst(const QString& chars, int gapMs, int enterAfterMs = -1) {
        bool first = true;
        for (const QChar c : chars) {
            _now += first ? 0 : qint64(gapMs) * 1000;
            first = false;
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
        _now += qint64(enterAfterMs < 0 ? gapMs : enterAfterMs) * 1000;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

private Q_SLOTS:
    void init() {
        scanner().setClockForTesting([this]() { return _now; });
        scanner().setEnabled(true);
        _now += 5'000'000; // well past any typing seen by an earlier case
    }
    void cleanup() { scanner().setClockForTesting({}); }

    // 4, 0, 0, 1 and Enter 30 ms apart with the focus on a button: the 4
    // reaches the button, the rest is consumed, and the code lands in the
    // target field with the focus and the caret at its end.
    void fastBurstIsDelivered() {
        Screen s;
        s.button->setFocus();
        QCOMPARE(QApplication::focusWidget(), s.button);
        typeBurst(QStringLiteral("4001"), 30);
        QCOMPARE(s.button->typed, QStringLiteral("4"));
        QCOMPARE(s.button->enters, 0);
        QCOMPARE(s.target->text(), QStringLiteral("4001"));
        QCOMPARE(s.target->cursorPosition(), 4);
        QCOMPARE(QApplication::focusWidget(), s.target);
        QVERIFY(s.scans.isEmpty()); // the callback runs from the event loop
        QTRY_COMPARE(s.scans, QStringList{QStringLiteral("4001")});
    }

    // Bursts that are not scans: the keys and the Enter all reach the button
    // and nothing is delivered.
    void rejectedBursts_data() {
        QTest::addColumn<QString>("chars");
        QTest::addColumn<int>("gapMs");
        QTest::addColumn<int>("enterAfterMs");
        QTest::newRow("200 ms apart") << "4001" << 200 << 200;
        QTest::newRow("two characters") << "12" << 20 << 20;
        QTest::newRow("121 ms apart") << "4001" << 121 << 30;
        // 13 characters 100 ms apart: the Enter comes 1.3 s after the first.
        QTest::newRow("longer than 1.2 s") << "1234567890123" << 100 << 100;
    }
    void rejectedBursts() {
        QFETCH(QString, chars);
        QFETCH(int, gapMs);
        QFETCH(int, enterAfterMs);
        Screen s;
        s.button->setFocus();
        typeBurst(chars, gapMs, enterAfterMs);
        QCOMPARE(s.button->enters, 1);
        QVERIFY(queuedEventsRun());
        QVERIFY(s.scans.isEmpty());
        QVERIFY(s.target->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), s.button);
        if (gapMs > HardwareBarcodeScanner::kMaxKeyGapUs / 1000) {
            QCOMPARE(s.button->typed, chars); // every character began a new burst
        }
    }

    // Exactly at the limits a burst is still a scan.
    void limitsAreInclusive() {
        Screen s;
        s.button->setFocus();
        // 11 characters 120 ms apart, Enter 0 ms later: 1.2 s after the first.
        typeBurst(QStringLiteral("12345678901"), 120, 0);
        QCOMPARE(s.button->typed, QStringLiteral("1"));
        QCOMPARE(s.button->enters, 0);
        QTRY_COMPARE(s.scans, QStringList{QStringLiteral("12345678901")});
    }

    // Shift between characters keeps the burst; letters, "-", "." and "_"
    // are part of a code.
    void shiftKeepsTheBurst() {
        Screen s;
        s.button->setFocus();
        QTest::keyClick(s.button, 'a');
        for (const char c : QByteArray("B-1._x")) {
            _now += 20'000;
            QTest::keyClick(s.button, Qt::Key_Shift);
            _now += 20'000;
            QTest::keyClick(s.button, c);
        }
        _now += 20'000;
        QTest::keyClick(s.button, Qt::Key_Enter); // the keypad Enter ends it too
        QCOMPARE(s.button->typed, QStringLiteral("a"));
        QTRY_COMPARE(s.scans.size(), 1);
        QCOMPARE(s.scans.first(), QStringLiteral("aB-1._x"));
    }

    // Two spaces and a 7: the untrimmed length lets the Enter be taken, but
    // the trimmed code is too short to deliver.
    void blankBurstConsumesEnterOnly() {
        Screen s;
        s.button->setFocus();
        QTest::keyClick(s.button, Qt::Key_Space);
        _now += 10'000;
        QTest::keyClick(s.button, Qt::Key_Space);
        _now += 10'000;
        QTest::keyClick(s.button, '7');
        _now += 10'000;
        QTest::keyClick(s.button, Qt::Key_Return);
        QCOMPARE(s.button->enters, 0);
        QVERIFY(queuedEventsRun());
        QVERIFY(s.scans.isEmpty());
        QVERIFY(s.target->text().isEmpty());
    }

    // In another text field every key is typing, and for 0.8 s after the
    // last key seen there a burst is not taken, wherever the focus went.
    void typingInOtherFieldIsLeftAlone() {
        Screen s;
        QSignalSpy returned(s.other, &QLineEdit::returnPressed);
        s.other->setFocus();
        typeBurst(QStringLiteral("4001"), 10);
        QCOMPARE(s.other->text(), QStringLiteral("4001"));
        QCOMPARE(returned.count(), 1);

        s.button->setFocus();
        _now += 100'000;
        typeBurst(QStringLiteral("5002"), 10); // within 0.8 s of the typing
        QCOMPARE(s.button->typed, QStringLiteral("5002"));
        QCOMPARE(s.button->enters, 1);

        _now += 900'000;
        typeBurst(QStringLiteral("6003"), 10);
        QCOMPARE(s.button->typed, QStringLiteral("50026"));
        QTRY_COMPARE(s.scans, QStringList{QStringLiteral("6003")});
    }

    // In the target field itself every key, the Enter included, is the
    // field's.
    void typingInTargetIsLeftAlone() {
        Screen s;
        QSignalSpy returned(s.target, &QLineEdit::returnPressed);
        s.target->setFocus();
        typeBurst(QStringLiteral("4001"), 10);
        QCOMPARE(s.target->text(), QStringLiteral("4001"));
        QCOMPARE(returned.count(), 1);
        QVERIFY(queuedEventsRun());
        QVERIFY(s.scans.isEmpty());
    }

    // Switched off, nothing is consumed whatever the timing.
    void disabledScannerPassesEverything() {
        Screen s;
        scanner().setEnabled(false);
        QVERIFY(!scanner().enabled());
        s.button->setFocus();
        typeBurst(QStringLiteral("4001"), 10);
        QCOMPARE(s.button->typed, QStringLiteral("4001"));
        QCOMPARE(s.button->enters, 1);
        QVERIFY(queuedEventsRun());
        QVERIFY(s.scans.isEmpty());
    }

    // Auto-repeated presses are never examined: a held key is not a burst.
    void autoRepeatIsIgnored() {
        Screen s;
        s.button->setFocus();
        QTest::keyClick(s.button, '4');
        for (int i = 0; i < 4; ++i) {
            _now += 10'000;
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_4, Qt::NoModifier, QStringLiteral("4"), true);
            QApplication::sendEvent(s.button, &repeat);
        }
        _now += 10'000;
        QTest::keyClick(s.button, Qt::Key_Return);
        QCOMPARE(s.button->enters, 1);
        QVERIFY(queuedEventsRun());
        QVERIFY(s.scans.isEmpty());
    }

    // Hosts stack: the later one receives the codes, the earlier one takes
    // over when it goes away, and the filter leaves with the last host.
    void newestHostWins() {
        Screen s;
        const int before = scanner().hostCount();
        auto dialog = std::make_unique<QWidget>(&s.window, Qt::Window);
        auto* field = new QLineEdit(dialog.get());
        QStringList dialogScans;
        new HardwareBarcodeScanHost(dialog.get(), field, [&](const QString& c) { dialogScans << c; });
        QCOMPARE(scanner().hostCount(), before + 1);
        QCOMPARE(scanner().activeHost()->target(), field);

        s.button->setFocus();
        typeBurst(QStringLiteral("111222"), 10);
        QTRY_COMPARE(dialogScans, QStringList{QStringLiteral("111222")});
        QVERIFY(s.scans.isEmpty());

        dialog.reset();
        QCOMPARE(scanner().hostCount(), before);
        s.button->setFocus();
        _now += 1'000'000;
        typeBurst(QStringLiteral("333444"), 10);
        QTRY_COMPARE(s.scans, QStringList{QStringLiteral("333444")});

        QVERIFY(scanner().handlerAttached());
        delete s.host;
        s.host = nullptr;
        QCOMPARE(scanner().hostCount(), 0);
        QVERIFY(!scanner().handlerAttached());
    }

    // Disabling unregisters; enabling again makes the host the newest, even
    // over one that registered in between; the earlier order does not matter
    // when hosts go away.
    void enableSwitchReRegisters() {
        Screen s;
        QLineEdit second(&s.window);
        QStringList secondScans;
        auto* secondHost = new HardwareBarcodeScanHost(&s.window, &second, [&](const QString& c) { secondScans << c; });
        QCOMPARE(scanner().activeHost(), secondHost);
        s.host->setEnabled(false);
        QVERIFY(!s.host->isEnabled());
        QCOMPARE(scanner().hostCount(), 1);
        s.host->setEnabled(true);
        QCOMPARE(scanner().hostCount(), 2);
        QCOMPARE(scanner().activeHost(), s.host);
        s.host->setEnabled(true); // no second registration
        QCOMPARE(scanner().hostCount(), 2);

        secondHost->setEnabled(false);
        s.host->setEnabled(false);
        QCOMPARE(scanner().hostCount(), 0);
        QVERIFY(!scanner().handlerAttached());
        s.button->setFocus();
        typeBurst(QStringLiteral("4001"), 10);
        QCOMPARE(s.button->typed, QStringLiteral("4001"));
        delete secondHost;
    }

    // Removing the last host forgets a burst in progress.
    void lastPopForgetsTheBurst() {
        Screen s;
        s.button->setFocus();
        QTest::keyClick(s.button, '1');
        _now += 10'000;
        QTest::keyClick(s.button, '2');
        s.host->setEnabled(false);
        s.host->setEnabled(true);
        _now += 10'000;
        QTest::keyClick(s.button, '3');
        _now += 10'000;
        QTest::keyClick(s.button, Qt::Key_Return);
        // Only "3" was buffered after the reset: too short, the Enter passes.
        QCOMPARE(s.button->enters, 1);
    }

    // A failing scan callback ends that scan only.
    void failingCallbackKeepsScanning() {
        QWidget window;
        auto* target = new QLineEdit(&window);
        auto* button = new KeyRecorder(QStringLiteral("b"), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(target);
        layout->addWidget(button);
        int calls = 0;
        new HardwareBarcodeScanHost(&window, target, [&](const QString&) {
            ++calls;
            throw std::runtime_error("lookup failed");
        });
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        button->setFocus();
        typeBurst(QStringLiteral("4001"), 10);
        QTRY_COMPARE(calls, 1);
        button->setFocus();
        _now += 1'000'000;
        typeBurst(QStringLiteral("4002"), 10);
        QTRY_COMPARE(calls, 2);
        QCOMPARE(target->text(), QStringLiteral("4002"));
    }

    // A shortcut bound to Enter does not fire for the Enter that ends a
    // scan, and does for an ordinary Enter.
    void scanEnterBeatsShortcuts() {
        Screen s;
        int fired = 0;
        auto* shortcut = new QShortcut(QKeySequence(Qt::Key_Return), &s.window);
        connect(shortcut, &QShortcut::activated, &s.window, [&]() { ++fired; });
        s.button->setFocus();
        typeBurst(QStringLiteral("4001"), 10);
        QTRY_COMPARE(s.scans.size(), 1);
        QCOMPARE(fired, 0);
        s.button->setFocus();
        _now += 1'000'000;
        QTest::keyClick(s.button, Qt::Key_Return);
        QCOMPARE(fired, 1);
    }

    // With autofocus the target takes the focus once the scope is shown.
    void autofocusAfterShow() {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* button = new QPushButton(QStringLiteral("b"), &window);
        auto* target = new QLineEdit(&window);
        layout->addWidget(button);
        layout->addWidget(target);
        button->setFocus();
        new HardwareBarcodeScanHost(&window, target, [](const QString&) {}, true);
        QVERIFY(queuedEventsRun());
        QVERIFY(!target->hasFocus());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(target->hasFocus());
    }

    // Which focus counts as text editing: text controls, and what sits
    // inside them, up to eight levels.
    void textEditingFocus() {
        QWidget root;
        QLineEdit line(&root);
        QTextEdit text(&root);
        QSpinBox spin(&root);
        QComboBox editable(&root);
        editable.setEditable(true);
        QComboBox fixed(&root);
        QPushButton button(&root);
        QVERIFY(hardwareBarcodeFocusIsTextEditing(&line));
        QVERIFY(hardwareBarcodeFocusIsTextEditing(text.viewport()));
        QVERIFY(hardwareBarcodeFocusIsTextEditing(spin.findChild<QLineEdit*>()));
        QVERIFY(hardwareBarcodeFocusIsTextEditing(&editable));
        QVERIFY(!hardwareBarcodeFocusIsTextEditing(&fixed));
        QVERIFY(!hardwareBarcodeFocusIsTextEditing(&button));
        QVERIFY(!hardwareBarcodeFocusIsTextEditing(nullptr));

        // A widget seven levels below a line edit is inside it; eight is too deep.
        QWidget* w = &line;
        for (int i = 0; i < 7; ++i) {
            w = new QWidget(w);
        }
        QVERIFY(hardwareBarcodeFocusIsTextEditing(w));
        QVERIFY(!hardwareBarcodeFocusIsTextEditing(new QWidget(w)));
    }

    void characterOfKey_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("digit text") << int(Qt::Key_7) << "7" << "7";
        QTest::newRow("Arabic letter") << int(Qt::Key_unknown) << QStringLiteral("ب") << QStringLiteral("ب");
        QTest::newRow("space") << int(Qt::Key_Space) << " " << " ";
        QTest::newRow("ctrl letter") << int(Qt::Key_B) << QString(QChar(2)) << "B";
        QTest::newRow("digit without text") << int(Qt::Key_3) << "" << "3";
        QTest::newRow("minus without text") << int(Qt::Key_Minus) << "" << "-";
        QTest::newRow("period without text") << int(Qt::Key_Period) << "" << ".";
        QTest::newRow("underscore without text") << int(Qt::Key_Underscore) << "" << "_";
        QTest::newRow("shift") << int(Qt::Key_Shift) << "" << "";
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << "\b" << "";
        QTest::newRow("two units") << int(Qt::Key_unknown) << QStringLiteral("ab") << "";
    }
    void characterOfKey() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        const std::optional<QChar> c = HardwareBarcodeScanner::characterFromKeyEvent(e);
        QCOMPARE(c ? QString(*c) : QString(), expected);
    }
};

QTEST_MAIN(TestHardwareBarcodeScanner)
#include "tst_hardware_barcode_scanner.moc"
