/*
 * Builds a window that multiplies a typed amount by a typed rate and shows the equivalent in the
 * store's currency. The constructor lays out the inputs on one side and the results on the other,
 * loads the remembered currency and rate, then fills the results once. From then on, edits and
 * chip clicks lead to recompute(), which reads the fields and _foreign afresh and rewrites the
 * result labels. A change of rate or currency is also saved, while a change of amount is not. The
 * text getters return the labels' words without their invisible direction marks.
 */
#include "desk/ui/currency_converter_dialog.h"
#include "ui_kit/window_modal.h"

#include "desk/currency_converter.h"
#include "desk/desk_preference_store.h"
#include "desk/ui/desk_dialog_parts.h"
#include "l10n/amount_text.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_flow_layout.h"
#include "ui_kit/shell_fonts.h"

#include <QButtonGroup>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* converterCaption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    ShellFonts::apply(l, 0.95, true);
    return l;
}

// Drops every character but digits, "." and ",", keeping the cursor.
void filterNumberField(QLineEdit* field) {
    // textEdited fires for the user's typing but not for setText, so the corrected text is
    // announced by hand below. That second signal runs this handler again, finds nothing left to
    // drop and reaches the other listeners.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        const QString filtered = CurrencyConverter::filterInput(text);
        if (filtered != text) {
            // Taken before setText, which moves the cursor to the end. Typing "a" into "123" after
            // the 2 gives "12a3" with the cursor at 3; one character is dropped, so it returns to
            // 2. Dropped characters behind the cursor are counted too, hence the floor of 0 below.
            const int cursor = field->cursorPosition() - int(text.size() - filtered.size());
            field->setText(filtered);
            field->setCursorPosition(qMax(0, cursor));
            Q_EMIT field->textEdited(filtered);
        }
    });
}

// The store's currency as the interface's language names it ("dollars" in
// English for a store whose currency is "دولار"); a name without an English
// form stays as written.
QString storeWord(const QString& shown) {
    const QString word = AmountText::currencyForLanguage(shown, AppLocalizations::isEnglish());
    return word.isEmpty() ? shown : word;
}

} // namespace

