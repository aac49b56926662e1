#pragma once

// Task cards drawn offscreen over an app state in demo mode or signed in to the fake factory, and
// the schedule popover and dialogs a card's presentations open.

#include <TarvoZezuzoz/Components/Task/SchedulePopover.h>
#include <TarvoZezuzoz/Components/Task/TaskPresentations.h>
#include <TarvoZezuzoz/Components/Task/TaskProgressFooter.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/Views/Board/TaskCard.h>
#include <TarvoZezuzoz/tests/State/TaskActionFixture.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

namespace cardtest {

using namespace std::chrono_literals;

// A task of the sample goal with an owner, an agent and a detail line, and nothing else set.
inline ZezuzozTask cardTask(std::string id, TaskState state, std::string title = "Tighten the session refresh")
{
    ZezuzozTask task = statetest::sampleTask(std::move(id), state);
    task.title = std::move(title);
    task.owner = ZezuzozData::me();
    task.agent = ZezuzozData::agents().front();
    task.detail = "Working through the refresh path";
    return task;
}

inline DoneCriterion criterion(DoneCriterion::Status status)
{
    DoneCriterion done;
    done.text = "It works";
    done.status = status;
    return done;
}

// One card of a picture, with the caption written above it.
struct CardSample {
    QString caption;
    TaskCard card;
};

inline constexpr int sampleWidth = 300;
inline constexpr int sampleGap = 16;
inline constexpr int captionHeight = 16;

// The cards one under another on the board's column colour.
inline QImage drawCards(const std::vector<CardSample>& samples, Scheme scheme, int width = sampleWidth)
{
    int height = sampleGap;
    for (const CardSample& sample : samples)
        height += captionHeight + sample.card.heightForWidth(width) + sampleGap;
    const int sideRoom = TaskCard::presenceOverhangRight + sampleGap;
    QImage image(QSize(width + sampleGap + sideRoom, height) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Theme::columnBG.in(scheme));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    int y = sampleGap;
    for (const CardSample& sample : samples) {
        painter.setPen(Theme::textFaint.in(scheme));
        painter.setFont(Theme::font(10));
        painter.drawText(QRect(sampleGap, y, width, captionHeight), Qt::AlignLeft | Qt::AlignVCenter, sample.caption);
        y += captionHeight;
        const QRect box(sampleGap, y, width, sample.card.heightForWidth(width));
        sample.card.paint(painter, box, scheme);
        y += box.height() + sampleGap;
    }
    return image;
}

// Saves "<name>-light.png" and "<name>-dark.png"; true when both were written.
inline bool renderCards(const QString& name, const std::function<std::vector<CardSample>()>& make,
                        int width = sampleWidth)
{
    bool written = true;
    for (const Scheme scheme : {Scheme::light, Scheme::dark})
        written = drawCards(make(), scheme, width)
                      .save(renderPath(name + QLatin1Char('-') + QLatin1String(schemeName(scheme)))) &&
                  written;
    return written;
}

class TaskCardFixture : public statetest::TaskActionFixture {
protected:
    TaskCardFixture() { launch({"app", "-mock", "YES"}); }

    ZezuzozTask::TimePoint now() { return clock.wallNow(); }

    TaskCard card(ZezuzozTask task, TaskCardFacts facts = {}, bool selected = false,
                  std::optional<int> position = std::nullopt, bool mergeButton = false)
    {
        return TaskCard({std::move(task), selected, position, mergeButton}, facts, now());
    }
};

} // namespace cardtest
