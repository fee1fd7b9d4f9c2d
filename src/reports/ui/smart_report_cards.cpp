#include "reports/ui/smart_report_cards.h"

#include "l10n/app_localizations.h"
#include "reports/report_sql.h"
#include "reports/ui/query_report_result_screen.h"
#include "ui_kit/app_theme.h"
#include "ui_kit/bidi_text.h"
#include "ui_kit/kit_flow_layout.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

using L = AppLocalizations;

namespace {
QString isolatedValue(const QString& text) {
    return BidiText::kLeftToRightIsolate + text + BidiText::kPopDirectionalIsolate;
}

QFont sized(QFont font, int pixels, bool bold) {
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// A text wrapped within a width, at most `most` lines, the last elided.
QStringList wrapped(const QString& text, const QFont& font, int width, int most) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        if (lines.size() == most - 1) {
            lines << QFontMetrics(font).elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines.isEmpty() ? QStringList{QString()} : lines;
}
} // namespace

SmartReportCardLayout::SmartReportCardLayout(const QueryReportSpec& spec, bool compact, const QFont& font)
    : _columns(spec.columns), _compact(compact), _heading(sized(font, compact ? 13 : 14, true)),
      _chip(sized(font, compact ? 11 : 12, false)),
      _padding(compact ? 10 : 14, compact ? 6 : 10, compact ? 10 : 14, compact ? 6 : 10) {}

QString SmartReportCardLayout::headingOf(const ReportRow& row) const {
    if (_columns.isEmpty()) {
        return QStringLiteral("-");
    }
    return QueryReportResultScreen::shownText(
        QueryReportResultScreen::formatCell(ReportSql::value(row, _columns.first().key)));
}

SmartReportCardLayout::Card SmartReportCardLayout::cardOf(const ReportRow& row, int width) const {
    Card card;
    const int inner = std::max(40, width - _padding.left() - _padding.right() - stripWidth());
    card.heading = wrapped(headingOf(row), _heading, inner, 2);
    const QFontMetrics chipMetrics(_chip);
    QList<QSize> sizes;
    for (qsizetype i = 1; i < _columns.size(); ++i) {
        const QueryReportColumn& column = _columns.at(i);
        QString text = L::qrsLabelValue(
            column.label, isolatedValue(QueryReportResultScreen::formatCell(ReportSql::value(row, column.key))));
        int w = chipMetrics.horizontalAdvance(text) + 2 * kChipPadX;
        if (w > inner) {
            text = chipMetrics.elidedText(text, Qt::ElideRight, inner - 2 * kChipPadX);
            w = inner;
        }
        card.chips << text;
        sizes << QSize(w, chipMetrics.height() + 2 * kChipPadY);
    }
    const int headingHeight = int(card.heading.size()) * QFontMetrics(_heading).lineSpacing();
    const int chipsTop = headingHeight + (sizes.isEmpty() ? 0 : kHeadingGap);
    card.chipRects = KitFlowLayout::positions(sizes, inner, kChipGap, Qt::AlignLeading, Qt::RightToLeft);
    int bottom = headingHeight;
    for (QRect& r : card.chipRects) {
        r.translate(0, chipsTop);
        bottom = std::max(bottom, r.bottom() + 1);
    }
    card.height = _padding.top() + bottom + _padding.bottom();
    return card;
}

class SmartReportCards::Model : public QAbstractListModel {
public:
    Model(const QueryReportSpec& spec, QObject* parent) : QAbstractListModel(parent), _rows(spec.rows) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_places ? _places->size() : _rows.size());
    }
    // The delegate reads the row itself.
    QVariant data(const QModelIndex&, int) const override { return {}; }
    // Made from the report's rows as it is read (a compact list keeps none).
    ReportRow rowAt(int shown) const { return _rows.at(_places ? _places->at(shown) : shown); }
    void setPlaces(std::optional<QList<int>> places) {
        beginResetModel();
        _places = std::move(places);
        endResetModel();
    }

private:
    ReportRows _rows;
    std::optional<QList<int>> _places;
};

class SmartReportCards::Delegate : public QStyledItemDelegate {
public:
    Delegate(const Model* model, SmartReportCardLayout layout, QListView* view)
        : QStyledItemDelegate(view), _model(model), _layout(std::move(layout)), _view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const int width = _view->viewport()->width();
        return QSize(width, _layout.cardOf(_model->rowAt(index.row()), width).height + kGap);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const AppThemeData theme = AppTheme::instance().themeData();
        const QRect box = option.rect.adjusted(0, 0, 0, -kGap);
        const SmartReportCardLayout::Card card = _layout.cardOf(_model->rowAt(index.row()), box.width());
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        p->fillPath(outline, theme.scheme.surface);
        p->setPen(QPen(theme.scheme.outlineVariant, 1));
        p->drawPath(outline);
        // The accent strip along the start edge (the right).
        p->setClipPath(outline);
        p->fillRect(QRect(box.right() + 1 - _layout.stripWidth(), box.top(), _layout.stripWidth(), box.height()),
                    theme.scheme.primary);
        p->setClipping(false);
        const QMargins pad = _layout.padding();
        const QRect inner(box.left() + pad.left(), box.top() + pad.top(),
                          box.width() - pad.left() - pad.right() - _layout.stripWidth(),
                          box.height() - pad.top() - pad.bottom());
        p->setPen(theme.scheme.onSurface);
        p->setFont(_layout.headingFont());
        const int line = QFontMetrics(_layout.headingFont()).lineSpacing();
        for (qsizetype i = 0; i < card.heading.size(); ++i) {
            p->drawText(QRect(inner.left(), inner.top() + int(i) * line, inner.width(), line),
                        Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter, card.heading.at(i));
        }
        p->setFont(_layout.chipFont());
        for (qsizetype i = 0; i < card.chips.size(); ++i) {
            const QRect chip = card.chipRects.at(i).translated(inner.topLeft());
            QPainterPath shape;
            shape.addRoundedRect(QRectF(chip), 8, 8);
            p->fillPath(shape, theme.scheme.surfaceContainerLow);
            p->setPen(theme.scheme.onSurface);
            p->drawText(chip.adjusted(SmartReportCardLayout::kChipPadX, 0, -SmartReportCardLayout::kChipPadX, 0),
                        Qt::AlignCenter, card.chips.at(i));
        }
        p->restore();
    }

private:
    const Model* _model;
    SmartReportCardLayout _layout;
    QListView* _view;
};

SmartReportCards::SmartReportCards(const QueryReportSpec& spec, bool compact, QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("smartReportCards"));
    setLayoutDirection(Qt::RightToLeft);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    // Cards differ in height: they are measured a batch at a time, over
    // turns, so a long report never holds the window while it is laid out.
    setLayoutMode(QListView::Batched);
    setBatchSize(40);
    setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    _model = new Model(spec, this);
    setModel(_model);
    setItemDelegate(new Delegate(_model, SmartReportCardLayout(spec, compact, font()), this));
}

void SmartReportCards::showPlaces(std::optional<QList<int>> places) { _model->setPlaces(std::move(places)); }

int SmartReportCards::shownCount() const { return _model->rowCount(); }
