#pragma once

#include "backup/ui/backup_center_action.h"

#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

class QGridLayout;
class QPushButton;
class QScrollArea;
class QWidget;

// The backup centre: when the last backup was recorded, and five actions in
// two groups (protect: this device, the server backups, the cloud-drive
// folder; restore: from a file, from the cloud-drive folder). It only
// returns the chosen action; BackupCentreFlows runs it. The server card is
// shown disabled, with the sign-in hint, while no cloud account is signed in.
class BackupCentreDialog : public QDialog {
    Q_OBJECT
public:
    // lastBackupLabel: the formatted time of the last backup; none or blank
    // shows the "no backup yet" strip.
    BackupCentreDialog(const std::optional<QString>& lastBackupLabel, bool serverAvailable,
                       QWidget* parent = nullptr);

    std::optional<BackupCenterAction> chosenAction() const { return _chosen; }
    // Shows the dialog over the parent's window and returns at once;
    // `chosen` gets the action once it closed with one (never otherwise).
    static BackupCentreDialog* ask(QWidget* parent, const std::optional<QString>& lastBackupLabel,
                                   bool serverAvailable, std::function<void(BackupCenterAction action)> chosen);

    // For the screen's tests: the card of an action and how many cards a row
    // of the groups holds at the current width.
    QPushButton* card(BackupCenterAction action) const;
    int cardsPerRow() const { return _perRow; }
    bool showsRecentBackup() const { return _recent; }

    static constexpr int kTwoPerRowWidth = 420;
    static constexpr int kMaxWidth = 560;
    static constexpr int kMaxBodyHeight = 520;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Group {
        QWidget* box = nullptr;
        QGridLayout* grid = nullptr;
        QList<QPushButton*> cards;
    };
    QPushButton* makeCard(BackupCenterAction action, const QString& icon, const QColor& accent, const QString& title,
                          const QString& subtitle, const QString& badge, bool enabled);
    void arrange(Group& group, int perRow);
    void relayout();

    std::optional<BackupCenterAction> _chosen;
    QList<QPair<BackupCenterAction, QPushButton*>> _cards;
    Group _protect;
    Group _restore;
    QScrollArea* _scroll = nullptr;
    QWidget* _body = nullptr;
    int _perRow = 0;
    bool _recent = false;
};
