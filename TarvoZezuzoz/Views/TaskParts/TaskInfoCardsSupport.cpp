#include "TaskInfoCardsSupport.h"

#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>

#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariant>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace TaskCardsSupport {

CardFrame::CardFrame(QWidget* content, QWidget* parent, std::optional<ThemeColor> tint) : QWidget(parent), m_tint(tint)
{
    setObjectName(QStringLiteral("card"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(16, 16, 16, 16);
    box->setSpacing(0);
    box->addWidget(content);
}

void CardFrame::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    if (!m_tint) {
        painter.fillPath(shape, Theme::cardBG.in(*this));
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(shape);
        return;
    }
    QColor wash = m_tint->in(*this);
    wash.setAlphaF(0.08f);
    painter.fillPath(shape, wash);
    QColor edge = m_tint->in(*this);
    edge.setAlphaF(0.4f);
    painter.setPen(QPen(edge, 1));
    painter.drawPath(shape);
}

std::function<void()> coalesced(QObject* context, std::function<void()> refresh)
{
    auto pending = std::make_shared<bool>(false);
    return [context = QPointer<QObject>(context), refresh = std::move(refresh), pending] {
        if (*pending || !context)
            return;
        *pending = true;
        QTimer::singleShot(0, context, [refresh, pending] {
            *pending = false;
            refresh();
        });
    };
}

void followTask(AppState& state, const std::string& taskID, QObject* context, const std::function<void()>& later)
{
    QObject::connect(&state.taskSource().changes(), &ChangeStream::tasksChanged, context, [taskID, later](const ListChanges& changes) {
        const auto names = [&](const std::vector<std::string>& ids) { return std::ranges::find(ids, taskID) != ids.end(); };
        if (changes.reset || names(changes.updated) || names(changes.added) || names(changes.removed))
            later();
    });
}

void showWhileTaskExists(QWidget& view, bool exists)
{
    static constexpr const char* hiddenForMissingTask = "hiddenForMissingTask";
    if (!exists) {
        view.hide();
        view.setProperty(hiddenForMissingTask, true);
    } else if (view.property(hiddenForMissingTask).toBool()) {
        view.setProperty(hiddenForMissingTask, false);
        view.show();
    }
}

void openTaskSoon(AppState& state, const std::string& taskID)
{
    QTimer::singleShot(0, &state, [&state, taskID] { state.openFocus(taskID); });
}

void clearLayout(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* nested = item->layout())
            clearLayout(nested);
        delete item->widget();
        delete item;
    }
}

} // namespace TaskCardsSupport
