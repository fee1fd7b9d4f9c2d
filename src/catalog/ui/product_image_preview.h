#pragma once

#include <QFrame>
#include <QPixmap>

class QLabel;
class QToolButton;

// The product editor's picture: the stored image cropped to fill the area
// with rounded corners, or a line saying it cannot be shown. The desktop
// area also shows an upload prompt when there is no picture, picks one when
// clicked and carries a round remove button at its top left corner.
class ProductImagePreview : public QFrame {
    Q_OBJECT
public:
    enum class Mode { compact, desktop };

    explicit ProductImagePreview(Mode mode, QWidget* parent = nullptr);

    // The stored image path (ProductImageStorage form); empty: no picture.
    void setImagePath(const QString& storedPath);
    bool hasImage() const { return !_storedPath.trimmed().isEmpty(); }
    bool showsPicture() const { return !_pixmap.isNull(); }

    QLabel* messageLabel() const { return _message; }
    QWidget* placeholder() const { return _placeholder; }
    // Desktop only (null in compact mode).
    QToolButton* removeButton() const { return _remove; }

Q_SIGNALS:
    void clicked();
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _update();

    Mode _mode;
    QString _storedPath;
    QPixmap _pixmap;
    QLabel* _message = nullptr;
    QWidget* _placeholder = nullptr;
    QLabel* _placeholderText = nullptr;
    QToolButton* _remove = nullptr;
};
