/*
 * Rebuilds the table from the given lines and fits columns and texts to the available width.
 * showLines fills the rows with items and buttons, then calls layoutColumns, which also runs on
 * every resize. The buttons change no data: they emit signals carrying a zero-based row, and the
 * owner is expected to answer by calling showLines with new lines. Fitting starts from an unshrunk
 * font size on each pass, so texts can grow back when the table widens. Both scroll methods share
 * one animation.
 */
#include "invoicing/ui/quote_desk_lines_table.h"

#include "invoicing/quote_desk_line_book.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/kit_icons.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QToolButton>
#include <algorithm>

using L = AppLocalizations;

namespace {
// The order is the on-screen column order. The header labels follow it, and layoutColumns relies
// on Product to Total being six neighbouring columns.
enum Column { Index, Product, Unit, Cost, Price, Qty, Total, Remove, ColumnCount };

QToolButton* chip(QWidget* parent, const QString& text, const QString& objectName) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The chip takes whatever width its column has, which is why shrinkToFit adapts the text and
    // not the button.
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFixedHeight(32);
    b->setStyleSheet(QStringLiteral("QToolButton{border:1px solid %1;border-radius:8px;padding:0 6px;"
                                    "background:palette(base);}QToolButton:hover{background:%2;}")
                         .arg(AppDesign::css(colors.lineControl), AppDesign::css(colors.surfaceHover)));
    return b;
}

// The layout hands the content over to the host, so deleting the host deletes the button too. The
// 3 px side margins are part of the room that shrinkToFit subtracts.
QWidget* cell(QWidget* content, QWidget* parent) {
    auto* host = new QWidget(parent);
    auto* l = new QHBoxLayout(host);
    l->setContentsMargins(3, 0, 3, 0);
    l->addWidget(content);
    return host;
}
} // namespace

QuoteDeskLinesTable::QuoteDeskLinesTable(QWidget* parent) : QTableWidget(parent) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("quoteDeskLinesTable"));
    setColumnCount(ColumnCount);
    setHorizontalHeaderLabels({L::qdColIndex(), L::qdColProduct(), L::qdColUnit(), L::qdColCost(), L::qdColPrice(),
                               L::qdColQty(), L::qdColTotal(), QString()});
    verticalHeader()->hide();
    // scrollToLine multiplies by the same constant, so the rows have to keep this height.
    verticalHeader()->setDefaultSectionSize(kRowHeight);
    horizontalHeader()->setMinimumSectionSize(20);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    // A permanent scroll bar keeps the viewport width from changing with the number of lines,
    // which would shift the columns.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // In this mode scroll bar values are pixels. animateTo and scrollToLine depend on that; in
    // per-item mode the same values would mean rows.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setShowGrid(false);
    setAlternatingRowColors(true);
    setWordWrap(true);
    setStyleSheet(QStringLiteral("QTableWidget{border:none;}QTableWidget::item{border-bottom:1px solid %1;}")
                      .arg(AppDesign::css(colors.lineSoft)));
    _scroll = new QPropertyAnimation(verticalScrollBar(), "value", this);
    _scroll->setDuration(280);
    _scroll->setEasingCurve(QEasingCurve::OutCubic);
}

