#pragma once

#include <QDialog>
#include <QString>

class UrlOpener;

// The invitation to become a sales agent: the pitch, the benefits, the
// contact tile and two buttons that open the chat and the maker's web site;
// an address the system cannot open is said so at the foot of the window.
class AgentsDialog : public QDialog {
    Q_OBJECT
public:
    explicit AgentsDialog(QWidget* parent = nullptr, UrlOpener* opener = nullptr);
    static void showAgentsDialog(QWidget* parent);

    // Opens the address; on failure shows `failure` while the dialog is open.
    void launchUri(const QString& address, const QString& failure);
    void openChat();
    void openWebsite();

private:
    UrlOpener* _opener;
};
