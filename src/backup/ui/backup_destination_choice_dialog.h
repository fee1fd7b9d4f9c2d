#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QPushButton;

// The quick backup's question: where to put the backup. Three tiles in this
// order: "local" (this computer through a save dialog), "gdrive" (the
// cloud-drive folder), "server" (the cloud account's server; disabled with
// the sign-in hint while no cloud account is signed in), and Cancel.
class BackupDestinationChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit BackupDestinationChoiceDialog(bool serverAvailable, QWidget* parent = nullptr);

    // The chosen option's id; none after Cancel or closing.
    std::optional<QString> chosen() const { return _chosen; }
    QPushButton* tile(const QString& id) const;
    // Over the parent's window; returns at once and `chosen` gets the
    // option's id once one was chosen (never after Cancel or closing).
    static BackupDestinationChoiceDialog* ask(QWidget* parent, bool serverAvailable,
                                              std::function<void(const QString& option)> chosen);

    static constexpr int kMaxWidth = 420;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* makeTile(const QString& id, const QString& icon, const QColor& accent, const QString& title,
                          const QString& subtitle, bool enabled);
    std::optional<QString> _chosen;
};
