#pragma once

// What the task page's rail cards share: the card frame (16 inside, corners of 12, the card colour
// with a hairline inside its edge) and following one task's changes with one redraw per pass of
// the event loop.

#include <QWidget>

#include <functional>
#include <string>

class AppState;

namespace TaskCardsSupport {

// A card around `content`, which it takes over.
class CardFrame final : public QWidget {
    Q_OBJECT

public:
    explicit CardFrame(QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A call that runs `refresh` in the next pass of the event loop, once however often it was made,
// and never after `context` is gone.
std::function<void()> coalesced(QObject* context, std::function<void()> refresh);
// Makes `later` after any change of the task's record, or of the whole list, while `context` lives.
void followTask(AppState& state, const std::string& taskID, QObject* context, const std::function<void()>& later);

// Empties a layout, deleting its widgets and nested layouts.
void clearLayout(class QLayout* layout);

} // namespace TaskCardsSupport
