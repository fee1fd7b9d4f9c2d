#pragma once

#include <QByteArray>
#include <QScrollArea>

class QVBoxLayout;

// A finished PDF's pages one below the other on a grey ground, each at the
// width that fits the given box (rendered at 96 dpi, at most 560 px wide).
// It shows the bytes it is given and never changes them.
class PdfPagesView : public QScrollArea {
    Q_OBJECT
public:
    explicit PdfPagesView(QWidget* parent = nullptr);

    // Renders the pages for a box `fitWidth` wide; 0 pages when the bytes
    // are not a readable PDF.
    void showPdf(const QByteArray& pdf, int fitWidth);
    // Renders again when the box width moved by more than 40 px.
    void fitTo(int fitWidth);
    int pageCount() const { return _pageCount; }

private:
    void render();

    QByteArray _pdf;
    QVBoxLayout* _pages = nullptr;
    int _pageCount = 0;
    int _fitWidth = 0;
};
