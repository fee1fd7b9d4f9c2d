#pragma once

#include <QByteArray>
#include <QString>
#include <Qt>

// The one-page A4 test print of the printer tools: a blue bar, the title at
// the reading start over a rule, and the test line centred in the rest of
// the page. Arabic is shaped by Qt with the bundled Noto fonts.
class PrinterTestPage {
public:
    static constexpr double kPageWidthPt = 595.28;
    static constexpr double kPageHeightPt = 841.89;
    static constexpr double kSideMarginPt = 36.0;
    static constexpr double kTopBottomMarginPt = 40.0;

    // The page in the current interface language.
    static QByteArray buildForCurrentLanguage();
    // Right to left lays the title out at the right edge, else at the left.
    static QByteArray build(const QString& title, const QString& body, Qt::LayoutDirection direction);
};