void QuoteDeskLinesTable::showLines(const std::vector<QuoteDeskLine>& lines, const EditorMoneyFormat& money,
                                    const std::function<bool(const QuoteDeskLine&)>& canChangeUnit) {
    // The position is remembered because the rows are rebuilt, and is put back at the end so that
    // changing a line doesn't throw the user to another place.
    const int keep = verticalScrollBar()->value();
    clearContents();
    setRowCount(static_cast<int>(lines.size()));
    const QColor accent = AppTheme::instance().seedColor();
    const QColor danger = AppTheme::instance().colors().deleteAction;
    const QColor latest = AppTheme::instance().colors().chipHover;
    for (int r = 0; r < rowCount(); ++r) {
        const QuoteDeskLine& line = lines[static_cast<size_t>(r)];
        // The last line counts as the latest, so the highlight moves whenever a line is added or
        // the last one is removed.
        const bool isLatest = r == rowCount() - 1;
        const auto textItem = [&](const QString& text, bool bold = false, bool muted = false) {
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignCenter);
            QFont f = font();
            f.setBold(bold);
            if (muted) {
                item->setForeground(AppTheme::instance().colors().textMuted);
            }
            item->setFont(f);
            if (isLatest) {
                item->setBackground(latest);
            }
            return item;
        };
        // The shown number starts at 1, while object names and signals use r, which starts at 0:
        // the line shown as 1 has quoteLineUnit0.
        setItem(r, Index, textItem(QString::number(r + 1)));
        auto* name = textItem(line.productName);
        name->setTextAlignment(Qt::AlignLeading | Qt::AlignVCenter);
        name->setToolTip(line.productName);
        setItem(r, Product, name);
        // The cells are narrow: amounts without the currency code, which
        // the footer and the tooltips carry.
        auto* cost = textItem(money.number(line.entryCost), false, true);
        cost->setToolTip(money.format(line.entryCost));
        setItem(r, Cost, cost);
        auto* total = textItem(money.number(line.lineTotal()), true);
        total->setToolTip(money.format(line.lineTotal()));
        setItem(r, Total, total);
        // These columns hold widgets, but they still need an item behind them to carry the
        // highlight; without it the latest row would show gaps.
        for (int c : {int(Unit), int(Price), int(Qty), int(Remove)}) {
            auto* back = new QTableWidgetItem;
            if (isLatest) {
                back->setBackground(latest);
            }
            setItem(r, c, back);
        }

        // An empty function means that no unit can change. It is tested first because calling an
        // empty std::function throws.
        const bool changeable = canChangeUnit && canChangeUnit(line);
        auto* unit = chip(this, line.unitLabel, QStringLiteral("quoteLineUnit%1").arg(r));
        unit->setToolTip(line.unitLabel);
        if (changeable) {
            unit->setIcon(KitIcons::icon(QStringLiteral("expand_more"), accent, 16));
            unit->setLayoutDirection(Qt::RightToLeft);
            // The row is captured by value and holds until the next showLines, which creates
            // buttons with fresh numbers.
            connect(unit, &QToolButton::clicked, this, [this, r] { Q_EMIT unitTapped(r); });
        } else {
            // This replaces the chip's whole style sheet, so the border and the hover colour both
            // go and the unit looks like plain text. It has no click connection either.
            unit->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
        }
        setCellWidget(r, Unit, cell(unit, this));

        auto* price = chip(this, money.number(line.entryPrice), QStringLiteral("quoteLinePrice%1").arg(r));
        price->setToolTip(money.format(line.entryPrice));
        price->setIcon(KitIcons::icon(QStringLiteral("edit"), accent, 14));
        connect(price, &QToolButton::clicked, this, [this, r] { Q_EMIT priceTapped(r); });
        setCellWidget(r, Price, cell(price, this));

        auto* stepper = new QWidget(this);
        auto* sl = new QHBoxLayout(stepper);
        sl->setContentsMargins(2, 0, 2, 0);
        sl->setSpacing(2);
        const auto stepButton = [&](const QString& text, const QString& objectName) {
            auto* b = new QToolButton(stepper);
            b->setObjectName(objectName);
            b->setText(text);
            b->setFixedSize(26, 32);
            b->setStyleSheet(QStringLiteral("QToolButton{border:1px solid %1;border-radius:8px;font-weight:700;}"
                                            "QToolButton:hover{background:%2;}")
                                 .arg(AppDesign::css(AppTheme::instance().colors().lineControl),
                                      AppDesign::css(AppTheme::instance().colors().surfaceHover)));
            return b;
        };
        auto* minus = stepButton(QStringLiteral("−"), QStringLiteral("quoteLineMinus%1").arg(r));
        auto* qty = new QToolButton(stepper);
        qty->setObjectName(QStringLiteral("quoteLineQty%1").arg(r));
        qty->setText(QuoteDeskLineBook::fmtQty(line.entryQty));
        qty->setMinimumWidth(30);
        qty->setFixedHeight(32);
        qty->setAutoRaise(true);
        qty->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        qty->setStyleSheet(QStringLiteral("QToolButton{font-weight:700;}"));
        auto* plus = stepButton(QStringLiteral("+"), QStringLiteral("quoteLinePlus%1").arg(r));
        sl->addWidget(minus);
        // The buttons have fixed widths, so the quantity takes the rest. In a 100 px column,
        // margins and spacing use 8 px and the buttons 52 px, which leaves 40 px.
        sl->addWidget(qty, 1);
        sl->addWidget(plus);
        // The step is a request of -1 or +1; no lower limit for the quantity is checked here.
        connect(minus, &QToolButton::clicked, this, [this, r] { Q_EMIT bumpRequested(r, -1); });
        connect(plus, &QToolButton::clicked, this, [this, r] { Q_EMIT bumpRequested(r, 1); });
        connect(qty, &QToolButton::clicked, this, [this, r] { Q_EMIT quantityTapped(r); });
        // The stepper has its own margins, so it goes in without the cell wrapper.
        setCellWidget(r, Qty, stepper);

        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("quoteLineRemove%1").arg(r));
        remove->setIcon(KitIcons::icon(QStringLiteral("delete_outline"), danger, 20));
        remove->setToolTip(L::qdDeleteTooltip());
        remove->setAutoRaise(true);
        connect(remove, &QToolButton::clicked, this, [this, r] { Q_EMIT removeRequested(r); });
        setCellWidget(r, Remove, cell(remove, this));
    }
    // Runs after the loop because it measures the texts of the finished cells.
    layoutColumns();
    // The new list may be shorter than the old one, so the remembered position is capped at the
    // current maximum.
    verticalScrollBar()->setValue(std::min(keep, verticalScrollBar()->maximum()));
}

