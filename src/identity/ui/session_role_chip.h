#pragma once

#include <QLabel>

// A pill with the role's label on its colours: "زائر" / "Guest" for the
// guest role, otherwise the role's label (or the key itself when unknown).
class SessionRoleChip : public QLabel {
    Q_OBJECT
public:
    SessionRoleChip(const QString& role, bool compact, QWidget* parent = nullptr);
    static QString labelFor(const QString& role);
};
