#include "TaskInfoCards.h"

#include "LinkedCard.h"
#include "TaskDetailsGrid.h"
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskInfoCardsSupport.h>

#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Assignment/EffortViews.h>
#include <TarvoZezuzoz/Views/Inspector/TaskTimeCard.h>
#include <TarvoZezuzoz/Views/Risk/RiskBox.h>

#include <QHBoxLayout>
#include <QMargins>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

using namespace SymbolLiterals;

namespace InfoCardParts {

QWidget* row(QWidget* parent, int spacing, const std::vector<QWidget*>& items)
{
    auto* line = new QWidget(parent);
    auto* box = new QHBoxLayout(line);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    for (QWidget* item : items) {
        item->setParent(line);
        box->addWidget(item);
    }
    box->addStretch(1);
    return line;
}

// A path on one line, cut in the middle when it does not fit, so its start and its file name show.
class MiddleElidedPath final : public QWidget {
public:
    MiddleElidedPath(const std::string& path, QWidget* parent) : QWidget(parent), m_path(QString::fromStdString(path))
    {
        setObjectName(QStringLiteral("file"));
        setFont(Theme::monospacedFont(11.5));
        setToolTip(m_path);
        setAccessibleName(m_path);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setMinimumHeight(fontMetrics().height());
    }

    QSize sizeHint() const override { return {fontMetrics().horizontalAdvance(m_path), fontMetrics().height()}; }
    // What the row shows at its present width.
    QString shown() const { return fontMetrics().elidedText(m_path, Qt::ElideMiddle, width()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Theme::textMuted.in(*this));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown());
    }

private:
    QString m_path;
};

// The section follows its effort's tasks itself, so it is made again only for another effort.
void effort(QVBoxLayout& column, QWidget* parent, AppState& state, const ZezuzozTask& task)
{
    if (const auto* shown = parent->findChild<EffortSection*>(); shown && shown->effort() == *task.effort)
        return;
    TaskCardsSupport::clearLayout(&column);
    column.addWidget(new EffortSection(state, task.id, *task.effort, parent));
}

void filesInPlan(QVBoxLayout& column, QWidget* parent, const ZezuzozTask& task)
{
    column.setSpacing(7);
    column.addWidget(new SectionLabel(QObject::tr("Files in plan"), parent));
    for (const auto& path : touchedFiles(task)) {
        auto* line = new QWidget(parent);
        auto* box = new QHBoxLayout(line);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(6);
        box->addWidget(new SymbolView("doc.text"_symbol, Theme::textMuted, 10.5, line));
        // The path takes the room the row has rather than pushing the card wider.
        box->addWidget(new MiddleElidedPath(path, line), 1);
        column.addWidget(line);
    }
}

bool inCardStyle(InfoCard which)
{
    return which != InfoCard::filesInPlan;
}

QString identity(InfoCard which)
{
    switch (which) {
    case InfoCard::time: return QStringLiteral("time");
    case InfoCard::details: return QStringLiteral("details");
    case InfoCard::effort: return QStringLiteral("effort");
    case InfoCard::linkedWork: return QStringLiteral("linked");
    case InfoCard::risk: return QStringLiteral("risk");
    case InfoCard::filesInPlan: return QStringLiteral("files");
    }
    return {};
}

constexpr std::array allInfoCards{InfoCard::linkedWork, InfoCard::risk, InfoCard::time, InfoCard::details, InfoCard::effort,
                                  InfoCard::filesInPlan};

} // namespace InfoCardParts

TaskInfoCards::TaskInfoCards(AppState& state, std::string taskID, QWidget* parent)
    : QWidget(parent), m_state(state), m_taskID(std::move(taskID))
{
    setObjectName(QStringLiteral("TaskInfoCards"));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(14);
    const auto later = TaskCardsSupport::coalesced(this, [this] { refresh(); });
    // The effort card lists the effort's other tasks, and risk follows the policy.
    connect(&m_state.taskSource().changes(), &ChangeStream::tasksChanged, this, later);
    connect(&m_state.operations(), &TaskOperations::riskChanged, this, later);
    refresh();
}

QWidget* TaskInfoCards::scrollTarget(const QString& identity) const
{
    for (const InfoCard which : m_shown)
        if (InfoCardParts::identity(which) == identity)
            return m_frames.at(which);
    return nullptr;
}

void TaskInfoCards::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    TaskCardsSupport::showWhileTaskExists(*this, task != nullptr);
    m_shown = task ? infoCards(*task, m_state.operations().risk(*task).has_value()) : std::vector<InfoCard>{};
    for (const InfoCard which : InfoCardParts::allInfoCards) {
        const bool shown = std::ranges::find(m_shown, which) != m_shown.end();
        if (shown)
            card(which, *task)->show();
        else if (m_frames.contains(which))
            m_frames[which]->hide();
    }
}

QWidget* TaskInfoCards::card(InfoCard which, const ZezuzozTask& task)
{
    if (!m_frames.contains(which)) {
        const auto position = std::ranges::count_if(m_frames, [&](const auto& made) { return made.first < which; });
        QWidget* frame = makeCard(which);
        frame->setObjectName(QStringLiteral("card.") + InfoCardParts::identity(which));
        m_frames[which] = frame;
        m_stack->insertWidget(int(position), frame);
    }
    fillCard(which, m_contents[which], task);
    return m_frames[which];
}

QWidget* TaskInfoCards::makeCard(InfoCard which)
{
    QWidget* content = nullptr;
    if (which == InfoCard::time)
        content = new TaskTimeCard(m_state, m_taskID);
    else if (which == InfoCard::linkedWork)
        content = new LinkedCard(m_state, m_taskID);
    else if (which == InfoCard::details)
        content = new TaskDetailsGrid(m_state, m_taskID);
    else if (which == InfoCard::risk)
        content = new RiskBox(m_state, m_taskID);
    else {
        content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
    }
    m_contents[which] = content;
    if (InfoCardParts::inCardStyle(which)) {
        auto* frame = new TaskCardsSupport::CardFrame(content, this);
        // The effort's rows reach past its texts, which the section insets to stay where the
        // card's other texts are.
        if (which == InfoCard::effort) {
            QMargins padding = frame->layout()->contentsMargins();
            padding.setLeft(padding.left() - EffortSection::rowOverhang);
            padding.setRight(padding.right() - EffortSection::rowOverhang);
            frame->layout()->setContentsMargins(padding);
        }
        return frame;
    }
    content->setParent(this);
    return content;
}

void TaskInfoCards::fillCard(InfoCard which, QWidget* content, const ZezuzozTask& task)
{
    if (which == InfoCard::time || which == InfoCard::details || which == InfoCard::risk || which == InfoCard::linkedWork)
        return;
    auto* column = static_cast<QVBoxLayout*>(content->layout());
    if (which == InfoCard::effort)
        return InfoCardParts::effort(*column, content, m_state, task);
    TaskCardsSupport::clearLayout(column);
    switch (which) {
    case InfoCard::effort: return;
    case InfoCard::filesInPlan: return InfoCardParts::filesInPlan(*column, content, task);
    case InfoCard::linkedWork:
    case InfoCard::time:
    case InfoCard::risk:
    case InfoCard::details: return;
    }
}
