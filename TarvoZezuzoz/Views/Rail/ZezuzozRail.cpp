#include "ZezuzozRail.h"

#include "ZezuzozRailTile.h"

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Models/ZezuzozSwitching.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/Sheets.h>
#include <TarvoZezuzoz/Views/Shared/ZezuzozIconView.h>
#include <TarvoZezuzoz/Views/Sidebar/FactoryShownChanges.h>

#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace {

// The add tile's face: a plus on a rounded square as large as a factory icon.
class AddFace final : public QWidget {
public:
    explicit AddFace(QWidget* parent) : QWidget(parent) { setFixedSize(ZezuzozRail::iconSize, ZezuzozRail::iconSize); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = ZezuzozRail::iconSize * ZezuzozIconView::cornerShare;
        QPainterPath face;
        face.addRoundedRect(QRectF(rect()), radius, radius);
        painter.fillPath(face, Theme::fillSelected.in(*this));
        constexpr double side = 14;
        const QPixmap plus = Icons::pixmap("plus"_symbol, Theme::textMuted.in(*this), side, devicePixelRatioF());
        painter.drawPixmap(QPointF((width() - side) / 2, (height() - side) / 2), plus);
    }
};

std::optional<std::string> shortcutOf(std::size_t number)
{
    if (!ZezuzozSwitching::hasShortcut(number))
        return std::nullopt;
    return QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + int(number))).toString(QKeySequence::NativeText).toStdString();
}

} // namespace

ZezuzozRail::ZezuzozRail(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(state), m_follower(followFactoryShown(
                                           state.factory(), [this] { refresh(); }, this)),
      m_stack(new QVBoxLayout(this)), m_addTile(makeAddTile())
{
    setObjectName(QStringLiteral("ZezuzozRail"));
    setFixedWidth(railWidth);
    m_stack->setContentsMargins(0, topPadding, 0, 0);
    m_stack->setSpacing(spacing);
    m_stack->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    refresh();
}

ZezuzozRailTile* ZezuzozRail::makeAddTile()
{
    auto* tile = new ZezuzozRailTile(false, new AddFace(nullptr), m_state, this);
    tile->setObjectName(QStringLiteral("zezuzozRail.add"));
    tile->setLabel(QStringLiteral("Add a factory"), QString());
    connect(tile, &QAbstractButton::clicked, this, [this] { m_state.sheets().startOnboarding(); });
    return tile;
}

std::vector<ZezuzozRailTile*> ZezuzozRail::tiles() const
{
    std::vector<ZezuzozRailTile*> shown;
    for (const std::string& key : m_order)
        shown.push_back(m_tiles.at(key).tile);
    shown.push_back(m_addTile);
    return shown;
}

void ZezuzozRail::flush()
{
    m_follower->flush();
}

ZezuzozRail::FactoryTile& ZezuzozRail::tileFor(const SavedZezuzoz& factory)
{
    FactoryTile& entry = m_tiles[factory.id()];
    if (entry.tile)
        return entry;
    entry.icon = new ZezuzozIconView(QString(), QImage(), iconSize, nullptr);
    entry.tile = new ZezuzozRailTile(false, entry.icon, m_state, this);
    entry.tile->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(entry.tile, &QAbstractButton::clicked, this, [this, key = factory.id()] { m_state.switchToZezuzoz(std::int64_t(numberOf(key))); });
    connect(entry.tile, &QWidget::customContextMenuRequested, this, [this, key = factory.id(), tile = entry.tile](const QPoint& at) {
        showTileMenu(key, tile->mapToGlobal(at));
    });
    return entry;
}

void ZezuzozRail::refresh()
{
    const ZezuzozRecords& client = m_state.factory();
    const std::vector<SavedZezuzoz> saved = client.savedFactories();
    const bool signedIn = client.isSignedIn();
    const std::string serverKey = client.serverKey();
    m_order.clear();
    for (std::size_t index = 0; index < saved.size(); ++index) {
        const SavedZezuzoz& factory = saved[index];
        const bool current = ZezuzozSwitching::isCurrent(factory, signedIn, serverKey);
        FactoryTile& entry = tileFor(factory);
        entry.tile->setObjectName(QStringLiteral("zezuzozRail.tile.") + QString::number(index + 1));
        entry.tile->setCurrent(current);
        entry.icon->setIcon(QString::fromStdString(factory.name), ZezuzozIconView::imageOf(client, factory, current));
        entry.tile->setLabel(QString::fromStdString(factory.name),
                             QString::fromStdString(ZezuzozSwitching::railDetail(factory.id(), shortcutOf(index + 1))));
        m_order.push_back(factory.id());
    }
    for (auto it = m_tiles.begin(); it != m_tiles.end();) {
        if (std::ranges::find(m_order, it->first) != m_order.end()) {
            ++it;
            continue;
        }
        it->second.tile->hide();
        it->second.tile->deleteLater();
        it = m_tiles.erase(it);
    }
    while (m_stack->count() > 0)
        delete m_stack->takeAt(0);
    for (ZezuzozRailTile* tile : tiles()) {
        m_stack->addWidget(tile, 0, Qt::AlignHCenter);
        tile->show();
    }
}

int ZezuzozRail::numberOf(const std::string& key) const
{
    const auto found = std::ranges::find(m_order, key);
    return found == m_order.end() ? 0 : int(found - m_order.begin()) + 1;
}

std::unique_ptr<QMenu> ZezuzozRail::tileMenu(int number)
{
    const ZezuzozRecords& client = m_state.factory();
    if (number < 1 || std::size_t(number) > client.savedFactories().size())
        return nullptr;
    const SavedZezuzoz& factory = client.savedFactories()[std::size_t(number - 1)];
    const bool current = ZezuzozSwitching::isCurrent(factory, client.isSignedIn(), client.serverKey());
    const ZezuzozSwitching::TileMenuItem entry = ZezuzozSwitching::tileMenuItem(current, factory.name);
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(QStringLiteral("zezuzozRail.menu"));
    QAction* action = menu->addAction(QString::fromStdString(entry.title));
    if (entry.signsOut)
        connect(action, &QAction::triggered, this, [this] { m_state.signOut(); });
    else
        connect(action, &QAction::triggered, this, [this, number] { m_state.switchToZezuzoz(std::int64_t(number)); });
    return menu;
}

void ZezuzozRail::showTileMenu(const std::string& key, const QPoint& at)
{
    std::unique_ptr<QMenu> menu = tileMenu(numberOf(key));
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu.release()->popup(at);
}

void ZezuzozRail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgbF(0, 0, 0, 0.035f));
    painter.fillRect(QRect(railWidth - 1, 0, 1, height()), Theme::border.in(*this));
}
