#pragma once

// The heights of a board's cards, each measured once for as long as its card would come out the
// same. A column lays its page out several times while the board settles (once per width it is
// given, and its own height over every row besides), and each measure builds the whole card; a
// card is measured again only when its task, its facts, its place in the queue, its selection, the
// width or the application's font changed. A column shows its cards at two widths, with and without
// its scroll bar, so a card keeps a height for each of a few widths. A queued card's detail reads
// the clock: its height is kept only while what it reads there (the schedule badge's words, or the
// detail in its place) stays the same.
//
// A card outside the queue shows its status line cut to one line: a new one alone keeps its height.
//
// A card not measured yet has an estimated height: what it measured last at that width, or else
// what the cards measured at that width come to on average.
//
// The goal page makes its board anew for each goal it opens and each time a person switches back to
// the board layout; the boards share one set of heights, so that a board opened again measures only
// the cards that changed since.

#include <TarvoZezuzoz/Models/Board/BoardDrops.h>
#include <TarvoZezuzoz/Models/Board/TaskCardRules.h>
#include <TarvoZezuzoz/Models/ZezuzozTask.h>

#include <QFont>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class AppState;

class BoardCardHeights {
public:
    // The heights every board of the application keeps.
    static BoardCardHeights& shared();

    // The height of the card alone (no row margins) of `task` in `role` at `width`.
    int cardHeight(const AppState& state, const ZezuzozTask& task, const Board::CardRole& role, int width);
    // The height the card of `task` likely has at `width`, found without measuring it.
    int estimatedHeight(const ZezuzozTask& task, int width);

    // The guess for a card at a width at which no card was measured yet: a title line and a footer.
    static constexpr int unmeasuredHeight = 96;

private:
    struct Measured {
        ZezuzozTask task;
        TaskCardFacts facts;
        bool selected = false;
        std::optional<int> position;
        bool mergeButton = false;
        QString clocked;
        // Each width measured, with the height found there, the latest last.
        std::vector<std::pair<int, int>> heights;

        bool sameCard(const ZezuzozTask& other, const TaskCardFacts& otherFacts, bool otherSelected, const Board::CardRole& role,
                      const QString& otherClocked) const;
        std::optional<int> heightAt(int width) const;
    };
    struct Typical {
        long long total = 0;
        int count = 0;
    };
    // Bounded well above any board's pages, so that tasks long gone do not pile up.
    static constexpr std::size_t keptCards = 20'000;
    static constexpr std::size_t keptWidths = 3;

    void followFont();

    std::unordered_map<std::string, Measured> m_measured;
    std::map<int, Typical> m_typical;
    QFont m_font;
};
