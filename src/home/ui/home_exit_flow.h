#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class HomeView;

// Leaving the program from the home screen: the thank-you question (which
// names where the exit backup goes), the exit backup and its result, then
// the end of the program; and the start-with-the-system entry the admin
// menu switches. Its windows open over the home screen, which it sees
// through its HomeView.
class HomeExitFlow : public QObject {
    Q_OBJECT
public:
    explicit HomeExitFlow(HomeView& view);

    bool exiting() const { return _exiting; }
    void promptCloseApplication();
    // Confirmation and exit backup; `answered(true)` when the program is to end.
    void handleAppExit(std::function<void(bool)> answered);
    // The exit question: where the exit backup goes, or that none is made.
    static QString exitQuestionText(bool backup, const QString& folderPath, const QString& driveLetter);
    void leaveApplication();
    std::optional<QString> syncWindowsStartupRegistration(bool enabled);

private:
    void showExitBackupResult(bool ok, const QString& text, std::function<void()> closed);

    HomeView& _view;
    bool _exiting = false;
};
