#pragma once

// What the task page's rail cards share: the card frame (16 inside, corners of 12, the card colour
// with a hairline inside its edge) and following one task's changes with one redraw per pass of
// the event loop.

#include <TarvoZezuzoz/Platform/ThemeColor.h>

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

class AppState;

namespace TaskCardsSupport {

// A card around `content`, which it takes over; with a tint, a box washed and edged in that colour
// instead, for what waits on the person.
class CardFrame final : public QWidget {
    Q_OBJECT

public:
    explicit CardFrame(QWidget* content, QWidget* parent = nullptr, std::optional<ThemeColor> tint = std::nullopt);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ThemeColor> m_tint;
};

// A call that runs `refresh` in the next pass of the event loop, once however often it was made,
// and never after `context` is gone.
std::function<void()> coalesced(QObject* context, std::function<void()> refresh);
// Makes `later` after any change of the task's record, or of the whole list, while `context` lives.
void followTask(AppState& state, const std::string& taskID, QObject* context, const std::function<void()>& later);

// Hides the view while its task is missing and shows it again once the task is back; otherwise
// leaves its visibility to whoever placed it.
void showWhileTaskExists(QWidget& view, bool exists);

// Opens the task's page in the next pass of the event loop: the click that asks for it may come
// from a widget the page it leaves takes down.
void openTaskSoon(AppState& state, const std::string& taskID);

// Empties a layout, deleting its widgets and nested layouts.
void clearLayout(class QLayout* layout);

} // namespace TaskCardsSupport
