#pragma once

// A small capsule: an optional symbol and a text in one colour, on a capsule of the same colour at
// low opacity, or outlined in it. The state badge and the two "waiting on someone" badges are rows
// of one table.

#include <TarvoZezuzoz/Models/TaskState.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QFont>
#include <QPointF>
#include <QWidget>

#include <optional>

struct CapsuleStyle {
    std::optional<Symbol> symbol;
    double symbolSize = 0;
    QString text;
    double textSize = 0;
    QFont::Weight textWeight = QFont::Normal;
    double spacing = 0;
    ThemeColor color;
    double padding = 0;
    double height = 0;
    double fillOpacity = 0;
    // The opacity of a one-pixel outline in the colour; none is drawn at 0.
    double strokeOpacity = 0;
};

class QPainter;

// The capsule's width for its style, and the capsule painted with its left edge at `origin`, for
// lists that paint their rows rather than hold widgets.
double capsuleWidth(const CapsuleStyle& style);
void paintCapsule(QPainter& painter, const CapsuleStyle& style, QPointF origin, Scheme scheme, qreal devicePixelRatio);

class CapsuleBadge : public QWidget {
    Q_OBJECT

public:
    explicit CapsuleBadge(CapsuleStyle style, QWidget* parent = nullptr);

    const CapsuleStyle& style() const { return m_style; }
    void setStyle(CapsuleStyle style);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double contentWidth() const;

    CapsuleStyle m_style;
    QFont m_font;
};

// The symbol and label of a task state.
struct StateLook {
    Symbol symbol;
    QString label;
};
StateLook stateLook(TaskState state);

CapsuleStyle stateBadgeStyle(TaskState state);
CapsuleStyle needsYouBadgeStyle();
CapsuleStyle needsHandBadgeStyle();

class StateBadge final : public CapsuleBadge {
    Q_OBJECT

public:
    explicit StateBadge(TaskState state, QWidget* parent = nullptr) : CapsuleBadge(stateBadgeStyle(state), parent) {}
};

class NeedsYouBadge final : public CapsuleBadge {
    Q_OBJECT

public:
    explicit NeedsYouBadge(QWidget* parent = nullptr) : CapsuleBadge(needsYouBadgeStyle(), parent) {}
};

class NeedsHandBadge final : public CapsuleBadge {
    Q_OBJECT

public:
    explicit NeedsHandBadge(QWidget* parent = nullptr) : CapsuleBadge(needsHandBadgeStyle(), parent) {}
};
