#pragma once

#include <QWidget>
#include <functional>

class AccountingService;
class CloudRequestProgress;
class DialCodePickerField;
class QLabel;
class QLineEdit;
class QPushButton;
class SubscriberSessionManager;

// The create-account page of the cloud-account panel. Checks the e-mail and
// password, their confirmation and the phone (at least 6 digits) in that
// order, finds the local organization id, creates the account (which also
// signs it in), aligns the working session, and hands the display name to
// the host. onRegisterFailed follows onRegisterStarted exactly once for
// every attempt that fails after it started (a cancelled one included).
// The window stays responsive while the server answers.
class CloudRegisterForm : public QWidget {
    Q_OBJECT
public:
    struct Callbacks {
        std::function<void()> onRegisterStarted;
        std::function<void()> onRegisterFailed;
        std::function<void(const QString& displayName)> onRegistered;
    };
    CloudRegisterForm(SubscriberSessionManager& manager, AccountingService* service, Callbacks callbacks,
                      QWidget* parent = nullptr);

    QString errorText() const;
    QString dialCode() const { return _dialCode; }
    bool busy() const { return _busy; }
    void setDialCode(const QString& code);
    void submit();

    static int phoneDigitCount(const QString& phone);

private:
    void setBusy(bool busy);
    void setError(const QString& text);

    SubscriberSessionManager& _manager;
    AccountingService* _service;
    Callbacks _callbacks;
    QLineEdit* _email = nullptr;
    QLineEdit* _fullName = nullptr;
    QLineEdit* _phone = nullptr;
    QLineEdit* _password = nullptr;
    QLineEdit* _confirm = nullptr;
    DialCodePickerField* _dial = nullptr;
    QLabel* _error = nullptr;
    QPushButton* _create = nullptr;
    CloudRequestProgress* _progress = nullptr;
    QString _dialCode = QStringLiteral("+970");
    QString _orgId;
    bool _busy = false;
};
