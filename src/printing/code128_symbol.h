#pragma once

#include <QList>
#include <QString>

// The bars of a Code 128 symbol, encoded by libzint: each bar's left edge
// and width in modules, with the symbol's width in modules (quiet zones
// included, ten modules each side). Text Code 128 cannot carry is refused
// with a ServiceException carrying the encoder's message.
class Code128Symbol {
public:
    struct Bar {
        double x = 0;
        double width = 0;
    };
    static constexpr double kQuietModules = 10;

    static Code128Symbol encode(const QString& text);

    const QList<Bar>& bars() const { return _bars; }
    // Bars plus both quiet zones.
    double widthModules() const { return _width + 2 * kQuietModules; }

private:
    QList<Bar> _bars;
    double _width = 0;
};
