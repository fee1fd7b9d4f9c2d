#pragma once

#include <QString>

// LIKE patterns built from what a user typed, for statements that bind them
// with ESCAPE '\': "%", "_" and "\" in the text are matched as themselves.
class SqlLikePattern {
public:
    // "%<text with % _ \ escaped>%".
    static QString contains(const QString& text);
};
