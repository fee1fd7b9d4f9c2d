#pragma once

#include <QColor>

// A tonal palette in the Material 3 manner: one hue and chroma, with the
// colour at any tone (0 = black .. 100 = white). Tone is CIE L*, hue and
// chroma are those of CIE LCh(ab); a chroma the sRGB gamut cannot hold at a
// tone is reduced until the colour fits, so every tone keeps its hue.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma) : _hue(hue), _chroma(chroma) {}
    static TonalPalette fromColor(const QColor& color);
    // With the chroma raised to at least minChroma (the primary palette).
    static TonalPalette fromSeed(const QColor& seed, double minChroma);

    QColor tone(double t) const;
    double hue() const { return _hue; }
    double chroma() const { return _chroma; }

    // L*, chroma and hue (degrees) of an sRGB colour.
    static void toLch(const QColor& color, double& l, double& c, double& h);

private:
    double _hue;
    double _chroma;
};
