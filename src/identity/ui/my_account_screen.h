#pragma once

#include <QWidget>
#include <functional>

class AccountingService;
class QDialog;
class QVBoxLayout;

// Who is signed in on this device: picture, name and role, and for the
// owner the cloud account's identity; lets the user change the picture,
// sign in with another account or sign out. The two actions are the
// opener's: the sheet itself performs neither.
class MyAccountScreen : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    MyAccountScreen(AccountingService& service, Action onSignOut, Action onSwitchAccount, bool inDialog,
                    QWidget* parent = nullptr);

    bool loading() const { return _loading; }
    QString shownName() const;
    // The labels of the information rows, in order.
    QStringList infoRowLabels() const;
    void loadExtras();
    // Stores the picture at the path as the signed-in user's picture.
    void importAvatar(const QString& path);

    static int dialogWidth(int windowWidth) { return windowWidth >= 560 ? 480 : windowWidth - 28; }
    static int dialogHeight(int windowHeight);

private:
    void redraw();
    void pickAvatar();

    AccountingService& _service;
    Action _onSignOut;
    Action _onSwitchAccount;
    bool _inDialog;
    bool _loading = true;
    bool _savingAvatar = false;
    QString _displayName;
    QString _email;
    QString _holder;
    QString _avatarPath;
    QVBoxLayout* _body = nullptr;
    QStringList _rowLabels;
};

// The sheet in a dialog that a click outside closes; `closed` runs when it closes.
QDialog* showMyAccountDialog(AccountingService& service, QWidget* context, std::function<void(QDialog*)> onSignOut,
                             std::function<void()> onSwitchAccount, std::function<void()> closed = {});
