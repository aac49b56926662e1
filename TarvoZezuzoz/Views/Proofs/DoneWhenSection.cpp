#include "DoneWhenSection.h"

#include "CriterionRow.h"
#include "ProofMeter.h"

#include <TarvoZezuzoz/Components/CardFrame.h>
#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/Layout/KeptHeightsLayout.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/Layout/OwnHeightsLayout.h>
#include <TarvoZezuzoz/Components/SectionLabel.h>
#include <TarvoZezuzoz/Components/SymbolView.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Proofs/ProofRules.h>
#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/TaskSource.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskInfoCardsSupport.h>

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QRect>
#include <QRegion>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

using namespace SymbolLiterals;

namespace {

std::string rowKey(std::size_t index)
{
    return "criterion#" + std::to_string(index);
}

QWidget* addCheckRow(QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("doneWhen.addCheck"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new Hairline(false, box));
    auto* line = new QHBoxLayout;
    line->setContentsMargins(12, 0, 12, 0);
    line->setSpacing(8);
    line->addWidget(new SymbolView("plus"_symbol, Theme::textMuted, 10, box));
    line->addWidget(new ThemedLabel(QObject::tr("Add a check"), Theme::textMuted, Theme::font(12), box));
    line->addStretch(1);
    auto* row = new QWidget(box);
    row->setFixedHeight(34);
    row->setLayout(line);
    column->addWidget(row);
    return box;
}

} // namespace

// A run of consecutive rows in a widget of their own. A row that grows moves only the rows under it
// in its group and the groups under that: Qt moves each widget of a column that changes, and a
// card of hundreds of rows, each moved on its own, spent milliseconds a turn on rows out of view.
class CriteriaGroup final : public QWidget {
public:
    explicit CriteriaGroup(QWidget* parent) : QWidget(parent), m_box(new OwnHeightsLayout(this)), m_rows(*m_box)
    {
        setObjectName(QStringLiteral("doneWhen.rows"));
        m_box->setContentsMargins(0, 0, 0, 0);
        m_box->setSpacing(0);
    }
    KeyedWidgets& rows() { return m_rows; }
    const KeyedWidgets& rows() const { return m_rows; }

private:
    OwnHeightsLayout* m_box;
    KeyedWidgets m_rows;
};

DoneWhenSection::DoneWhenSection(AppState& state, std::string taskID, QWidget* parent, std::chrono::milliseconds budget)
    : QWidget(parent)
    , m_state(state)
    , m_taskID(std::move(taskID))
    , m_count(new ThemedLabel({}, Theme::textMuted, Theme::font(11.5, QFont::Medium), this))
    , m_meter(new ProofMeter({}, this))
    , m_builder(new ThemedLabel({}, Theme::textMuted, Theme::font(12), this))
    , m_card(new CardFrame(10, Theme::cardBG, Theme::stroke, this))
    , m_addCheck(nullptr)
    , m_budget(budget)
{
    setObjectName(QStringLiteral("DoneWhenSection"));
    // The section grows at its bottom with its card: it paints only what it uncovers.
    setAttribute(Qt::WA_StaticContents);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new SectionLabel(tr("Done when"), this));
    m_count->setObjectName(QStringLiteral("doneWhen.count"));
    heading->addWidget(m_count);
    heading->addStretch(1);
    heading->addWidget(m_meter);
    column->addLayout(heading);
    m_builder->setObjectName(QStringLiteral("doneWhen.builder"));
    m_builder->setWordWrap(true);
    m_builder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(m_builder);
    m_card->setObjectName(QStringLiteral("doneWhen.card"));
    // Its rows cover it to every edge, so as it grows or shrinks with them, what they uncover and what
    // they cover is all that needs painting: painted whole, each slice of a long list's rows repainted
    // every row on screen.
    m_card->setAttribute(Qt::WA_StaticContents);
    auto* rows = new KeptHeightsLayout<QVBoxLayout>(m_card);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    m_addCheck = addCheckRow(m_card);
    rows->addWidget(m_addCheck);
    column->addWidget(m_card);
    TaskCardsSupport::followTask(m_state, m_taskID, this, [this] { m_refreshCall.schedule(); });
    refresh();
}

CriterionRow* DoneWhenSection::row(std::size_t index) const
{
    const std::size_t group = index / rowsPerGroup;
    if (group >= m_groups.size())
        return nullptr;
    return qobject_cast<CriterionRow*>(m_groups[group]->rows().part(rowKey(index)));
}

void DoneWhenSection::refresh()
{
    const ZezuzozTask* task = m_state.taskSource().task(m_taskID);
    TaskCardsSupport::showWhileTaskExists(*this, task && !task->doneWhen.empty());
    if (!task)
        return;
    const bool progress = ProofRules::showsProgress(task->state);
    m_count->setText(QString::fromStdString(ProofRules::provenCount(*task)));
    m_count->setVisible(progress);
    m_meter->setCriteria(task->doneWhen);
    m_meter->setVisible(progress);
    m_builder->setText(QString::fromStdString(ProofRules::builderSentence(*task, ZezuzozData::reviewer())));
    m_builder->setVisible(!progress);
    m_addCheck->setVisible(!progress);
    showRows(*task);
}

