/*
 * Shows an optional expiry date in a clickable strip and lets the user pick or clear it. The clear
 * button, the picker and outside callers change the date through setDate(), which stores it,
 * redraws the texts and then emits dateChanged(). A click or a key press opens the picker, and its
 * answer comes back later through a callback, so pickDate() does not itself return a date. Colours
 * and icons are fixed at construction, while the texts are fetched again at each refresh.
 */
#include "catalog/ui/product_expiry_strip.h"

#include "l10n/app_localizations.h"
#include "ui_kit/interface_calendar.h"
#include "catalog/ui/product_editor_icons.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/module_screen_chrome.h"
#include "ui_kit/ui_style_tokens.h"
#include "ui_kit/window_modal.h"
#include "catalog/product_editor_rules.h"
#include "l10n/ui_date_time_format.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using L = AppLocalizations;

ProductExpiryStrip::ProductExpiryStrip(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("expiryStrip"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    const QColor seed = ModuleScreenChrome::seed();
    const QColor tintBase = AppTheme::instance().colors().tintBase;
    // The selector names the strip by object name, so the border does not spread to the labels
    // inside, which are frames too. The border stays one pixel wide with focus and only changes
    // colour, so nothing moves.
    setStyleSheet(
        QStringLiteral("QFrame#expiryStrip { background: %1; border: 1px solid %2; border-radius: 12px; }"
                       " QFrame#expiryStrip:focus { border: 1px solid %3; }")
            .arg(ModuleScreenChrome::mix(seed, tintBase, 0.93).name(),
                 ModuleScreenChrome::mix(seed, tintBase, 0.75).name(), seed.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(8);
    _icon = new QLabel(this);
    _icon->setPixmap(ProductEditorIcons::pixmap(QStringLiteral("calendar"), seed, 20, devicePixelRatioF()));
    row->addWidget(_icon);
    _caption = new QLabel(this);
    _caption->setObjectName(QStringLiteral("expiryCaption"));
    const AppStyleColors& colors = AppTheme::instance().colors();
    _caption->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(AppDesign::css(colors.editorTextMuted)));
    row->addWidget(_caption);
    _value = new QLabel(this);
    _value->setObjectName(QStringLiteral("expiryValue"));
    QFont f = _value->font();
    f.setBold(true);
    f.setStyleHint(QFont::Monospace);
    _value->setFont(f);
    _value->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(colors.textStrong)));
    // Ignoring the width hint keeps a long text from widening the strip. The label takes the room
    // left by its neighbours through its stretch of 1, but at least 40 pixels.
    _value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    _value->setMinimumWidth(40);
    row->addWidget(_value, 1);
    _clear = new QToolButton(this);
    _clear->setObjectName(QStringLiteral("expiryClearButton"));
    _clear->setIcon(ProductEditorIcons::icon(QStringLiteral("close"), colors.editorTextMuted, 16));
    _clear->setIconSize(QSize(16, 16));
    _clear->setAutoRaise(true);
    // Child widgets take over the strip's pointing hand, so the button sets its own cursor to
    // stand apart from the area that opens the picker.
    _clear->setCursor(Qt::ArrowCursor);
    row->addWidget(_clear);
    // The button handles its own mouse events, so clearing does not also reach mouseReleaseEvent()
    // and open the picker.
    connect(_clear, &QToolButton::clicked, this, [this] { setDate(std::nullopt); });
    _refresh();
}

// "No date" has to be passed as nullopt: an optional holding an invalid QDate counts as set and
// would keep the clear button visible.
void ProductExpiryStrip::setDate(const std::optional<QDate>& date) {
    // An equal value, two empty ones included, ends here without a signal, so a listener that
    // writes the same date back does not start a loop.
    if (date == _date) {
        return;
    }
    _date = date;
    _refresh();
    // Emitted last, so a listener that reads date() or the label already finds the new state.
    Q_EMIT dateChanged(_date);
}

void ProductExpiryStrip::_refresh() {
    _caption->setText(L::invProductExpiryDate() + QLatin1Char(' '));
    _clear->setToolTip(L::invProductExpiryClear());
    _clear->setVisible(_date.has_value());
    const QString text = _date ? UiDateTimeFormat::formatCalendarDate((*_date).startOfDay())
                               : L::invProductExpiryNone();
    // Cut with an ellipsis when the strip is too narrow.
    _value->setText(text);
    // The tooltip carries the whole text for when the label is too narrow to show it.
    _value->setToolTip(text);
}

void ProductExpiryStrip::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Releasing outside the strip calls the click off. Clicks on the icon and the text labels
    // arrive here as well, because plain labels pass mouse events on to their parent.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        pickDate();
    }
}

void ProductExpiryStrip::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pickDate();
        // Returning without the base call leaves the key accepted, so Enter does not travel on to
        // the dialog around the strip.
        return;
    }
    QFrame::keyPressEvent(event);
}

void ProductExpiryStrip::pickDate() {
    const QDate today = QDate::currentDate();
    auto [first, last] = ProductEditorRules::expiryPickerRange(today);
    // A stored date outside the range stays reachable (and shown).
    if (_date && *_date < first) {
        // The calendar keeps its selection inside its range, so an old date would otherwise be
        // shown as a different one. With a range from 2023-01-01 and a stored 2021-03-05, the
        // range now starts at 2021-03-05; the next step does the same at the far end.
        first = *_date;
    }
    if (_date && *_date > last) {
        last = *_date;
    }
    // _picker is a guarded pointer that turns null when the dialog is destroyed, so the strip
    // needs no code to reset it.
    if (_picker) {
        return;
    }
    auto* picker = new QDialog(this);
    _picker = picker;
    picker->setObjectName(QStringLiteral("expiryPickerDialog"));
    picker->setWindowTitle(L::productEditorPickExpiryTitle());
    // A dialog is a window of its own and does not inherit the direction from its parent, so it is
    // copied over.
    picker->setLayoutDirection(layoutDirection());
    auto* v = new QVBoxLayout(picker);
    auto* calendar = new QCalendarWidget(picker);
    calendar->setObjectName(QStringLiteral("expiryCalendar"));
    InterfaceCalendar::dress(calendar);
    calendar->setDateRange(first, last);
    // Without a stored date the calendar opens on today, and confirming at once sets today.
    calendar->setSelectedDate(_date.value_or(today));
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    v->addWidget(calendar);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto* cancel = new QPushButton(L::cancel(), picker);
    cancel->setObjectName(QStringLiteral("expiryPickerCancel"));
    UiStyleTokens::applyOutlinedButtonStyle(cancel);
    auto* ok = new QPushButton(L::productEditorPickExpiryOk(), picker);
    ok->setObjectName(QStringLiteral("expiryPickerOk"));
    ok->setDefault(true);
    UiStyleTokens::applyPrimaryButtonStyle(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    v->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, picker, &QDialog::reject);
    connect(ok, &QPushButton::clicked, picker, &QDialog::accept);
    // Double-clicking a day or pressing Enter on it confirms, just like the OK button.
    connect(calendar, &QCalendarWidget::activated, picker, &QDialog::accept);
    // The date is read when the callback runs, not now, so it is the day selected at that moment.
    // Confirming the date already set emits nothing, since setDate() drops equal values.
    WindowModal::ask(picker, [this, calendar] { setDate(calendar->selectedDate()); });
}
