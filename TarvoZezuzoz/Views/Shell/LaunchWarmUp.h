#pragma once

// What the app readies in the turns after its window first shows, while it signs in and waits for
// the factory's snapshot: the task page's fonts and drawings, then what the goal page's board draws
// with (its rails' pictures, its cards' fonts and symbols) and what its task rows draw with (their
// fonts, the group symbols and an avatar pair), in the window's scheme. The goal page is made as the
// snapshot comes, so its own preparations, which begin once it shows, came after its first paint,
// and that paint found the fonts and symbols on the spot.

class QWidget;
class TaskPageWarmUp;

namespace LaunchWarmUp {

// Begins in the turn after this one, owned by the window; it ends itself once every step is done.
TaskPageWarmUp& start(QWidget& window);

} // namespace LaunchWarmUp
