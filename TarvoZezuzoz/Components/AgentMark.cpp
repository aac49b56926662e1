#include <TarvoZezuzoz/Components/AgentMark.h>

#include <TarvoZezuzoz/Models/ReadingPanelLabels.h>

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <algorithm>
#include <functional>
#include <map>
#include <string>

using namespace SymbolLiterals;

std::string agentTitle(std::string_view kind)
{
    return ReadingPanelLabels::agentTitle(kind);
}

namespace AgentMark {

namespace {

// Logos are drawn once at this many pixels square and scaled down for each use.
constexpr int logoPixels = 256;
constexpr double symbolShare = 0.85;

std::optional<Symbol> logoSymbol(std::string_view kind)
{
    if (kind == "claude")
        return Symbol{"claude", "agent-claude.svg"};
    if (kind == "codex")
        return Symbol{"codex", "agent-codex.svg"};
    return std::nullopt;
}

std::map<std::string, QImage, std::less<>>& logos()
{
    static std::map<std::string, QImage, std::less<>> loaded;
    return loaded;
}

std::optional<QImage> loadLogo(const Symbol& logo)
{
    QSvgRenderer renderer(Icons::resourcePath(logo));
    if (!renderer.isValid())
        return std::nullopt;
    QImage image(logoPixels, logoPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, logoPixels, logoPixels));
    return image;
}

// The logo in one colour: its shape kept, every drawn pixel in `color`.
QPixmap tinted(const QImage& logo, int side, const QColor& color)
{
    QImage image = logo.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    return QPixmap::fromImage(image);
}

// The colour of the mark in a menu or button state, from the application palette as it is now.
QColor paletteColor(QIcon::Mode mode)
{
    const QPalette palette = QGuiApplication::palette();
    switch (mode) {
    case QIcon::Active:
    case QIcon::Selected: return palette.color(QPalette::Active, QPalette::HighlightedText);
    case QIcon::Disabled: return palette.color(QPalette::Disabled, QPalette::Text);
    case QIcon::Normal: break;
    }
    return palette.color(QPalette::Active, QPalette::Text);
}

// Draws the mark whenever it is asked for, so a menu or button shows it in the palette of the
// appearance at hand, however long ago the icon was made.
class PaletteMarkEngine final : public QIconEngine {
public:
    PaletteMarkEngine(std::string kind, double size) : m_kind(std::move(kind)), m_size(size) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        return AgentMark::pixmap(m_kind, std::min(size.width(), size.height()), paletteColor(mode));
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize side = size / std::max<qreal>(scale, 1);
        return AgentMark::pixmap(m_kind, std::min(side.width(), side.height()), paletteColor(mode), std::max<qreal>(scale, 1));
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * ratio, mode, state, ratio));
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min({size.width(), size.height(), qRound(m_size)});
        return {side, side};
    }
    QIconEngine* clone() const override { return new PaletteMarkEngine(m_kind, m_size); }
    QString key() const override { return QStringLiteral("AgentMark"); }

private:
    std::string m_kind;
    double m_size;
};

} // namespace

std::optional<QImage> bundled(std::string_view kind)
{
    const std::optional<Symbol> logo = logoSymbol(kind);
    if (!logo)
        return std::nullopt;
    if (const auto found = logos().find(kind); found != logos().end())
        return found->second;
    std::optional<QImage> loaded = loadLogo(*logo);
    if (loaded)
        logos().emplace(std::string(kind), *loaded);
    return loaded;
}

Symbol symbol(std::string_view kind)
{
    if (const std::optional<Symbol> logo = logoSymbol(kind); logo && bundled(kind))
        return *logo;
    return kind == "shell" ? "terminal"_symbol : "cpu"_symbol;
}

QPixmap pixmap(std::string_view kind, double size, const QColor& color, qreal devicePixelRatio)
{
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QPixmap result;
    if (const std::optional<QImage> logo = bundled(kind)) {
        result = tinted(*logo, side, color);
    } else {
        result = QPixmap(side, side);
        result.fill(Qt::transparent);
        QPixmap mark = Icons::pixmap(symbol(kind), color, size * symbolShare, devicePixelRatio);
        mark.setDevicePixelRatio(1);
        QPainter painter(&result);
        painter.drawPixmap(QPointF((side - mark.width()) / 2.0, (side - mark.height()) / 2.0), mark);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

QIcon image(std::string_view kind, double size)
{
    return QIcon(new PaletteMarkEngine(std::string(kind), size));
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
