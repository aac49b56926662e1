#pragma once

// The drawing kit of the statistics cards: the card frame with its title row, text in a box,
// capsule bars, and the metrics every card shares. The cards draw themselves with it rather than
// holding a widget per label, so a year of data paints in one pass.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QEvent>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class QPainter;

namespace StatsPaint {

inline constexpr double cardPadding = 20;
inline constexpr double cardRadius = 14;

double lineHeight(const QFont& font);
// One line, cut at its end when it does not fit; returns the width drawn.
double text(QPainter& painter, const QRectF& box, const QString& line, const QFont& font, const QColor& color,
            Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter);
// Wrapped text from the box's top; returns the height it took.
double wrapped(QPainter& painter, const QRectF& box, const QString& words, const QFont& font, const QColor& color);
double wrappedHeight(const QString& words, const QFont& font, double width);
double textWidth(const QString& line, const QFont& font);
void capsule(QPainter& painter, const QRectF& box, const QColor& color);
// The 6-point bar of the counted lists: a track and a fill of at least four points.
void bar(QPainter& painter, const QRectF& box, double fraction, const QColor& fill, const QColor& track);
// The title row: the title, and the note at the trailing edge; 20 points tall.
inline constexpr double titleHeight = 20;
void cardTitle(QPainter& painter, const QRectF& row, const QString& title, const std::optional<QString>& note, const QWidget& widget);

QString qs(const std::string& text);

} // namespace StatsPaint

// The frame of every statistics card: 20 points of padding over a rounded card. Subclasses say how
// tall their content is at a width and paint it; tooltips come from where the pointer is.
class StatsCard : public QWidget {
    Q_OBJECT

public:
    explicit StatsCard(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // What the card says of the point under the pointer, as painted last; empty for nothing.
    virtual QString tooltipAt(const QPointF& point) const;

protected:
    virtual double contentHeight(double width) const = 0;
    virtual void paintContent(QPainter& painter, const QRectF& content) = 0;
    QRectF contentRect() const;
    // The content's size changed: lays the card out again and repaints it.
    void reshape();
    // What the card shows changed, not its size: repaints it.
    void repaintContent();

    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void paintFrame();
    const QPixmap& surface();

    // The card as last painted, kept until what it shows, its size or its look changes: a change
    // of range paints each chart once, however often the window is painted again after it.
    QPixmap m_frame;
    // The card's rounded surface alone, kept while its size and look stay.
    QPixmap m_surface;
    // Layouts ask a card's height at the same width many times over; measuring wrapped text is
    // what costs, so the last answer is kept until the content changes.
    mutable std::optional<std::pair<int, int>> m_heightAtWidth;
};