void QuoteDeskLinesTable::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    layoutColumns();
}

namespace {
// Shrinks a chip's text until it fits the chip's column (never below 7 pt).
void shrinkToFit(QToolButton* chip, int columnWidth, bool mayDropIcon) {
    if (!chip) {
        return;
    }
    // Measured in the font the chip really draws with (its style included).
    chip->ensurePolished();
    // The original size is stored once, on the first pass. Starting from the already shrunk font
    // would let the text get smaller but not larger again.
    if (!chip->property("fitBasePointSize").isValid()) {
        chip->setProperty("fitBasePointSize", chip->font().pointSizeF());
    }
    QFont base = chip->font();
    base.setPointSizeF(chip->property("fitBasePointSize").toDouble());
    const auto fit = [&](bool withIcon) {
        QFont f = base;
        // Cell margins, the chip's padding and border, and its icon.
        const int room = columnWidth - 22 - (withIcon ? chip->iconSize().width() + 6 : 0);
        while (f.pointSizeF() > 7 && QFontMetrics(f).horizontalAdvance(chip->text()) > room) {
            f.setPointSizeF(f.pointSizeF() - 0.5);
        }
        // The second value tells whether the text fits, since the loop also ends when it reaches 7
        // pt with the text still too wide.
        return std::make_pair(f, QFontMetrics(f).horizontalAdvance(chip->text()) <= room);
    };
    auto [font, fits] = fit(!chip->icon().isNull());
    // Still too long: the pencil gives its room to the price (the unit
    // keeps its arrow, which says that it can change).
    if (!fits && mayDropIcon && !chip->icon().isNull()) {
        chip->setToolButtonStyle(Qt::ToolButtonTextOnly);
        font = fit(false).first;
    }
    chip->setFont(font);
}
} // namespace

