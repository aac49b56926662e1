#include "GoalPageControls.h"

#include "SymbolButton.h"

#include <TarvoZezuzoz/Components/ChromeButton.h>
#include <TarvoZezuzoz/Components/SegmentWell.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Goal/GoalContent.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/Preferences.h>

#include <QButtonGroup>
#include <QHBoxLayout>

using namespace SymbolLiterals;

namespace {

ChromeButton::Face segmentFace(GoalTaskFilter filter, bool selected)
{
    const std::string_view raw = rawValue(filter);
    return ChromeButton::segment(QString::fromUtf8(raw.data(), qsizetype(raw.size())), selected);
}

} // namespace

GoalPageControls::GoalPageControls(AppState& state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("goal.controls"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 0, 24, 12);
    row->setSpacing(10);
    row->addWidget(picker(), 0, Qt::AlignVCenter);
    m_count = new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), this);
    m_count->setObjectName(QStringLiteral("goal.taskCount"));
    row->addWidget(m_count, 0, Qt::AlignVCenter);
    row->addStretch(1);
    m_hideEmpty = new SymbolButton("line.3.horizontal.decrease"_symbol, Theme::textMuted, 14, 24, this);
    m_hideEmpty->setObjectName(QStringLiteral("goal.hideEmptyColumns"));
    m_hideEmpty->setCheckable(true);
    m_hideEmpty->setAccessibleName(QStringLiteral("Hide empty columns"));
    connect(m_hideEmpty, &QAbstractButton::clicked, this, [this] { m_state.preferences().setBoardHidesEmptyColumns(!m_state.preferences().boardHidesEmptyColumns()); });
    row->addWidget(m_hideEmpty, 0, Qt::AlignVCenter);
}

QWidget* GoalPageControls::picker()
{
    auto* track = new SegmentWell(7, this);
    track->setObjectName(QStringLiteral("goal.filterPicker"));
    track->setAccessibleName(QStringLiteral("Show tasks"));
    track->setToolTip(QStringLiteral("Show everyone's tasks, or only the ones you own"));
    track->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(track);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* group = new QButtonGroup(track);
    for (const GoalTaskFilter filter : {GoalTaskFilter::everyone, GoalTaskFilter::mine}) {
        auto* segment = new ChromeButton(segmentFace(filter, false), track);
        segment->setObjectName(QStringLiteral("goal.filter.") + segment->face().label);
        segment->setCheckable(true);
        group->addButton(segment);
        layout->addWidget(segment);
        connect(segment, &QAbstractButton::clicked, this, [this, filter] { m_state.preferences().setGoalTaskFilter(filter); });
        m_segments[filter] = segment;
    }
    return track;
}

void GoalPageControls::present(std::size_t shown, std::size_t total)
{
    presentPicker();
    const std::optional<std::string> count = GoalContent::countText(m_state.preferences().goalTaskFilter(), shown, total);
    m_count->setVisible(count.has_value());
    m_count->setText(QString::fromStdString(count.value_or(std::string())));
    presentToggle();
}

void GoalPageControls::presentPicker()
{
    for (const auto& [filter, segment] : m_segments) {
        const bool selected = filter == m_state.preferences().goalTaskFilter();
        segment->setChecked(selected);
        segment->setFace(segmentFace(filter, selected));
    }
}

void GoalPageControls::presentToggle()
{
    const bool hides = m_state.preferences().boardHidesEmptyColumns();
    m_hideEmpty->setVisible(m_state.preferences().layout() == GoalLayout::board);
    m_hideEmpty->setChecked(hides);
    m_hideEmpty->setColor(hides ? Theme::State::building : Theme::textMuted);
    m_hideEmpty->setToolTip(hides ? QStringLiteral("Show empty columns") : QStringLiteral("Hide empty columns"));
    m_hideEmpty->setAccessibleDescription(hides ? QStringLiteral("On") : QStringLiteral("Off"));
}
