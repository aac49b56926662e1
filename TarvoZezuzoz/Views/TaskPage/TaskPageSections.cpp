#include "TaskPageSections.h"

#include "TaskFocusView.h"

#include <TarvoZezuzoz/Components/Layout/BareBoxes.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Review/ReviewRules.h>
#include <TarvoZezuzoz/Models/Steering/ChangeRequestRules.h>
#include <TarvoZezuzoz/Models/TaskParts/TaskSummaries.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/State/DemoOrganisation.h>
#include <TarvoZezuzoz/State/Navigation.h>
#include <TarvoZezuzoz/State/TaskOperations.h>
#include <TarvoZezuzoz/Views/Artifacts/ArtifactsSection.h>
#include <TarvoZezuzoz/Views/Banners/SinceLastViewedBanner.h>
#include <TarvoZezuzoz/Views/Banners/StrandedBanners.h>
#include <TarvoZezuzoz/Views/Diagrams/DiagramsSection.h>
#include <TarvoZezuzoz/Views/HoverCards/PreviewHover.h>
#include <TarvoZezuzoz/Views/Mockups/MockupsSection.h>
#include <TarvoZezuzoz/Views/Proofs/ChecksSection.h>
#include <TarvoZezuzoz/Views/Proofs/DoneWhenSection.h>
#include <TarvoZezuzoz/Views/Review/AutoReviewSection.h>
#include <TarvoZezuzoz/Views/Review/HandRaiseCard.h>
#include <TarvoZezuzoz/Views/Review/ReviewSummaryStrip.h>
#include <TarvoZezuzoz/Views/Steering/LiveStrip.h>
#include <TarvoZezuzoz/Views/Steering/PlanSection.h>
#include <TarvoZezuzoz/Views/TaskParts/QuestionBlock.h>
#include <TarvoZezuzoz/Views/TaskParts/TaskSections.h>
#include <TarvoZezuzoz/Views/Timeline/TaskTimeline.h>

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <map>
#include <tuple>

using Section = TaskPageSection;

namespace {

// The card a spec sits on: rounded, filled with the card colour, bordered inside.
class SpecCard final : public QWidget {
public:
    SpecCard() { setObjectName(QStringLiteral("taskPage.specCard")); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath card;
        card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(card, Theme::cardBG.in(*this));
        painter.setPen(QPen(Theme::stroke.in(*this), 1));
        painter.drawPath(card);
    }
};

} // namespace

struct TaskPageMainColumn::SectionRow {
    Section section;
    // The key under `name`, the section's raw value.
    std::string (*key)(TaskPageMainColumn& column, const std::string& name, const ZezuzozTask& task);
    QWidget* (TaskPageMainColumn::*build)(const ZezuzozTask& task);
};

TaskPageMainColumn::TaskPageMainColumn(TaskFocusView& page, QWidget* parent)
    : QWidget(parent)
    , m_page(page)
    , m_stack(bareColumn(this, sectionSpacing))
    , m_sections(*m_stack)
{
    setObjectName(QStringLiteral("taskPage.mainColumn"));
    // The column and the done-when box grow at their bottom as a long list's rows come: each paints
    // only what it uncovers, not the sections on screen above it.
    setAttribute(Qt::WA_StaticContents);
    refresh();
}

// Each section keeps its widgets while what it shows stays the same, so a change of one field (a
// viewer arriving, the time ticking) leaves the others, and what a person holds in them, alone.
void TaskPageMainColumn::refresh()
{
    const ZezuzozTask* task = m_page.task();
    if (!task)
        return;
    std::vector<std::string> keys;
    std::map<std::string, Section> sectionOf;
    for (Section each : TaskPageLayout::arrangement(task->state).order) {
        keys.push_back(row(each).key(*this, std::string(rawValue(each)), *task));
        sectionOf.emplace(keys.back(), each);
    }
    m_sections.show(keys, [&](const std::string& key) {
        const Section each = sectionOf.at(key);
        QWidget* view = (this->*row(each).build)(*task);
        if (view)
            view->setObjectName(QStringLiteral("taskPage.section.") + QString::fromUtf8(rawValue(each).data()));
        return view;
    });
    m_shown.clear();
    for (const std::string& key : m_sections.keys())
        m_shown.emplace_back(sectionOf.at(key), m_sections.part(key));
    for (const auto& [shown, view] : m_shown)
        if (auto* fold = qobject_cast<FoldableSection*>(view); fold && fold->folded() != folded(shown, *task))
            fold->setFolded(folded(shown, *task));
    showBanners(*task);
}

