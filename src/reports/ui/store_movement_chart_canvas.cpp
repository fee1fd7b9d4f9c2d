#include "reports/ui/store_movement_chart_canvas.h"

#include "reports/ui/store_movement_chart_geometry.h"
#include "ui_kit/app_design.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/background_task.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>

StoreMovementChartCanvas::StoreMovementChartCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("storeMovementChartCanvas"));
    setMinimumHeight(160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void StoreMovementChartCanvas::setData(const QList<QDate>& days, const QList<double>& values) {
    _days = days;
    _values = values;
    ++_version;
    drawSoon();
    update();
}

QFont StoreMovementChartCanvas::labelFont() const {
    QFont f = font();
    f.setPixelSize(10);
    return f;
}

StoreMovementChartCanvas::Drawn StoreMovementChartCanvas::wanted() const {
    const AppStyleColors& c = AppTheme::instance().colors();
    return Drawn{size(), devicePixelRatioF(), _version,
                 Colours{c.stockChartGrid, c.stockChartLine, c.stockChartValueLabel, c.stockChartDayLabel}};
}

bool StoreMovementChartCanvas::isDrawn() const { return !_picture.isNull() && _pictureOf == wanted(); }

void StoreMovementChartCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    drawSoon();
}

void StoreMovementChartCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    drawSoon();
}

void StoreMovementChartCanvas::drawSoon() {
    // A hidden chart is drawn once it shows, at the size it is laid out to.
    if (_drawing || !isVisible() || isDrawn() || size().isEmpty()) {
        return;
    }
    _drawing = true;
    const Drawn of = wanted();
    QPointer<StoreMovementChartCanvas> self(this);
    BackgroundTask::start<QImage>(
        this, BackgroundTask::Window{},
        [days = _days, values = _values, labels = labelFont(), of](const BackgroundTask::Control&) {
            return draw(days, values, labels, of.colours, of.size, of.pixelRatio);
        },
        [self, of](QImage& image) {
            if (!self) {
                return;
            }
            self->_drawing = false;
            self->_picture = std::move(image);
            self->_pictureOf = of;
            self->update();
            self->drawSoon(); // the size, data or colours changed meanwhile
        },
        BackgroundTask::Ends{{}, [self](const QString&) {
                                 if (self) {
                                     self->_drawing = false;
                                 }
                             }});
}

void StoreMovementChartCanvas::paintEvent(QPaintEvent*) {
    drawSoon(); // other colours or another screen's pixel ratio, say
    if (_picture.isNull()) {
        return;
    }
    QPainter p(this);
    if (_pictureOf.size == size()) {
        p.drawImage(QPoint(0, 0), _picture);
    } else {
        p.drawImage(rect(), _picture); // the last size's, until this one's is drawn
    }
}

QImage StoreMovementChartCanvas::draw(const QList<QDate>& days, const QList<double>& values, const QFont& labels,
                                      const Colours& colours, const QSize& size, qreal pixelRatio) {
    QImage image((QSizeF(size) * pixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    const StoreMovementChartGeometry g = StoreMovementChartGeometry::compute(days, values, QSizeF(size), labels);
    if (!g.drawn) {
        return image;
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colours.grid, 1));
    for (double y : g.gridY) {
        p.drawLine(QPointF(g.plot.left(), y), QPointF(g.plot.right(), y));
    }
    const QColor line = colours.line;
    if (g.dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(line);
        p.drawEllipse(*g.dot, 5, 5);
    } else if (g.points.size() >= 2) {
        QPainterPath path;
        path.moveTo(g.points.first());
        for (qsizetype i = 1; i < g.points.size(); ++i) {
            path.lineTo(g.points[i]);
        }
        QPainterPath area = path;
        area.lineTo(g.points.last().x(), g.plot.bottom());
        area.lineTo(g.plot.left(), g.plot.bottom());
        area.closeSubpath();
        QLinearGradient fill(0, g.plot.top(), 0, g.plot.bottom());
        fill.setColorAt(0, AppDesign::withOpacity(line, 0.18));
        fill.setColorAt(1, AppDesign::withOpacity(line, 0.02));
        p.fillPath(area, fill);
        QPen stroke(line, 2.5);
        stroke.setCapStyle(Qt::RoundCap);
        stroke.setJoinStyle(Qt::RoundJoin);
        p.setPen(stroke);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setFont(labels);
    p.setPen(colours.valueLabel);
    for (const auto& label : g.valueLabels) {
        p.drawText(label.rect, Qt::AlignLeft | Qt::AlignVCenter, label.text);
    }
    p.setPen(colours.dayLabel);
    for (const auto& label : g.dayLabels) {
        p.drawText(label.rect, Qt::AlignCenter, label.text);
    }
    p.end();
    return image;
}
