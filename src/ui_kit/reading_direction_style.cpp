#include "ui_kit/reading_direction_style.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>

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
        // Nothing to do while the sections stand as the format says.
        if (!_edit->isRightToLeft() || _edit->text() == _edit->dateTime().toString(_edit->displayFormat())) {
            return;
        }
        _applying = true;
        const bool explicitDirection = _edit->testAttribute(Qt::WA_SetLayoutDirection);
        const QString format = _edit->displayFormat();
        const QDateTime value = _edit->dateTime();
        const QSignalBlocker blocker(_edit);
        _edit->setLayoutDirection(Qt::LeftToRight);
        _edit->setDisplayFormat(format);
        if (explicitDirection) {
            _edit->setLayoutDirection(Qt::RightToLeft);
        } else {
            _edit->unsetLayoutDirection();
        }
        _edit->setDateTime(value);
        _applying = false;
    }

    QDateTimeEdit* _edit;
    bool _applying = false;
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

void ReadingDirectionStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                                         bool enabled, const QString& text, QPalette::ColorRole textRole) const {
    // A plain-text label hands over the direction of its first strong letter;
    // it is drawn in its own layout direction instead.
    auto* widget = painter ? dynamic_cast<QWidget*>(painter->device()) : nullptr;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const Qt::LayoutDirection direction = label->layoutDirection();
        const int horizontal = Qt::AlignHorizontal_Mask | Qt::AlignAbsolute;
        flags &= ~(horizontal | Qt::TextForceLeftToRight | Qt::TextForceRightToLeft);
        flags |= int(QStyle::visualAlignment(direction, label->alignment()) & horizontal);
        flags |= direction == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
    }
    QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, textRole);
}

void ReadingDirectionStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    auto* edit = qobject_cast<QDateTimeEdit*>(widget);
    if (edit && !edit->findChild<QObject*>(QLatin1String(DateSectionOrder::kName), Qt::FindDirectChildrenOnly)) {
        new DateSectionOrder(edit);
    }
}