// A section's key changes with what it was built from; the banners follow the task themselves, and a
// foldable section takes its fold in place.
const TaskPageMainColumn::SectionRow& TaskPageMainColumn::row(TaskPageSection section)
{
    static constexpr auto ownName = [](TaskPageMainColumn&, const std::string& name, const ZezuzozTask&) { return name; };
    static constexpr SectionRow rows[] = {
        {Section::banners, ownName, &TaskPageMainColumn::banners},
        {Section::reviewSummary, [](TaskPageMainColumn& column, const std::string& name, const ZezuzozTask& task) {
             return column.m_sections.versioned(name, ReviewSummaryStrip::shownKey(task, *column.m_page.diffFiles(), ReviewRules::summaryJumps(task)));
         },
         &TaskPageMainColumn::reviewSummary},
        // The done-when and checks cards follow the task themselves.
        {Section::doneWhen, [](TaskPageMainColumn& column, const std::string& name, const ZezuzozTask& task) {
             return column.m_sections.versioned(name, std::make_tuple(task.doneWhen.empty(), task.checksNotRun.empty()));
         },
         &TaskPageMainColumn::doneWhen},
        {Section::autoReview, [](TaskPageMainColumn& column, const std::string& name, const ZezuzozTask& task) {
             return column.m_sections.versioned(name, bool(task.autoReview) && !(task.state == TaskState::cancelled && task.autoReview->rounds.empty()));
         },
         &TaskPageMainColumn::autoReview},
        {Section::artifacts, [](TaskPageMainColumn& column, const std::string& name, const ZezuzozTask& task) {
             return column.m_sections.versioned(name, task.artifacts.empty());
         },
         &TaskPageMainColumn::artifacts},
        {Section::mockups, [](TaskPageMainColumn& column, const std::string& name, const ZezuzozTask& task) {
             return column.m_sections.versioned(name, std::make_tuple(task.mockups.empty(), task.diagrams.size()));
         },
         &TaskPageMainColumn::mockups},
        {Section::brief, [](TaskPageMainColumn& column, const std::string& name, const ZezuzozTask& task) {
             return column.m_sections.versioned(name, std::make_tuple(task.spec, task.brief, TaskPageLayout::hasBrief(task), TaskPageLayout::foldedByDefault(task.state, Section::brief)));
         },
         &TaskPageMainColumn::brief},
        {Section::plan, [](TaskPageMainColumn& column, const std::string& name, const ZezuzozTask& task) {
             return column.m_sections.versioned(name, std::make_tuple(task.plan.empty(), planSummary(task), TaskPageLayout::foldedByDefault(task.state, Section::plan)));
         },
         &TaskPageMainColumn::plan},
        {Section::timeline, ownName, &TaskPageMainColumn::timeline},
    };
    static_assert(std::size(rows) == taskPageSectionNames.size());
    static_assert([] {
        for (std::size_t i = 0; i < std::size(rows); ++i)
            if (rows[i].section != Section(i))
                return false;
        return true;
    }(), "one row per section, in the enum's order");
    return rows[static_cast<std::size_t>(section)];
}

std::vector<TaskPageSection> TaskPageMainColumn::shownSections() const
{
    std::vector<TaskPageSection> sections;
    for (const auto& [section, view] : m_shown)
        sections.push_back(section);
    return sections;
}

QWidget* TaskPageMainColumn::sectionView(TaskPageSection section) const
{
    for (const auto& [shown, view] : m_shown)
        if (shown == section)
            return view;
    return nullptr;
}

