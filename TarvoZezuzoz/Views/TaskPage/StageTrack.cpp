#include "StageTrack.h"

#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskInfoCardsSupport.h>

#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/RiskModel.h>
#include <TarvoZezuzoz/Models/TaskPage/StageTrackRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

namespace StageTrackParts {

// The capsule over a stage: thicker under the current stage, coloured once the task got there.
class StageBar final : public QWidget {
public:
    StageBar(ThemeColor color, int height, QWidget* parent) : QWidget(parent), m_color(color)
    {
        setFixedHeight(height);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath capsule;
        const QRectF area = rect();
        capsule.addRoundedRect(area, area.height() / 2, area.height() / 2);
        painter.fillPath(capsule, m_color.in(*this));
    }

private:
    ThemeColor m_color;
};

ThemeColor labelColor(const StageColumn& column)
{
    if (column.current)
        return Theme::text;
    return column.reached ? Theme::textMuted : Theme::textFaint;
}

QWidget* stageColumn(const StageColumn& column, ThemeColor endColor, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("stage.") + QString::fromUtf8(label(column.stage).data()));
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    const ThemeColor stageColor = Theme::State::of(column.stage);
    stack->addWidget(new StageBar(column.reached ? stageColor : Theme::fillSelected, column.current ? 4 : 3, box));
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    const Symbol symbol = *Icons::find(symbolName(column.stage));
    heading->addWidget(new SymbolView(symbol, column.reached ? stageColor : Theme::textFaint, 11, box));
    auto* name = ThemedLabel::elided(QString::fromUtf8(label(column.stage).data()), labelColor(column),
                                     Theme::font(12, column.current ? QFont::DemiBold : QFont::Normal), box, QStringLiteral("stage.label"));
    heading->addWidget(name, 1);
    stack->addLayout(heading);
    if (column.note) {
        const bool ended = column.endNote;
        auto* note = ThemedLabel::elided(QString::fromStdString(*column.note), ended ? endColor : stageColor,
                                         Theme::font(11, ended ? QFont::Medium : QFont::Normal), box, QStringLiteral("stage.note"));
        note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        stack->addWidget(note);
    }
    stack->addStretch(1);
    return box;
}

} // namespace StageTrackParts

StageTrack::StageTrack(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("StageTrack"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    TaskCardsSupport::followTask(m_state, m_taskID, this, TaskCardsSupport::coalesced(this, [this] { refresh(); }));
    refresh();
}

QStringList StageTrack::notes() const
{
    QStringList shown;
    for (int i = 0; i < m_row->count(); ++i) {
        QWidget* column = m_row->itemAt(i)->widget();
        auto* note = column ? column->findChild<ThemedLabel*>(QStringLiteral("stage.note")) : nullptr;
        shown.append(note ? note->text() : QString());
    }
    return shown;
}

void StageTrack::refresh()
{
    TaskCardsSupport::clearLayout(m_row);
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    TaskCardsSupport::showWhileTaskExists(*this, task != nullptr);
    if (!task)
        return;
    const std::optional<RiskAssessment> risk = m_state.operations().risk(*task);
    const std::vector<StageColumn> columns = stageColumns(*task, risk ? std::optional(risk->approvals) : std::nullopt);
    const ThemeColor endColor = Theme::State::of(task->state);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        QWidget* column = StageTrackParts::stageColumn(columns[k], endColor, this);
        if (k + 1 < columns.size())
            column->setContentsMargins(0, 0, 6, 0);
        m_row->addWidget(column, 1, Qt::AlignTop);
    }
}
