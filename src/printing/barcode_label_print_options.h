#pragma once

#include <QSizeF>
#include <QString>
#include <vector>

// The papers labels are printed on: three thermal label sizes (one label a
// page) and two sheets that carry a grid of labels.
enum class BarcodeLabelPaperMode { Thermal72x42, Thermal50x30, Thermal40x25, A4, Letter };

// What the label dialog hands to the label PDF: copies, paper, the sheet
// grid and what each label shows.
struct BarcodeLabelPrintOptions {
    int copies = 1;
    BarcodeLabelPaperMode paperMode = BarcodeLabelPaperMode::A4;
    int a4Columns = 2;
    int a4Rows = 7;
    bool showStoreName = true;
    bool showProductName = true;
    bool showPrice = true;
    bool showBarcodeText = true;

    static constexpr int kMaxCopies = 999;
    static constexpr int kMaxColumns = 5;
    static constexpr int kMaxRows = 14;

    static std::vector<BarcodeLabelPaperMode> paperModes();
    // "thermal72x42", "thermal50x30", "thermal40x25", "a4", "letter".
    static QString paperCode(BarcodeLabelPaperMode mode);
    static bool isSheet(BarcodeLabelPaperMode mode);
    static QSizeF paperSizeMm(BarcodeLabelPaperMode mode);

    bool isSheet() const { return isSheet(paperMode); }
    // Columns × rows on a sheet (not clamped); 1 on a thermal paper.
    int labelsPerPage() const;
    // The pages the copies (clamped to 1..999) take.
    int estimatedPages() const;

    // The dialog's rules: a grid step clamps columns to 1..5 and rows to
    // 1..14; a preset puts a thermal paper on A4; moving to Letter from
    // another paper sets 2 × 6.
    BarcodeLabelPrintOptions withGridStep(int columnsDelta, int rowsDelta) const;
    BarcodeLabelPrintOptions withPreset(int columns, int rows) const;
    BarcodeLabelPrintOptions withPaper(BarcodeLabelPaperMode mode) const;
    // Copies typed: digits read as a number from 1 to 999 (leading zeros
    // allowed); -1 for anything else.
    static int parseCopies(const QString& text);
};
