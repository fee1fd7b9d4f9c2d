#include "ui_kit/snack_bar.h"

#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {
QString lastText;
SnackBar::Kind lastShownKind = SnackBar::Kind::Info;
constexpr const char* kObjectName = "snackBar";

void place(QLabel* bar) {
    QWidget* host = bar->parentWidget();
    if (!host) {
        return;
    }
    const int width = qMin(560, host->width() - 32);
    bar->setFixedWidth(qMax(160, width));
    bar->adjustSize();
    bar->move((host->width() - bar->width()) / 2, host->height() - bar->height() - 24);
}

// Keeps the bar at the bottom while its window is resized.
class Follower : public QObject {
public:
    explicit Follower(QLabel* bar) : QObject(bar), _bar(bar) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && _bar) {
            place(_bar);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QLabel> _bar;
};
} // namespace

void SnackBar::show(QWidget* context, const QString& text, Kind kind, int durationMs) {
    lastText = text;
    lastShownKind = kind;
    if (!context) {
        return;
    }
    QWidget* host = context->window();
    if (auto* old = host->findChild<QLabel*>(QLatin1String(kObjectName), Qt::FindDirectChildrenOnly)) {
        old->deleteLater();
    }
    const AppThemeData theme = AppTheme::instance().themeData();
    QColor background = theme.scheme.inverseSurface;
    QColor foreground = theme.scheme.onInverseSurface;
    if (kind == Kind::Error) {
        background = theme.scheme.error;
        foreground = theme.scheme.onError;
    } else if (kind == Kind::Success) {
        background = AppTheme::instance().colors().success;
        foreground = AppTheme::instance().colors().onAccent;
    }
    auto* bar = new QLabel(text, host);
    bar->setObjectName(QLatin1String(kObjectName));
    bar->setWordWrap(true);
    bar->setTextFormat(Qt::PlainText);
    bar->setAlignment(Qt::AlignCenter);
    bar->setStyleSheet(QStringLiteral("QLabel#snackBar { background: %1; color: %2; border-radius: 10px; "
                                      "padding: 12px 16px; font-weight: 600; }")
                           .arg(AppDesign::rgba(background), AppDesign::rgba(foreground)));
    host->installEventFilter(new Follower(bar));
    place(bar);
    bar->show();
    bar->raise();
    QPointer<QLabel> guard(bar);
    QTimer::singleShot(durationMs, bar, [guard] {
        if (guard) {
            guard->deleteLater();
        }
    });
}

QString SnackBar::lastMessage() { return lastText; }

SnackBar::Kind SnackBar::lastKind() { return lastShownKind; }
