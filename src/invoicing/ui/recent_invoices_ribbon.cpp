/*
 * Keeps a list of fetched rows and turns it into a sideways-scrolling strip of tappable cards,
 * with a centred text in their place when the list is empty. Data flows one way: refresh fills
 * _rows, rebuildCards makes new cards from them, and a tap travels back out as invoiceTapped.
 * Kind, money format and density are baked into the cards, so changing one of them rebuilds the
 * cards from the rows in hand without a new fetch. Density follows the top-level window, which the
 * strip watches through an event filter.
 */
#include "invoicing/ui/recent_invoices_ribbon.h"
#include "ui_kit/row_actions.h"

#include "domain/accounting_service.h"
#include "invoicing/invoicing_service.h"
#include "invoicing/ui/recent_invoice_card.h"
#include "l10n/app_localizations.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/layout_breakpoints.h"
#include "ui_kit/module_screen_chrome.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <exception>

using L = AppLocalizations;

namespace {
constexpr int kPadding = 8;
constexpr int kScrollBarRoom = 8;
} // namespace

RecentInvoicesRibbon::RecentInvoicesRibbon(AccountingService& service, RecentInvoicesKind kind, QWidget* parent)
    : QFrame(parent), _service(service), _kind(kind) {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setObjectName(QStringLiteral("recentInvoicesRibbon"));
    setAttribute(Qt::WA_StyledBackground, true);
    // Must exist before the first rebuildCards below, which goes through it.
    _rowActions = new RowActions(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(12, kPadding, 12, kPadding - 2);
    root->setSpacing(0);
    _stack = new QStackedWidget(this);
    root->addWidget(_stack);

    _empty = new QLabel(this);
    _empty->setObjectName(QStringLiteral("recentInvoicesEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _stack->addWidget(_empty);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("recentInvoicesScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    // The host widget grows to the viewport's width, so the stretch at the end of the row can hold
    // a few cards at the leading edge.
    _scroll->setWidgetResizable(true);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"
                                          "QScrollBar:horizontal{height:6px;background:transparent;}"
                                          "QScrollBar::handle:horizontal{background:%1;border-radius:3px;"
                                          "min-width:30px;}"
                                          "QScrollBar::add-line,QScrollBar::sub-line{width:0;}")
                               .arg(AppDesign::css(colors.scrollHandle)));
    _scroll->viewport()->setAutoFillBackground(false);
    // Wheel events reach the viewport, not the scroll area itself, so the filter sits there.
    _scroll->viewport()->installEventFilter(this);
    _cardsHost = new QWidget(_scroll);
    _cardsHost->setObjectName(QStringLiteral("recentInvoicesCards"));
    _cardsHost->setAutoFillBackground(false);
    _cardsRow = new QHBoxLayout(_cardsHost);
    _cardsRow->setContentsMargins(0, 0, 0, 0);
    _cardsRow->setSpacing(kCardSpacing);
    _scroll->setWidget(_cardsHost);
    _stack->addWidget(_scroll);

    // These need the label, scroll area and card row built above: applyLook writes to _empty,
    // applyDensity sizes _scroll and rebuildCards picks the page of the stack.
    applyLook();
    applyDensity();
    rebuildCards();
}

void RecentInvoicesRibbon::setKind(RecentInvoicesKind kind) {
    if (kind == _kind) {
        return;
    }
    _kind = kind;
    // Rows of the old kind would open as the wrong document type. A deferred load still waiting
    // reads _kind when it runs, so it fetches the new kind.
    _rows.clear();
    applyLook();
    rebuildCards();
}

void RecentInvoicesRibbon::setMoneyFormat(const EditorMoneyFormat& money) {
    _money = money;
    rebuildCards();
}

void RecentInvoicesRibbon::refresh() {
    // Drops a deferred load that has not run yet. The fetch goes into a local first, so when it
    // throws, _rows, the cards and _loadRuns are untouched.
    _loads.invalidate();
    std::vector<InvoiceListRow> rows = _service.invoicing().listRecentInvoicesForRibbon(_kind, _storedSaleLimit);
    ++_loadRuns;
    _rows = std::move(rows);
    rebuildCards();
}

void RecentInvoicesRibbon::loadDeferred() {
    _rows.clear();
    rebuildCards();
    const qint64 serial = _loads.begin();
    // Runs on the next pass of the event loop, so the caller returns before the fetch starts. With
    // this as context, the call is dropped if the strip is destroyed first.
    QTimer::singleShot(0, this, [this, serial] {
        // A refresh that ran meanwhile already holds newer rows.
        if (!_loads.isLatest(serial)) {
            return;
        }
        try {
            refresh();
        } catch (const std::exception& e) {
            qWarning().noquote() << "InvoiceEditorScreen ribbon: " + QString::fromUtf8(e.what());
        }
    });
}

QList<RecentInvoiceCard*> RecentInvoicesRibbon::cards() const {
    // Looks up direct children of the host, so a card that rebuildCardsNow has detached no longer
    // counts even while it awaits deletion.
    return _cardsHost->findChildren<RecentInvoiceCard*>(QString(), Qt::FindDirectChildrenOnly);
}

bool RecentInvoicesRibbon::showsEmptyText() const { return _stack->currentWidget() == _empty; }

QString RecentInvoicesRibbon::emptyText() const {
    return _kind == RecentInvoicesKind::purchases ? L::txRecentPurchasesEmpty() : L::txRecentSalesEmpty();
}

void RecentInvoicesRibbon::applyLook() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    setStyleSheet(
        QStringLiteral("#recentInvoicesRibbon{background:%1;border:none;border-bottom:1px solid %2;}"
                       "#recentInvoicesCards{background:transparent;}")
            .arg(AppDesign::css(ModuleScreenChrome::invoiceSoftTint(side())),
                 AppDesign::css(colors.chipLine)));
    _empty->setStyleSheet(QStringLiteral("color:%1;font-size:13px;").arg(AppDesign::css(colors.textMuted)));
    _empty->setText(emptyText());
}

