#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QToolButton;

// The header of a page opened inside the inventory module's dialog: a
// 56-pixel bar in the module colour with the title, the page's own extra
// actions and a close button, above the page's body. It sets no direction
// of its own; the page that uses it decides.
class InventoryEmbeddedChrome : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 56;

    InventoryEmbeddedChrome(const QString& title, std::function<void()> onClose, QWidget* body,
                            QList<QWidget*> actions = {}, QWidget* parent = nullptr);

    // The seed colour blended 22 % toward black.
    static QColor moduleColor();

    QLabel* titleLabel() const { return _title; }
    QToolButton* closeButton() const { return _close; }

private:
    QLabel* _title = nullptr;
    QToolButton* _close = nullptr;
};
