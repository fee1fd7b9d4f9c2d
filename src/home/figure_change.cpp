/*
 * Compares two figures by direction and by percent, testing for a previous value of zero first
 * because the percent divides by that value's size.
 */
#include "home/figure_change.h"

#include <cmath>

FigureChange::Direction FigureChange::direction(double current, double previous) {
    if (current > previous) {
        return Direction::up;
    }
    if (current < previous) {
        return Direction::down;
    }
    return Direction::flat;
}

double FigureChange::percent(double current, double previous) {
    if (previous == 0.0) {
        return current == 0.0 ? 0.0 : 100.0;
    }
    return (current - previous) / std::fabs(previous) * 100.0;
}
