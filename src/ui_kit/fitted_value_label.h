#pragma once

#include <QLabel>
#include <QString>

// A one-line figure (an amount with its currency) that must be read whole:
// when its room is narrower than the text at its own size, the type gets
// smaller, down to a least size, instead of the text being cut at the edge
// or shortened with an ellipsis. Size and weight are set here, so a style
// sheet on it should give only colours.
class FittedValueLabel : public QLabel {
    Q_OBJECT
public:
    FittedValueLabel(const QString& text, int pixelSize, int leastPixelSize, QFont::Weight weight,
                     QWidget* parent = nullptr);

    // The pixel size drawn at the current width.
    int shownPixelSize() const { return font().pixelSize(); }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont sized(int pixels) const;
    void refit();

    int _pixelSize;
    int _leastPixelSize;
    QFont::Weight _weight;
};
