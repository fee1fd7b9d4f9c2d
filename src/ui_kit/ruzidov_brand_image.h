#pragma once

#include <QLabel>

// The product logo from one of the program's image assets, decoded at the
// size it is shown (height × pixel ratio, rounded and kept within 64..4096
// pixels). When the asset cannot be loaded the name "RuziDov" stands in.
class RuziDovBrandImage : public QLabel {
    Q_OBJECT
public:
    static constexpr const char* kLogoAsset = ":/assets/branding/ruzidov_logo.png";
    static constexpr const char* kAboutLogoAsset = ":/assets/branding/ruzidov_about_logo.png";

    enum class Fit { Contain, Cover };
    RuziDovBrandImage(const QString& assetPath, int height, std::optional<int> width = std::nullopt,
                      Fit fit = Fit::Contain, qreal cornerRadius = 0, QWidget* parent = nullptr);

    // The pixel height at which a picture shown this high is decoded.
    static int decodeSize(double logical, double devicePixelRatio);
    bool showsFallback() const { return _fallback; }

private:
    bool _fallback = false;
};
