/*
 * Holds the rules for the label choices: which papers exist, how large they are, how many pages
 * the copies need and how a change in the dialog alters the grid. The with... methods leave the
 * object alone and return a changed copy, so the caller must keep the result. The grid stays
 * stored while a thermal paper is chosen, but counts only on a sheet.
 */
#include "printing/barcode_label_print_options.h"

#include <QRegularExpression>
#include <algorithm>

std::vector<BarcodeLabelPaperMode> BarcodeLabelPrintOptions::paperModes() {
    return {BarcodeLabelPaperMode::Thermal72x42, BarcodeLabelPaperMode::Thermal50x30,
            BarcodeLabelPaperMode::Thermal40x25, BarcodeLabelPaperMode::A4, BarcodeLabelPaperMode::Letter};
}

QString BarcodeLabelPrintOptions::paperCode(BarcodeLabelPaperMode mode) {
    switch (mode) {
    case BarcodeLabelPaperMode::Thermal72x42:
        return QStringLiteral("thermal72x42");
    case BarcodeLabelPaperMode::Thermal50x30:
        return QStringLiteral("thermal50x30");
    case BarcodeLabelPaperMode::Thermal40x25:
        return QStringLiteral("thermal40x25");
    case BarcodeLabelPaperMode::A4:
        return QStringLiteral("a4");
    case BarcodeLabelPaperMode::Letter:
        return QStringLiteral("letter");
    }
    // Reached only by a value outside the enum, which gives an empty code.
    return {};
}

bool BarcodeLabelPrintOptions::isSheet(BarcodeLabelPaperMode mode) {
    return mode == BarcodeLabelPaperMode::A4 || mode == BarcodeLabelPaperMode::Letter;
}

QSizeF BarcodeLabelPrintOptions::paperSizeMm(BarcodeLabelPaperMode mode) {
    switch (mode) {
    case BarcodeLabelPaperMode::Thermal72x42:
        return {72, 42};
    case BarcodeLabelPaperMode::Thermal50x30:
        return {50, 30};
    case BarcodeLabelPaperMode::Thermal40x25:
        return {40, 25};
    case BarcodeLabelPaperMode::A4:
        return {210, 297};
    case BarcodeLabelPaperMode::Letter:
        return {215.9, 279.4};
    }
    return {};
}

int BarcodeLabelPrintOptions::labelsPerPage() const { return isSheet() ? a4Columns * a4Rows : 1; }

int BarcodeLabelPrintOptions::estimatedPages() const {
    const int n = std::clamp(copies, 1, kMaxCopies);
    if (!isSheet()) {
        return n;
    }
    // Rounds up: 30 copies at 14 a page give (30 + 13) / 14 = 3 pages. The minimum of 1 guards the
    // division against a grid with a zero in it.
    const int perPage = std::max(1, a4Columns * a4Rows);
    return std::clamp((n + perPage - 1) / perPage, 1, kMaxCopies);
}

BarcodeLabelPrintOptions BarcodeLabelPrintOptions::withGridStep(int columnsDelta, int rowsDelta) const {
    BarcodeLabelPrintOptions o = *this;
    // A step past the end has no effect: 5 columns plus 1 stay 5.
    o.a4Columns = std::clamp(a4Columns + columnsDelta, 1, kMaxColumns);
    o.a4Rows = std::clamp(a4Rows + rowsDelta, 1, kMaxRows);
    return o;
}

BarcodeLabelPrintOptions BarcodeLabelPrintOptions::withPreset(int columns, int rows) const {
    BarcodeLabelPrintOptions o = *this;
    // A preset is a grid, so it needs a sheet; Letter is kept when it is already chosen.
    if (!isSheet()) {
        o.paperMode = BarcodeLabelPaperMode::A4;
    }
    o.a4Columns = std::clamp(columns, 1, kMaxColumns);
    o.a4Rows = std::clamp(rows, 1, kMaxRows);
    return o;
}

BarcodeLabelPrintOptions BarcodeLabelPrintOptions::withPaper(BarcodeLabelPaperMode mode) const {
    BarcodeLabelPrintOptions o = *this;
    // Choosing Letter again keeps a grid the user has changed, and going back to A4 keeps whatever
    // grid is set.
    if (mode == BarcodeLabelPaperMode::Letter && paperMode != BarcodeLabelPaperMode::Letter) {
        o.a4Columns = 2;
        o.a4Rows = 6;
    }
    o.paperMode = mode;
    return o;
}

int BarcodeLabelPrintOptions::parseCopies(const QString& text) {
    // At most nine digits, so toInt() cannot overflow. "007" gives 7, while "1000", "0", "+5" and
    // an empty text give -1.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch()) {
        return -1;
    }
    const int n = t.toInt();
    return n >= 1 && n <= kMaxCopies ? n : -1;
}
