#pragma once

#include <QString>

// The Arabic and English texts of the program-update dialog and the
// developer-feedback dialog, in one table keyed like the program's text
// table so they can move into AppLocalizations as they are. The language
// comes from AppLocaleState.
class UpdateFeedbackTexts {
public:
    // The text for the key in the current language; the key itself when
    // unknown (so a missing entry is visible, never blank).
    static QString text(const char* key);
    static QString text(const char* key, bool english);
    static bool english();

    static QString updateInAppAvailableLine(const QString& version);
    static QString updateUpToDateBody(const QString& version);
    static QString updateInAppDownloadProgress(int percent);
    static QString updateInAppInstallFailed(const QString& error);
    // The English text quotes Send in double quotes.
    static QString feedbackSentViaWhatsAppNotice();
    static QString feedbackSmtpMissingNotice(const QString& supportNumber);
    static QString feedbackSendFailed(const QString& message);
    static QString feedbackWhatsAppHint();
};
