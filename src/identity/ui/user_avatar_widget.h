#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

// A round view of a user: the stored picture when its file exists and
// decodes, otherwise the first letter of the name on the role's colours.
class UserAvatarWidget : public QWidget {
    Q_OBJECT
public:
    UserAvatarWidget(const QString& avatarPath, const QString& displayName, const QString& role, double radius,
                     std::optional<double> letterSize = std::nullopt, std::function<void()> onTap = {},
                     bool showEditBadge = false, QWidget* parent = nullptr);

    // "?" for a blank name or "—"; otherwise the first whole character,
    // upper-cased (a character outside the basic plane stays whole).
    static QString avatarLetter(const QString& displayName);
    bool showsPicture() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString _avatarPath;
    QString _displayName;
    QString _role;
    double _radius;
    std::optional<double> _letterSize;
    std::function<void()> _onTap;
    bool _showEditBadge;
};
