#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The desk calculator: an immediate-execution calculator that chains the
// four operations strictly from left to right (2 + 3 × 4 = gives 20), with a
// percent step, a Tax key at the store's rate, a fixed 10 % discount, sign
// change, backspace, all-clear, one memory register and the last four
// finished calculations. Nothing of it is stored: the state lives while its
// dialog is open.
class CalculatorEngine {
public:
    static inline const QString kPlus = QStringLiteral("+");
    static inline const QString kMinus = QString(QChar(0x2212));
    static inline const QString kTimes = QString(QChar(0x00D7));
    static inline const QString kDivide = QString(QChar(0x00F7));
    static inline const QString kError = QStringLiteral("Error");
    static constexpr int kHistoryLimit = 4;

    enum class KeyKind { digit, op, fn, equals, clear, memory, smart };
    enum class Action {
        digit, op, equals, percent, tax, discount, toggleSign, backspace, clear,
        memoryClear, memoryRecall, memoryAdd, memorySubtract
    };
    // One keypad key: its label, its look, its action and, for digits and
    // operators, the character or symbol it enters.
    struct Key {
        QString label;
        KeyKind kind;
        Action action;
        QString argument;
        bool small = false;
    };
    // What a keyboard key did.
    enum class KeyOutcome { ignored, handled, close };

    explicit CalculatorEngine(double storeTaxPercent = 0.0);

    double storeTaxPercent() const { return _taxPercent; }
    const QString& display() const { return _display; }
    bool startNewEntry() const { return _startNewEntry; }
    double memory() const { return _memory; }
    bool memoryActive() const { return _memoryActive; }
    const QStringList& history() const { return _history; }
    std::optional<double> accumulator() const { return _accumulator; }
    std::optional<QString> pendingOp() const { return _pendingOp; }

    void digit(QChar ch);
    void setOp(const QString& op);
    void equals();
    void percent();
    void applyTax();
    void applyDiscount();
    void toggleSign();
    void backspace();
    void clear();
    void memoryClear();
    void memoryRecall();
    void memoryAdd();
    void memorySubtract();
    void reuseHistory(const QString& entry);
    void run(const Key& key);

    // "12 ×" while an operation is pending, else empty.
    QString expressionLine() const;
    // "= 15" while a second operand is being typed and the result is finite.
    std::optional<QString> livePreview() const;

    // A keyboard key by its Qt key code and the text it types; repeats and
    // releases are filtered by the caller.
    KeyOutcome handleKey(int qtKey, const QString& text);

    // The label of the Tax key: "Tax 15%" at a positive rate, else the plain
    // word.
    QString taxLabel() const;
    // The 25 keys, five to a row, left to right in both languages.
    QList<Key> keypadKeys() const;

    static double apply(const QString& op, double a, double b);
    static QString formatOut(double value);

private:
    std::optional<double> displayNumber() const;
    void pushHistory(const QString& entry);
    void replaceDisplayBy(double value);

    double _taxPercent;
    QString _display = QStringLiteral("0");
    std::optional<double> _accumulator;
    std::optional<QString> _pendingOp;
    bool _startNewEntry = true;
    double _memory = 0.0;
    bool _memoryActive = false;
    QStringList _history;
};
