#pragma once

#include <QHash>
#include <QLabel>
#include <QMargins>
#include <QString>
#include <vector>

// A figure (an amount with its currency, a count, a card's name over its
// amount) that must be read whole. The one rule of every figure card: a
// figure is never cut nor shortened. When its room is narrower than the
// text at its own size the type gets smaller, down to a least size; the
// label asks its layout for the width of the text at that least size, so
// the box grows before the text is cut. A breakable figure (in a row of
// cards that cannot all grow) may instead move the words that do not fit
// at the least size to a line of their own, the currency word under its
// number, and grows in height. Several lines ("Today\n-5.00 dollars") are
// measured by their widest. Size and weight are set here, so a style sheet
// on it should give only colours.
class FittedValueLabel : public QLabel {
    Q_OBJECT
public:
    FittedValueLabel(const QString& text, int pixelSize, int leastPixelSize, QFont::Weight weight,
                     QWidget* parent = nullptr);

    // Hides QLabel::setText: the size is fitted again to the new text.
    void setText(const QString& text);
    // The size at full room and the least size it may get.
    void setPixelSizes(int pixelSize, int leastPixelSize);
    // Whether words may move to a line of their own below the least size.
    void setBreakable(bool breakable);

    // The pixel size drawn at the current width.
    int shownPixelSize() const { return font().pixelSize(); }
    // Every line drawn whole at the current size (with its breaks, when
    // breakable) within the label's contents.
    bool showsWhole() const;

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return _breakable; }
    int heightForWidth(int width) const override;

    // The widest line of a text in that font: what a box must give it.
    static int widthOf(const QFontMetrics& metrics, const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QFont sized(int pixels) const;
    // The pixel size that fits the room, never under the least size.
    int pixelsFor(int room) const;
    // The height of the text broken at its words within a width.
    int brokenHeight(const QFont& font, int width) const;
    // The widest line of the text at a pixel size: measured once per size
    // for the text and font family shown (a layout asks it for every width
    // it tries, and each measure shapes the whole text).
    int widthAt(int pixels) const;
    int measuredHeightFor(int width) const;
    // Drops the kept widths and heights once the text, the font family, the
    // margins or the alignment changed.
    void keepMeasuresFresh() const;
    void refit();
    void refitIfShown();

    int _pixelSize;
    int _leastPixelSize;
    QFont::Weight _weight;
    bool _breakable = false;
    mutable std::vector<int> _widths; // by pixel size from the least; -1 not measured yet
    mutable QString _widthsText;
    mutable QFont _widthsFont;
    mutable QHash<int, int> _heights; // by width
    mutable QMargins _heightsMargins;
    mutable int _heightsAlignment = 0;
    mutable bool _heightsBreakable = false;
};
