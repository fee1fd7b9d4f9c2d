#pragma once

#include <QWidget>

// The small round flag badge for a calling code. The program has no network
// for pictures, so the flag is drawn here: the country's two letters on a
// colour of its own, or a globe on the surface colours when the code names
// no country.
class CountryFlag : public QWidget {
    Q_OBJECT
public:
    explicit CountryFlag(const QString& dialCode, int size = 24, double borderWidth = 2.5, QWidget* parent = nullptr);
    bool showsPlaceholder() const { return _iso.isEmpty(); }
    QString isoCode() const { return _iso; }
    static QColor colorForIso(const QString& iso);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _iso;
    int _size;
    double _border;
};
