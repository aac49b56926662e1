#include <TarvoZezuzoz/Components/AgentMark.h>

#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

using namespace SymbolLiterals;

std::string agentTitle(std::string_view kind)
{
    return ReadingPanelLabels::agentTitle(kind);
}

namespace AgentMark {

Symbol symbol(std::string_view kind)
{
    if (kind == "claude")
        return Symbol{"claude", "agent-claude.svg"};
    if (kind == "codex")
        return Symbol{"codex", "agent-codex.svg"};
    if (kind == "shell")
        return "terminal"_symbol;
    return "cpu"_symbol;
}

QPixmap pixmap(std::string_view kind, double size, const QColor& color, qreal devicePixelRatio)
{
    return Icons::pixmap(symbol(kind), color, size, devicePixelRatio);
}

QIcon image(std::string_view kind, double size)
{
    const QPalette palette = QGuiApplication::palette();
    QIcon result;
    for (const qreal ratio : {1.0, 2.0}) {
        result.addPixmap(pixmap(kind, size, palette.color(QPalette::Active, QPalette::Text), ratio), QIcon::Normal);
        result.addPixmap(pixmap(kind, size, palette.color(QPalette::Active, QPalette::HighlightedText), ratio), QIcon::Active);
        result.addPixmap(pixmap(kind, size, palette.color(QPalette::Active, QPalette::HighlightedText), ratio), QIcon::Selected);
        result.addPixmap(pixmap(kind, size, palette.color(QPalette::Disabled, QPalette::Text), ratio), QIcon::Disabled);
    }
    return result;
}

} // namespace AgentMark

AgentIcon::AgentIcon(std::string agent, double size, ThemeColor color, QWidget* parent)
    : QWidget(parent), m_size(size), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAgent(std::move(agent));
}

void AgentIcon::setAgent(std::string agent)
{
    m_agent = std::move(agent);
    setAccessibleName(QString::fromStdString(agentTitle(m_agent)));
    update();
}

void AgentIcon::setColor(ThemeColor color)
{
    m_color = color;
    update();
}

QSize AgentIcon::sizeHint() const
{
    const int side = qCeil(m_size);
    return {side, side};
}

void AgentIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPixmap mark = AgentMark::pixmap(m_agent, m_size, m_color.in(*this), devicePixelRatioF());
    painter.drawPixmap(QPointF((width() - m_size) / 2, (height() - m_size) / 2), mark);
}
