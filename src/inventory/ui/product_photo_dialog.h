#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>

class QLabel;
class QScrollArea;

// A product's photo, enlarged: 700 pixels wide, scaled to fit, zoomed
// between 0.5 and 4 times with the wheel or the keys + and -, panned by
// dragging or scrolling; a picture that cannot be read says so.
class ProductPhotoDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr double kMinZoom = 0.5;
    static constexpr double kMaxZoom = 4.0;

    ProductPhotoDialog(const QString& filePath, const QString& title, QWidget* parent = nullptr);

    // The file the stored path names; when it is gone, the same base name
    // with another picture extension under the images folder.
    static QString resolvePhotoFile(const QString& storedPath);
    static void open(QWidget* parent, const QString& storedPath, const QString& title);

    bool showsPicture() const { return !_pixmap.isNull(); }
    double zoom() const { return _zoom; }
    void setZoom(double zoom);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPixmap _pixmap;
    double _zoom = 1.0;
    double _fit = 1.0;
    QLabel* _picture = nullptr;
    QScrollArea* _scroll = nullptr;
    QPoint _dragFrom;
};
