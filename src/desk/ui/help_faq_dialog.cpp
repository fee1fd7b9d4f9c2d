/*
 * Shows a searchable list of questions and answers, grouped in folding categories, with a contact
 * card at the end. Every change of the search text, whether typed, cleared or set through
 * setQuery(), goes through the field's textChanged signal to rebuild(). That discards the list and
 * makes it again from the filtered catalog, so sections opened by hand return to their starting
 * state. The contact card leads to openWhatsApp() or copyNumber(), which both read the support
 * number at the moment they are called.
 */
#include "desk/ui/help_faq_dialog.h"
#include "ui_kit/window_modal.h"

#include "desk/help_faq_catalog.h"
#include "desk/ui/desk_dialog_parts.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_home.h"
#include "platform/desktop_url_opener.h"
#include "shell/maker_endpoints.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/dialog_fit.h"
#include "ui_kit/kit_icons.h"
#include "ui_kit/layout_items.h"
#include "ui_kit/shell_fonts.h"
#include "ui_kit/snack_bar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An expandable section: a header button that shows or hides its body.
QWidget* helpSection(QWidget* parent, const QIcon& icon, const QString& title, bool bold, bool expanded,
                     QWidget* body, const QString& objectName) {
    auto* box = new QWidget(parent);
    box->setObjectName(objectName);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(2);
    auto* head = new QToolButton(box);
    // Derived from the section's name, so "helpItem" gets a header called "helpItemHead".
    head->setObjectName(objectName + QStringLiteral("Head"));
    head->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    head->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    head->setAutoRaise(true);
    // The button's checked state is the section's open state. It is set before toggled is
    // connected, so the body's first visibility has to be set separately below.
    head->setCheckable(true);
    head->setChecked(expanded);
    head->setIcon(icon);
    head->setText(title);
    QFont f = head->font();
    f.setBold(bold);
    head->setFont(f);
    l->addWidget(head);
    // The body arrives without a parent. It must get one before setVisible(true), which would
    // otherwise open it as a window of its own; and since setParent hides a widget, the visibility
    // has to be set afterwards.
    body->setParent(box);
    body->setVisible(expanded);
    l->addWidget(body);
    QObject::connect(head, &QToolButton::toggled, body, &QWidget::setVisible);
    return box;
}

// The contact tile: a click opens the chat, a press held half a second
// copies the number.
class ContactTile : public QFrame {
public:
    // Plain callbacks, because a class without Q_OBJECT cannot declare signals. Either may be left
    // empty.
    std::function<void()> tapped;
    std::function<void()> held;
    using QFrame::QFrame;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        _pressed.start();
        QFrame::mousePressEvent(event);
    }
    // The choice between tap and hold is made on release, so nothing happens while the button is
    // still down. A press of 499 ms calls tapped and one of 500 ms calls held. A long press with
    // no held callback does nothing and does not fall back to tapped.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QFrame::mouseReleaseEvent(event);
        // elapsed() has no defined value on a timer that was never started, hence the isValid()
        // test first.
        if (_pressed.isValid() && _pressed.elapsed() >= 500) {
            if (held) held();
        } else if (tapped) {
            tapped();
        }
    }

private:
    QElapsedTimer _pressed;
};

} // namespace

