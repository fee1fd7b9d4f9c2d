#pragma once

#include <QtGlobal>

// Orders answers of queries that may overlap: each query takes a ticket
// when it starts, and only the answer of the newest ticket is applied; an
// older query that finishes later is dropped.
class LatestRequestGate {
public:
    qint64 begin() { return ++_latest; }
    bool isLatest(qint64 ticket) const { return ticket == _latest; }
    // The newest ticket handed out (0 before the first).
    qint64 latest() const { return _latest; }
    // Drops every query started so far (the screen is going away).
    void invalidate() { ++_latest; }

private:
    qint64 _latest = 0;
};
