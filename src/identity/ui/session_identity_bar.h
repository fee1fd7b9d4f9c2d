#pragma once

#include <QFrame>

class ElidedLabel;
class QLabel;

// The app bar's strip that shows who is working: the display name (or "—"),
// a compact role chip and an expand mark; a tap asks for the identity sheet.
class SessionIdentityBar : public QFrame {
    Q_OBJECT
public:
    SessionIdentityBar(const QString& displayName, const QString& role, bool dense, QWidget* parent = nullptr);
    static QString shownName(const QString& displayName);
    QString nameText() const;

Q_SIGNALS:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ElidedLabel* _name = nullptr;
};
