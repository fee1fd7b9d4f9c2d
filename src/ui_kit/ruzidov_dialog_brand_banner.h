#pragma once

#include <QWidget>

class RuziDovBrandImage;

// The rounded square logo at the top of dialogs: the size kept within
// 128..196, corners of 0.22 × size, a gap of 6 below.
class RuziDovDialogBrandBanner : public QWidget {
    Q_OBJECT
public:
    explicit RuziDovDialogBrandBanner(double size, QWidget* parent = nullptr,
                                      const QString& assetPath = QStringLiteral(":/assets/branding/ruzidov_about_logo.png"));
    static double clampedSize(double size);
    static double cornerRadius(double size) { return 0.22 * clampedSize(size); }
    RuziDovBrandImage* image() const { return _image; }

private:
    RuziDovBrandImage* _image;
};
