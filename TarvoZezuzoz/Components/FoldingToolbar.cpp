#include <TarvoZezuzoz/Components/FoldingToolbar.h>

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QPainter>

#include <numeric>

using namespace SymbolLiterals;

namespace {

constexpr double glyphSide = 11.5;
constexpr double menuGlyphSide = 14;

// One command's button: its symbol in muted text, square; only the More button takes focus, and
// shows it with a ring.
class ToolButton final : public QAbstractButton {
public:
    ToolButton(Symbol symbol, const QString& name, QWidget* parent) : QAbstractButton(parent), m_symbol(symbol)
    {
        setToolTip(name);
        setAccessibleName(name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(FoldingToolbar::buttonSide, FoldingToolbar::buttonSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(Theme::accent.in(*this), 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 5, 5);
        }
        const QPixmap glyph = Icons::pixmap(m_symbol, Theme::textMuted.in(*this), glyphSide, devicePixelRatioF());
        painter.drawPixmap(QPointF((width() - glyphSide) / 2, (height() - glyphSide) / 2), glyph);
    }

private:
    Symbol m_symbol;
};

int widthOf(const std::vector<FoldingToolbar::Measure>& entries)
{
    return std::accumulate(entries.begin(), entries.end(), 0, [](int sum, const FoldingToolbar::Measure& entry) { return sum + entry.width; });
}

} // namespace

std::size_t FoldingToolbar::shownCount(const std::vector<Measure>& entries, int room, int moreWidth)
{
    if (widthOf(entries) <= room)
        return entries.size();
    std::size_t shown = 0;
    for (int used = moreWidth; shown < entries.size() && used + entries[shown].width <= room; ++shown)
        used += entries[shown].width;
    while (shown > 0 && entries[shown - 1].divider)
        --shown;
    return shown;
}

FoldingToolbar::FoldingToolbar(const QString& moreName, QWidget* parent)
    : QWidget(parent), m_more(new ToolButton("ellipsis"_symbol, moreName, this)), m_menu(new QMenu(this))
{
    setObjectName(QStringLiteral("FoldingToolbar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_more->setObjectName(QStringLiteral("FoldingToolbar.more"));
    m_more->setFocusPolicy(Qt::TabFocus);
    m_more->hide();
    m_menu->setObjectName(QStringLiteral("FoldingToolbar.menu"));
    connect(m_menu, &QMenu::aboutToShow, this, &FoldingToolbar::fillMenu);
    connect(m_more, &QAbstractButton::clicked, this, [this] { m_menu->popup(m_more->mapToGlobal(QPoint(0, m_more->height()))); });
}

QAction* FoldingToolbar::addCommand(Symbol symbol, const QString& name)
{
    auto* action = new QAction(Icons::icon(symbol, Theme::textMuted, menuGlyphSide), name, this);
    auto* button = new ToolButton(symbol, name, this);
    connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    m_entries.push_back({button, action});
    updateGeometry();
    place();
    return action;
}

void FoldingToolbar::addDivider()
{
    auto* bar = new Hairline(true, this);
    bar->setFixedSize(1, 16);
    m_entries.push_back({bar, nullptr});
    updateGeometry();
    place();
}

QAbstractButton* FoldingToolbar::moreButton() const
{
    return m_more;
}

std::vector<FoldingToolbar::Measure> FoldingToolbar::measures() const
{
    std::vector<Measure> all;
    for (const Entry& entry : m_entries)
        all.push_back(entry.action ? Measure{buttonSide, false} : Measure{dividerWidth, true});
    return all;
}

QSize FoldingToolbar::sizeHint() const
{
    return {widthOf(measures()), buttonSide};
}

QSize FoldingToolbar::minimumSizeHint() const
{
    return {buttonSide, buttonSide};
}

void FoldingToolbar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void FoldingToolbar::place()
{
    const std::vector<Measure> all = measures();
    m_shown = shownCount(all, width(), buttonSide);
    int x = 0;
    for (std::size_t index = 0; index < m_entries.size(); ++index) {
        QWidget* widget = m_entries[index].widget;
        widget->setVisible(index < m_shown);
        if (index >= m_shown)
            continue;
        widget->move(x + (all[index].width - widget->width()) / 2, (height() - widget->height()) / 2);
        x += all[index].width;
    }
    m_more->move(x, (height() - m_more->height()) / 2);
    m_more->setVisible(m_shown < m_entries.size());
}

// The folded commands, their groups parted as on the row; a divider that would lead the menu is left
// out by the menu itself.
void FoldingToolbar::fillMenu()
{
    m_menu->clear();
    for (std::size_t index = m_shown; index < m_entries.size(); ++index) {
        if (QAction* action = m_entries[index].action)
            m_menu->addAction(action);
        else
            m_menu->addSeparator();
    }
}
