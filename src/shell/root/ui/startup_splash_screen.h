#pragma once

#include <QWidget>

class QLabel;
class QVariantAnimation;
class RuziDovBrandLockup;

// The first screen of every run: a greeting for the time of day, what the
// program does, an indeterminate progress bar and the version. No input.
class StartupSplashScreen : public QWidget {
    Q_OBJECT
public:
    explicit StartupSplashScreen(QWidget* parent = nullptr);
    ~StartupSplashScreen() override;

    QString greetingText() const;
    QString versionLine() const;
    // "RuziDov · v<version>", or "RuziDov" when the version is empty.
    static QString versionLineFor(const QString& version);
    // The line under the bar says the database is being upgraded and a
    // safety copy kept (until the splash goes).
    void showUpgrading();
    QString hintText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void retranslate();
    void loadVersion();

    QVariantAnimation* _pulse = nullptr;
    RuziDovBrandLockup* _lockup = nullptr;
    QWidget* _lockupBox = nullptr;
    QLabel* _greeting = nullptr;
    QLabel* _headline = nullptr;
    QLabel* _subline = nullptr;
    QLabel* _hint = nullptr;
    QLabel* _version = nullptr;
    QString _versionText;
    bool _upgrading = false;
};
