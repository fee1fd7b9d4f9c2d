#pragma once

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QPushButton;

// The actions of one product row: a heading with "Product" and its name,
// the actions, the delete actions apart below them, and a close button.
// Choosing an action closes the dialog with its id.
class ProductRowActionsDialog : public QDialog {
    Q_OBJECT
public:
    struct Action {
        QString id;
        QString icon;
        QString label;
        QColor color; // invalid: the theme's text colour
    };

    ProductRowActionsDialog(const QList<Action>& actions, const QList<Action>& deleteActions, const QString& name,
                            QWidget* parent = nullptr);

    std::optional<QString> chosen() const { return _chosen; }
    QPushButton* button(const QString& id) const;
    QStringList actionIds() const;

    // Opens over the parent and returns at once; `closed` gets the chosen
    // action after it closed (none when closed without one).
    static ProductRowActionsDialog* choose(QWidget* parent, const QList<Action>& actions,
                                           const QList<Action>& deleteActions, const QString& name,
                                           std::function<void(const std::optional<QString>&)> closed);

private:
    QPushButton* _addButton(const Action& action, QWidget* parent);
    std::optional<QString> _chosen;
    QList<QPushButton*> _buttons;
};
