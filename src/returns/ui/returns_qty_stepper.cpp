/*
 * Shows a quantity between a minus and a plus button and turns clicks and typing into requests. A
 * request goes out as quantityChosen and changes nothing here; the owner answers by calling
 * setQuantity(), which stores the value and updates the text and both buttons.
 */
#include "returns/ui/returns_qty_stepper.h"

#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QToolButton>

ReturnsQtyStepper::ReturnsQtyStepper(double quantity, double maximum, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("returnsQtyStepper"));
    setFixedWidth(128);
    const QColor ink = AppTheme::instance().colors().textStrong;
    auto* h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    _minus = new QToolButton(this);
    _minus->setObjectName(QStringLiteral("returnsQtyMinus"));
    _minus->setText(QStringLiteral("−"));
    _minus->setAutoRaise(true);
    _minus->setFixedSize(30, 30);
    _plus = new QToolButton(this);
    _plus->setObjectName(QStringLiteral("returnsQtyPlus"));
    _plus->setIcon(KitIcons::icon(QStringLiteral("add"), ink, 16));
    _plus->setAutoRaise(true);
    _plus->setFixedSize(30, 30);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("returnsQtyField"));
    _field->setAlignment(Qt::AlignCenter);
    // Keeps out letters and the minus sign but not a second separator: "1.2.3" can be typed and is
    // read as 0.
    _field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), _field));
    _field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    h->addWidget(_minus);
    h->addWidget(_field, 1);
    h->addWidget(_plus);
    // The wish is not bounded here: at 0.5 minus asks for -0.5, so the receiver has to limit it.
    connect(_minus, &QToolButton::clicked, this, [this] { Q_EMIT quantityChosen(_quantity - 1); });
    connect(_plus, &QToolButton::clicked, this, [this] { Q_EMIT quantityChosen(_quantity + 1); });
    // Enter and leaving the field both end the editing.
    connect(_field, &QLineEdit::editingFinished, this, &ReturnsQtyStepper::commitTyped);
    setQuantity(quantity, maximum);
}

void ReturnsQtyStepper::setQuantity(double quantity, double maximum) {
    _quantity = quantity;
    _maximum = maximum;
    const QString text = formatQuantity(quantity);
    // Setting an equal text would still move the cursor, so it is left alone.
    if (_field->text() != text) {
        _field->setText(text);
    }
    _minus->setEnabled(quantity > 0);
    // The small margin absorbs rounding: 2.9999999999 of 3 counts as full.
    _plus->setEnabled(quantity < maximum - 1e-9);
}

void ReturnsQtyStepper::commitTyped() {
    const QString typed = _field->text();
    // Leaving an untouched field asks for nothing. The texts are compared, so "2.0" over "2" does
    // send 2.
    if (typed == formatQuantity(_quantity)) {
        return;
    }
    Q_EMIT quantityChosen(readQuantity(typed));
}

QString ReturnsQtyStepper::formatQuantity(double quantity) {
    if (quantity <= 0) {
        return QStringLiteral("0");
    }
    // 2.5 becomes "2.5000" and then "2.5"; 3 becomes "3.0000", "3." and then "3".
    QString s = QLocale::c().toString(quantity, 'f', 4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) {
            s.chop(1);
        }
        if (s.endsWith(QLatin1Char('.'))) {
            s.chop(1);
        }
    }
    return s;
}

double ReturnsQtyStepper::readQuantity(const QString& text) {
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    return ok ? v : 0;
}
