#pragma once

#include <QStackedWidget>
#include <vector>

class QLabel;
class QVBoxLayout;
class VoidRowCard;

// The list area of a voiding page: a centred progress indicator while a
// load runs, a centred text when there are no rows, else the row cards 8
// pixels apart in a scrolling column.
class VoidListArea : public QStackedWidget {
    Q_OBJECT
public:
    explicit VoidListArea(QWidget* parent = nullptr);

    void showLoading();
    void showEmpty(const QString& text);
    // Replaces the cards; the area takes them over.
    void showCards(const std::vector<VoidRowCard*>& cards);

    bool isLoadingShown() const;
    QString emptyText() const;
    std::vector<VoidRowCard*> cards() const;

private:
    QWidget* _loading = nullptr;
    QLabel* _empty = nullptr;
    QWidget* _column = nullptr;
    QVBoxLayout* _columnLayout = nullptr;
};
