#include "cash/ui/cash_ui_label.h"

#include <QEvent>
#include <QFont>
#include <QHash>
#include <QLabel>

namespace {
// A wrapped label's height at each width it was asked for, kept until what
// it shows changes. A scroll area with a wrapped body asks the body's height
// at its width and at every width a scroll bar would leave, on each resize
// and each layout request, and every answer breaks and shapes the text anew.
class KeptHeightLabel : public QLabel {
public:
    using QLabel::QLabel;

    int heightForWidth(int width) const override {
        if (!wordWrap()) {
            return QLabel::heightForWidth(width);
        }
        const Look look{text(), font(), contentsMargins(), int(alignment()), indent(), margin()};
        if (!(look == _look)) {
            _look = look;
            _heights.clear();
        }
        if (const auto it = _heights.constFind(width); it != _heights.constEnd()) {
            return *it;
        }
        const int height = QLabel::heightForWidth(width);
        if (_heights.size() < kKept) {
            _heights.insert(width, height);
        }
        return height;
    }

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
            _heights.clear();
        }
        QLabel::changeEvent(event);
    }

private:
    static constexpr int kKept = 64;
    struct Look {
        QString text;
        QFont font;
        QMargins margins;
        int alignment = 0;
        int indent = -1;
        int margin = 0;
        bool operator==(const Look& o) const {
            return text == o.text && font == o.font && margins == o.margins && alignment == o.alignment &&
                   indent == o.indent && margin == o.margin;
        }
    };
    mutable Look _look;
    mutable QHash<int, int> _heights;
};
} // namespace

QLabel* CashUiLabel::make(const QString& text, QWidget* parent, bool bold, double scale) {
    auto* l = new KeptHeightLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(bold);
    f.setPointSizeF(f.pointSizeF() * scale);
    l->setFont(f);
    return l;
}
