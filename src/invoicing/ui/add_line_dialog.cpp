/*
 * Asks for unit, quantity and price before a product is added as an invoice line. The constructor
 * builds the widgets from the Setup it is given, chooseUnit switches the unit and its price, and
 * refreshTexts rewrites the labels to suit. _choice holds the current unit and the first entry of
 * the choices stands for the base unit. After accept, the caller reads the numbers as text through
 * quantityText and priceText; the dialog itself does not convert or check them.
 */
#include "invoicing/ui/add_line_dialog.h"

#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/ui_style_tokens.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using L = AppLocalizations;

namespace {
QString addLineCleanNumber(const QString& text) {
    QString t = text.trimmed();
    // A comma counts as the decimal point, so "1,5" is handed out as "1.5".
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return t;
}

QLineEdit* addLineNumberField(QWidget* parent, const char* name) {
    auto* f = new QLineEdit(parent);
    f->setObjectName(QString::fromLatin1(name));
    // The pattern limits the characters, not the form: an empty field or "1.2.3" passes too, so
    // whoever reads the text must be ready for one that is not a number. The field owns the
    // validator and deletes it.
    f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), f));
    f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Numbers keep to the right whatever the language.
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setLayoutDirection(Qt::LeftToRight);
    f->setMinimumHeight(36);
    return f;
}
} // namespace

// The argument is moved into _setup, so the body must read _setup and not setup.
AddLineDialog::AddLineDialog(Setup setup, QWidget* parent) : QDialog(parent), _setup(std::move(setup)) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("addLineDialog"));
    setLayoutDirection(L::isEnglish() ? Qt::LeftToRight : Qt::RightToLeft);
    const QString name = _setup.productName.trimmed().isEmpty() ? QStringLiteral("-") : _setup.productName;
    setWindowTitle(L::txAddLineTitle(name));
    setMinimumWidth(380);
    setMaximumWidth(520);
    // An unknown current unit falls back to the first choice, and an empty list gives an empty
    // choice, which refreshTexts treats as the base unit.
    _choice = _setup.choices.contains(_setup.current) ? _setup.current : _setup.choices.value(0);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(18, 16, 18, 14);
    root->setSpacing(8);
    auto* title = new QLabel(L::txAddLineTitle(name), this);
    title->setObjectName(QStringLiteral("addLineTitle"));
    // Plain text shows a product name holding characters such as < or & as written, instead of
    // letting the label read it as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setWordWrap(true);
    title->setStyleSheet(QStringLiteral("font-size:16px;font-weight:700;"));
    root->addWidget(title);
    const QString helpStyle = QStringLiteral("color:%1;font-size:12px;").arg(AppDesign::css(colors.textSecondary));

    // With fewer than two choices neither the combo box nor its hint is created, which is why the
    // other methods test _unit and _unitHint before use.
    if (_setup.choices.size() >= 2) {
        root->addWidget(new QLabel(L::txAddLineUnitLabel(), this));
        _unit = new QComboBox(this);
        _unit->setObjectName(QStringLiteral("addLineUnit"));
        for (int i = 0; i < _setup.choices.size(); ++i) {
            // The base unit is shown under its label while the item data keeps the raw choice; the
            // handler below reads the data, so the label can change freely.
            _unit->addItem(i == 0 ? _setup.baseChoiceLabel : _setup.choices[i], _setup.choices[i]);
        }
        _unit->setCurrentIndex(std::max(0, int(_setup.choices.indexOf(_choice))));
        // Connected after the box is filled and set: an earlier signal would run chooseUnit before
        // the quantity and price widgets exist.
        connect(_unit, &QComboBox::currentIndexChanged, this,
                [this](int i) { chooseUnit(_unit->itemData(i).toString()); });
        root->addWidget(_unit);
        _unitHint = new QLabel(this);
        _unitHint->setWordWrap(true);
        _unitHint->setStyleSheet(helpStyle);
        root->addWidget(_unitHint);
    }

    _quantityLabel = new QLabel(this);
    root->addWidget(_quantityLabel);
    _quantity = addLineNumberField(this, "addLineQuantity");
    _quantity->setText(QStringLiteral("1"));
    root->addWidget(_quantity);
    _quantityHelp = new QLabel(this);
    _quantityHelp->setWordWrap(true);
    _quantityHelp->setStyleSheet(helpStyle);
    root->addWidget(_quantityHelp);

    root->addWidget(new QLabel(_setup.priceLabel, this));
    _price = addLineNumberField(this, "addLinePrice");
    // Read-only stops typing but not setText, so a locked price still follows the chosen unit.
    _price->setReadOnly(!_setup.priceEditable);
    root->addWidget(_price);
    if (!_setup.priceEditable) {
        auto* locked = new QLabel(L::txAddLinePriceLocked(), this);
        locked->setObjectName(QStringLiteral("addLinePriceLocked"));
        locked->setStyleSheet(helpStyle);
        root->addWidget(locked);
    }

    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(L::txAddLineCancel(), this);
    cancel->setObjectName(QStringLiteral("addLineCancel"));
    // Keeps this button from becoming the default when it gets the focus, which would turn Enter
    // into a cancel.
    cancel->setAutoDefault(false);
    auto* add = new QPushButton(L::txAddLineAdd(), this);
    add->setObjectName(QStringLiteral("addLineAdd"));
    // Enter in either field adds the line; Esc cancels.
    add->setDefault(true);
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    UiStyleTokens::applyPrimaryButtonStyle(add);
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(add);
    root->addSpacing(6);
    root->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(add, &QPushButton::clicked, this, &QDialog::accept);

    // Set here at the end, once the price field exists; without a price function the field starts
    // at 0.00.
    const double price = _setup.basePriceOf ? _setup.basePriceOf(_choice) : 0.0;
    _price->setText(QString::number(price, 'f', 2));
    refreshTexts();
    _quantity->setFocus();
    // The preset 1 is selected, so the first digit typed replaces it.
    _quantity->selectAll();
}

