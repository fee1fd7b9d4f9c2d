#pragma once

#include <QColor>

// The colours the printed reports and vouchers share, so documents made in
// different places of the program look alike.
namespace ReportPdfColors {
// Accent rules and bars.
inline constexpr QColor kBlue{0x25, 0x63, 0xEB};
// Store names and titles.
inline constexpr QColor kTitleBlue{0x1E, 0x3A, 0x8A};
// Secondary lines under a title.
inline constexpr QColor kGrey{0x61, 0x61, 0x61};
// Amounts that stand out: a balance owed, a total.
inline constexpr QColor kRed{0xC6, 0x28, 0x28};
} // namespace ReportPdfColors
