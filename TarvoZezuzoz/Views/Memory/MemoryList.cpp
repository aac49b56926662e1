#include "MemoryList.h"

#include "MemoryRow.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/KeyedWidgets.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Models/Memory/MemoryRowRules.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/State/AppState.h>
#include <TarvoZezuzoz/Views/Sidebar/SidebarSchedule.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>
#include <set>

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
    const ZezuzozClient* client = state.client();
    return client && client->isSignedIn() ? client->memories() : none;
}

} // namespace

MemoryList::MemoryList(AppState& state, MemoryFilter filter, bool showsScopePicker, QWidget* parent)
    : QWidget(parent), m_state(state), m_filter(std::move(filter)), m_schedule(new SidebarSchedule([this] { refresh(); }, this)),
      m_scopes(new QButtonGroup(this)), m_kind(new QComboBox(this)), m_status(new QComboBox(this)),
      m_empty(new ThemedLabel(QString(), Theme::textFaint, Theme::font(12), this)), m_card(new QWidget(this)), m_rows(new QVBoxLayout(m_card))
{
    setObjectName(QStringLiteral("MemoryList"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* controls = new QHBoxLayout;
    for (Choice choice : choices) {
        auto* segment = new QPushButton(raw(MemoryFilter::label(choice)), this);
        segment->setObjectName(QStringLiteral("memories.scope"));
        segment->setCheckable(true);
        segment->setVisible(showsScopePicker);
        m_scopes->addButton(segment, int(choice));
        controls->addWidget(segment);
    }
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
    m_card->setObjectName(QStringLiteral("memories.card"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral("#memories\\.card { border: 1px solid palette(mid); border-radius: 8px; }"));
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    column->addWidget(m_card);
    column->addStretch(1);

    connect(m_scopes, &QButtonGroup::idClicked, this, [this](int id) {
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
    connect(&m_state, &AppState::popoversChanged, m_schedule, &SidebarSchedule::schedule);
    m_schedule->followClient(m_state, {&ZezuzozClient::statusChanged, &ZezuzozClient::memoriesChanged});
    refresh();
}

MemoryList::~MemoryList()
{
    if (m_revealed && m_state.highlightedMemory() == m_revealed)
        m_state.setHighlightedMemory(std::nullopt);
}

void MemoryList::flush()
{
    m_schedule->flush();
}

std::vector<MemoryRow*> MemoryList::rows() const
{
    std::vector<MemoryRow*> shown;
    for (int index = 0; index < m_rows->count(); ++index)
        if (auto* row = qobject_cast<MemoryRow*>(m_rows->itemAt(index)->widget()))
            shown.push_back(row);
    return shown;
}

void MemoryList::revealHighlight()
{
    const std::optional<std::string>& wanted = m_state.highlightedMemory();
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
    m_scopes->button(int(m_filter.scope))->setChecked(true);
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
    revealHighlight();
    showPickers();
    const std::vector<Wire::Memory> shown = m_filter.apply(memoriesOf(m_state));
    m_empty->setText(m_filter.status == Wire::MemoryStatus::active
                         ? QStringLiteral("Nothing remembered here yet.")
                         : QStringLiteral("No ") + raw(m_filter.status.rawValue()) + QStringLiteral(" memories here."));
    m_empty->setVisible(shown.empty());
    m_card->setVisible(!shown.empty());

    while (QLayoutItem* item = m_rows->takeAt(0))
        delete item;
    const std::optional<std::string>& highlighted = m_state.highlightedMemory();
    std::set<std::string> shownIds;
    for (const Wire::Memory& memory : shown) {
        if (!shownIds.empty())
            m_rows->addWidget(divider(shownIds.size() - 1));
        MemoryRow*& row = m_rowById[memory.id];
        if (!row)
            row = new MemoryRow(m_state, memory, m_card);
        else if (row->isHidden())
            row->show();
        row->bind(memory, highlighted == memory.id);
        shownIds.insert(memory.id);
        m_rows->addWidget(row);
    }
    for (std::size_t index = shown.empty() ? 0 : shown.size() - 1; index < m_dividers.size(); ++index)
        m_dividers[index]->setVisible(false);
    keepHiddenRows(shownIds);
}

// A row the filter leaves out is hidden and kept for when the filter shows its memory again: taking
// a widget out of the window walks the window's whole focus chain, which costs the most with the
// list at its longest. A row whose memory the factory no longer lists is let go.
void MemoryList::keepHiddenRows(const std::set<std::string>& shownIds)
{
    std::set<std::string> listed;
    for (const Wire::Memory& memory : memoriesOf(m_state))
        listed.insert(memory.id);
    for (auto row = m_rowById.begin(); row != m_rowById.end();) {
        if (shownIds.contains(row->first)) {
            ++row;
        } else if (listed.contains(row->first)) {
            row->second->setVisible(false);
            ++row;
        } else {
            KeyedWidgets::letGo(row->second);
            row = m_rowById.erase(row);
        }
    }
}

// The divider before the row at `index` + 1, made once and shown again by later refreshes.
QWidget* MemoryList::divider(std::size_t index)
{
    while (m_dividers.size() <= index)
        m_dividers.push_back(new Hairline(false, m_card));
    m_dividers[index]->setVisible(true);
    return m_dividers[index];
}
