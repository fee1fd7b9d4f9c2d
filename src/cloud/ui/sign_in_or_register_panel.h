#pragma once

#include "cloud/ui/cloud_register_form.h"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

class AccountingService;
class CloudSignInForm;
class QPushButton;
class QStackedWidget;
class SubscriberSessionManager;

// The one place where the owner signs in to the cloud account or creates
// it: two mode chips over the sign-in page and the create-account page. The
// panel keeps no account state; the forms go through the session manager
// and tell the host through the callbacks. The pages follow a tap on a chip
// and a swipe across them.
class SignInOrRegisterPanel : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void()> onSignedIn;
        CloudRegisterForm::Callbacks registerCallbacks;
        AccountingService* service = nullptr;
        bool wideLayout = true;
        int initialAuthTab = 0; // 0 sign in, 1 create account; clamped
    };
    SignInOrRegisterPanel(SubscriberSessionManager& manager, Options options, QWidget* parent = nullptr);

    int currentTab() const;
    void showTab(int tab);
    int pageAreaHeight() const;
    CloudSignInForm* signInForm() const { return _signIn; }
    CloudRegisterForm* registerForm() const { return _register; }
    QPushButton* signInChip() const { return _signInChip; }
    QPushButton* registerChip() const { return _registerChip; }

protected:
    // A horizontal drag across the pages moves to the neighbouring page, in
    // the reading direction.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshChips();
    void swipe(int dx);

    QStackedWidget* _pages = nullptr;
    CloudSignInForm* _signIn = nullptr;
    CloudRegisterForm* _register = nullptr;
    QPushButton* _signInChip = nullptr;
    QPushButton* _registerChip = nullptr;
    std::optional<QPoint> _dragStart;
};
