#include "GoalDocsSection.h"

#include "DocBadges.h"
#include "DocRow.h"
#include "NewDocSheet.h"

#include <TarvoKit/Client/FeedState.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Components/WindowSheet.h>
#include <TarvoZezuzoz/Models/Docs/DemoDoc.h>
#include <TarvoZezuzoz/Models/Docs/DocsIndex.h>
#include <TarvoZezuzoz/Platform/Icons.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

using namespace SymbolLiterals;

GoalDocsSection::GoalDocsSection(AppState& state, std::string goalName, QWidget* parent)
    : QWidget(parent), m_state(state), m_goalName(std::move(goalName)), m_schedule(new ClientFollow([this] { refresh(); }, this)),
      m_count(new ThemedLabel(QString(), Theme::textMuted, Theme::font(12), this)), m_threads(new ThreadBadge(this)),
      m_decisions(new DecisionBadge([this] { m_state.setDestination(Destination(Destination::Kind::decisions)); }, this)),
      m_new(new QPushButton(Icons::icon("plus"_symbol, Theme::text, 11), QStringLiteral("New doc"), this)),
      m_none(new ThemedLabel(QStringLiteral("No docs for this goal yet."), Theme::textFaint, Theme::font(12), this)), m_rows(new QVBoxLayout)
{
    setObjectName(QStringLiteral("GoalDocsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    // The column's tight spacing is for its rows; the header's items keep the usual room.
    header->setSpacing(8);
    auto* title = new ThemedLabel(QStringLiteral("Docs"), Theme::text, Theme::font(13, QFont::DemiBold), this);
    title->setObjectName(QStringLiteral("goalDocs.title"));
    header->addWidget(title);
    m_count->setObjectName(QStringLiteral("goalDocs.count"));
    header->addWidget(m_count);
    header->addWidget(m_threads);
    header->addWidget(m_decisions);
    header->addStretch(1);
    m_new->setObjectName(QStringLiteral("goalDocs.new"));
    m_new->setFlat(true);
    connect(m_new, &QPushButton::clicked, this, &GoalDocsSection::openSheet);
    header->addWidget(m_new);
    column->addLayout(header);
    m_none->setObjectName(QStringLiteral("goalDocs.none"));
    m_none->setContentsMargins(0, 4, 0, 4);
    column->addWidget(m_none);
    m_rows->setSpacing(0);
    column->addLayout(m_rows);
    m_schedule->follow(m_state.factory(), {&ZezuzozRecords::statusChanged, &ZezuzozRecords::goalsChanged, &ZezuzozRecords::docsChanged,
                                              &ZezuzozRecords::decisionsChanged});
    refresh();
}

void GoalDocsSection::flush()
{
    m_schedule->flush();
}

void GoalDocsSection::showGoal(std::string goalName)
{
    if (goalName == m_goalName)
        return;
    m_goalName = std::move(goalName);
    refresh();
}

DocRow* GoalDocsSection::row(const std::string& id) const
{
    const auto found = m_rowById.find(id);
    return found == m_rowById.end() ? nullptr : found->second;
}

std::optional<std::string> GoalDocsSection::goalId() const
{
    const ZezuzozRecords& factory = m_state.factory();
    return DocsIndex::goalId(m_goalName, {factory.isSignedIn(), &factory.feed().goals()});
}

void GoalDocsSection::openSheet()
{
    if (!m_state.factory().isSignedIn() || m_sheet)
        return;
    auto* sheet = new NewDocSheet(m_state, goalId());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    WindowSheet::present(*sheet, *window());
}

void GoalDocsSection::refresh()
{
    const ZezuzozRecords& factory = m_state.factory();
    const bool signedIn = factory.isSignedIn();
    const std::optional<std::string> goal = goalId();
    const std::vector<Wire::Doc> candidates =
        signedIn ? FeedState::activeDocs(factory.feed().docs()) : std::vector<Wire::Doc>{DemoDoc::doc()};
    std::vector<Wire::Doc> listed;
    for (const Wire::Doc& doc : candidates)
        if (goal && doc.goal == goal)
            listed.push_back(doc);
    m_count->setText(QString::number(listed.size()));
    m_threads->setCount(int(FeedState::openThreadTotal(listed)));
    m_decisions->setCount(goal ? int(FeedState::openDecisionCount(factory.feed().decisions(), *goal)) : 0);
    m_new->setVisible(signedIn);
    m_none->setVisible(listed.empty());

    while (QLayoutItem* item = m_rows->takeAt(0))
        delete item;
    std::map<std::string, DocRow*> kept;
    for (const Wire::Doc& doc : listed) {
        DocRow* docRow = row(doc.id);
        if (docRow)
            docRow->bind(doc);
        else
            docRow = new DocRow(m_state, doc, this);
        kept[doc.id] = docRow;
        m_rows->addWidget(docRow);
    }
    for (const auto& [id, docRow] : m_rowById)
        if (!kept.contains(id))
            KeyedWidgets::letGo(docRow);
    m_rowById = std::move(kept);
}
