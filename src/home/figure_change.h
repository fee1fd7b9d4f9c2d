#pragma once

// How a home figure moved against the previous load of the same period.
// The percent is measured against the size of the previous value, so a
// negative figure that grows (a cash net from -100 to -50) reads as up 50 %,
// never as a negative "up".
class FigureChange {
public:
    enum class Direction { up, down, flat };

    static Direction direction(double current, double previous);
    // (current - previous) / |previous| x 100; 100 when the previous value is
    // 0 and the current one is not; 0 when both are 0.
    static double percent(double current, double previous);
};
