/*
 * Lays out a row of controls by hand, centred, and moves those that do not fit into a menu behind
 * a "more" chip. place() does the work: it measures each control, asks the static foldedCount how
 * many must go, then positions or hides the widgets. It runs again when a control is added, on
 * resize, on show and on a layout request. The result is kept in _folded, which buildMenu reads to
 * choose the entries, so the menu matches the latest placement.
 */
#include "invoicing/ui/editor_toolbar_fold_row.h"

#include "invoicing/ui/editor_top_action_chip.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kept_menu.h"
#include "ui_kit/kit_icons.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <algorithm>

EditorToolbarFoldRow::EditorToolbarFoldRow(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("editorToolbarRow"));
    // With the horizontal hint ignored, a surrounding layout may make the row narrower than its
    // controls, which is what triggers folding.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    EditorTopActionChip::Style st;
    st.foreground = AppTheme::instance().colors().textBody;
    st.tooltip = AppLocalizations::txEditorMoreMenu();
    _more = new EditorTopActionChip(QStringLiteral("more_vert"), AppLocalizations::txEditorMoreMenu(),
                                    [this] { openMenu(); }, st, this);
    _more->setObjectName(QStringLiteral("editorToolbarMore"));
    _more->hide();
}

// setParent hides the control; place() shows it again if it fits. Controls keep the order in which
// they were added, so the latest ones fold first.
void EditorToolbarFoldRow::addControl(QWidget* control, QList<Entry> entries) {
    control->setParent(this);
    _items.push_back({control, std::move(entries)});
    updateGeometry();
    place();
}

// Room for the chip is counted only when something has to fold. Widths 100, 80 and 60 need 256
// with gaps, so at 256 nothing folds. At 200 with a chip of 40, the first control brings the sum
// to 148, the second would make 236, and two fold. If not even the first fits, all of them fold.
int EditorToolbarFoldRow::foldedCount(const QList<int>& widths, int moreWidth, int width) {
    int all = 0;
    for (int i = 0; i < widths.size(); ++i) {
        all += widths[i] + (i > 0 ? kGap : 0);
    }
    if (all <= width) {
        return 0;
    }
    // Keep as many leading controls as fit beside the "more" chip.
    int used = moreWidth;
    int kept = 0;
    while (kept < widths.size() && used + kGap + widths[kept] <= width) {
        used += kGap + widths[kept];
        ++kept;
    }
    return int(widths.size()) - kept;
}

// Asks for the unfolded width, without the chip, but takes the chip's height into account so that
// folding does not change the row's height.
QSize EditorToolbarFoldRow::sizeHint() const {
    int w = 0;
    int h = _more->sizeHint().height();
    for (int i = 0; i < _items.size(); ++i) {
        const QSize s = _items[i].control->sizeHint();
        w += s.width() + (i > 0 ? kGap : 0);
        h = std::max(h, s.height());
    }
    return QSize(w, h);
}

QSize EditorToolbarFoldRow::minimumSizeHint() const { return QSize(_more->sizeHint().width(), sizeHint().height()); }

void EditorToolbarFoldRow::place() {
    QList<int> widths;
    for (const Item& item : _items) {
        widths.push_back(item.control->sizeHint().width());
    }
    const int moreWidth = _more->sizeHint().width();
    _folded = foldedCount(widths, moreWidth, width());
    const int kept = int(_items.size()) - _folded;
    int total = _folded > 0 ? moreWidth : 0;
    for (int i = 0; i < kept; ++i) {
        // When folded, each kept control has a gap after it, before the next control or the chip;
        // otherwise the first one adds none.
        total += widths[i] + (i > 0 || _folded > 0 ? kGap : 0);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = std::max(0, (width() - total) / 2);
    // x runs from the start side, and right-to-left text only mirrors it. In a row 200 wide
    // holding a 100 control and a 40 chip, x starts at 26: the control lands at 26 from the left,
    // or at 200 - 26 - 100 = 74 when mirrored.
    auto put = [&](QWidget* w, int itemWidth) {
        const int h = w->sizeHint().height();
        const int y = std::max(0, (height() - h) / 2);
        const int left = rtl ? width() - x - itemWidth : x;
        w->setGeometry(left, y, itemWidth, h);
        x += itemWidth + kGap;
    };
    for (int i = 0; i < _items.size(); ++i) {
        QWidget* control = _items[i].control;
        if (i < kept) {
            put(control, widths[i]);
            control->show();
        } else {
            control->hide();
        }
    }
    if (_folded > 0) {
        put(_more, moreWidth);
        _more->show();
    } else {
        _more->hide();
    }
}

QMenu* EditorToolbarFoldRow::buildMenu(QWidget* parent) const {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("editorToolbarMoreMenu"));
    menu->setLayoutDirection(layoutDirection());
    menu->setStyleSheet(QStringLiteral("QMenu::item{min-height:40px;padding:4px 18px;}"));
    const QColor ink = AppTheme::instance().colors().textBody;
    for (int i = int(_items.size()) - _folded; i < _items.size(); ++i) {
        for (const Entry& e : _items[i].entries) {
            QAction* a = menu->addAction(KitIcons::icon(e.icon, ink, 22), e.text);
            // An entry without an action is shown but greyed out.
            a->setEnabled(e.enabled && static_cast<bool>(e.run));
            // Run once the menu has returned: an entry may open a window
            // that rebuilds the bar, and this row and its menu with it.
            KeptMenu::onChosen(a, const_cast<EditorToolbarFoldRow*>(this), [run = e.run] {
                if (run) {
                    run();
                }
            });
        }
    }
    return menu;
}

void EditorToolbarFoldRow::openMenu() {
    // popup() returns at once, so the menu must outlive this call; it deletes itself on closing.
    QPointer<QMenu> menu = buildMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QPoint corner = rtl ? _more->rect().bottomRight() : _more->rect().bottomLeft();
    QPoint at = _more->mapToGlobal(corner);
    if (rtl) {
        // popup() takes the menu's top left corner, so in right-to-left text it moves left by its
        // own width to line up with the chip's right edge.
        at.rx() -= menu->sizeHint().width();
    }
    menu->popup(at);
}

void EditorToolbarFoldRow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

// Catches width changes made while the row was hidden, when Qt posts it no layout request.
void EditorToolbarFoldRow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    place();
}

// The row has no layout object, so Qt sends the requests of its visible children to the row
// itself.
bool EditorToolbarFoldRow::event(QEvent* event) {
    // A control whose label changed asks for another width.
    if (event->type() == QEvent::LayoutRequest) {
        place();
    }
    return QWidget::event(event);
}
