#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

class QLabel;
class QFrame;
class QVBoxLayout;
class QHBoxLayout;

// One module tile of the home grid: the pictogram in a tinted badge, the
// title, the subtitle and a direction arrow, sized by the height the grid
// gives it (under 110: badge and title only), and, when it carries them,
// the shortcut chips under a divider. The whole upper body is one tap
// target.
class HomeTileCard : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString key;
        QString title;
        QString subtitle;
        QString icon;
        QColor accent;
        QStringList shortcuts; // empty: no chips
        QStringList shortcutLabels;
    };

    explicit HomeTileCard(const Config& config, QWidget* parent = nullptr);

    const Config& config() const { return _config; }
    // Sets the card's height class: badge size, subtitle and arrow.
    void setTileHeight(int height, bool dense);
    bool subtitleShown() const;
    bool arrowShown() const;
    int badgeSide() const { return _badgeSide; }

Q_SIGNALS:
    void tapped(const QString& tileKey);
    void shortcutTapped(const QString& tileKey, const QString& shortcutKey);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restyle();
    void elideTexts();

    Config _config;
    QFrame* _body = nullptr;
    QLabel* _badge = nullptr;
    QLabel* _title = nullptr;
    QLabel* _subtitle = nullptr;
    QLabel* _arrow = nullptr;
    QWidget* _chips = nullptr;
    int _badgeSide = 56;
    bool _hovered = false;
    bool _dense = false;
    bool _twoLineSubtitle = true;
    int _titleLines = 1;
    // The width of the text column the texts were last fitted to.
    int _fittedWidth = -1;
};
