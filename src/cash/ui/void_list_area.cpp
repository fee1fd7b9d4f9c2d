/*
 * Switches one area between three stacked pages: a progress ring, a text and a scrolling column of
 * cards. A page calls load, which shows the ring and queues the read for a later turn of the event
 * loop; its done callback then picks showEmpty or showCards. Tokens from the request gate decide
 * which of several overlapping loads may finish. The layout of the column is the only record of
 * the current cards.
 */
#include "cash/ui/void_list_area.h"

#include "cash/ui/void_row_card.h"
#include "ui_kit/app_theme.h"
#include "storage/user_error_text.h"
#include "ui_kit/progress_ring.h"
#include "ui_kit/snack_bar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

VoidListArea::VoidListArea(QWidget* parent) : QStackedWidget(parent) {
    setObjectName(QStringLiteral("voidListArea"));
    const AppThemeData t = AppTheme::instance().themeData();
    _loading = new QWidget(this);
    auto* loadingLayout = new QVBoxLayout(_loading);
    auto* ring = new ProgressRing(_loading);
    ring->setObjectName(QStringLiteral("voidListProgress"));
    ring->setColor(AppTheme::instance().seedColor());
    loadingLayout->addWidget(ring, 0, Qt::AlignCenter);
    addWidget(_loading);

    _empty = new QLabel(this);
    _empty->setObjectName(QStringLiteral("voidListEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _empty->setWordWrap(true);
    _empty->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(t.scheme.onSurfaceVariant.name()));
    addWidget(_empty);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("voidListScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The page's own background shows through under and between the cards.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#voidListScroll { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    _column = new QWidget(scroll);
    _column->setObjectName(QStringLiteral("voidListColumn"));
    _column->setAutoFillBackground(false);
    _column->setStyleSheet(QStringLiteral("QWidget#voidListColumn { background: transparent; }"));
    _columnLayout = new QVBoxLayout(_column);
    _columnLayout->setContentsMargins(0, 0, 4, 0);
    _columnLayout->setSpacing(8);
    // The stretch stays the last item, taking up the spare height so that a few cards sit at the
    // top instead of spreading out.
    _columnLayout->addStretch(1);
    scroll->setWidget(_column);
    addWidget(scroll);
    setCurrentWidget(_loading);
}

void VoidListArea::showLoading() { setCurrentWidget(_loading); }

void VoidListArea::showEmpty(const QString& text) {
    _empty->setText(text);
    setCurrentWidget(_empty);
}

void VoidListArea::showCards(const std::vector<VoidRowCard*>& cards) {
    // cards() returns a separate vector, so taking cards out of the layout does not disturb this
    // loop.
    for (VoidRowCard* old : this->cards()) {
        _columnLayout->removeWidget(old);
        // Deletion waits for the event loop, as a card may still be handling the click that led
        // here; being out of the layout, it is already missing from cards().
        old->deleteLater();
    }
    int at = 0;
    for (VoidRowCard* card : cards) {
        card->setParent(_column);
        // Inserting by position keeps the cards in the given order and ahead of the stretch: three
        // cards take 0, 1 and 2, and the stretch moves to 3.
        _columnLayout->insertWidget(at++, card);
    }
    // Index 2 is the scroll area, the third page added in the constructor; changing the order of
    // the addWidget calls there would break this.
    setCurrentIndex(2);
}

bool VoidListArea::isLoadingShown() const { return currentWidget() == _loading; }

QString VoidListArea::emptyText() const { return currentWidget() == _empty ? _empty->text() : QString(); }

std::vector<VoidRowCard*> VoidListArea::cards() const {
    std::vector<VoidRowCard*> out;
    for (int i = 0; i < _columnLayout->count(); ++i) {
        // The stretch item has no widget, so the cast gives null and it is skipped.
        if (auto* card = qobject_cast<VoidRowCard*>(_columnLayout->itemAt(i)->widget())) {
            out.push_back(card);
        }
    }
    return out;
}

void VoidListArea::load(std::function<void()> read, std::function<void()> done) {
    _loadRunning = true;
    const qint64 token = _loads.begin();
    showLoading();
    // The zero timer lets the event loop run before read blocks it, and with this as its context
    // it does not fire once the area is destroyed.
    QTimer::singleShot(0, this, [this, token, read = std::move(read), done = std::move(done)]() {
        // A newer load has taken over; it also clears the loading flag, so this one leaves the
        // flag alone.
        if (!_loads.isLatest(token)) {
            return;
        }
        QPointer<VoidListArea> alive(this);
        QString failure;
        try {
            read();
        } catch (const std::exception& e) {
            failure = UserErrorText::printable(e);
        }
        // Checked a second time because read is the caller's code: the area may have been
        // destroyed or another load begun meanwhile.
        if (!alive || !_loads.isLatest(token)) {
            return;
        }
        // Cleared before done, so that controls updated there already see isLoading() as false.
        _loadRunning = false;
        // Runs after a failure too, otherwise the ring would stay on screen.
        done();
        if (!failure.isEmpty()) {
            SnackBar::show(parentWidget() ? parentWidget() : this, failure, SnackBar::Kind::Error);
        }
    });
}
