/*
 * Shows a short message at the bottom of a window in one label per window. show() finds that label
 * by its object name or creates it, then restyles, places and raises it and restarts its timer.
 * The timer hides the label without deleting it, which leaves it ready for the next message.
 */
#include "ui_kit/app_snack_bar.h"

#include "l10n/app_locale_state.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QEvent>
#include <QTimer>

AppSnackBar::AppSnackBar(QWidget* host) : QLabel(host) {
    setObjectName(QStringLiteral("appSnackBar"));
    setWordWrap(true);
    setMargin(12);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Watching the host lets eventFilter() place the bar again on every resize.
    host->installEventFilter(this);
}

QColor AppSnackBar::successColor() { return AppTheme::instance().colors().snackSuccess; }

AppSnackBar* AppSnackBar::current(QWidget* context) {
    if (!context) {
        return nullptr;
    }
    return context->window()->findChild<AppSnackBar*>(QStringLiteral("appSnackBar"), Qt::FindDirectChildrenOnly);
}

AppSnackBar* AppSnackBar::show(QWidget* context, const QString& message, const QColor& background, int durationMs) {
    if (!context || !context->isVisible()) {
        return nullptr;
    }
    QWidget* host = context->window();
    AppSnackBar* bar = current(context);
    if (!bar) {
        bar = new AppSnackBar(host);
    }
    const AppStyleColors& c = AppTheme::instance().colors();
    const QColor bg = background.isValid() ? background : c.snackBackground;
    bar->setStyleSheet(QStringLiteral("QLabel#appSnackBar { background: %1; color: %2; border-radius: 8px; }")
                           .arg(bg.name(), AppDesign::css(c.onAccent)));
    bar->setLayoutDirection(AppLocaleState::instance().layoutDirection());
    bar->setAlignment(Qt::AlignVCenter | Qt::AlignLeading);
    bar->setText(message);
    bar->place();
    // Qualified because the static show() hides the inherited one.
    bar->QLabel::show();
    bar->raise();
    auto* timer = bar->findChild<QTimer*>();
    if (!timer) {
        timer = new QTimer(bar);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, bar, &QWidget::hide);
    }
    timer->start(durationMs);
    return bar;
}

void AppSnackBar::place() {
    QWidget* host = parentWidget();
    // Leaves 16 on each side, within 200 to 560: a host of 400 gives 368, one of 1200 gives 560.
    // The width is fixed before adjustSize(), so the height fits the wrapped text.
    const int width = std::min(host->width() - 32, 560);
    setFixedWidth(std::max(200, width));
    adjustSize();
    move((host->width() - this->width()) / 2, host->height() - height() - 16);
}

bool AppSnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QLabel::eventFilter(watched, event);
}
