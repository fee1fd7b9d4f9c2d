#pragma once

#include "partners/ui/partner_row_action_item.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

// A partner's name with the tiles its caller supplies: actions, reports
// and delete. A tap closes the dialog with the tile's id; the caller
// carries the action out.
class PartnerRowActionsDialog : public QDialog {
    Q_OBJECT
public:
    struct Options {
        QList<PartnerRowActionItem> reports;
        std::optional<PartnerRowActionItem> deleteAction;
        QList<PartnerRowActionItem> deleteActions; // used instead of deleteAction when not empty
        QString entityKindLabel;
    };
    PartnerRowActionsDialog(const QList<PartnerRowActionItem>& actions, bool customerSide, const QString& name,
                            const Options& options, QWidget* parent = nullptr);

    // Opens over the parent and returns at once; `chosen` gets the tapped
    // action's id after it closed (nothing when closed without one).
    static PartnerRowActionsDialog* ask(const QList<PartnerRowActionItem>& actions, QWidget* parent, bool customerSide,
                                        const QString& name, const Options& options,
                                        std::function<void(const QString& id)> chosen);

    const std::optional<QString>& chosen() const { return _chosen; }
    QString kindLabel() const { return _kindLabel; }
    QString shownName() const { return _name; }
    // The ids of the tiles shown, in order.
    QStringList tileIds() const;
    void tap(const QString& id);

private:
    std::optional<QString> _chosen;
    QString _kindLabel;
    QString _name;
    QStringList _ids;
};
