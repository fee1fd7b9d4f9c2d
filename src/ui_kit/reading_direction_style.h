#pragma once

#include <QProxyStyle>

// The program's style over the platform's: texts follow the reading
// direction of the window they sit in, not the script they begin with.
// - A plain-text label is laid out and aligned by its own layout direction:
//   a Latin "Fuel" in an Arabic list keeps to the right like its Arabic
//   neighbours, and an amount that begins with a direction mark is not
//   turned into a left-to-right line. (Qt alone takes both from the first
//   strong letter of each text.)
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

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole = QPalette::NoRole) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
};
