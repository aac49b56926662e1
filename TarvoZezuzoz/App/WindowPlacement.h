#pragma once

// Where the main window opens: where it was when it last closed, maximised if it was, as the
// settings keep it; or, the first time, inside the room the desktop leaves on the screen, with a
// margin all round for the window manager's frame, which is not known before the window is shown.

#include <TarvoZezuzoz/Platform/DefaultsStore.h>

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>

#include <string_view>

class QWidget;

namespace WindowPlacement {

inline constexpr std::string_view geometryKey = "windowGeometry";
// The first window takes at most this share of the room in each direction.
inline constexpr double firstShare = 0.9;

// The first window's place in the available area: the wanted size cut to a share of the room
// (never below the minimum, unless that share is smaller still), centred with its frame. An empty
// area leaves the wanted size at the origin.
QRect firstPlacement(QSize wanted, const QRect& available, QSize minimum, QMargins frame = {});
// Puts the window back as the settings keep it; false when they keep nothing usable.
bool restore(QWidget& window, const DefaultsStore& defaults);
void save(const QWidget& window, DefaultsStore& defaults);

// Saves the window's place each time it closes and when the application quits.
class Keeper final : public QObject {
public:
    Keeper(QWidget& window, DefaultsStore& defaults);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    DefaultsStore& m_defaults;
};

} // namespace WindowPlacement
