#pragma once

#include <QString>

class QFrame;
class QWidget;

// The look the invoice editor's bands share: a frame named for its place
// whose style sheet paints only itself (its children keep their own looks).
class InvoiceEditorStyles {
public:
    // Names the frame, lets it paint its background, and gives it the css
    // under its own name.
    static void paintBand(QFrame* frame, const QString& name, const QString& css);
    // A new frame painted as above.
    static QFrame* band(QWidget* parent, const QString& name, const QString& css);
};