void AddLineDialog::chooseUnit(const QString& choice) {
    // A blank choice means the base unit. One that is not in the list leaves unit, price and texts
    // as they were.
    const QString c = choice.trimmed().isEmpty() ? _setup.choices.value(0) : choice;
    if (!_setup.choices.contains(c)) {
        return;
    }
    _choice = c;
    // When the call does not come from the combo box, this moves the box, whose signal calls
    // chooseUnit again. _choice is already set and the box then holds c, so the nested call does
    // not move it again and the calls end there.
    if (_unit && _unit->itemData(_unit->currentIndex()).toString() != c) {
        _unit->setCurrentIndex(int(_setup.choices.indexOf(c)));
    }
    // Changing the unit overwrites a price typed before, as that price was meant for the previous
    // unit; without a price function the typed one stays.
    if (_setup.basePriceOf) {
        _price->setText(QString::number(_setup.basePriceOf(c), 'f', 2));
    }
    refreshTexts();
}

void AddLineDialog::refreshTexts() {
    const bool base = _choice == _setup.choices.value(0);
    const QString unit = _setup.baseUnitName.trimmed();
    // A base unit without a name gets the general wording, so no label is left with a gap where
    // the unit should be.
    if (base) {
        _quantityLabel->setText(unit.isEmpty() ? L::txAddLineQuantity() : L::txAddLineQuantityOf(unit));
        _quantityHelp->setText(unit.isEmpty() ? L::txAddLineHelpNoUnit() : L::txAddLineHelpBase(unit));
    } else {
        _quantityLabel->setText(L::txAddLineQuantityOf(_choice));
        _quantityHelp->setText(L::txAddLineHelpUnit(_setup.baseChoiceLabel));
    }
    if (_unitHint) {
        _unitHint->setText(base ? L::txAddLineBaseHint() : L::txAddLineConvertHint(_setup.baseChoiceLabel));
    }
}

QString AddLineDialog::quantityText() const { return addLineCleanNumber(_quantity->text()); }

QString AddLineDialog::priceText() const { return addLineCleanNumber(_price->text()); }

QString AddLineDialog::quantityLabelText() const { return _quantityLabel->text(); }

QString AddLineDialog::quantityHelpText() const { return _quantityHelp->text(); }

// Empty when there was no unit to choose, since the hint label was then not created.
QString AddLineDialog::unitHintText() const { return _unitHint ? _unitHint->text() : QString(); }
