/*
 * Puts a keypad, keyboard input and a display around a CalculatorEngine that holds the whole
 * calculation. Keypad clicks, typed keys and history chips all follow the same path: the engine is
 * changed first, then refresh redraws the display from it. The buttons refuse the focus and the
 * click handlers give it back to the dialog, so typing keeps reaching keyPressEvent. The position
 * of a button in the grid is also its index in _keys, which ties a click to its key.
 */
#include "desk/ui/calculator_dialog.h"
#include "ui_kit/window_modal.h"

#include "desk/ui/desk_dialog_parts.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_items.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/snack_bar.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct CalcKeyLook {
    QColor fill;
    QColor text;
};

// Picks the fill and text colour by the kind of key. The switch has no default, so a compiler can
// warn when a new kind lacks a case; the return after it serves a value outside the enum and gives
// the look of a digit.
CalcKeyLook calcKeyLook(CalculatorEngine::KeyKind kind) {
    const AppStyleColors& c = AppTheme::instance().colors();
    const AppColorScheme s = AppTheme::instance().themeData().scheme;
    switch (kind) {
    case CalculatorEngine::KeyKind::digit: return {c.surfaceCard, c.textStrong};
    case CalculatorEngine::KeyKind::op: return {c.indigo100, c.indigo700};
    case CalculatorEngine::KeyKind::fn: return {c.cyan100, c.cyan600};
    case CalculatorEngine::KeyKind::equals: return {c.amber600, c.onAccent};
    case CalculatorEngine::KeyKind::clear: return {s.errorContainer, s.onErrorContainer};
    case CalculatorEngine::KeyKind::memory: return {s.secondaryContainer, s.onSecondaryContainer};
    case CalculatorEngine::KeyKind::smart: return {c.emerald100, c.emerald700};
    }
    return {c.surfaceCard, c.textStrong};
}

// Longer labels get smaller type so that they fit the fixed key size. On a key not marked small,
// one character gives 22 and two give 15; on a small key, four characters give 13 and five give
// 11. The constructor uses the result as a pixel size.
int calcLabelPoints(const CalculatorEngine::Key& key) {
    if (key.small) {
        return key.label.size() <= 4 ? 13 : 11;
    }
    return key.label.size() == 1 ? 22 : 15;
}

} // namespace

