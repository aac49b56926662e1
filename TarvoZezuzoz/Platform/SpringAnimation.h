#pragma once

// Drives a change along a spring: each frame gets the spring's position, from 0 when it starts to 1
// at rest (a little past 1 on the way for a spring that overshoots). While the desktop asks for less
// motion the change lands at once.

#include <TarvoZezuzoz/Platform/Spring.h>

#include <functional>

class QObject;
class QString;
class QVariantAnimation;

namespace SpringAnimation {

// Runs `frame` with the spring's position over its settling time, then `done`; both only while
// `owner` lives, and the animation goes with it. With motion reduced `frame(1)` and `done` run
// before it returns and there is no animation.
QVariantAnimation* run(QObject& owner, const Spring& spring, std::function<void(double)> frame, std::function<void()> done = {});
// The same, named `name` among `owner`'s children: one still running under that name stops first,
// so a newer change takes over from an older one.
QVariantAnimation* replace(QObject& owner, const QString& name, const Spring& spring, std::function<void(double)> frame,
                           std::function<void()> done = {});
// The animation running under `name` for `owner`, if one is.
QVariantAnimation* running(const QObject& owner, const QString& name);

} // namespace SpringAnimation