QWidget* TaskPageMainColumn::anchored(const QString& anchor) const
{
    for (QWidget* view : findChildren<QWidget*>())
        if (view->property(anchorProperty).toString() == anchor)
            return view;
    return nullptr;
}

bool TaskPageMainColumn::folded(TaskPageSection section, const ZezuzozTask& task) const
{
    return m_page.state().navigation().isFolded(task.id, section, TaskPageLayout::foldedByDefault(task.state, section));
}

QWidget* TaskPageMainColumn::banners(const ZezuzozTask&)
{
    auto* box = new QWidget(this);
    m_bannerParts.emplace(*bareColumn(box, 32));
    return box;
}

// The banners of the task: each stranded banner shows only while its source tells of the task's
// machine going away; the question block stays while the question is open, with the reply typed.
void TaskPageMainColumn::showBanners(const ZezuzozTask& task)
{
    QWidget* box = sectionView(Section::banners);
    if (!box || !m_bannerParts)
        return;
    std::vector<std::string> keys{"sinceLastViewed", "stranded", "liveStranded"};
    if (ChangeRequestRules::showsLiveStrip(task) && !m_page.state().demo().liveStranded(task.id))
        keys.emplace_back("liveLog");
    if (task.question && !task.hand)
        keys.emplace_back("question");
    if (task.hand)
        keys.emplace_back("hand");
    m_bannerParts->show(keys, [&](const std::string& key) -> QWidget* {
        if (key == "sinceLastViewed")
            return new SinceLastViewedBanner(m_page.state(), task.id, false, box);
        if (key == "stranded")
            return new StrandedTaskBanner(m_page.state(), task.id, box);
        if (key == "liveStranded")
            return new LiveStrandedBanner(m_page.state(), task.id, box);
        if (key == "question")
            return new QuestionBlock(m_page.state(), task.id, *task.question, box);
        if (key == "hand")
            return new HandRaiseCard(m_page.state(), task.id, false, box);
        return new LiveStrip(task, box);
    });
    if (auto* live = qobject_cast<LiveStrip*>(m_bannerParts->part("liveLog")))
        live->bind(task);
}

QWidget* TaskPageMainColumn::reviewSummary(const ZezuzozTask& task)
{
    const DiffFileList files = m_page.diffFiles();
    if (task.doneWhen.empty() && !task.autoReview && !task.pr && files->empty())
        return nullptr;
    auto* strip = new ReviewSummaryStrip(task, *files, ReviewRules::summaryJumps(task), this);
    connect(strip, &ReviewSummaryStrip::jump, &m_page, &TaskFocusView::jump);
    connect(strip, &ReviewSummaryStrip::openChanges, &m_page, [this] { m_page.setTab(TaskPageTab::diff); });
    connect(strip, &ReviewSummaryStrip::openLink, &m_page, [this](const QUrl& page) { m_page.state().operations().openInBrowser(page); });
    return strip;
}

QWidget* TaskPageMainColumn::doneWhen(const ZezuzozTask& task)
{
    if (task.doneWhen.empty() && task.checksNotRun.empty())
        return nullptr;
    auto* box = new QWidget(this);
    box->setAttribute(Qt::WA_StaticContents);
    QVBoxLayout* stack = bareColumn(box, 22);
    stack->addWidget(new DoneWhenSection(m_page.state(), task.id, box));
    stack->addWidget(new ChecksSection(m_page.state(), task.id, box));
    box->setProperty(anchorProperty, QString::fromUtf8(TaskPageLayout::anchor(Section::doneWhen).data()));
    return box;
}

QWidget* TaskPageMainColumn::autoReview(const ZezuzozTask& task)
{
    if (!task.autoReview || (task.state == TaskState::cancelled && task.autoReview->rounds.empty()))
        return nullptr;
    auto* view = new AutoReviewSection(m_page.state(), task.id, this);
    view->setProperty(anchorProperty, QString::fromUtf8(TaskPageLayout::anchor(Section::autoReview).data()));
    return view;
}

