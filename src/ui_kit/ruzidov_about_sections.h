#pragma once

#include "ui_kit/ruzidov_about_links.h"

#include <QWidget>

class QPushButton;

// The about dialog's download section: a heading, two filled buttons
// (Windows on aboutDesktopButton, Android on aboutMobileButton) and a
// website link. A link the system does not open reports openFailed with the
// message to show.
class RuziDovAboutDownloadsSection : public QWidget {
    Q_OBJECT
public:
    explicit RuziDovAboutDownloadsSection(RuziDovAboutLinks links = {},
                                          RuziDovAboutLinks::Opener opener = RuziDovAboutLinks::systemOpener(),
                                          QWidget* parent = nullptr);
    QPushButton* desktopButton() const { return _desktop; }
    void open(const QString& address);

Q_SIGNALS:
    void openFailed(const QString& message);

private:
    RuziDovAboutLinks _links;
    RuziDovAboutLinks::Opener _opener;
    QPushButton* _desktop = nullptr;
};

// The four social-network chips of the about dialog.
class RuziDovSocialLinksSection : public QWidget {
    Q_OBJECT
public:
    explicit RuziDovSocialLinksSection(RuziDovAboutLinks links = {},
                                       RuziDovAboutLinks::Opener opener = RuziDovAboutLinks::systemOpener(),
                                       QWidget* parent = nullptr);
    void open(const QString& address);

Q_SIGNALS:
    void openFailed(const QString& message);

private:
    RuziDovAboutLinks::Opener _opener;
};
