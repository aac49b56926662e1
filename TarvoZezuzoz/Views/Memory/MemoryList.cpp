#include "MemoryList.h"

#include "MemoryListView.h"
#include "MemoryRowDelegate.h"

#include <TarvoKit/Wire/ClientMessageDocs.h>
#include <TarvoZezuzoz/Components/SegmentedControl.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/State/ShownAges.h>
#include <TarvoZezuzoz/State/TaskPopovers.h>
#include <TarvoZezuzoz/Components/ClientFollow.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <array>
#include <unordered_set>
#include <utility>

namespace {

using Choice = MemoryFilter::ScopeChoice;
constexpr std::array choices{Choice::goal, Choice::repos, Choice::org};

QString raw(std::string_view value)
{
    return QString::fromUtf8(value.data(), qsizetype(value.size()));
}

const std::vector<Wire::Memory>& memoriesOf(const AppState& state)
{
    static const std::vector<Wire::Memory> none;
    const ZezuzozRecords& factory = state.factory();
    return factory.isSignedIn() ? factory.memories() : none;
}

} // namespace

MemoryList::MemoryList(AppState& state, MemoryFilter filter, bool showsScopePicker, QWidget* parent)
    : QWidget(parent), m_state(state), m_filter(std::move(filter)), m_schedule(new ClientFollow([this] { refresh(); }, this)),
      m_scopes(new SegmentedControl(this)), m_kind(new QComboBox(this)), m_status(new QComboBox(this)),
      m_empty(new ThemedLabel(QString(), Theme::textFaint, Theme::font(12), this)), m_rows(new MemoryRows(this)),
      m_delegate(new MemoryRowDelegate(
          state.clock(), [this](QWidget* under, const std::string& id) { return makeEditor(under, id); }, this)),
      m_list(new MemoryListView(*m_rows, *m_delegate, this)),
      m_ages(new ShownAges(
          state.clock(), state.factory(), [this] { paintAgesAgain(); }, this))
{
    for (const auto signal : {&ZezuzozRecords::statusChanged, &ZezuzozRecords::memoriesChanged})
        connect(&state.factory(), signal, this, [this] {
            m_memoriesChanged = true;
            m_schedule->schedule();
        });
    setObjectName(QStringLiteral("MemoryList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* controls = new QHBoxLayout;
    m_scopes->setObjectName(QStringLiteral("memories.scope"));
    m_scopes->setAccessibleName(QStringLiteral("Scope"));
    for (Choice choice : choices)
        m_scopes->addSegment(raw(MemoryFilter::label(choice)), int(choice));
    m_scopes->setVisible(showsScopePicker);
    controls->addWidget(m_scopes);
    m_kind->setObjectName(QStringLiteral("memories.kind"));
    m_kind->setAccessibleName(QStringLiteral("Kind"));
    m_kind->addItem(QStringLiteral("All kinds"));
    for (const Wire::MemoryKind& kind : Wire::MemoryKind::allCases())
        m_kind->addItem(QString::fromStdString(MemoryRowRules::capitalised(kind.rawValue())), raw(kind.rawValue()));
    controls->addWidget(m_kind);
    m_status->setObjectName(QStringLiteral("memories.status"));
    m_status->setAccessibleName(QStringLiteral("Status"));
    for (const Wire::MemoryStatus& status : Wire::MemoryStatus::allCases())
        m_status->addItem(QString(), raw(status.rawValue()));
    controls->addWidget(m_status);
    controls->addStretch(1);
    column->addLayout(controls);
    m_empty->setObjectName(QStringLiteral("memories.empty"));
    column->addWidget(m_empty);
    m_list->setObjectName(QStringLiteral("memories.list"));
    m_list->setAccessibleName(QStringLiteral("Memories"));
    column->addWidget(m_list);
    column->addStretch(1);

    connect(&m_scopes->group(), &QButtonGroup::idClicked, this, [this](int id) {
        m_filter.scope = Choice(id);
        refresh();
    });
    connect(m_kind, &QComboBox::activated, this, [this](int index) {
        m_filter.kind = index == 0 ? std::nullopt : std::optional(Wire::MemoryKind::fromRaw(m_kind->itemData(index).toString().toStdString()));
        refresh();
    });
    connect(m_status, &QComboBox::activated, this, [this](int index) {
        m_filter.status = Wire::MemoryStatus::fromRaw(m_status->itemData(index).toString().toStdString());
        refresh();
    });
    connect(&m_state.popovers(), &TaskPopovers::changed, m_schedule, &ClientFollow::schedule);
    connect(m_list, &MemoryListView::actionClicked, this, &MemoryList::act);
    connect(m_list, &MemoryListView::taskClicked, this, [this](const std::string& task) { m_state.openTask(task); });
    connect(m_list, &MemoryListView::widthChanged, this, &MemoryList::fitHeight);
    refresh();
}

MemoryList::~MemoryList()
{
    letGoOfHighlight();
}

void MemoryList::start(MemoryFilter filter)
{
    letGoOfHighlight();
    m_revealed.reset();
    m_filter = std::move(filter);
    m_drafts.clear();
    m_editorRooms.clear();
    m_list->forgetReadRow();
    relist(false);
}

void MemoryList::letGoOfHighlight()
{
    if (m_revealed && m_state.popovers().highlightedMemory() == m_revealed)
        m_state.popovers().setHighlightedMemory(std::nullopt);
}

void MemoryList::flush()
{
    m_schedule->flush();
}

MemoryEditor* MemoryList::editor(const std::string& id) const
{
    const auto found = m_editors.find(id);
    return found == m_editors.end() ? nullptr : found->second.data();
}

void MemoryList::revealHighlight()
{
    const std::optional<std::string>& wanted = m_state.popovers().highlightedMemory();
    if (!wanted || wanted == m_revealed)
        return;
    for (const Wire::Memory& memory : memoriesOf(m_state))
        if (memory.id == *wanted) {
            m_revealed = wanted;
            m_filter.kind.reset();
            m_filter.status = memory.status;
            m_filter.scope = memory.scope.kind == Wire::MemoryScopeKind::repo   ? Choice::repos
                             : memory.scope.kind == Wire::MemoryScopeKind::goal ? Choice::goal
                                                                                : Choice::org;
            return;
        }
}

void MemoryList::showPickers()
{
    const std::vector<Wire::Memory>& memories = memoriesOf(m_state);
    m_scopes->choose(int(m_filter.scope));
    m_kind->setCurrentIndex(m_filter.kind ? m_kind->findData(raw(m_filter.kind->rawValue())) : 0);
    for (int index = 0; index < m_status->count(); ++index) {
        const Wire::MemoryStatus status = Wire::MemoryStatus::fromRaw(m_status->itemData(index).toString().toStdString());
        m_status->setItemText(index, QString::fromStdString(MemoryRowRules::capitalised(status.rawValue())) + QStringLiteral(" · ") +
                                         QString::number(m_filter.count(memories, status)));
        if (status == m_filter.status)
            m_status->setCurrentIndex(index);
    }
}

void MemoryList::refresh()
{
    relist(true);
}

// A list that keeps its reading holds the row being read where it is on the page while the rows change.
void MemoryList::relist(bool keepReading)
{
    revealHighlight();
    showPickers();
    const std::vector<Wire::Memory>& memories = memoriesOf(m_state);
    if (m_memoriesChanged || m_inOrder.size() != memories.size())
        takeMemories(memories);
    const std::vector<const Wire::Memory*> shown = m_filter.select(memories);
    m_empty->setText(m_filter.status == Wire::MemoryStatus::active
                         ? QStringLiteral("Nothing remembered here yet.")
                         : QStringLiteral("No ") + raw(m_filter.status.rawValue()) + QStringLiteral(" memories here."));
    m_empty->setVisible(shown.empty());
    m_list->setVisible(!shown.empty());
    closeEditors(shown);
    if (keepReading)
        m_list->holdReadRow();
    m_rows->follow(lines(memories, shown));
    const LiveAdapter::Ages& ages = m_ages->fresh();
    for (const Wire::Memory* memory : shown)
        if (memory->lastUsedAt)
            ages.keep(*memory->lastUsedAt);
    openEditors();
    fitHeight();
    if (keepReading)
        m_list->keepReadRow();
}

// The rows paint their ages as they paint, so painting them is making them again.
void MemoryList::paintAgesAgain()
{
    m_list->viewport()->update();
    m_schedule->schedule();
}

// A memory the factory changed is taken again; one it no longer lists is let go, with its draft.
void MemoryList::takeMemories(const std::vector<Wire::Memory>& memories)
{
    m_memoriesChanged = false;
    ++m_pass;
    m_inOrder.clear();
    m_inOrder.reserve(memories.size());
    for (const Wire::Memory& memory : memories) {
        Kept& kept = m_memories[memory.id];
        if (!kept.shown || !(kept.shown->memory == memory))
            kept.shown = std::make_shared<const ShownMemory>(ShownMemory{memory});
        kept.pass = m_pass;
        m_inOrder.push_back(kept.shown);
    }
    std::erase_if(m_memories, [this](const auto& entry) { return entry.second.pass != m_pass; });
    std::erase_if(m_drafts, [this](const auto& entry) { return !m_memories.contains(entry.first); });
    std::erase_if(m_editorRooms, [this](const auto& entry) { return !m_drafts.contains(entry.first); });
}

int MemoryList::editorRoom(const std::string& id) const
{
    const auto asked = m_editorRooms.find(id);
    return asked == m_editorRooms.end() ? MemoryEditor::roomHeight() : asked->second;
}

// The row gives its editor the room the editor asks for, in place: only that row changes height, and
// the rows below it move.
void MemoryList::fitEditor(const std::string& id, int height)
{
    if (!m_drafts.contains(id) || std::exchange(m_editorRooms[id], height) == height)
        return;
    std::vector<MemoryLine> relined = m_rows->lines();
    for (MemoryLine& line : relined)
        if (line.key() == id)
            line.editorHeight = height;
    m_rows->follow(std::move(relined));
    fitHeight();
}

// `shown` points into `memories`, which `m_inOrder` follows place for place.
std::vector<MemoryLine> MemoryList::lines(const std::vector<Wire::Memory>& memories, const std::vector<const Wire::Memory*>& shown) const
{
    const std::optional<std::string>& highlighted = m_state.popovers().highlightedMemory();
    std::vector<MemoryLine> made;
    made.reserve(shown.size());
    for (const Wire::Memory* memory : shown) {
        const bool editing = !m_drafts.empty() && m_drafts.contains(memory->id);
        made.push_back({m_inOrder[std::size_t(memory - memories.data())], highlighted == memory->id, editing,
                        editing ? editorRoom(memory->id) : 0, made.empty(), false});
    }
    if (!made.empty())
        made.back().last = true;
    return made;
}

// An editor whose row goes, or whose memory is no longer edited, closes before the rows change; the
// draft of a row that goes stays for when it comes back.
void MemoryList::closeEditors(const std::vector<const Wire::Memory*>& shown)
{
    std::erase_if(m_editors, [](const auto& entry) { return !entry.second; });
    if (m_editors.empty())
        return;
    std::unordered_set<std::string_view> shownIds;
    for (const Wire::Memory* memory : shown)
        shownIds.insert(memory->id);
    for (auto open = m_editors.begin(); open != m_editors.end();) {
        if (m_drafts.contains(open->first) && shownIds.contains(open->first)) {
            ++open;
            continue;
        }
        if (const int row = m_rows->rowOf(open->first); row >= 0)
            m_list->closePersistentEditor(m_rows->index(row));
        open = m_editors.erase(open);
    }
}

void MemoryList::openEditors()
{
    for (const auto& [id, draft] : m_drafts)
        if (const int row = m_rows->rowOf(id); row >= 0 && !m_list->isPersistentEditorOpen(m_rows->index(row)))
            m_list->openPersistentEditor(m_rows->index(row));
}

// The list shows all its rows at once: the page scrolls, not the list.
void MemoryList::fitHeight()
{
    const int height = m_list->rowsHeight();
    if (m_list->height() != height)
        m_list->setFixedHeight(height);
}

QWidget* MemoryList::makeEditor(QWidget* parent, const std::string& id)
{
    const auto draft = m_drafts.find(id);
    if (draft == m_drafts.end())
        return nullptr;
    auto* editor = new MemoryEditor(draft->second, parent);
    connect(editor, &MemoryEditor::edited, this, [this, id](const MemoryDraft& typed) {
        if (const auto kept = m_drafts.find(id); kept != m_drafts.end())
            kept->second = typed;
    });
    connect(editor, &MemoryEditor::roomChanged, this, [this, id](int height) { fitEditor(id, height); });
    connect(editor, &MemoryEditor::saveAsked, this, [this, id] { save(id); });
    connect(editor, &MemoryEditor::cancelled, this, [this, id] { cancelEditing(id); });
    m_editors[id] = editor;
    return editor;
}

void MemoryList::act(const std::string& id, MemoryRowRules::Action action)
{
    using Action = MemoryRowRules::Action;
    if (action == Action::edit)
        return startEditing(id);
    m_state.send(Wire::ClientMessageMemoryStatus{id, action == Action::archive ? Wire::MemoryStatus::archived : Wire::MemoryStatus::active});
}

void MemoryList::startEditing(const std::string& id)
{
    const auto kept = m_memories.find(id);
    if (kept == m_memories.end())
        return;
    const Wire::Memory& memory = kept->second.shown->memory;
    m_drafts[id] = MemoryDraft{QString::fromStdString(memory.text), memory.kind, QString::fromStdString(MemoryRowRules::joinTags(memory.tags))};
    refresh();
    if (MemoryEditor* opened = editor(id))
        opened->focusText();
}

void MemoryList::save(const std::string& id)
{
    const auto draft = m_drafts.find(id);
    if (draft == m_drafts.end() || draft->second.text.trimmed().isEmpty())
        return;
    const Wire::ClientMessageMemoryEdit edit{id, draft->second.text.toStdString(), draft->second.kind, MemoryRowRules::parseTags(draft->second.tags.toStdString()), std::nullopt};
    // An edit the factory never got stays in the editor, to send again.
    if (!m_state.send(edit))
        return;
    m_drafts.erase(draft);
    m_editorRooms.erase(id);
    refresh();
}

void MemoryList::cancelEditing(const std::string& id)
{
    m_editorRooms.erase(id);
    if (m_drafts.erase(id) > 0)
        refresh();
}
