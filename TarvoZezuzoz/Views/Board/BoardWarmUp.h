#pragma once

// What a person's first board draws with, each a step the launch warm-up takes before the factory's
// snapshot comes: the rails' kept pictures in the window's scheme, and a card of each state drawn
// off screen, which finds the cards' fonts and keeps their glyphs and each state's symbols. Left to
// the board the snapshot brings, they lengthened its first paint by about a third over a later
// board's.

#include <TarvoZezuzoz/Models/Agent.h>
#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QtGlobal>

#include <functional>
#include <vector>

namespace BoardWarmUp {

std::vector<std::function<void()>> preparations(Scheme scheme, qreal devicePixelRatio, const Agent& someone);

} // namespace BoardWarmUp
