#pragma once

#include <QWidget>

// A layer over the whole of its parent, dimmed in black at the given
// opacity, with a centred card. It takes every click and key meant for what
// lies beneath.
class ShellOverlay : public QWidget {
    Q_OBJECT
public:
    ShellOverlay(QWidget* parent, double dimOpacity);
    QWidget* card() const { return _card; }
    void setCardLimits(int maxWidth, double maxHeightFraction, int sideMargin);
    // The height the card takes when the window allows (content that scrolls
    // has no height of its own).
    void setCardPreferredHeight(int height);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    double _dim;
    QWidget* _card;
    int _maxWidth = 420;
    double _maxHeightFraction = 0.9;
    int _sideMargin = 16;
    int _preferredHeight = 0;
};
