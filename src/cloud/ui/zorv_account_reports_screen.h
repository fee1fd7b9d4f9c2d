#pragma once

#include <QDateTime>
#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class UrlOpener;

// "Zorv Cloud": when the store's reports were last uploaded to the account's
// web page, the minimum interval of automatic uploads and their switch
// (kept in the store preferences), "Upload now", and the account page's
// address to copy or open. Laid out right to left in both languages. The
// chips and the switch work signed in or not; the upload needs a signed-in
// account, and nothing is uploaded automatically before the first sign-in
// (the page says so under the switch).
class HeldStoreSettings;

class ZorvAccountReportsScreen : public QDialog {
    Q_OBJECT
public:
    enum class UploadResult { uploaded, failed, busy };
    struct Actions {
        // Starts an upload; done runs on the interface thread with its result.
        std::function<void(std::function<void(UploadResult)> done)> upload;
        std::function<std::optional<QDateTime>()> lastUpload;
        std::function<bool()> signedIn;
        // Opens the account's sign-in (the page "My account" opens); the
        // page is drawn again when it returns. Absent: no sign-in entry.
        std::function<void()> signIn;
    };
    static constexpr int kMinuteChoices[] = {1, 2, 3, 5, 10, 15, 30, 60};

    // The upload switch and its interval are read from and written to the
    // store settings the program holds.
    ZorvAccountReportsScreen(QString accountPageUrl, Actions actions, HeldStoreSettings& settings, UrlOpener& opener,
                             QWidget* parent = nullptr);

    // The body as it would be shown after a rebuild.
    void rebuild();
    void setMinutes(int minutes);
    void toggleAuto();
    void uploadNow();
    void copyLink();
    void openLink();
    // Runs the sign-in action, then draws the page again.
    void signIn();

    bool autoUpload() const { return _autoUpload; }
    int minutes() const { return _minutes; }
    bool uploadingNow() const { return _uploading; }
    QString lastUploadText() const;
    static QString minuteLabel(int minutes);
    // The notice dialog on screen now (none when closed).
    QDialog* shownDialog() const { return _dialog; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitBody();
    void loadPrefs();
    void savePrefs();
    QWidget* card(const char* name);
    QDialog* showSmartDialog(const QString& title, const QString& message, const QString& icon, const QColor& accent,
                             bool busy = false, bool showAccountLink = false);

    QString _url;
    Actions _actions;
    HeldStoreSettings& _settings;
    UrlOpener& _opener;
    bool _uploading = false;
    bool _autoUpload = true;
    int _minutes = 5;
    QWidget* _body = nullptr;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _bodyLayout = nullptr;
    QPointer<QDialog> _dialog;
};
