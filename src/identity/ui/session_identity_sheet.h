#pragma once

#include "identity/session_identity_pick.h"

#include <QDialog>
#include <functional>
#include <optional>

class QVBoxLayout;

// What the identity sheet is shown for.
struct SessionIdentitySheetInput {
    QString avatarPath;
    QString displayName;
    bool isStaffSession = false;
    bool hasCloudAccount = false;
    QString jobTitle;
    QString role;
    QString username;
};

// The signed-in person's identity, larger, with what can be done from here:
// open the account, sign in with another account, sign out, or a quick
// sign-in by role. It only answers the choice; the home screen acts on it.
// A window at least 640 wide gets a centred dialog (at most 440 wide),
// a narrower one a sheet standing on the bottom edge.
class SessionIdentitySheet : public QDialog {
    Q_OBJECT
public:
    SessionIdentitySheet(const SessionIdentitySheetInput& input, QWidget* parent);

    static bool presentsAsDialog(double windowWidth) { return windowWidth >= 640; }
    bool asDialog() const { return _asDialog; }
    std::optional<SessionIdentityPick> pick() const { return _pick; }
    // The action rows shown, in order.
    QList<SessionIdentitySheetAction> actionRows() const { return _actions; }
    QString titleText() const { return _title; }
    QString hintText() const { return _hint; }

    void choose(const SessionIdentityPick& pick);

private:
    QWidget* buildPanel(bool asDialog, const SessionIdentitySheetInput& input, bool dense);
    void actionRow(QVBoxLayout* into, const QString& icon, const QString& label, const QString& subtitle,
                   const QColor& tint, SessionIdentitySheetAction value);
    QWidget* rolePickTile(const QString& role, bool dense);

    bool _asDialog = true;
    std::optional<SessionIdentityPick> _pick;
    QList<SessionIdentitySheetAction> _actions;
    QString _title;
    QString _hint;
};

// Shows the sheet over the context's window and returns at once; `picked`
// gets the pick once the sheet closed with one (never when just closed).
SessionIdentitySheet* showSessionIdentitySheet(QWidget* context, const SessionIdentitySheetInput& input,
                                               std::function<void(const SessionIdentityPick& pick)> picked);
