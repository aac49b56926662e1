#include "FlowBar.h"

#include <TarvoZezuzoz/Components/ColorDot.h>
#include <TarvoZezuzoz/Components/Layout/FlowLayout.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

class FlowBar::Bar final : public QWidget {
public:
    explicit Bar(FlowBar& owner) : QWidget(&owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("flowBar.bar"));
        setFixedHeight(barHeight);
        setMaximumWidth(int(GoalFlow::maximumWidth));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const std::vector<QRectF> rects = m_owner.segmentRects();
        for (std::size_t index = 0; index < rects.size(); ++index) {
            const GoalFlow::StateCount& entry = m_owner.populated()[index];
            QColor fill = FlowBar::color(entry).in(*this);
            if (entry.state == TaskState::cancelled)
                fill.setAlphaF(fill.alphaF() * float(cancelledOpacity));
            painter.setBrush(fill);
            painter.drawRoundedRect(rects[index], segmentRadius, segmentRadius);
        }
    }

private:
    FlowBar& m_owner;
};

namespace {

QWidget* legendEntry(const GoalFlow::StateCount& entry, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("flowBar.entry"));
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    auto* dot = new ColorDot(FlowBar::color(entry), holder);
    dot->setFixedSize(6, 6);
    row->addWidget(dot, 0, Qt::AlignVCenter);
    auto* count = new ThemedLabel(QString::number(entry.count), Theme::text, Theme::font(11.5), holder);
    count->setObjectName(QStringLiteral("flowBar.count"));
    row->addWidget(count);
    const std::string_view name = entry.label();
    auto* stateLabel = new ThemedLabel(QString::fromUtf8(name.data(), qsizetype(name.size())), Theme::textMuted, Theme::font(11.5), holder);
    stateLabel->setObjectName(QStringLiteral("flowBar.label"));
    row->addWidget(stateLabel);
    holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return holder;
}

} // namespace

FlowBar::FlowBar(std::vector<GoalFlow::StateCount> populated, QWidget* parent) : QWidget(parent), m_populated(std::move(populated))
{
    setObjectName(QStringLiteral("FlowBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_bar = new Bar(*this);
    column->addWidget(m_bar);
    m_legend = new QWidget(this);
    m_legend->setObjectName(QStringLiteral("flowBar.legend"));
    m_entries = new FlowLayout(m_legend);
    m_entries->setContentsMargins(0, 0, 0, 0);
    m_entries->setSpacing(14);
    m_entries->setLineSpacing(6);
    column->addWidget(m_legend);
    fillLegend();
}

void FlowBar::setPopulated(std::vector<GoalFlow::StateCount> populated)
{
    if (populated == m_populated)
        return;
    m_populated = std::move(populated);
    fillLegend();
    m_bar->update();
}

ThemeColor FlowBar::color(const GoalFlow::StateCount& entry)
{
    return ThemeColor::of(::color(entry.state));
}

std::vector<QRectF> FlowBar::segmentRects() const
{
    const std::vector<double> widths = GoalFlow::segmentWidths(m_populated, m_bar->width());
    std::vector<QRectF> rects;
    double x = 0;
    for (const double width : widths) {
        rects.emplace_back(x, 0, width, barHeight);
        x += width + GoalFlow::segmentGap;
    }
    return rects;
}

void FlowBar::fillLegend()
{
    while (QLayoutItem* item = m_entries->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const GoalFlow::StateCount& entry : m_populated)
        m_entries->addWidget(legendEntry(entry, m_legend));
    m_legend->setVisible(!m_populated.empty());
}
