#pragma once

#include <QString>
#include <optional>

class QColor;
class QLabel;
class QWidget;

// The small pieces the warehouse transfer screen and its dialogs draw alike.
class WarehouseTransferViewParts {
public:
    // The text, or "-" when it is missing or empty.
    static QString orDash(const std::optional<QString>& text);
    // A plain-text label with its style sheet.
    static QLabel* label(const QString& text, const QString& css, QWidget* parent);
    // The route as a row: source, arrow, destination, names bold and elided.
    static QWidget* routeRow(const std::optional<QString>& from, const std::optional<QString>& to,
                             const QColor& color, QWidget* parent);
};
