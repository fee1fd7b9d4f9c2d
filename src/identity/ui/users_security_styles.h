#pragma once

#include <QString>

struct AppStyleColors;
class QColor;
class QFrame;
class QLabel;

// The look the parts of the employees page share: its cards, titles and
// muted notes, in the theme's named colours.
namespace UsersSecurityStyles {
const AppStyleColors& colors();
QString css(const QColor& color);
// A rounded card named objectName; its style sheet paints only itself.
QFrame* card(const QString& objectName);
// A bold title a little larger than the text, wrapped.
QLabel* sectionTitle(const QString& text);
// A wrapped note in the muted text colour.
QLabel* mutedNote(const QString& text);
} // namespace UsersSecurityStyles