// The store is kept by reference and must outlive the dialog. The store's currency word is worked
// out once here, so a later change of language does not reach an open window.
CurrencyConverterDialog::CurrencyConverterDialog(const QString& storeCurrencyCode, DeskPreferenceStore& store,
                                                 QWidget* parent)
    : QDialog(parent), _store(store), _storeCode(storeWord(CurrencyConverter::storeCodeShown(storeCurrencyCode))) {
    // Sets the layout direction that recompute() later reads to choose its direction mark, so it
    // has to come before the first recompute().
    DeskDialogParts::prepare(this, QStringLiteral("currencyConverterDialog"), AppLocalizations::homeCurrencyConverterTitle());
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(18, 14, 18, 16);
    auto header = DeskDialogParts::header(this, QStringLiteral("payments"), DeskDialogParts::primary(),
                                          AppLocalizations::homeCurrencyConverterTitle(),
                                          AppLocalizations::homeCurrencyConverterHint(_storeCode), AppLocalizations::close());
    connect(header.close, &QToolButton::clicked, this, &QDialog::accept);
    outer->addLayout(header.row);

    auto* panes = new QHBoxLayout;
    panes->setSpacing(14);
    auto* inputs = new QWidget(this);
    auto* il = new QVBoxLayout(inputs);
    il->setContentsMargins(0, 0, 6, 0);
    il->addWidget(converterCaption(AppLocalizations::homeCurrencyForeignLabel(), inputs));
    auto* chipBox = new QWidget(inputs);
    auto* flow = new KitFlowLayout(6, Qt::AlignLeading, chipBox);
    _chips = new QButtonGroup(this);
    // Exclusive, so a click on the checked chip leaves it checked and the choice cannot be
    // emptied.
    _chips->setExclusive(true);
    for (const QString& code : CurrencyConverter::foreignCodes()) {
        auto* chip = new QPushButton(code, chipBox);
        chip->setObjectName(QStringLiteral("converterChip") + code);
        chip->setCheckable(true);
        // %5 stands in two places: a checked chip's text and its border share one colour.
        chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 14px;"
                                           " padding: 4px 12px; min-height: 26px; max-height: 30px; min-width: 44px; } QPushButton:checked { background: %4; color: %5; border-color: %5; }")
                                .arg(DeskDialogParts::css(colors.surfaceCard), DeskDialogParts::css(colors.textBody),
                                     DeskDialogParts::css(colors.chipLine), DeskDialogParts::css(colors.blue100),
                                     DeskDialogParts::css(colors.blue700)));
        _chips->addButton(chip);
        flow->addWidget(chip);
        // clicked, unlike toggled, is not emitted by setChecked, so recompute() can check chips
        // without coming back here. The code is captured by value because the loop's reference
        // ends with the loop.
        connect(chip, &QPushButton::clicked, this, [this, code]() { chooseForeign(code); });
    }
    il->addWidget(chipBox);
    il->addWidget(converterCaption(AppLocalizations::homeCurrencyAmountForeign(), inputs));
    _amount = new QLineEdit(QStringLiteral("1"), inputs);
    _amount->setObjectName(QStringLiteral("converterAmount"));
    _amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Connected before the recompute() listeners further down. Qt calls slots in connection order,
    // so those listeners read a field that is already filtered.
    filterNumberField(_amount);
    il->addWidget(_amount);
    il->addWidget(converterCaption(AppLocalizations::homeCurrencyRateLabel(_storeCode), inputs));
    _rate = new QLineEdit(inputs);
    _rate->setObjectName(QStringLiteral("converterRate"));
    _rate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    filterNumberField(_rate);
    il->addWidget(_rate);
    auto* helper = new QLabel(AppLocalizations::homeCurrencyRateHelper(), inputs);
    helper->setWordWrap(true);
    helper->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(colors.textMuted)));
    il->addWidget(helper);
    il->addStretch(1);
    // Only the inputs scroll, for instance when the chips wrap onto many rows; the results stay in
    // view beside them.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inputs);
    panes->addWidget(scroll, 1);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::VLine);
    panes->addWidget(rule);

    auto* results = new QWidget(this);
    auto* rl = new QVBoxLayout(results);
    rl->setContentsMargins(6, 0, 0, 0);
    rl->addWidget(converterCaption(AppLocalizations::homeCurrencyResultInStore(), results));
    _result = new QLabel(results);
    _result->setObjectName(QStringLiteral("converterResult"));
    QFont big = _result->font();
    big.setPointSizeF(big.pointSizeF() * 2.0);
    big.setWeight(QFont::ExtraBold);
    _result->setFont(big);
    _result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rl->addWidget(_result);
    _pair = new QLabel(results);
    _pair->setObjectName(QStringLiteral("converterPair"));
    _pair->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(colors.textSecondary)));
    rl->addWidget(_pair);
    rl->addStretch(1);
    // Holds the rule, the caption and the value together, so recompute() hides or shows all three
    // with one call.
    _inverseBlock = new QWidget(results);
    auto* inv = new QVBoxLayout(_inverseBlock);
    inv->setContentsMargins(0, 0, 0, 0);
    auto* invRule = new QFrame(_inverseBlock);
    invRule->setFrameShape(QFrame::HLine);
    inv->addWidget(invRule);
    _inverseCaption = new QLabel(_inverseBlock);
    _inverseCaption->setWordWrap(true);
    _inverseCaption->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(colors.textMuted)));
    inv->addWidget(_inverseCaption);
    _inverse = new QLabel(_inverseBlock);
    _inverse->setObjectName(QStringLiteral("converterInverse"));
    ShellFonts::apply(_inverse, 1.1, true);
    inv->addWidget(_inverse);
    rl->addWidget(_inverseBlock);
    rl->addLayout(DeskDialogParts::closeRow(this, results, QStringLiteral("converterClose")));
    panes->addWidget(results, 1);
    outer->addLayout(panes, 1);

    // The remembered currency and rate; the amount starts at 1.
    const CurrencyConverter::Remembered remembered = CurrencyConverter::load(_store);
    _foreign = remembered.foreignCode;
    _rate->setText(remembered.rateText);
    // Only the rate's listener saves. Neither fires for the setText above, so loading the
    // remembered rate does not write it back.
    connect(_amount, &QLineEdit::textEdited, this, [this]() { recompute(); });
    connect(_rate, &QLineEdit::textEdited, this, [this]() {
        recompute();
        save();
    });
    // Checks the remembered chip and fills the result labels, which are blank until now.
    recompute();
    DialogFit::fit(this, QSize(860, 460));
}

