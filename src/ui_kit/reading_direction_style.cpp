#include "ui_kit/reading_direction_style.h"

#include "ui_kit/interface_calendar.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <optional>

namespace {

// Keeps the sections of a date edit in the order of its format. Qt reverses
// them when the format is read by a right-to-left edit, so the format is read
// again as left to right whenever the edit is shown or its direction changes;
// the edit itself stays right to left.
class DateSectionOrder : public QObject {
public:
    static constexpr const char* kName = "dateSectionOrder";

    explicit DateSectionOrder(QDateTimeEdit* edit) : QObject(edit), _edit(edit) {
        setObjectName(QLatin1String(kName));
        edit->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        const bool due = event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::Show;
        if (watched == _edit && due && !_applying) {
            apply();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void apply() {
        _applying = true;
        InterfaceCalendar::keepFormatOrder(_edit);
        _applying = false;
    }

    QDateTimeEdit* _edit;
    bool _applying = false;
};

// Aligns a line edit by the layout direction of the form it sits in. Qt
// takes a leading or trailing alignment from the direction of the text typed
// (a Latin word, an amount or a date at the left of a right-to-left form);
// the alignment asked for is kept and turned into the absolute one of the
// form's direction before it is drawn, and again after a change of
// direction. A field typed left to right in an Arabic form (an e-mail)
// keeps to the form's right edge like its neighbours.
class LineEditAlignment : public QObject {
public:
    static constexpr const char* kName = "lineEditAlignment";

    explicit LineEditAlignment(QLineEdit* edit) : QObject(edit), _edit(edit) {
        setObjectName(QLatin1String(kName));
        edit->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != _edit) {
            return false;
        }
        const bool turned = event->type() == QEvent::LayoutDirectionChange;
        if (!turned && event->type() != QEvent::Paint) {
            return false;
        }
        // An alignment set since the last drawing is the one asked for now.
        if (!(_edit->alignment() & Qt::AlignAbsolute)) {
            _asked = _edit->alignment();
        } else if (!turned || !_asked || _edit->alignment() != _applied) {
            // Nothing new, or an absolute alignment the screen set itself.
            return false;
        }
        _applied = visual(*_asked);
        _edit->setAlignment(_applied);
        return false;
    }

private:
    Qt::Alignment visual(Qt::Alignment asked) const {
        if (asked & (Qt::AlignHCenter | Qt::AlignJustify)) {
            return asked | Qt::AlignAbsolute;
        }
        const QWidget* form = _edit->parentWidget() ? _edit->parentWidget() : _edit;
        return QStyle::visualAlignment(form->layoutDirection(), asked);
    }

    QLineEdit* _edit;
    std::optional<Qt::Alignment> _asked;
    Qt::Alignment _applied;
};

} // namespace

ReadingDirectionStyle::ReadingDirectionStyle() = default;

void ReadingDirectionStyle::install() {
    static QPointer<ReadingDirectionStyle> installed;
    if (installed) {
        return;
    }
    installed = new ReadingDirectionStyle;
    QApplication::setStyle(installed);
}

Qt::LayoutDirection ReadingDirectionStyle::paragraphDirection(const QString& text, Qt::LayoutDirection layout) {
    bool rightToLeft = false;
    bool leftToRight = false;
    for (const QChar c : text) {
        if (!c.isLetter()) {
            continue;
        }
        const QChar::Direction d = c.direction();
        rightToLeft = rightToLeft || d == QChar::DirR || d == QChar::DirAL;
        leftToRight = leftToRight || d == QChar::DirL;
        if (rightToLeft && leftToRight) {
            return layout;
        }
    }
    return rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
}

void ReadingDirectionStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                         bool enabled, const QString& text, QPalette::ColorRole textRole) const {
    // A plain-text label hands over the direction of its first strong letter;
    // it is drawn in its own layout direction instead.
    auto* widget = painter ? dynamic_cast<QWidget*>(painter->device()) : nullptr;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const Qt::LayoutDirection layout = label->layoutDirection();
        const int horizontal = Qt::AlignHorizontal_Mask | Qt::AlignAbsolute;
        flags &= ~(horizontal | Qt::TextForceLeftToRight | Qt::TextForceRightToLeft);
        flags |= int(QStyle::visualAlignment(layout, label->alignment()) & horizontal);
        flags |= paragraphDirection(text, layout) == Qt::RightToLeft ? Qt::TextForceRightToLeft
                                                                     : Qt::TextForceLeftToRight;
    }
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

void ReadingDirectionStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // A calendar that was not dressed by its screen (the pop-up a date edit
    // makes for itself) still reads in the interface language.
    if (auto* calendar = qobject_cast<QCalendarWidget*>(widget); calendar && !calendar->testAttribute(Qt::WA_SetLocale)) {
        InterfaceCalendar::dress(calendar);
    }
    auto* edit = qobject_cast<QDateTimeEdit*>(widget);
    if (edit && !edit->findChild<QObject*>(QLatin1String(DateSectionOrder::kName), Qt::FindDirectChildrenOnly)) {
        new DateSectionOrder(edit);
    }
    auto* line = qobject_cast<QLineEdit*>(widget);
    if (line && !line->findChild<QObject*>(QLatin1String(LineEditAlignment::kName), Qt::FindDirectChildrenOnly)) {
        new LineEditAlignment(line);
    }
}
