/*
 * Holds one calculation as display text plus an optional left operand and a pending operator, and
 * advances it key by key. Keypad keys through run() and keyboard keys through handleKey() end in
 * the same methods, which read the display with displayNumber(), compute with apply() and write
 * back with formatOut(). _startNewEntry decides whether the next digit replaces the display or
 * extends it, and setOp() also reads it to tell whether a second operand was entered. An operand
 * and its operator are set and dropped together, so each is useful only while the other is
 * present.
 */
#include "desk/calculator_engine.h"

#include "desk/desk_number_text.h"
#include "l10n/app_localizations.h"

#include <QLocale>
#include <cmath>
#include <limits>

CalculatorEngine::CalculatorEngine(double storeTaxPercent) : _taxPercent(storeTaxPercent) {}

// Operators are matched by the exact symbols of the four constants. Anything else, an ASCII hyphen
// for example, falls through to the last line and yields the right operand b unchanged.
double CalculatorEngine::apply(const QString& op, double a, double b) {
    if (op == kPlus) {
        return a + b;
    }
    if (op == kMinus) {
        return a - b;
    }
    if (op == kTimes) {
        return a * b;
    }
    if (op == kDivide) {
        // Both 0 ÷ 0 and 8 ÷ 0 give NaN here, where plain floating-point division would give
        // infinity for the second. NaN then carries through every later step of a chain.
        if (b == 0.0) {
            return std::numeric_limits<double>::quiet_NaN();
        }
        return a / b;
    }
    return b;
}

QString CalculatorEngine::formatOut(double value) { return DeskNumberText::format(value, 10, kError); }

// The display text is the source of the current number. setOp() and equals() take a missing number
// as 0, while percent, tax, discount, M+ and M− change nothing without one.
std::optional<double> CalculatorEngine::displayNumber() const {
    if (_display == kError) {
        return std::nullopt;
    }
    double v = 0;
    if (!DeskNumberText::parse(_display, &v)) {
        return std::nullopt;
    }
    return v;
}

// Ends the running calculation only: the memory register and the history stay.
void CalculatorEngine::clear() {
    _display = QStringLiteral("0");
    _accumulator.reset();
    _pendingOp.reset();
    _startNewEntry = true;
}

void CalculatorEngine::digit(QChar ch) {
    // Typing after an error begins afresh. The full clear() also drops the left operand and
    // operator, so nothing of the failed calculation reaches the new one.
    if (_display == kError) {
        clear();
    }
    const bool point = ch == QLatin1Char('.');
    if (_startNewEntry) {
        // A point typed first becomes "0.", so the number keeps a leading zero.
        _display = point ? QStringLiteral("0.") : QString(ch);
        _startNewEntry = false;
        return;
    }
    if (point && _display.contains(QLatin1Char('.'))) {
        return;
    }
    // A lone zero is replaced rather than extended: 0 then 7 shows 7, not 07. A point is let
    // through to make "0.".
    if (_display == QLatin1String("0") && !point) {
        _display = QString(ch);
        return;
    }
    _display += ch;
}

void CalculatorEngine::setOp(const QString& op) {
    const double number = displayNumber().value_or(0.0);
    // Operators are refused while the error is shown; digit() or clear() leads out of it.
    if (_display == kError) {
        return;
    }
    // With no second operand typed yet, the shown number becomes the left operand. Pressing ×
    // straight after 5 + therefore only swaps the operator and leaves 5 × pending.
    if (!_accumulator || !_pendingOp || _startNewEntry) {
        _accumulator = number;
    } else {
        // Chaining computes the earlier operation first: in 2 + 3 × the display turns to 5 and 5 ×
        // is pending, so a following 4 gives 20.
        _accumulator = apply(*_pendingOp, *_accumulator, number);
        _display = formatOut(*_accumulator);
    }
    _pendingOp = op;
    _startNewEntry = true;
}

void CalculatorEngine::equals() {
    if (!_accumulator || !_pendingOp) {
        return;
    }
    // No second operand has to be typed: after 5 + the display still holds 5, so equals() computes
    // 5 + 5 = 10.
    const double number = displayNumber().value_or(0.0);
    const double r = apply(*_pendingOp, *_accumulator, number);
    pushHistory(formatOut(*_accumulator) + QLatin1Char(' ') + *_pendingOp + QLatin1Char(' ') + formatOut(number) +
                QStringLiteral(" = ") + formatOut(r));
    _display = formatOut(r);
    // Only the display carries the result onward. The next operator picks it up as its left
    // operand, and a second press of equals does nothing.
    _accumulator.reset();
    _pendingOp.reset();
    _startNewEntry = true;
}

