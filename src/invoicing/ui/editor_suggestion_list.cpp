/*
 * Shows a list of choices below a text field, drawn as a child of the host page, and reports the
 * chosen entry's id. The owner fills it with setEntries, then calls showUnder to size, place and
 * open it; filling alone never opens it. The field passes its keys to handleFieldKey, and both a
 * pointer press and Enter end in pickRow, which hides the list and emits picked later from the
 * event loop. Row numbers double as indexes into _entries, so the two must be filled together.
 */
#include "invoicing/ui/editor_suggestion_list.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Qt::UserRole already holds the entry's id, so the subtitle takes the next role.
constexpr int kSubtitleRole = Qt::UserRole + 1;

// The entry's title and, when it has one, a small grey line under it.
class SuggestionRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only the height matters here; a width of 1 asks the view for no sideways room. With a 16
    // pixel font, a title alone needs 16 + 12 = 28 and is raised to 32, while two lines need 32 +
    // 14 = 46 and stay above the floor of 44.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool two = !index.data(kSubtitleRole).toString().isEmpty();
        const int h = option.fontMetrics.height() * (two ? 2 : 1) + (two ? 14 : 12);
        return QSize(1, std::max(two ? 44 : 32, h));
    }
    // The painter is shared with the view's other rows, so its font and pen are put back at the
    // end. Selection wins over hover when both apply.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        p->save();
        const bool selected = option.state & QStyle::State_Selected;
        const bool hover = option.state & QStyle::State_MouseOver;
        const AppStyleColors& colors = AppTheme::instance().colors();
        p->fillRect(option.rect, selected ? colors.suggestionSelected
                                 : hover  ? colors.surfaceSubtle
                                          : colors.surfaceCard);
        const QRect r = option.rect.adjusted(12, 6, -12, -6);
        const QString subtitle = index.data(kSubtitleRole).toString();
        QFont title = option.font;
        title.setBold(true);
        const QFontMetrics tm(title);
        const Qt::Alignment align = Qt::AlignVCenter | Qt::AlignLeading;
        p->setFont(title);
        p->setPen(colors.textStrong);
        // Without a subtitle the title is centred in the whole row; with one it gets only the top
        // line.
        const QRect titleRect = subtitle.isEmpty() ? r : QRect(r.left(), r.top(), r.width(), tm.height());
        p->drawText(titleRect, align, tm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, r.width()));
        if (!subtitle.isEmpty()) {
            QFont small = option.font;
            // A font set in pixels reports a point size of -1 and must be scaled in pixels
            // instead. There 14 becomes 11, and 10 would become 8 but is held at 10.
            if (small.pointSizeF() > 0) {
                small.setPointSizeF(small.pointSizeF() * 0.85);
            } else {
                small.setPixelSize(std::max(10, small.pixelSize() * 85 / 100));
            }
            p->setFont(small);
            p->setPen(colors.textMuted);
            const QFontMetrics sm(small);
            // QRect::bottom() is the last pixel row inside the rectangle, so adding 2 leaves one
            // free pixel between the lines.
            p->drawText(QRect(r.left(), titleRect.bottom() + 2, r.width(), sm.height()), align,
                        sm.elidedText(subtitle, Qt::ElideRight, r.width()));
        }
        p->restore();
    }
};
}  // namespace

EditorSuggestionList::EditorSuggestionList(QWidget* host) : QFrame(host) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("editorSuggestionList"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#editorSuggestionList{background:%1;border:1px solid %2;border-radius:8px;}")
                      .arg(AppDesign::css(colors.surfaceCard), AppDesign::css(colors.lineControl)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 4, 1, 4);
    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("editorSuggestionRows"));
    _list->setFocusPolicy(Qt::NoFocus);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setMouseTracking(true);
    _list->setUniformItemSizes(false);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setItemDelegate(new SuggestionRowDelegate(_list));
    layout->addWidget(_list);
    // The press, not the click: the choice is taken before anything else
    // reacts to the pointer.
    connect(_list, &QListWidget::pressed, this, [this](const QModelIndex& index) { pickRow(index.row()); });
    // An explicitly hidden child stays closed when its host page is shown.
    hide();
}

// Resets the highlight and _userMoved with the entries, so Enter cannot pick from a new list on
// the strength of arrow keys pressed in the old one. An empty title is shown as "-", while
// _entries keeps it empty.
void EditorSuggestionList::setEntries(const QList<Entry>& entries) {
    _entries = entries;
    _userMoved = false;
    _list->clear();
    for (const Entry& e : entries) {
        auto* item = new QListWidgetItem(e.title.isEmpty() ? QStringLiteral("-") : e.title, _list);
        item->setData(kSubtitleRole, e.subtitle);
        item->setData(Qt::UserRole, e.id);
    }
    // Nothing is highlighted until the arrows move into the list.
    _list->setCurrentRow(-1);
    if (entries.isEmpty()) {
        hide();
    }
}

int EditorSuggestionList::highlightedRow() const { return _list->currentRow(); }

void EditorSuggestionList::showUnder(QWidget* anchor, int minWidth, int maxWidth, int maxHeight) {
    QWidget* host = parentWidget();
    if (!anchor || !host || _entries.isEmpty()) {
        hide();
        return;
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. A field 200 wide with limits 280 and 420 gives 280.
    const int width = std::clamp(anchor->width(), minWidth, std::max(minWidth, maxWidth));
    // Starts with the layout's top and bottom margins, 4 each.
    int rowsHeight = 8;
    for (int i = 0; i < _list->count(); ++i) {
        rowsHeight += _list->sizeHintForRow(i);
    }
    const int height = std::min(maxHeight, rowsHeight + 2);
    const QPoint bottomLeft = anchor->mapTo(host, QPoint(0, anchor->height() + 2));
    // The end edge of the field: its left side in right-to-left text.
    const bool rtl = anchor->layoutDirection() == Qt::RightToLeft;
    int x = rtl ? bottomLeft.x() : bottomLeft.x() + anchor->width() - width;
    // Keeps the list inside the host: a left-to-right field at x 40, 200 wide, with a list 280
    // wide gives -40, which becomes 0. A list wider than the host also starts at 0.
    x = std::clamp(x, 0, std::max(0, host->width() - width));
    setGeometry(x, bottomLeft.y(), width, height);
    show();
    raise();
}

bool EditorSuggestionList::handleFieldKey(QKeyEvent* event) {
    if (!isVisible() || _entries.isEmpty()) {
        return false;
    }
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        const int current = _list->currentRow();
        // With nothing highlighted, Down enters at the first row and Up at the last; after that
        // the ends stop the movement instead of wrapping. The check for empty entries above keeps
        // the bounds valid.
        const int row = current < 0 ? (step > 0 ? 0 : count() - 1) : std::clamp(current + step, 0, count() - 1);
        _list->setCurrentRow(row);
        _userMoved = true;
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (_userMoved && _list->currentRow() >= 0) {
            pickRow(_list->currentRow());
            return true;
        }
        // Returning false leaves Enter to the field, which then handles the typed text itself.
        hide();
        return false;
    case Qt::Key_Escape:
        hide();
        return true;
    default:
        return false;
    }
}

void EditorSuggestionList::pickRow(int row) {
    if (row < 0 || row >= count()) {
        return;
    }
    // The id is copied because _entries may have been refilled by the time the queued signal goes
    // out.
    const QString id = _entries.at(row).id;
    hide();
    // Once the press or the key has been handled: the owner may refill the
    // list at once.
    QMetaObject::invokeMethod(this, [this, id] { Q_EMIT picked(id); }, Qt::QueuedConnection);
}
