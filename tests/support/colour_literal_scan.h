#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Finds the colour literals in the sources of the screens: every .cpp and .h
// under a `ui` folder of src/ and under src/ui_kit/. A colour written there
// stays the same in the dark theme; the screens take theirs from the theme's
// named colours (AppTheme::instance().colors()) and the scheme instead.
//
// What counts, outside comments:
// - "#RGB", "#RRGGBB" and "#AARRGGBB": exactly 3, 6 or 8 hex digits after a
//   "#" that follows no identifier character, with none after them, so
//   "#include", "QPushButton#add" and "&#x200F;" are not colours;
// - QColor(…), QColor name(…), QColor::fromRgb…(…), qRgb(…) and .setRgb(…)
//   whose first argument is a number, three byte-sized hex numbers in a row
//   ("slate(0x47, 0x55, 0x69)", "{0x25, 0x63, 0xEB}"), and QColor("…");
// - Qt::white, Qt::black and the other global colours; Qt::transparent is
//   not one: it means "no colour" (an empty pixmap, a clear background);
// - in texts: a colour name after a colour property of a style sheet
//   ("color: white", "border: 1px solid black"), rgb()/rgba() with numbers,
//   and a text that is only a colour name ("white").
class ColourLiteralScan {
public:
    struct Hit {
        int line;
        QString literal;  // as written, white space shortened
    };
    // A literal one file may keep, and why it is not a colour.
    struct Allowance {
        QString file;
        QString literal;
        QString reason;
    };

    // The literals of one source text, in the order they appear.
    static QList<Hit> literalsIn(const QString& text);
    // Whether a path relative to src/ is a source of the screens.
    static bool isScreenSource(const QString& path);
    // One text per literal of the screens under srcDir, files in name order:
    // `invoicing/ui/foo.cpp:12: colour literal #64748B`. A file named in
    // `skipped` (a path relative to srcDir, or a prefix ending in "*") is not
    // read; an allowance that matches nothing is named too, so the list
    // stays true.
    static QStringList check(const QString& srcDir, const QStringList& skipped, const QList<Allowance>& allowed);
};