CalculatorDialog::CalculatorDialog(double storeTaxPercent, QWidget* parent)
    : QDialog(parent), _engine(storeTaxPercent) {
    DeskDialogParts::prepare(this, QStringLiteral("calculatorDialog"), AppLocalizations::deskCalculatorTitle());
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 16);
    auto header = DeskDialogParts::header(this, QStringLiteral("calculator"), DeskDialogParts::primary(),
                                          AppLocalizations::deskCalculatorTitle(), QString(), AppLocalizations::close());
    _memoryBadge = new QLabel(AppLocalizations::deskCalculatorMemoryBadge(), this);
    _memoryBadge->setObjectName(QStringLiteral("calculatorMemoryBadge"));
    _memoryBadge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 8px; padding: 1px 8px; }")
                                    .arg(DeskDialogParts::css(colors.cyan100), DeskDialogParts::css(colors.cyan600)));
    ShellFonts::apply(_memoryBadge, 0.9, true);
    header.row->insertWidget(2, _memoryBadge, 0, Qt::AlignVCenter);
    connect(header.close, &QToolButton::clicked, this, &QDialog::reject);
    outer->addLayout(header.row);

    // The body runs left to right in both languages, like the keypad.
    auto* body = new QWidget(this);
    body->setLayoutDirection(Qt::LeftToRight);
    auto* bodyRow = new QHBoxLayout(body);
    bodyRow->setContentsMargins(0, 0, 0, 0);
    bodyRow->setSpacing(14);
    auto* displayColumn = new QVBoxLayout;
    _panel = new QFrame(body);
    _panel->setObjectName(QStringLiteral("calculatorDisplay"));
    _panel->setStyleSheet(DeskDialogParts::panelStyle(QStringLiteral("calculatorDisplay"), colors.surfaceMuted, colors.lineSoft));
    _panel->setCursor(Qt::PointingHandCursor);
    _panel->setToolTip(AppLocalizations::homeCalculatorCopied());
    // A QFrame has no click signal, so the dialog watches the events of the panel in eventFilter.
    // The plain labels inside leave mouse events unhandled, which lets a click on them reach the
    // panel as well.
    _panel->installEventFilter(this);
    auto* panelLayout = new QVBoxLayout(_panel);
    panelLayout->setContentsMargins(12, 8, 12, 8);
    auto* expressionRow = new QHBoxLayout;
    auto* copyIcon = new QLabel(_panel);
    copyIcon->setPixmap(KitIcons::pixmap(QStringLiteral("content_copy"), colors.textMuted, 14, devicePixelRatioF()));
    _expression = new QLabel(_panel);
    _expression->setObjectName(QStringLiteral("calculatorExpression"));
    _expression->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _expression->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(colors.textMuted)));
    expressionRow->addWidget(copyIcon);
    expressionRow->addWidget(_expression, 1);
    panelLayout->addLayout(expressionRow);
    _preview = new QLabel(_panel);
    _preview->setObjectName(QStringLiteral("calculatorPreview"));
    _preview->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _preview->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(DeskDialogParts::primary())));
    panelLayout->addWidget(_preview);
    _value = new QLabel(_panel);
    _value->setObjectName(QStringLiteral("calculatorValue"));
    _value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _value->setMinimumWidth(120);
    panelLayout->addWidget(_value);
    displayColumn->addWidget(_panel);
    // Stays empty here; refresh fills the row from the engine's history.
    _chips = new QHBoxLayout;
    _chips->setSpacing(6);
    displayColumn->addLayout(_chips);
    displayColumn->addStretch(1);
    bodyRow->addLayout(displayColumn, 1);

    auto* pad = new QGridLayout;
    pad->setSpacing(6);
    // The list must keep its order from here on, because each button remembers only its index into
    // it.
    _keys = _engine.keypadKeys();
    for (int i = 0; i < _keys.size(); ++i) {
        const CalculatorEngine::Key& key = _keys[i];
        // The mark keeps "M+" and "M−" reading left to right in Arabic too.
        auto* b = new QPushButton(QChar(0x200E) + key.label + QChar(0x200E), body);
        b->setLayoutDirection(Qt::LeftToRight);
        b->setObjectName(QStringLiteral("calculatorKey%1").arg(i));
        // A click must not move the focus to the key, or Enter and Space would press that button
        // instead of reaching the calculator.
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(64, 40);
        const CalcKeyLook look = calcKeyLook(key.kind);
        QFont f = b->font();
        f.setPixelSize(calcLabelPoints(key));
        f.setBold(true);
        b->setFont(f);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 10px; }"
                                        "QPushButton:pressed { margin: 2px; } QPushButton { padding: 0px; min-width: 64px; max-width: 64px; min-height: 40px; max-height: 40px; }")
                             .arg(DeskDialogParts::css(look.fill), DeskDialogParts::css(look.text),
                                  DeskDialogParts::css(colors.lineSoft)));
        connect(b, &QPushButton::clicked, this, [this, i, b]() { pressKey(i, b); });
        // Five keys to a row: index 7 lands in row 1, column 2, both counted from 0.
        pad->addWidget(b, i / 5, i % 5);
    }
    bodyRow->addLayout(pad);
    outer->addWidget(body, 1);
    // The dialog itself has to accept the focus, since the click handlers call setFocus on it.
    setFocusPolicy(Qt::StrongFocus);
    // Filled before the fit below, so the window is measured with its real texts.
    refresh();
    // A compact card: 680 by 300 when the content fits, never cut.
    DialogFit::fit(this, QSize(680, 300));
}

void CalculatorDialog::showSimpleCalculatorDialog(QWidget* parent, double storeTaxPercent) {
    WindowModal::open(new CalculatorDialog(storeTaxPercent, parent));
}

// The limits are inclusive: 12 characters still give 32, the 13th brings 26. Beyond 16 the size
// stays at 22 and refresh shortens the text instead.
int CalculatorDialog::fontSizeFor(int characters) {
    if (characters <= 8) return 40;
    if (characters <= 12) return 32;
    if (characters <= 16) return 26;
    return 22;
}