void QuoteDeskLinesTable::layoutColumns() {
    const int fixed = 26 + 36;
    // A viewport narrower than the two fixed columns, 62 px together, must not give a negative
    // room.
    const int room = std::max(0, viewport()->width() - fixed);
    static const double shares[] = {2.2, 1.25, 1.05, 1.35, 1.45, 1.15};
    double sum = 0;
    for (double s : shares) {
        sum += s;
    }
    setColumnWidth(Index, 26);
    setColumnWidth(Remove, 36);
    int used = 0;
    for (int i = 0; i < 6; ++i) {
        // Shares are rounded down and the last column takes what is left. A 700 px viewport has
        // 638 px of room: five columns get 166, 94, 79, 101 and 109, and the total gets the
        // remaining 89.
        const int w = i == 5 ? room - used : static_cast<int>(room * shares[i] / sum);
        setColumnWidth(Product + i, std::max(40, w));
        used += w;
    }
    // Narrow windows: texts shrink to their columns instead of being cut.
    const auto fitted = [](QFont f, const QString& text, int room, bool bold) {
        f.setBold(bold);
        while (f.pointSizeF() > 7 && QFontMetrics(f).horizontalAdvance(text) > room) {
            f.setPointSizeF(f.pointSizeF() - 0.5);
        }
        return f;
    };
    horizontalHeader()->ensurePolished();
    // Stored before the style sheet below sets a font size; otherwise the next pass would take the
    // shrunk size as its start.
    if (!property("fitHeaderPointSize").isValid()) {
        setProperty("fitHeaderPointSize", horizontalHeader()->font().pointSizeF());
    }
    QFont header = horizontalHeader()->font();
    header.setPointSizeF(property("fitHeaderPointSize").toDouble());
    header.setBold(true);
    // All headers share one size, the smallest that a label needs. Each search starts from the
    // size found so far: if one label brings 9 pt down to 8, the following ones start at 8.
    for (int c = Product; c <= Total; ++c) {
        const QFont f = fitted(header, model()->headerData(c, Qt::Horizontal).toString(), columnWidth(c) - 14, true);
        if (f.pointSizeF() < header.pointSizeF()) {
            header = f;
        }
    }
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section{font-size:%1pt;font-weight:700;}").arg(header.pointSizeF()));
    for (int r = 0; r < rowCount(); ++r) {
        for (int c : {int(Cost), int(Total)}) {
            // A resize can arrive while a row has no items yet.
            if (QTableWidgetItem* it = item(r, c)) {
                QFont base = font();
                if (c == Cost) {
                    // Costs start a little smaller than totals: with a 10 pt table font, 9 pt.
                    base.setPointSizeF(base.pointSizeF() * 0.9);
                }
                it->setFont(fitted(base, it->text(), columnWidth(c) - 8, c == Total));
            }
        }
        for (int c : {int(Unit), int(Price)}) {
            if (QWidget* host = cellWidget(r, c)) {
                // The wrapper holds a single button, so findChild gets the right one. Dropping the
                // icon is allowed for the price column alone.
                shrinkToFit(host->findChild<QToolButton*>(), columnWidth(c), c == Price);
            }
        }
    }
}

void QuoteDeskLinesTable::animateTo(int value) {
    if (!isVisible()) {
        return;
    }
    // A scroll still under way is stopped and the new one starts from the current position, so
    // quick successive calls don't make the view jump.
    _scroll->stop();
    _scroll->setStartValue(verticalScrollBar()->value());
    _scroll->setEndValue(std::clamp(value, 0, verticalScrollBar()->maximum()));
    _scroll->start();
}

void QuoteDeskLinesTable::scrollToLatest() { animateTo(verticalScrollBar()->maximum()); }

// Row 3 starts at 3 * 52 = 156 px; animateTo limits this to the scroll range, so late rows may end
// up below the top edge.
void QuoteDeskLinesTable::scrollToLine(int row) { animateTo(row * kRowHeight); }
