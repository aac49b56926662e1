#pragma once

// The heights of a board's cards, each measured once for as long as its card would come out the
// same. A column lays its page out several times while the board settles (once per width it is
// given, and its own height over every row besides), and each measure builds the whole card; a
// card is measured again only when its task, its facts, its place in the queue, its selection, the
// width or the application's font changed. A queued card's detail reads the clock, so it is
// always measured anew.

#include <TarvoZezuzoz/Models/Board/BoardDrops.h>
#include <TarvoZezuzoz/Models/Board/TaskCardRules.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QFont>

#include <optional>
#include <string>
#include <unordered_map>

class AppState;

class BoardCardHeights {
public:
    // The height of the card alone (no row margins) of `task` in `role` at `width`.
    int cardHeight(const AppState& state, const ZezuzozTask& task, const Board::CardRole& role, int width);

private:
    struct Measured {
        ZezuzozTask task;
        TaskCardFacts facts;
        bool selected = false;
        std::optional<int> position;
        bool mergeButton = false;
        int width = 0;
        int height = 0;
    };
    // Bounded well above any board's pages, so that tasks long gone do not pile up.
    static constexpr std::size_t keptCards = 20'000;

    std::unordered_map<std::string, Measured> m_measured;
    QFont m_font;
};