void CurrencyConverterDialog::showCurrencyConverterDialog(QWidget* parent, const QString& storeCurrencyCode) {
    WindowModal::open(new CurrencyConverterDialog(storeCurrencyCode, DeskPreferenceStore::instance(), parent));
}

// The rate field is left alone: a rate of 3.75 typed for one currency stays in place and is saved
// with the next one chosen. _foreign is set first because both calls read it.
void CurrencyConverterDialog::chooseForeign(const QString& code) {
    _foreign = code;
    recompute();
    save();
}

// Passes on the rate as the field's text, not as a parsed number, so it comes back the way it was
// typed.
void CurrencyConverterDialog::save() { CurrencyConverter::save(_store, _foreign, _rate->text()); }

void CurrencyConverterDialog::recompute() {
    // In an exclusive group Qt ignores unchecking the checked button, but checking another one
    // releases it. The loop therefore ends on the right chip in whatever order the buttons come.
    for (QAbstractButton* b : _chips->buttons()) {
        b->setChecked(b->text() == _foreign);
    }
    const auto out = CurrencyConverter::compute(_amount->text(), _rate->text());
    // The lines mix the store's currency word (often Arabic) with Latin codes
    // and numbers: a leading mark keeps them in the interface's direction.
    const QChar mark = layoutDirection() == Qt::RightToLeft ? QChar(0x200F) : QChar(0x200E);
    // The mark after the word stops an Arabic name from drawing the following " = " and number
    // into its own direction.
    const QString code = _storeCode + mark;
    // A missing result shows as a long dash, which resultText() then returns as well.
    _result->setText(out.result ? mark + CurrencyConverter::formatNum(*out.result) + QLatin1Char(' ') + code
                                : QString(QChar(0x2014)));
    _pair->setText(mark + _foreign + QStringLiteral(" → ") + code);
    // When there is no inverse, the hidden labels keep their last text, so check inverseShown()
    // before relying on inverseText().
    _inverseBlock->setVisible(out.inverse.has_value());
    if (out.inverse) {
        _inverseCaption->setText(mark + AppLocalizations::homeCurrencyInverse(code, _foreign));
        _inverse->setText(mark + QStringLiteral("1 ") + code + QStringLiteral(" = ") +
                          CurrencyConverter::formatNum(*out.inverse) + QLatin1Char(' ') + _foreign);
    }
}

// Both marks are removed because either may be present, depending on the layout direction.
QString CurrencyConverterDialog::resultText() const { return QString(_result->text()).remove(QChar(0x200E)).remove(QChar(0x200F)); }
QString CurrencyConverterDialog::inverseText() const { return QString(_inverse->text()).remove(QChar(0x200E)).remove(QChar(0x200F)); }
// isHidden() reflects the block's own setting. isVisible() would also be false whenever the dialog
// itself is not on screen.
bool CurrencyConverterDialog::inverseShown() const { return !_inverseBlock->isHidden(); }
QString CurrencyConverterDialog::pairText() const { return QString(_pair->text()).remove(QChar(0x200E)).remove(QChar(0x200F)); }
