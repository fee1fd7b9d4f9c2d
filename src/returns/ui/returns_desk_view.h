#pragma once

#include <QString>

class QWidget;
class ReturnsDeskHeader;
class ReturnsDeskModel;
class ReturnsDeskPartnerOverlay;

// What ReturnsDeskActions and ReturnsDeskPartnerSearch see of the returns
// desk: its model, the parts whose fields and list they write, and the few
// calls that draw the model again, tell the user and place the choosers.
// The desk's dialog is the one that implements it.
class ReturnsDeskView {
public:
    virtual ReturnsDeskModel& model() = 0;
    // The partner and filter fields and the open invoice's chip.
    virtual ReturnsDeskHeader& header() = 0;
    // The list of matches under the partner field.
    virtual ReturnsDeskPartnerOverlay& partnerOverlay() = 0;
    // The window the choosers and questions open over.
    virtual QWidget& host() = 0;
    // The word the desk's texts name the partner by (customer or supplier).
    virtual QString partnerWord() const = 0;

    // Draws the whole model again: pages, header, products, lines, footer.
    virtual void drawAll() = 0;
    // The products under the filter only.
    virtual void drawProducts() = 0;
    // The products, the lines and the footer: after the cart changed.
    virtual void drawCart() = 0;
    // The reasons, the refund, the summary and the save.
    virtual void drawFooter() = 0;
    // Sizes the desk to its window again (the success page is smaller).
    virtual void fitToWindow() = 0;
    // A snack bar over the desk; an empty text shows nothing.
    virtual void snack(const QString& text, bool error = false) = 0;
    // The pick sound, when the store has sounds on.
    virtual void playPick() = 0;

protected:
    ~ReturnsDeskView() = default;
};
