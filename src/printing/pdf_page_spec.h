#pragma once

// The page of a flow document in points: its width, its height (0 for a
// receipt roll, whose one page is as long as its content) and the margins
// the content keeps from each edge.
struct PdfPageSpec {
    double widthPt = 0;
    double heightPt = 0;
    double leftPt = 0;
    double topPt = 0;
    double rightPt = 0;
    double bottomPt = 0;

    bool growsWithContent() const { return heightPt <= 0; }
    double contentWidthPt() const { return widthPt - leftPt - rightPt; }
};
