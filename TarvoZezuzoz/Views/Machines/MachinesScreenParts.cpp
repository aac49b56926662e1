#include "MachinesScreenParts.h"

#include <TarvoZezuzoz/Components/CardSurface.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Views/Sessions/NativePanel.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace MachinesScreenParts {

namespace {

constexpr int columnShare = 1000;
constexpr int cardSpacing = 16;
constexpr int buttonPadding = 12;
constexpr int buttonGlyph = 11;
constexpr int buttonGap = 6;

} // namespace

PlainButton::PlainButton(const QString& title, Symbol symbol, ThemeColor symbolColor, double fontSize, int height, QWidget* parent)
    : QAbstractButton(parent), m_symbol(symbol), m_symbolColor(symbolColor), m_font(Theme::font(fontSize, QFont::Medium)), m_height(height)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PlainButton::sizeHint() const
{
    return {buttonPadding + buttonGlyph + buttonGap + QFontMetrics(m_font).horizontalAdvance(text()) + buttonPadding, m_height};
}

void PlainButton::paintEvent(QPaintEvent*)
{
    paintCardSurface(*this, 8, Theme::fill, Theme::stroke);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1 : Theme::disabledOpacity);
    const QPixmap mark = Icons::pixmap(m_symbol, m_symbolColor.in(*this), buttonGlyph, devicePixelRatioF());
    painter.drawPixmap(QPointF(buttonPadding, (height() - buttonGlyph) / 2.0), mark);
    painter.setPen(Theme::text.in(*this));
    painter.setFont(m_font);
    painter.drawText(QRectF(buttonPadding + buttonGlyph + buttonGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

QScrollArea* makeCentredScroll(QWidget* owner, QWidget* column, const QString& name)
{
    auto* scroll = new QScrollArea(owner);
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* holder = new QWidget(scroll);
    holder->setAutoFillBackground(false);
    auto* centring = new QHBoxLayout(holder);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch(1);
    centring->addWidget(column, columnShare);
    centring->addStretch(1);
    scroll->setWidget(holder);
    return scroll;
}

QVBoxLayout* makeColumn(QWidget* owner, const QString& prefix)
{
    auto* column = new QWidget(owner);
    column->setObjectName(prefix + QStringLiteral(".column"));
    column->setMaximumWidth(columnMaximumWidth);
    column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* sections = new QVBoxLayout(column);
    sections->setSpacing(sectionSpacing);
    return sections;
}

Header makeHeader(const QString& prefix, const QString& explainerName, QWidget* parent)
{
    Header made;
    made.widget = new QWidget(parent);
    made.widget->setObjectName(prefix + QStringLiteral(".header"));
    auto* stack = new QVBoxLayout(made.widget);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    made.titleRow = new QHBoxLayout;
    made.titleRow->setSpacing(10);
    auto* title = new ThemedLabel(QStringLiteral("Machines"), Theme::text, Theme::font(28, QFont::DemiBold), made.widget);
    title->setObjectName(prefix + QStringLiteral(".title"));
    made.titleRow->addWidget(title, 0, Qt::AlignVCenter);
    stack->addLayout(made.titleRow);
    made.explainer = ThemedLabel::wrapped(QString(), Theme::textMuted, Theme::font(13.5), made.widget, explainerName);
    made.explainer->setMaximumWidth(explainerMaximumWidth);
    stack->addLayout(leadingRow(made.explainer));
    return made;
}

QWidget* makeStatsRow(const QString& prefix, QWidget* parent)
{
    auto* stats = new QWidget(parent);
    stats->setObjectName(prefix + QStringLiteral(".stats"));
    auto* row = new QHBoxLayout(stats);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    return stats;
}

void addStatPill(QWidget& stats, const QString& prefix, const std::string& value, const std::string& label, ThemeColor dot)
{
    auto* pill = new NativePanel(NativeSurface{Theme::fill, 1, std::nullopt, 1, 15}, &stats);
    pill->setObjectName(prefix + QStringLiteral(".stat.") + QString::fromStdString(label));
    pill->setFixedHeight(30);
    auto* row = new QHBoxLayout(pill);
    row->setContentsMargins(11, 0, 11, 0);
    row->setSpacing(6);
    auto* mark = new NativePanel(NativeSurface{dot, 1, std::nullopt, 1, 3.5}, pill);
    mark->setFixedSize(7, 7);
    row->addWidget(mark, 0, Qt::AlignVCenter);
    auto* valueLabel = new ThemedLabel(QString::fromStdString(value), Theme::text, Theme::font(13, QFont::DemiBold), pill);
    valueLabel->setObjectName(QStringLiteral("stat.value"));
    row->addWidget(valueLabel);
    auto* labelLabel = new ThemedLabel(QString::fromStdString(label), Theme::textMuted, Theme::font(12.5), pill);
    labelLabel->setObjectName(QStringLiteral("stat.label"));
    row->addWidget(labelLabel);
    stats.layout()->addWidget(pill);
}

void endStats(QWidget& stats)
{
    static_cast<QHBoxLayout*>(stats.layout())->addStretch(1);
}

QGridLayout* makeCardGrid(const QString& prefix, QWidget* parent)
{
    auto* grid = new QWidget(parent);
    grid->setObjectName(prefix + QStringLiteral(".grid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(cardSpacing);
    layout->setVerticalSpacing(cardSpacing);
    return layout;
}

void setCardColumns(QGridLayout& grid, int columns)
{
    for (int column = 0; column < mostColumns; ++column)
        grid.setColumnStretch(column, column < columns ? 1 : 0);
}

QHBoxLayout* leadingRow(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(widget, 1);
    row->addStretch(0);
    return row;
}

void clearLayout(QLayout& layout)
{
    while (QLayoutItem* item = layout.takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace MachinesScreenParts
