#include "ui_kit/worker_drawn_picture.h"

#include "ui_kit/background_task.h"

#include <QPainter>
#include <QPointer>

WorkerDrawnPicture::WorkerDrawnPicture(QWidget* parent) : QWidget(parent) {}

bool WorkerDrawnPicture::isDrawn() const { return !_picture.isNull() && _pictureOf == wanted(); }

void WorkerDrawnPicture::redraw() {
    ++_version;
    drawSoon();
    update();
}

WorkerDrawnPicture::Drawn WorkerDrawnPicture::wanted() const {
    return Drawn{size(), devicePixelRatioF(), _version, colours()};
}

void WorkerDrawnPicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    drawSoon();
}

void WorkerDrawnPicture::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    drawSoon();
}

void WorkerDrawnPicture::drawSoon() {
    // A hidden picture is drawn once it shows, at the size it is laid out to.
    if (_drawing || !isVisible() || isDrawn() || size().isEmpty()) {
        return;
    }
    _drawing = true;
    const Drawn of = wanted();
    QPointer<WorkerDrawnPicture> self(this);
    BackgroundTask::start<QImage>(
        this, BackgroundTask::Window{},
        [draw = drawing(), of](const BackgroundTask::Control&) { return draw(of.size, of.pixelRatio); },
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

void WorkerDrawnPicture::paintEvent(QPaintEvent*) {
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