void RecentInvoicesRibbon::applyDensity() {
    const int row = rowHeight(_dense);
    _scroll->setFixedHeight(row + kScrollBarRoom);
    // The strip's height is the scroll area, the upper margin, the lower margin (two pixels less)
    // and one pixel for the bottom border: 104 + 8 + 8 + 6 + 1 = 127 dense, 131 otherwise.
    setFixedHeight(row + kScrollBarRoom + kPadding + kPadding - 2 + 1);
}

void RecentInvoicesRibbon::rebuildCards() { _rowActions->rebuild([this] { rebuildCardsNow(); }); }

void RecentInvoicesRibbon::rebuildCardsNow() {
    // Out of sight at once, deleted once the event that led here is over.
    for (RecentInvoiceCard* card : cards()) {
        card->hide();
        card->setParent(nullptr);
        card->deleteLater();
    }
    // Clears what is left in the layout, including the stretch of the previous build, which would
    // otherwise pile up in front of the new cards.
    while (QLayoutItem* item = _cardsRow->takeAt(0)) {
        delete item;
    }
    for (const InvoiceListRow& row : _rows) {
        auto* card = new RecentInvoiceCard(row, side(), _dense, _money, _cardsHost);
        // What a tap opens may rebuild the strip: it runs once the tap is over.
        connect(card, &RecentInvoiceCard::tapped, this, [this, card](const InvoiceListRow& tapped) {
            // The row is captured by value, because the signal's reference points into a card that
            // may be gone when the posted action runs.
            _rowActions->postFrom(card, [this, tapped] {
                if (!tapped.id.trimmed().isEmpty()) {
                    Q_EMIT invoiceTapped(tapped, side());
                }
            });
        });
        _cardsRow->addWidget(card, 0, Qt::AlignTop);
    }
    _cardsRow->addStretch(1);
    _stack->setCurrentWidget(_rows.empty() ? static_cast<QWidget*>(_empty) : _scroll);
}

void RecentInvoicesRibbon::followWindowSize() {
    const bool dense = LayoutBreakpoints::isDenseUiLayout(this);
    // Changing the height causes another resize event, which comes back here; the comparison ends
    // that round and spares a rebuild on ordinary resizes.
    if (dense != _dense) {
        _dense = dense;
        applyDensity();
        rebuildCards();
    }
}

void RecentInvoicesRibbon::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    followWindowSize();
}

void RecentInvoicesRibbon::showEvent(QShowEvent* event) {
    QFrame::showEvent(event);
    // The cards follow the window's height too, which the strip's own
    // size does not show.
    if (window() != _window) {
        // The strip can be moved to another window between shows, so the filter moves with it.
        // _window is a QPointer and reads as null if the old window was deleted.
        if (_window) {
            _window->removeEventFilter(this);
        }
        _window = window();
        _window->installEventFilter(this);
    }
    followWindowSize();
}

bool RecentInvoicesRibbon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && event->type() == QEvent::Resize) {
        // The filter sees the event before the window handles it; waiting one turn of the loop
        // measures the window after the resize.
        QTimer::singleShot(0, this, &RecentInvoicesRibbon::followWindowSize);
    }
    // An upright wheel turn scrolls the strip sideways.
    if (watched == _scroll->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPoint delta = wheel->angleDelta();
        if (delta.x() == 0 && delta.y() != 0) {
            QScrollBar* bar = _scroll->horizontalScrollBar();
            // One wheel notch is 120 units and moves one card with its gap: 168 + 10 = 178 px, or
            // 166 px dense. Turning up gives a positive delta and moves towards lower scroll
            // values.
            const int step = delta.y() / 120 * (RecentInvoiceCard::cardSize(_dense).width() + kCardSpacing);
            bar->setValue(bar->value() - step);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