QWidget* TaskPageMainColumn::artifacts(const ZezuzozTask& task)
{
    if (task.artifacts.empty())
        return nullptr;
    auto* view = new ArtifactsSection(m_page.state(), task.id, this);
    view->setProperty(anchorProperty, QString::fromUtf8(TaskPageLayout::anchor(Section::artifacts).data()));
    return view;
}

QWidget* TaskPageMainColumn::mockups(const ZezuzozTask& task)
{
    if (task.mockups.empty() && task.diagrams.empty())
        return nullptr;
    auto* box = new QWidget(this);
    auto* stack = bareColumn(box, 22);
    if (!task.mockups.empty()) {
        auto* view = new MockupsSection(m_page.state(), task.id, box);
        view->setProperty(anchorProperty, QString::fromUtf8(TaskPageLayout::anchor(Section::mockups).data()));
        stack->addWidget(view);
    }
    if (!task.diagrams.empty())
        stack->addWidget(new DiagramsSection(m_page.state(), task.id, box));
    return box;
}

QWidget* TaskPageMainColumn::brief(const ZezuzozTask& task)
{
    if (!TaskPageLayout::hasBrief(task))
        return nullptr;
    const bool isSpec = task.spec && !task.spec->empty();
    const QString title = isSpec ? tr("Spec") : tr("Brief");
    QWidget* view = TaskPageLayout::foldedByDefault(task.state, Section::brief)
        ? foldable(Section::brief, title, QString::fromStdString(briefSummary(task)), briefBody(task))
        : titled(title, briefBody(task));
    view->setProperty(anchorProperty, QString::fromUtf8(TaskPageLayout::anchor(Section::brief).data()));
    return view;
}

QWidget* TaskPageMainColumn::briefBody(const ZezuzozTask& task)
{
    const bool isSpec = task.spec && !task.spec->empty();
    auto* preview = new MarkdownPreview(&m_page.state());
    preview->setObjectName(QStringLiteral("taskPage.briefBody"));
    PreviewHover::follow(*preview, m_page.state());
    preview->setBaseSize(14);
    preview->setThumbnails(false);
    preview->setSource(QString::fromStdString(isSpec ? *task.spec : task.brief));
    if (!isSpec)
        return preview;
    auto* card = new SpecCard;
    auto* stack = bareColumn(card, 0);
    stack->setContentsMargins(18, 18, 18, 18);
    stack->addWidget(preview);
    return card;
}

QWidget* TaskPageMainColumn::plan(const ZezuzozTask& task)
{
    if (task.plan.empty())
        return nullptr;
    auto* steps = new PlanSection(m_page.state(), task.id, false);
    QWidget* view = TaskPageLayout::foldedByDefault(task.state, Section::plan)
        ? foldable(Section::plan, tr("Plan"), QString::fromStdString(planSummary(task)), steps)
        : titled(tr("Plan"), steps);
    view->setProperty(anchorProperty, QString::fromUtf8(TaskPageLayout::anchor(Section::plan).data()));
    return view;
}

// The timeline follows the task's comments, requests and activity itself.
QWidget* TaskPageMainColumn::timeline(const ZezuzozTask& task)
{
    return new TaskTimeline(m_page.state(), task.id, this);
}

QWidget* TaskPageMainColumn::foldable(TaskPageSection section, const QString& title, const QString& summary, QWidget* content)
{
    const ZezuzozTask* task = m_page.task();
    auto* view = new FoldableSection(title, summary, task && folded(section, *task), content, this);
    const std::string id = task ? task->id : std::string();
    AppState& state = m_page.state();
    connect(view, &FoldableSection::foldedChanged, &state, [&state, id, section](bool isFolded) { state.navigation().setFolded(id, section, isFolded); });
    return view;
}

QWidget* TaskPageMainColumn::titled(const QString& title, QWidget* content)
{
    return new TaskSection(title, content, this);
}