// Without an opener the desktop's shared one is used. One passed in must stay alive as long as the
// dialog, since it is used only when the contact tile is tapped.
HelpFaqDialog::HelpFaqDialog(QWidget* parent, UrlOpener* opener)
    : QDialog(parent), _opener(opener ? opener : &DesktopUrlOpener::instance()) {
    DeskDialogParts::prepare(this, QStringLiteral("helpFaqDialog"), AppLocalizations::deskHelpTitle());
    const AppStyleColors& colors = AppTheme::instance().colors();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 14);
    auto header = DeskDialogParts::header(this, QStringLiteral("info"), DeskDialogParts::primary(),
                                          AppLocalizations::deskHelpTitle(), AppLocalizations::deskHelpSubtitle(),
                                          AppLocalizations::close());
    connect(header.close, &QToolButton::clicked, this, &QDialog::accept);
    outer->addLayout(header.row);
    _search = new QLineEdit(this);
    _search->setObjectName(QStringLiteral("helpSearch"));
    _search->setPlaceholderText(AppLocalizations::deskHelpSearchHint());
    _search->addAction(KitIcons::icon(QStringLiteral("search"), colors.textMuted, 16), QLineEdit::LeadingPosition);
    auto* clear = _search->addAction(KitIcons::icon(QStringLiteral("close"), colors.textMuted, 16), QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("helpSearchClear"));
    clear->setToolTip(AppLocalizations::deskHelpClear());
    clear->setVisible(false);
    connect(clear, &QAction::triggered, _search, &QLineEdit::clear);
    // textChanged rather than textEdited, because the clear action and setQuery() change the text
    // from code and must refresh the list too.
    connect(_search, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        rebuild();
    });
    outer->addWidget(_search);
    _noMatch = new QLabel(AppLocalizations::deskHelpNoMatch(), this);
    _noMatch->setObjectName(QStringLiteral("helpNoMatch"));
    _noMatch->setAlignment(Qt::AlignCenter);
    // Has the same stretch as the scroll area below. rebuild() shows exactly one of the two, so
    // the message takes over the list's space.
    outer->addWidget(_noMatch, 1);
    auto* content = new QWidget(this);
    _list = new QVBoxLayout(content);
    _scroll = new QScrollArea(this);
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidget(content);
    outer->addWidget(_scroll, 1);
    auto* okRow = new QHBoxLayout;
    okRow->addStretch(1);
    auto* ok = DeskDialogParts::filledButton(AppLocalizationsHome::okGotIt(), this, QStringLiteral("helpOk"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    okRow->addWidget(ok);
    outer->addLayout(okRow);
    rebuild();
    // At most 0.55 of the window's width (480 to 720) and 0.86 of its height.
    const QSize room = DialogFit::room(parent);
    // A room 1000 wide gives 550; 800 gives 440, raised to 480; 1400 gives 770, cut to 720.
    const int w = qBound(480, int(room.width() * 0.55), 720);
    DialogFit::fit(this, QSize(w, int(room.height() * 0.86)));
}

void HelpFaqDialog::showHelpFaqDialog(QWidget* parent) {
    WindowModal::open(new HelpFaqDialog(parent));
}

// Setting the text already in the field emits no textChanged, so the list is then left as it is.
void HelpFaqDialog::setQuery(const QString& text) { _search->setText(text); }

void HelpFaqDialog::rebuild() {
    const AppStyleColors& colors = AppTheme::instance().colors();
    const QString query = _search->text();
    const auto catalog = HelpFaqCatalog::filtered(HelpFaqCatalog::desktopCatalog(), query);
    // Both counts are stored before the early return, so they also describe a search that found
    // nothing.
    _shownCategories = int(catalog.size());
    _shownItems = HelpFaqCatalog::itemCount(catalog);
    // The cards, the contact card and the closing stretch are all appended to this layout on each
    // call, so it has to be emptied first.
    LayoutItems::clear(_list);
    _noMatch->setVisible(catalog.isEmpty());
    _scroll->setVisible(!catalog.isEmpty());
    // With no match the contact card is not built either, and only the message remains.
    if (catalog.isEmpty()) {
        return;
    }
    // A query of spaces alone does not count as a search, so the categories open as they do for an
    // empty field.
    const bool searching = !query.trimmed().isEmpty();
    // Translates the catalog's icon keys into the kit's icon names. A key missing here gets the
    // "info" icon, so a new category still shows one.
    static const QHash<QString, QString> icons = {{QStringLiteral("pos"), QStringLiteral("point_of_sale")},
                                                  {QStringLiteral("inventory"), QStringLiteral("warehouse")},
                                                  {QStringLiteral("people"), QStringLiteral("group")},
                                                  {QStringLiteral("backup"), QStringLiteral("restore")},
                                                  {QStringLiteral("keyboard"), QStringLiteral("desktop")},
                                                  {QStringLiteral("phone"), QStringLiteral("phone")}};
    for (int c = 0; c < catalog.size(); ++c) {
        const HelpFaqCatalog::Category& category = catalog[c];
        // Made without a parent, like the answers below; helpSection() takes each one over as its
        // body.
        auto* items = new QFrame;
        auto* il = new QVBoxLayout(items);
        il->setContentsMargins(18, 0, 0, 6);
        for (const HelpFaqCatalog::Item& item : category.items) {
            auto* answer = new QLabel(item.answer);
            answer->setObjectName(QStringLiteral("helpAnswer"));
            answer->setWordWrap(true);
            answer->setTextInteractionFlags(Qt::TextSelectableByMouse);
            answer->setAlignment(Qt::AlignLeading | Qt::AlignTop);
            answer->setContentsMargins(18, 2, 4, 6);
            // Answers start closed even during a search, so the matching questions can be scanned
            // first.
            il->addWidget(helpSection(items, KitIcons::icon(QStringLiteral("expand_more"), colors.textSecondary, 14),
                                      item.question, false, false, answer, QStringLiteral("helpItem")));
        }
        // Without a search only the first category (c == 0) starts open; during one, every
        // category that is left does.
        auto* card = helpSection(_list->parentWidget(),
                                 KitIcons::icon(icons.value(category.icon, QStringLiteral("info")), DeskDialogParts::primary(), 20),
                                 category.title, true, searching || c == 0, items, QStringLiteral("helpCategory"));
        _list->addWidget(card);
    }
    // The contact card closes the list.
    auto* contact = new QWidget(_list->parentWidget());
    auto* cl = new QVBoxLayout(contact);
    auto* heading = new QLabel(AppLocalizationsHome::helpSectionContact(), contact);
    heading->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(DeskDialogParts::primary())));
    ShellFonts::apply(heading, 1.05, true);
    cl->addWidget(heading);
    auto* tile = new ContactTile(contact);
    tile->setObjectName(QStringLiteral("helpWhatsAppTile"));
    tile->setCursor(Qt::PointingHandCursor);
    // The panel style selects by object name, so this name and the one set above must stay the
    // same.
    tile->setStyleSheet(DeskDialogParts::panelStyle(QStringLiteral("helpWhatsAppTile"), colors.green100, colors.green500, 12));
    auto* tl = new QHBoxLayout(tile);
    auto* chat = new QLabel(tile);
    chat->setPixmap(KitIcons::pixmap(QStringLiteral("phone"), colors.green800, 22, devicePixelRatioF()));
    tl->addWidget(chat);
    auto* texts = new QVBoxLayout;
    auto* label = new QLabel(AppLocalizationsHome::helpWhatsAppLabel(), tile);
    ShellFonts::apply(label, 1.0, true);
    texts->addWidget(label);
    auto* number = new QLabel(MakerEndpoints::current().supportNumberForReading(), tile);
    number->setObjectName(QStringLiteral("helpSupportNumber"));
    // Keeps the number's groups and any leading sign in their order when the interface runs right
    // to left.
    number->setLayoutDirection(Qt::LeftToRight);
    ShellFonts::apply(number, 1.0, true);
    texts->addWidget(number);
    auto* hint = new QLabel(AppLocalizations::deskHelpTapWhatsApp(), tile);
    hint->setStyleSheet(QStringLiteral("color: %1;").arg(DeskDialogParts::css(colors.textMuted)));
    texts->addWidget(hint);
    tl->addLayout(texts, 1);
    auto* copy = new QToolButton(tile);
    copy->setObjectName(QStringLiteral("helpCopyNumber"));
    copy->setToolTip(AppLocalizations::deskHelpCopyNumber());
    copy->setAutoRaise(true);
    copy->setIcon(KitIcons::icon(QStringLiteral("content_copy"), colors.green800, 18));
    // The button handles its own clicks, so copying here does not also count as a tap on the tile.
    connect(copy, &QToolButton::clicked, this, &HelpFaqDialog::copyNumber);
    tl->addWidget(copy);
    auto* external = new QLabel(tile);
    external->setPixmap(KitIcons::pixmap(QStringLiteral("arrow_forward"), colors.green800, 18, devicePixelRatioF()));
    tl->addWidget(external);
    // The callbacks capture the dialog, which owns the tile through its parents, so they do not
    // outlive it.
    tile->tapped = [this]() { openWhatsApp(); };
    tile->held = [this]() { copyNumber(); };
    cl->addWidget(tile);
    _list->addWidget(contact);
    // Takes up the spare height, so folded cards stay together at the top instead of spreading
    // out.
    _list->addStretch(1);
}

void HelpFaqDialog::openWhatsApp() {
    // One copy supplies both the host and the number, so the two come from the same settings.
    const MakerEndpoints endpoints = MakerEndpoints::current();
    // The result of the opening is not reported.
    _opener->openUrl(QUrl(HelpFaqCatalog::chatAddress(QStringLiteral("https://") + endpoints.chatHost,
                                                      endpoints.supportNumberForReading())));
}

// Reached from the copy button and from a long press on the tile. It copies the same text that the
// tile displays, then confirms it with a brief message.
void HelpFaqDialog::copyNumber() {
    QApplication::clipboard()->setText(MakerEndpoints::current().supportNumberForReading());
    SnackBar::show(this, AppLocalizations::deskHelpNumberCopied());
}