namespace {

// The rows one turn of the event loop makes or brings up to date: at least `least`, then more
// while the turn's budget lasts.
class TurnBudget {
public:
    TurnBudget(int least, std::chrono::milliseconds budget) : m_least(least), m_budget(budget) { m_clock.start(); }
    bool allows() const { return m_rows < m_least || std::chrono::milliseconds(m_clock.elapsed()) < m_budget; }
    void spend() { ++m_rows; }

private:
    QElapsedTimer m_clock;
    int m_least;
    std::chrono::milliseconds m_budget;
    int m_rows = 0;
};

// A row shown lays itself out at once at the size it has. A new row has a widget's default width,
// at which its text wrapped into many lines and was laid out for nothing: it takes its group's width
// first, and the height it needs there, which its group places it at. A row made before the card is
// on screen shows with the page, laid out once with it.
void showRow(CriterionRow& row, const QWidget& group)
{
    if (!group.isVisible())
        return;
    row.resize(group.width(), row.heightForWidth(group.width()));
    row.show();
}

} // namespace

// Rows follow their criteria first, then new ones are made, a turn's budget at a time: an update
// proving hundreds of criteria at once makes a proof in each of their rows. Each row or proof
// shown in a card on screen would lay its parents out at once: the card's and its groups' layouts
// wait while a slice is shown and lay it out once.
void DoneWhenSection::showRows(const ZezuzozTask& task)
{
    if (m_made && !m_painted && firstRowsReachPastView()) {
        m_waitsForPaint = true;
        return;
    }
    // The card comes with its first rows alone, whatever the budget: each row made before the page
    // is on screen is laid out with the whole page when it first shows, in the same turn.
    TurnBudget budget = std::exchange(m_made, true) ? TurnBudget(1, m_budget) : TurnBudget(firstRows, std::chrono::milliseconds(0));
    bool left = false;
    holdLayouts(true);
    // A row whose criterion is unchanged only follows the task, which costs next to nothing; it is
    // neither left for later nor counted.
    for (std::size_t index = 0; index < task.doneWhen.size(); ++index) {
        CriterionRow* shown = row(index);
        if (!shown)
            continue;
        const bool changes = !shown->shows(task.doneWhen[index]);
        if (changes && !budget.allows()) {
            left = true;
            continue;
        }
        shown->bind(task, task.doneWhen[index]);
        if (changes)
            budget.spend();
    }
    const std::size_t count = task.doneWhen.size();
    const std::size_t groups = (count + rowsPerGroup - 1) / rowsPerGroup;
    dropGroupsFrom(groups);
    for (std::size_t group = 0; group < groups; ++group) {
        if (group == m_groups.size()) {
            if (!budget.allows()) {
                left = true;
                break;
            }
            addGroup();
        }
        std::vector<std::string> keys;
        for (std::size_t index = group * rowsPerGroup; index < std::min(count, (group + 1) * rowsPerGroup); ++index)
            keys.push_back(rowKey(index));
        CriteriaGroup* rows = m_groups[group];
        rows->rows().show(keys, [&](const std::string& key) -> QWidget* {
            if (!budget.allows()) {
                left = true;
                return nullptr;
            }
            budget.spend();
            const std::size_t index = std::stoul(key.substr(key.find('#') + 1));
            auto* made = new CriterionRow(m_state, m_taskID, index, rows);
            made->bind(task, task.doneWhen[index]);
            showRow(*made, *rows);
            return made;
        });
    }
    holdLayouts(false);
    const bool wasFilling = std::exchange(m_filling, left);
    if (left)
        m_refreshCall.schedule();
    else if (wasFilling)
        emit filled();
}

// The card's first rows reach past the bottom of the view it shows in, so nothing under it is on
// screen: the rows after them can wait for the page's first paint, which a turn's budget of them
// made first held back, and then come below the view's edge. A card whose first rows end in view
// makes more before that paint, so that what stands under it is painted lower down.
bool DoneWhenSection::firstRowsReachPastView() const
{
    const QRect seen = m_card->visibleRegion().boundingRect();
    return m_card->isVisible() && !seen.isEmpty() && seen.bottom() < m_card->height() - 1;
}

void DoneWhenSection::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    m_painted = true;
    if (std::exchange(m_waitsForPaint, false))
        m_refreshCall.schedule();
}

void DoneWhenSection::holdLayouts(bool held)
{
    m_card->layout()->setEnabled(!held);
    for (CriteriaGroup* group : m_groups)
        group->layout()->setEnabled(!held);
}

// A new group's layout waits with the others while the slice that made it is shown.
void DoneWhenSection::addGroup()
{
    auto* group = new CriteriaGroup(m_card);
    group->layout()->setEnabled(false);
    static_cast<QBoxLayout*>(m_card->layout())->insertWidget(static_cast<int>(m_groups.size()), group);
    group->show();
    m_groups.push_back(group);
}

void DoneWhenSection::dropGroupsFrom(std::size_t kept)
{
    while (m_groups.size() > kept) {
        m_card->layout()->removeWidget(m_groups.back());
        KeyedWidgets::letGo(m_groups.back());
        m_groups.pop_back();
    }
}