// The left operand and operator are kept, so equals() uses the new value as the second operand:
// 200 + 10 followed by percent shows 0.1, and the sum is 200.1.
void CalculatorEngine::replaceDisplayBy(double value) {
    _display = formatOut(value);
    _startNewEntry = true;
}

void CalculatorEngine::percent() {
    if (const auto n = displayNumber()) {
        replaceDisplayBy(*n / 100.0);
    }
}

void CalculatorEngine::applyTax() {
    // Without a positive rate the key works as percent, so 200 becomes 2. At a rate of 15 it adds
    // the tax instead: 200 × 1.15 = 230.
    if (_taxPercent <= 0.0) {
        percent();
        return;
    }
    if (const auto n = displayNumber()) {
        replaceDisplayBy(*n * (_taxPercent / 100.0 + 1.0));
    }
}

void CalculatorEngine::applyDiscount() {
    if (const auto n = displayNumber()) {
        replaceDisplayBy(*n * 0.9);
    }
}

void CalculatorEngine::toggleSign() {
    if (_display == kError || _display == QLatin1String("0")) {
        return;
    }
    if (_display.startsWith(QLatin1Char('-'))) {
        _display.remove(0, 1);
    } else {
        _display.prepend(QLatin1Char('-'));
    }
    // The changed number counts as typed, so an operator pressed next uses it as the second
    // operand: 5 + then the sign key then × computes 5 + −5 and shows 0. Further digits extend it.
    _startNewEntry = false;
}

void CalculatorEngine::backspace() {
    // Only a number being typed can be shortened; a result, a recalled value or an error stays
    // whole.
    if (_startNewEntry || _display == kError) {
        return;
    }
    if (_display.size() > 1) {
        _display.chop(1);
    } else {
        _display = QStringLiteral("0");
        _startNewEntry = true;
    }
}

void CalculatorEngine::memoryClear() {
    _memory = 0.0;
    _memoryActive = false;
}

// A recall abandons the pending operation, so the recalled value starts a new calculation as its
// left operand.
void CalculatorEngine::memoryRecall() {
    _display = formatOut(_memory);
    _startNewEntry = true;
    _accumulator.reset();
    _pendingOp.reset();
}

void CalculatorEngine::memoryAdd() {
    if (const auto n = displayNumber()) {
        _memory += *n;
        // The flag records use, not value: M+ and then M− on 5 leave the register at 0 but still
        // active until memoryClear().
        _memoryActive = true;
        _startNewEntry = true;
    }
}

void CalculatorEngine::memorySubtract() {
    if (const auto n = displayNumber()) {
        _memory -= *n;
        _memoryActive = true;
        _startNewEntry = true;
    }
}

void CalculatorEngine::pushHistory(const QString& entry) {
    // Removing an equal entry before prepending moves a repeated calculation to the front, so it
    // takes up one place and does not push out an older one.
    _history.removeAll(entry);
    _history.prepend(entry);
    while (_history.size() > kHistoryLimit) {
        _history.removeLast();
    }
}

void CalculatorEngine::reuseHistory(const QString& entry) {
    const QStringList pieces = entry.split(QLatin1Char('='));
    if (pieces.size() < 2) {
        return;
    }
    // The text after the last equals sign is the result: "2 + 3 = 5" puts 5 on the display, ready
    // as the next left operand.
    _display = pieces.last().trimmed();
    _accumulator.reset();
    _pendingOp.reset();
    _startNewEntry = true;
}

QString CalculatorEngine::expressionLine() const {
    if (!_accumulator || !_pendingOp) {
        return QString();
    }
    return formatOut(*_accumulator) + QLatin1Char(' ') + *_pendingOp;
}

std::optional<QString> CalculatorEngine::livePreview() const {
    if (!_accumulator || !_pendingOp || _startNewEntry || _display == kError) {
        return std::nullopt;
    }
    const auto n = displayNumber();
    if (!n) {
        return std::nullopt;
    }
    const double r = apply(*_pendingOp, *_accumulator, *n);
    // While 8 ÷ 0.5 is typed the divisor passes through 0. The preview is hidden there and appears
    // as 16 once the divisor is complete. No state changes on the way.
    if (!std::isfinite(r)) {
        return std::nullopt;
    }
    return QStringLiteral("= ") + formatOut(r);
}

