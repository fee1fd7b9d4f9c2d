#pragma once

#include <QProxyStyle>

// The program's style over the platform's: texts follow the reading
// direction of the window they sit in, not the script they begin with.
// - A plain-text label is aligned by its own layout direction: a Latin
//   "Fuel" in an Arabic list keeps to the right like its Arabic neighbours.
//   It reads in the direction of its letters (paragraphDirection), so an
//   amount that begins with a direction mark is not turned into a
//   left-to-right line in Arabic, and an Arabic name at the start of an
//   English line does not turn the line round. (Qt alone takes both the
//   alignment and the reading direction from the first strong letter.)
// - A line edit is aligned by the layout direction of its form, whatever
//   its text and its own direction.
// - A date edit lays out its sections in the order of its display format
//   ("yyyy-MM-dd" reads 2026-12-17 in both directions; Qt alone reverses the
//   sections of a right-to-left edit).
// AppTheme::applyAndFollow puts it on the application once.
class ReadingDirectionStyle : public QProxyStyle {
    Q_OBJECT
public:
    ReadingDirectionStyle();

    // Puts the style on the application unless it is already there.
    static void install();
    // The reading direction of a label's text in a window of `layout`: a text
    // with Arabic and Latin letters reads in the window's direction, one with
    // Arabic letters only right to left, any other left to right (a Latin
    // word, an English amount, a date, a path). Direction marks do not count.
    static Qt::LayoutDirection paragraphDirection(const QString& text, Qt::LayoutDirection layout);

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
};
