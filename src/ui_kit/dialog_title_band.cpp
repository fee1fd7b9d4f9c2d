/*
 * Makes the band and the buttons that go on it, all in one text colour. A caller first makes the
 * band, gives it a row layout and then adds the buttons to that row. Colours are read from the
 * theme when each part is built. Back and close both reject the dialog, while the arrow's
 * direction is kept up by a helper object that lives on the button.
 */
#include "ui_kit/dialog_title_band.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QPushButton>

namespace {
// White on the darkened seed in both the light and the dark theme.
QColor bandText() { return AppTheme::instance().colors().onAccent; }

// Draws a back button's arrow for its present direction, and again after a
// change of it.
class BackArrow : public QObject {
public:
    // The class has no Q_OBJECT, so makeBack finds an earlier arrow by this object name and not by
    // its type.
    static constexpr const char* kName = "backArrow";

    // The button is the parent, so the arrow is deleted together with it and _button stays valid
    // for as long as the arrow lives.
    BackArrow(QAbstractButton* button, const QColor& color, int size)
        : QObject(button), _button(button), _color(color), _size(size) {
        setObjectName(QLatin1String(kName));
        button->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Qt sends this event after the new direction is set, so apply() already reads the new
        // one.
        if (watched == _button && event->type() == QEvent::LayoutDirectionChange) {
            apply();
        }
        // The event is passed on, so the button still does its own handling of the change.
        return QObject::eventFilter(watched, event);
    }

private:
    void apply() {
        _button->setIcon(KitIcons::icon(QStringLiteral("arrow_back"), _color, _size, _button->layoutDirection()));
        _button->setIconSize(QSize(_size, _size));
    }

    QAbstractButton* _button;
    QColor _color;
    int _size;
};
} // namespace

// Works on any button and connects nothing; addBackButton adds the click. An earlier arrow has to
// go first, or both filters would set their own icon at the next change of direction. Deleting
// null does nothing, which covers the first call.
void DialogTitleBand::makeBack(QAbstractButton* button, const QColor& color, int size) {
    // A second call replaces the arrow's colour and size.
    delete button->findChild<QObject*>(QLatin1String(BackArrow::kName), Qt::FindDirectChildrenOnly);
    new BackArrow(button, color, size);
}

QPushButton* DialogTitleBand::addBackButton(QHBoxLayout* row, QFrame* band, const QString& toolTip, QDialog* dialog) {
    auto* back = new QPushButton(band);
    makeBack(back, bandText(), 22);
    back->setToolTip(toolTip);
    back->setFlat(true);
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    // Appends to the row, so this has to be called before the band's other items are added if the
    // button is to stand at the start.
    row->addWidget(back);
    return back;
}

QFrame* DialogTitleBand::make(QWidget* owner, const QString& objectName, const QString& extraStyle) {
    return make(owner, objectName, AppTheme::instance().seedDark(), extraStyle);
}

QFrame* DialogTitleBand::make(QWidget* owner, const QString& objectName, const QColor& background,
                              const QString& extraStyle) {
    auto* band = new QFrame(owner);
    band->setObjectName(objectName);
    // The background rule is tied to the object name because labels are frames as well. extraStyle
    // comes last, so its rules win over equally specific ones. A single arg call fills in all four
    // parts, so a percent sign in extraStyle is not taken for a placeholder.
    band->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; } QLabel { color: %3; } %4")
                            .arg(objectName, AppDesign::css(background), AppDesign::css(bandText()), extraStyle));
    return band;
}

QPushButton* DialogTitleBand::addCloseButton(QHBoxLayout* row, QFrame* band, const QString& toolTip, QDialog* dialog) {
    auto* close = new QPushButton(band);
    close->setIcon(KitIcons::icon(QStringLiteral("close"), bandText(), 20));
    close->setToolTip(toolTip);
    close->setFlat(true);
    close->setStyleSheet(QStringLiteral("color: %1;").arg(AppDesign::css(bandText())));
    QObject::connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    // Aligned to the top, so the icon stays in the corner when the band grows taller than the
    // button.
    row->addWidget(close, 0, Qt::AlignTop);
    return close;
}

// The button is only parented to the band; placing it in a layout and connecting its click are
// left to the caller.
QPushButton* DialogTitleBand::outlinedButton(const QString& text, QFrame* band) {
    auto* button = new QPushButton(text, band);
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid %1; "
                                         "border-radius: 8px; padding: 6px 14px; }")
                              .arg(AppDesign::css(bandText())));
    return button;
}
