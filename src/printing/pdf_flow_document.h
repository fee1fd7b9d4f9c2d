#pragma once

#include "printing/pdf_block.h"
#include "printing/pdf_page_spec.h"

#include <QByteArray>
#include <QList>
#include <QString>

// A PDF made of blocks stacked down the page. On a page of fixed height a
// block that does not fit on what is left of the page starts the next page
// (a table row is one block, so rows are never cut); a roll page is one page
// as tall as the margins and all its blocks. The page size in the file is the
// exact size asked for, to the hundredth of a point.
class PdfFlowDocument {
public:
    explicit PdfFlowDocument(PdfPageSpec page);

    void add(PdfBlockPtr block);
    void add(const QList<PdfBlockPtr>& blocks);
    // Blocks painted at the top of every page, above the flowing blocks.
    void setPageHeader(QList<PdfBlockPtr> blocks);
    // When set, render throws std::runtime_error for a block taller than a
    // page's body instead of letting it run off the page.
    void setRefuseOversizeBlocks(bool refuse) { _refuseOversize = refuse; }
    // The next block starts a new page (unless the page is still empty).
    // A roll page ignores it.
    void addPageBreak();
    // The last block added stays on the page of the block added after it:
    // when the two (and whatever is kept with them) do not fit on what is
    // left of the page, they start the next page together. A group taller
    // than a page body flows block by block.
    void keepWithNext();

    // The finished document; `title` goes into the file's information.
    QByteArray render(const QString& title) const;

    // The page heights of the last render, in points.
    const QList<double>& lastPageHeights() const { return _lastHeights; }

    // Qt writes the page box in whole points (80 mm becomes 227 pt). This
    // rewrites every /MediaBox of the file to the given size and fixes the
    // cross-reference offsets that moved. Bytes it does not understand come
    // back unchanged.
    static QByteArray withExactPageBox(const QByteArray& pdf, double widthPt, double heightPt);

private:
    PdfPageSpec _page;
    QList<PdfBlockPtr> _blocks;
    QList<PdfBlockPtr> _pageHeader;
    bool _refuseOversize = false;
    QList<qsizetype> _breaksBefore;
    QList<qsizetype> _keptWithNext;
    mutable QList<double> _lastHeights;
};