void CalculatorDialog::pressKey(int index, QPushButton* button) {
    // A short press feedback: the key shrinks for 90 ms.
    QPointer<QPushButton> key(button);
    // The click signal comes after the button has risen, so it is put down again for the feedback.
    // The timer belongs to the dialog and dies with it; the guarded pointer covers a button that
    // goes earlier.
    button->setDown(true);
    QTimer::singleShot(90, this, [key]() {
        if (key) {
            key->setDown(false);
        }
    });
    // The engine runs first, because refresh reads only the engine's state.
    _engine.run(_keys[index]);
    refresh();
    setFocus();
}

// Takes the text from the engine and not from the label, which may be shortened and begins with an
// invisible direction mark.
void CalculatorDialog::copyDisplay() {
    QApplication::clipboard()->setText(_engine.display());
    SnackBar::show(this, AppLocalizations::homeCalculatorCopied(), SnackBar::Kind::Info, 1200);
}

// Returning true ends the handling of the release on the panel. Everything else goes on to
// QDialog.
bool CalculatorDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _panel && event->type() == QEvent::MouseButtonRelease) {
        copyDisplay();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CalculatorDialog::keyPressEvent(QKeyEvent* event) {
    // Repeats from a held key are swallowed, so one press enters one digit or runs one operation,
    // however long it lasts.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    // The engine decides what a key means. Only an ignored key goes on to QDialog, so a handled
    // Enter, for example, cannot also trigger a dialog button.
    switch (_engine.handleKey(event->key(), event->text())) {
    case CalculatorEngine::KeyOutcome::close: reject(); return;
    case CalculatorEngine::KeyOutcome::handled:
        event->accept();
        refresh();
        return;
    case CalculatorEngine::KeyOutcome::ignored: break;
    }
    QDialog::keyPressEvent(event);
}

// Redraws everything that depends on the engine. Nothing calls it by itself, so whatever changes
// the engine has to call it afterwards.
void CalculatorDialog::refresh() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    _memoryBadge->setVisible(_engine.memoryActive());
    const QString expression = _engine.expressionLine();
    // Numbers and operators read left to right in both languages.
    const QChar ltr(0x200E);
    _expression->setText(expression.isEmpty() ? QStringLiteral(" ") : ltr + expression);
    const auto preview = _engine.livePreview();
    _preview->setVisible(preview.has_value());
    _preview->setText(preview ? ltr + *preview : QString());
    const QString display = _engine.display();
    QFont f = _value->font();
    // The size follows the length of the full display text and has to be set before the font
    // metrics are used to shorten it below.
    f.setPixelSize(fontSizeFor(int(display.size())));
    f.setWeight(QFont::ExtraBold);
    _value->setFont(f);
    const bool error = display == CalculatorEngine::kError;
    _value->setStyleSheet(QStringLiteral("color: %1;").arg(
        DeskDialogParts::css(error ? AppTheme::instance().themeData().scheme.error : colors.textStrong)));
    // Cut on the left, so the last digits stay visible and the tooltip keeps the whole number. The
    // floor of 120 equals the label's minimum width and covers the time before the first layout,
    // when its width is not settled. The direction mark is added after the cut and so cannot be
    // lost to it.
    _value->setText(ltr + _value->fontMetrics().elidedText(display, Qt::ElideLeft, qMax(120, _value->width())));
    _value->setToolTip(display);
    LayoutItems::clear(_chips);
    const QStringList history = _engine.history();
    for (int i = 0; i < history.size() && i < 3; ++i) {
        const QString entry = history[i];
        // Shows what follows the last equals sign: an entry "2 + 3 = 5" becomes "5". An entry
        // without the sign is shown whole, and the tooltip has the full entry in either case.
        auto* chip = new QPushButton(ltr + entry.section(QLatin1Char('='), -1).trimmed(), this);
        chip->setObjectName(QStringLiteral("calculatorHistoryChip"));
        chip->setToolTip(entry);
        chip->setFocusPolicy(Qt::NoFocus);
        chip->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 12px;"
                                           " padding: 2px 10px; }")
                                .arg(DeskDialogParts::css(colors.surfaceCard), DeskDialogParts::css(colors.textBody),
                                     DeskDialogParts::css(colors.chipLine)));
        // The entry is captured by value, because the history list is local to refresh and gone
        // when the click comes.
        connect(chip, &QPushButton::clicked, this, [this, entry]() {
            _engine.reuseHistory(entry);
            refresh();
            setFocus();
        });
        _chips->addWidget(chip);
    }
    _chips->addStretch(1);
}
