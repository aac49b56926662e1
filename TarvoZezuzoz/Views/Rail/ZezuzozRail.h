#pragma once

// The factory rail at the window's leading edge: one tile per saved factory, in the saved order and
// numbered from 1 like the Ctrl+1…9 shortcuts, then a tile that adds a factory. A click switches
// to the factory; the current factory's menu signs out of it, another's switches to it. A tile
// belongs to its factory's identity, so it keeps its state while others come and go.

#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

class AppState;
class ClientFollow;
class QMenu;
class QVBoxLayout;
class ZezuzozIconView;
class ZezuzozRailTile;
struct SavedZezuzoz;

class ZezuzozRail final : public QWidget {
    Q_OBJECT

public:
    static constexpr int railWidth = 60;
    static constexpr int topPadding = 44;
    static constexpr int spacing = 10;
    static constexpr int iconSize = 32;

    explicit ZezuzozRail(AppState& state, QWidget* parent = nullptr);

    // The factory tiles in rail order, then the add tile.
    std::vector<ZezuzozRailTile*> tiles() const;
    ZezuzozRailTile* addTile() const { return m_addTile; }
    // The context menu of the factory tile numbered `number` (from 1), built as it is now.
    std::unique_ptr<QMenu> tileMenu(int number);
    void flush();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct FactoryTile {
        ZezuzozRailTile* tile = nullptr;
        ZezuzozIconView* icon = nullptr;
    };

    void refresh();
    FactoryTile& tileFor(const SavedZezuzoz& factory);
    ZezuzozRailTile* makeAddTile();
    void showTileMenu(const std::string& key, const QPoint& at);
    int numberOf(const std::string& key) const;

    AppState& m_state;
    ClientFollow* m_follower;
    QVBoxLayout* m_stack;
    std::map<std::string, FactoryTile> m_tiles;
    std::vector<std::string> m_order;
    ZezuzozRailTile* m_addTile;
};
