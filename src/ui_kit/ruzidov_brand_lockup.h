#pragma once

#include <QWidget>

class RuziDovBrandImage;

// The logo at a given height, its width following its proportions (the
// splash uses 148, the home screen's preparing view 168).
class RuziDovBrandLockup : public QWidget {
    Q_OBJECT
public:
    explicit RuziDovBrandLockup(int height, QWidget* parent = nullptr,
                                const QString& assetPath = QStringLiteral(":/assets/branding/ruzidov_logo.png"));
    RuziDovBrandImage* image() const { return _image; }

private:
    RuziDovBrandImage* _image;
};