void CalculatorEngine::run(const Key& key) {
    switch (key.action) {
    // A digit key must carry a non-empty argument, because at(0) requires a first character; the
    // keys from keypadKeys() do.
    case Action::digit: digit(key.argument.at(0)); break;
    case Action::op: setOp(key.argument); break;
    case Action::equals: equals(); break;
    case Action::percent: percent(); break;
    case Action::tax: applyTax(); break;
    case Action::discount: applyDiscount(); break;
    case Action::toggleSign: toggleSign(); break;
    case Action::backspace: backspace(); break;
    case Action::clear: clear(); break;
    case Action::memoryClear: memoryClear(); break;
    case Action::memoryRecall: memoryRecall(); break;
    case Action::memoryAdd: memoryAdd(); break;
    case Action::memorySubtract: memorySubtract(); break;
    }
}

CalculatorEngine::KeyOutcome CalculatorEngine::handleKey(int qtKey, const QString& text) {
    // Control keys are matched by code first, since their typed text may be empty or a control
    // character. Escape only reports close and leaves the calculation as it is.
    switch (qtKey) {
    case Qt::Key_Escape: return KeyOutcome::close;
    case Qt::Key_Enter:
    case Qt::Key_Return: equals(); return KeyOutcome::handled;
    case Qt::Key_Backspace:
    case Qt::Key_Delete: backspace(); return KeyOutcome::handled;
    default: break;
    }
    if (text.size() != 1) {
        return KeyOutcome::ignored;
    }
    const QChar ch = text.at(0);
    // Only ASCII digits: digits of other scripts are not the calculator's.
    if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('.')) {
        digit(ch);
        return KeyOutcome::handled;
    }
    switch (ch.unicode()) {
    // Keyboard characters are translated to the engine's own symbols, which apply() compares
    // against and expressionLine() shows.
    case '+': setOp(kPlus); return KeyOutcome::handled;
    // The hyphen always subtracts; it never types a sign.
    case '-': setOp(kMinus); return KeyOutcome::handled;
    case '*': setOp(kTimes); return KeyOutcome::handled;
    case '/': setOp(kDivide); return KeyOutcome::handled;
    case '%': percent(); return KeyOutcome::handled;
    default: return KeyOutcome::ignored;
    }
}

QString CalculatorEngine::taxLabel() const {
    if (_taxPercent <= 0.0) {
        return AppLocalizations::homeCalculatorTax();
    }
    // Fixed notation without decimals prints a whole rate such as 20 without an exponent; a
    // fractional rate such as 14.5 gets the shortest digits that identify it.
    const QString rate = _taxPercent == std::trunc(_taxPercent)
                             ? QString::number(_taxPercent, 'f', 0)
                             : QString::number(_taxPercent, 'g', QLocale::FloatingPointShortest);
    return AppLocalizations::homeCalculatorTax() + QLatin1Char(' ') + rate + QLatin1Char('%');
}

QList<CalculatorEngine::Key> CalculatorEngine::keypadKeys() const {
    const auto digitKey = [](const char* d) {
        return Key{QString::fromLatin1(d), KeyKind::digit, Action::digit, QString::fromLatin1(d), false};
    };
    const auto opKey = [](const QString& s) { return Key{s, KeyKind::op, Action::op, s, false}; };
    // The position in this list is the position on the keypad, so adding or removing a key shifts
    // all the keys after it.
    return {
        {AppLocalizations::homeCalculatorClear(), KeyKind::clear, Action::clear, {}, false},
        {QString(QChar(0x232B)), KeyKind::fn, Action::backspace, {}, false},
        {taxLabel(), KeyKind::smart, Action::tax, {}, true},
        {AppLocalizations::homeCalculatorDiscount(), KeyKind::smart, Action::discount, {}, true},
        {QStringLiteral("MC"), KeyKind::memory, Action::memoryClear, {}, true},
        {QStringLiteral("MR"), KeyKind::memory, Action::memoryRecall, {}, true},
        {QStringLiteral("M+"), KeyKind::memory, Action::memoryAdd, {}, true},
        {QStringLiteral("M") + kMinus, KeyKind::memory, Action::memorySubtract, {}, true},
        opKey(kDivide),
        opKey(kTimes),
        digitKey("7"), digitKey("8"), digitKey("9"), opKey(kMinus), opKey(kPlus),
        digitKey("4"), digitKey("5"), digitKey("6"),
        {QString(QChar(0x00B1)), KeyKind::fn, Action::toggleSign, {}, false},
        {QStringLiteral("="), KeyKind::equals, Action::equals, {}, false},
        digitKey("1"), digitKey("2"), digitKey("3"), digitKey("0"), digitKey("."),
    };
}
