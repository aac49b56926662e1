#include "BoardWarmUp.h"

#include "EmptyColumnRail.h"
#include "TaskCard.h"

#include <TarvoZezuzoz/Models/TaskState.h>

#include <QImage>
#include <QPainter>

#include <chrono>
#include <utility>

namespace BoardWarmUp {

namespace {

constexpr QSize cardSize{280, 160};

// A card of the state drawn once off screen, its id and title holding the characters cards show most.
void drawSampleCard(TaskState state, Scheme scheme, qreal devicePixelRatio, const Agent& someone)
{
    ZezuzozTask task;
    task.id = "ZEZ-0123456789";
    task.title = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ ()%/:.,'";
    task.state = state;
    task.owner = someone;
    const TaskCard card(TaskCard::Inputs{.task = std::move(task)}, TaskCardFacts{}, std::chrono::system_clock::now());
    QImage scratch(cardSize * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    scratch.setDevicePixelRatio(devicePixelRatio);
    scratch.fill(Qt::transparent);
    QPainter painter(&scratch);
    card.paint(painter, QRect(QPoint(0, 0), cardSize), scheme);
}

} // namespace

std::vector<std::function<void()>> preparations(Scheme scheme, qreal devicePixelRatio, const Agent& someone)
{
    std::vector<std::function<void()>> steps;
    steps.emplace_back([scheme, devicePixelRatio] { EmptyColumnRail::prepare(scheme, devicePixelRatio); });
    for (const TaskState state : allTaskStates)
        steps.emplace_back([state, scheme, devicePixelRatio, someone] { drawSampleCard(state, scheme, devicePixelRatio, someone); });
    return steps;
}

} // namespace BoardWarmUp
