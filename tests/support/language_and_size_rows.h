#pragma once

// The rows of a screen test run in both languages at both window sizes the
// program must fit: a column "english" and a column of the window's size.
// Header only.
#include <QSize>
#include <QTest>

inline void addLanguageAndSizeRows(const char* sizeColumn = "size") {
    QTest::addColumn<bool>("english");
    QTest::addColumn<QSize>(sizeColumn);
    QTest::newRow("ar 1600x1000") << false << QSize(1600, 1000);
    QTest::newRow("ar 1024x700") << false << QSize(1024, 700);
    QTest::newRow("en 1600x1000") << true << QSize(1600, 1000);
    QTest::newRow("en 1024x700") << true << QSize(1024, 700);
}
