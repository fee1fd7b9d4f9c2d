/*
 * Finds or creates a window's message bar, restyles it for the kind of message and hides it again
 * by timer. show() looks the bar up by object name among the window's direct children, so a hidden
 * bar is reused, not replaced. present() fills and places it, and an event filter on the window
 * places it again on resize. The last text and kind are kept for the whole program, apart from the
 * bars.
 */
#include "ui_kit/snack_bar.h"

#include "l10n/app_locale_state.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace {
QString lastText;
SnackBar::Kind lastShownKind = SnackBar::Kind::Info;
const QString kObjectName = QStringLiteral("snackBar");
} // namespace

SnackBar::SnackBar(QWidget* host) : QLabel(host) {
    setObjectName(kObjectName);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _timer = new QTimer(this);
    _timer->setSingleShot(true);
    connect(_timer, &QTimer::timeout, this, &QWidget::hide);
    // Keeps the bar at the bottom while its window is resized.
    host->installEventFilter(this);
}

SnackBar* SnackBar::current(QWidget* context) {
    if (!context) {
        return nullptr;
    }
    return context->window()->findChild<SnackBar*>(kObjectName, Qt::FindDirectChildrenOnly);
}

SnackBar* SnackBar::show(QWidget* context, const QString& text, Kind kind, int durationMs) {
    lastText = text;
    lastShownKind = kind;
    if (!context) {
        return nullptr;
    }
    SnackBar* bar = current(context);
    if (!bar) {
        bar = new SnackBar(context->window());
    }
    bar->present(text, kind, durationMs);
    return bar;
}

void SnackBar::present(const QString& text, Kind kind, int durationMs) {
    _kind = kind;
    const AppThemeData theme = AppTheme::instance().themeData();
    const AppStyleColors& colors = AppTheme::instance().colors();
    QColor background = theme.scheme.inverseSurface;
    QColor foreground = theme.scheme.onInverseSurface;
    if (kind == Kind::Error) {
        background = theme.scheme.error;
        foreground = theme.scheme.onError;
    } else if (kind == Kind::Warning) {
        background = colors.warning;
        foreground = colors.onAccent;
    } else if (kind == Kind::Success) {
        background = colors.success;
        foreground = colors.onAccent;
    }
    // The selector repeats the object name set in the constructor; change both together or the bar
    // loses its look.
    setStyleSheet(QStringLiteral("QLabel#snackBar { background: %1; color: %2; border-radius: 10px; "
                                 "padding: 12px 16px; font-weight: 600; }")
                      .arg(AppDesign::rgba(background), AppDesign::rgba(foreground)));
    // Set for each message, because the language may have changed since the bar was created.
    setLayoutDirection(AppLocaleState::instance().layoutDirection());
    setText(text);
    // Placed after the style and the text, since padding and wrapping decide the height.
    place();
    // Qualified because the static SnackBar::show hides the inherited one.
    QLabel::show();
    raise();
    // Starting a running timer restarts it, so a replacing message gets its full time.
    _timer->start(durationMs);
}

void SnackBar::place() {
    QWidget* host = parentWidget();
    const int width = qMin(560, host->width() - 32);
    // A 1000-wide window gives 560, a 400-wide one 368, and a 180-wide one the minimum of 160. The
    // width is fixed before adjustSize() so that the height fits the wrapped text.
    setFixedWidth(qMax(160, width));
    adjustSize();
    move((host->width() - this->width()) / 2, host->height() - height() - 24);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    // The resize is only observed; the window still receives it.
    return QLabel::eventFilter(watched, event);
}

QString SnackBar::lastMessage() { return lastText; }

SnackBar::Kind SnackBar::lastKind() { return lastShownKind; }
