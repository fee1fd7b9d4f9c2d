#pragma once

#include <QDialog>

// "About": the product banner with its version, the lead line and the
// description on one side; the downloads, the support line and the social
// links on the other.
class HomeAboutDialog : public QDialog {
    Q_OBJECT
public:
    // An empty version shows no version chip.
    HomeAboutDialog(const QString& version, QWidget* parent = nullptr);
    static void run(QWidget* parent);
};
