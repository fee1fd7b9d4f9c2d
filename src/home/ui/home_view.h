#pragma once

#include "settings/shell_store_settings.h"

#include <QString>

class HomeBootstrap;
class HomeExitFlow;
class HomeSessionController;
class QWidget;
struct HomeScreenOptions;

// What HomeBootstrap, HomeSessionController and HomeExitFlow see of the
// home screen: the options it was built with, the store's name and
// preferences it holds, the window their dialogs open over, each other,
// and the few calls that show its frame, draw its parts again, announce
// what happened and tell the user. The home screen is the one that
// implements it; the controllers never reach its fields.
class HomeView {
public:
    virtual const HomeScreenOptions& options() const = 0;
    virtual QString storeName() const = 0;
    // The preferences as the screen holds them; the session writes the
    // remembered sign-in into them.
    virtual ShellStoreSettings::UiPrefs& preferences() = 0;
    // The store settings as read again: the name and the preferences.
    virtual void takeStoreSettings(const QString& storeName, const ShellStoreSettings::UiPrefs& preferences) = 0;
    // The widget the controllers' dialogs and barriers open over.
    virtual QWidget& host() = 0;

    virtual HomeBootstrap& bootstrap() = 0;
    virtual HomeSessionController& session() = 0;
    virtual HomeExitFlow& exitFlow() = 0;

    // The home's frame in place of the loading view.
    virtual void showFrame() = 0;
    virtual void loadDashboard() = 0;
    // Opens a module's screen as its tile would.
    virtual void openModule(const QString& module) = 0;
    // The tiles read the store settings again; the logo follows.
    virtual void reloadStoreLook() = 0;
    // The dashboard forgets what the signed-out staff member saw.
    virtual void resetDashboardForGuest() = 0;
    // The app bar's identity, after the session's changed.
    virtual void rebuildIdentityBar() = 0;
    // The idle lock and the login barrier over everything else.
    virtual void stackOverlays() = 0;
    // Every text again, in the language of the moment.
    virtual void retranslate() = 0;

    // The start has ended: the admin menu and the root are told.
    virtual void announceReady() = 0;
    // A staff member signed in.
    virtual void announceStaffSignedIn() = 0;
    // The chosen startup screen is being opened.
    virtual void announceStartupScreen(const QString& screen) = 0;

    virtual void showSuccess(const QString& message) = 0;
    virtual void showNotice(const QString& message) = 0;
    virtual void showError(const QString& message) = 0;

protected:
    ~HomeView() = default;
};
