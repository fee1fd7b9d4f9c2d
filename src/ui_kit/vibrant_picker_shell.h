#pragma once

#include "ui_kit/vibrant_palette.h"

#include <QDialog>
#include <QFrame>
#include <QVariant>
#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

// The coloured panel of the picker: a header band in the accent colour (an
// icon box, the title, an optional subtitle and a close button) above the
// scrolling content, at most heightFraction × the window height. A compact
// window gets a grab bar and square lower corners (a bottom sheet).
class VibrantPickerShell : public QFrame {
    Q_OBJECT
public:
    VibrantPickerShell(const QString& title, const QString& subtitle, const QColor& accent, const QString& icon,
                       QWidget* content, double heightFraction, bool compact, double windowHeight,
                       QWidget* parent = nullptr);
    // Largest panel height and largest content height for a window height.
    static double maxPanelHeight(double fraction, double windowHeight) { return fraction * windowHeight; }
    static double maxContentHeight(double fraction, double windowHeight);
    bool hasGrabBar() const { return _grabBar; }
    bool hasSubtitle() const { return _subtitle; }

Q_SIGNALS:
    void closeRequested();

private:
    bool _grabBar = false;
    bool _subtitle = false;
};

// One option: icon box, name, optional code and a selection mark.
class VibrantOptionTile : public QFrame {
    Q_OBJECT
public:
    VibrantOptionTile(const VibrantPalette& palette, const QString& name, const QString& code, bool selected,
                      std::function<void()> onTap, QWidget* parent = nullptr);
    bool hasCodeLine() const { return _codeLine; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void()> _onTap;
    bool _codeLine = false;
};

// A gradient action card: icon box, title, subtitle and a forward chevron.
class VibrantActionCard : public QFrame {
    Q_OBJECT
public:
    VibrantActionCard(QList<QColor> gradient, const QString& icon, const QString& title, const QString& subtitle,
                      std::function<void()> onTap, QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The chevron points where the card's reading direction goes on.
    void _drawChevron();

    std::function<void()> _onTap;
    QLabel* _chevron = nullptr;
};

// The dialog that holds a picker; close(value) ends it with that value.
class VibrantPickerDialog : public QDialog {
    Q_OBJECT
public:
    explicit VibrantPickerDialog(QWidget* parent);
    void finish(const QVariant& value);
    std::optional<QVariant> result() const { return _result; }
    bool compact() const { return _compact; }

private:
    std::optional<QVariant> _result;
    bool _compact = false;
};

// Opens the picker: a sheet on the bottom edge on a compact window, else a
// centred dialog kept 28 from the sides and 24 from top and bottom, at most
// 520 wide. The builder returns the shell; it may call finish on the dialog.
// Returns at once with the picker open over the context's window; `chosen` gets the answer once a choice closed it
// (never when it was dismissed). The builder's dialog lives on the heap,
// so what the builder connects must not hold on to the caller's frame.
VibrantPickerDialog* showVibrantPickerThen(QWidget* context,
                                           const std::function<QWidget*(VibrantPickerDialog&)>& builder,
                                           std::function<void(const QVariant& answer)> chosen);
