/*
 * Shows a code in a clickable frame and leaves the change of value to its owner. A click opens the
 * sheet with the stored value and a copy of the callback; the picked code goes to that callback,
 * and the field shows it once setValue is called. Whether _name exists records which of the two
 * layouts was built, and setValue and shownName depend on it.
 */
#include "ui_kit/dial_code_picker_field.h"
#include "ui_kit/window_modal.h"

#include "l10n/dial_code_table.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "l10n/international_dial.h"
#include "ui_kit/dial_code_bottom_sheet.h"
#include "ui_kit/kit_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

// Builds either a globe with the name above the code, or the code alone. The layout is fixed here,
// since setValue only changes the texts of the labels.
DialCodePickerField::DialCodePickerField(const QString& value, std::function<void(const QString&)> onChanged,
                                         const QString& labelText, bool enabled, bool englishNames,
                                         bool showCountryName, QWidget* parent)
    : QFrame(parent), _value(value), _onChanged(std::move(onChanged)), _enabled(enabled), _english(englishNames) {
    const AppThemeData theme = AppTheme::instance().themeData();
    setObjectName(QStringLiteral("dialCodeField"));
    // QLabel is itself a QFrame, so the rule names this object; otherwise the labels inside could
    // take the border and background too.
    setStyleSheet(QStringLiteral("QFrame#dialCodeField { background: %1; border: 1px solid %2; border-radius: 12px; }")
                      .arg(AppDesign::rgba(theme.scheme.surfaceContainerHighest),
                           AppDesign::rgba(AppDesign::withOpacity(theme.scheme.outline, 0.35))));
    setEnabled(enabled);
    if (enabled) {
        setCursor(Qt::PointingHandCursor);
    }
    setToolTip(labelText);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 6, 10, 6);
    if (showCountryName) {
        auto* globe = new QLabel(this);
        globe->setPixmap(KitIcons::pixmap(QStringLiteral("globe"), AppDesign::withOpacity(theme.scheme.primary, 0.85), 20, 2.0));
        globe->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
        row->addWidget(globe);
    }
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    const auto option = InternationalDial::optionForCode(value);
    const QString primary = AppDesign::rgba(theme.scheme.primary);
    if (showCountryName) {
        // A code without a table entry shows the field's label text in the muted colour where the
        // name would stand.
        _name = new QLabel(option ? (englishNames ? option->nameEn : option->nameAr) : labelText, this);
        _name->setStyleSheet(option ? QStringLiteral("border: none; background: transparent;")
                                    : QStringLiteral("border: none; background: transparent; color: %1;")
                                          .arg(AppDesign::rgba(theme.mutedText())));
        texts->addWidget(_name);
        _code = new QLabel(value, this);
    } else {
        // With no name beside it a blank value would leave the field empty, so the default code is
        // displayed. Only the label gets it: _value stays blank, and the picker is opened with
        // that.
        _code = new QLabel(value.trimmed().isEmpty() ? DialCodeTable::defaultDialCode() : value, this);
    }
    _code->setStyleSheet(QStringLiteral("border: none; background: transparent; color: %1; font-weight: 700;").arg(primary));
    // A calling code reads left to right in both languages.
    _code->setLayoutDirection(Qt::LeftToRight);
    texts->addWidget(_code);
    row->addLayout(texts, 1);
    auto* more = new QLabel(this);
    more->setPixmap(KitIcons::pixmap(QStringLiteral("expand_more"), theme.scheme.onSurfaceVariant, 20, 2.0));
    more->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    row->addWidget(more);
}

// Does not call _onChanged, so the owner can call this from within that callback without starting
// a loop.
void DialCodePickerField::setValue(const QString& value) {
    _value = value;
    if (_name) {
        const auto option = InternationalDial::optionForCode(value);
        if (option) {
            _name->setText(_english ? option->nameEn : option->nameAr);
        }
        _code->setText(value);
    } else {
        _code->setText(value.trimmed().isEmpty() ? DialCodeTable::defaultDialCode() : value);
    }
}

// Returns the label's text, which can be the default code while the stored value is blank.
QString DialCodePickerField::shownCode() const { return _code->text(); }

QString DialCodePickerField::shownName() const { return _name ? _name->text() : QString(); }

// Static, so that the sheet can also be opened without a field. The context becomes the sheet's
// parent, and its window decides the sheet's size.
void DialCodePickerField::showPicker(QWidget* context, const QString& currentCode, bool englishNames,
                                     std::function<void(const QString&)> onChanged) {
    WindowModal::open(new DialCodeBottomSheet(currentCode, englishNames, std::move(onChanged), context));
}

void DialCodePickerField::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    // Releasing outside the field cancels the click, as with a button. The position is relative to
    // this widget, which is why it is compared with rect().
    if (_enabled && rect().contains(event->position().toPoint())) {
        // The callback is copied, not moved, so the field still has it for the next click.
        showPicker(this, _value, _english, _onChanged);
    }
}
