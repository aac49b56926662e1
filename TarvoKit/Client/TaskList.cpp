#include <TarvoKit/Client/TaskList.h>

#include <TarvoKit/Wire/Task.h>

#include <bit>
#include <stdexcept>
#include <utility>

namespace {

std::size_t lowestBit(std::size_t i)
{
    return i & (~i + 1);
}

} // namespace

void SlotCounts::append(bool held)
{
    const std::size_t slot = m_tree.size();
    // The new entry covers (slot - lowest bit, slot]: the slots before it in that range, and itself.
    m_tree.push_back(heldUpTo(slot - 1) - heldUpTo(slot - lowestBit(slot)) + (held ? 1 : 0));
    m_held += held ? 1 : 0;
}

void SlotCounts::take(std::size_t slot)
{
    for (std::size_t i = slot; i < m_tree.size(); i += lowestBit(i))
        --m_tree[i];
    --m_held;
}

std::size_t SlotCounts::heldUpTo(std::size_t slot) const
{
    std::size_t count = 0;
    for (std::size_t i = slot; i > 0; i -= lowestBit(i))
        count += m_tree[i];
    return count;
}

std::size_t SlotCounts::slotOf(std::size_t nth) const
{
    std::size_t slot = 0;
    for (std::size_t step = std::bit_floor(m_tree.size() - 1); step > 0; step >>= 1) {
        if (slot + step < m_tree.size() && m_tree[slot + step] < nth) {
            slot += step;
            nth -= m_tree[slot];
        }
    }
    return slot + 1;
}

std::optional<TaskPositions::Slot> TaskPositions::slot(std::string_view id) const
{
    const auto found = m_first.find(id);
    if (found == m_first.end())
        return std::nullopt;
    return found->second;
}

std::optional<std::size_t> TaskPositions::find(std::string_view id) const
{
    const auto found = slot(id);
    if (!found)
        return std::nullopt;
    return position(*found);
}

// Held front slots further out than this one come before it; every held front slot comes before
// a back slot.
std::size_t TaskPositions::position(Slot slot) const
{
    if (slot < 0)
        return m_front.held() - m_front.heldUpTo(static_cast<std::size_t>(-slot));
    return m_front.held() + m_back.heldUpTo(static_cast<std::size_t>(slot));
}

TaskPositions::Slot TaskPositions::slotAt(std::size_t position) const
{
    const std::size_t inFront = m_front.held();
    if (position < inFront)
        return -static_cast<Slot>(m_front.slotOf(inFront - position));
    return static_cast<Slot>(m_back.slotOf(position - inFront + 1)) - 1;
}

TaskPositions::Slot TaskPositions::insertFront(const std::string& id)
{
    m_front.append(true);
    const Slot slot = -static_cast<Slot>(m_front.slotCount());
    // An entry for the id already names the id of a task further back: it is held as long as this
    // one, for they go together.
    const auto [first, inserted] = m_first.try_emplace(&id, slot);
    if (!inserted) {
        m_repeats.emplace(id, first->second);
        first->second = slot;
    }
    return slot;
}

TaskPositions::Slot TaskPositions::append(const std::string& id)
{
    m_back.append(true);
    const Slot slot = static_cast<Slot>(m_back.slotCount()) - 1;
    if (!m_first.try_emplace(&id, slot).second)
        m_repeats.emplace(id, slot);
    return slot;
}

std::vector<TaskPositions::Slot> TaskPositions::remove(std::string_view id)
{
    std::vector<Slot> slots;
    const auto first = m_first.find(id);
    if (first == m_first.end())
        return slots;
    slots.push_back(first->second);
    m_first.erase(first);
    const auto [from, to] = m_repeats.equal_range(id);
    for (auto repeat = from; repeat != to; ++repeat)
        slots.push_back(repeat->second);
    m_repeats.erase(from, to);
    for (const Slot slot : slots) {
        if (slot < 0)
            m_front.take(static_cast<std::size_t>(-slot));
        else
            m_back.take(static_cast<std::size_t>(slot) + 1);
    }
    return slots;
}

void TaskPositions::clear()
{
    m_first.clear();
    m_repeats.clear();
    m_front = {};
    m_back = {};
}

void TaskPositions::reserve(std::size_t count)
{
    m_first.reserve(count);
}

TaskList::const_iterator::const_iterator(const TaskList* list, std::size_t at) : m_list(list), m_at(at)
{
    skipEmpty();
}

void TaskList::const_iterator::skipEmpty()
{
    while (m_at < m_list->rawSlotCount() && !m_list->rawSlot(m_at))
        ++m_at;
}

TaskList::const_iterator& TaskList::const_iterator::operator++()
{
    ++m_at;
    skipEmpty();
    return *this;
}

TaskList::const_iterator TaskList::const_iterator::operator++(int)
{
    const_iterator before = *this;
    ++*this;
    return before;
}

TaskList::TaskList() = default;

// The list moved from is left empty: its tasks belong to this one now.
TaskList::TaskList(TaskList&& other) noexcept
    : m_front(std::exchange(other.m_front, {})), m_back(std::exchange(other.m_back, {})),
      m_positions(std::exchange(other.m_positions, {})), m_store(std::move(other.m_store))
{
}

TaskList& TaskList::operator=(TaskList&& other) noexcept
{
    if (this != &other) {
        destroyTasks();
        m_front = std::exchange(other.m_front, {});
        m_back = std::exchange(other.m_back, {});
        m_positions = std::exchange(other.m_positions, {});
        m_store = std::move(other.m_store);
    }
    return *this;
}

TaskList::~TaskList()
{
    destroyTasks();
}

void TaskList::destroyTasks()
{
    for (auto* side : {&m_front, &m_back}) {
        for (Wire::Task* task : *side)
            if (task)
                m_store.destroy(task);
        side->clear();
    }
}

TaskList::TaskList(const TaskList& other)
{
    m_back.reserve(other.size());
    for (const Wire::Task& task : other)
        pushBack(Wire::Task(task));
}

TaskList& TaskList::operator=(const TaskList& other)
{
    if (this != &other)
        *this = TaskList(other);
    return *this;
}

const Wire::Task* TaskList::rawSlot(std::size_t at) const
{
    return at < m_front.size() ? m_front[m_front.size() - 1 - at] : m_back[at - m_front.size()];
}

Wire::Task*& TaskList::slot(TaskPositions::Slot slot)
{
    return slot < 0 ? m_front[static_cast<std::size_t>(-slot) - 1] : m_back[static_cast<std::size_t>(slot)];
}

const Wire::Task* TaskList::slot(TaskPositions::Slot slot) const
{
    return slot < 0 ? m_front[static_cast<std::size_t>(-slot) - 1] : m_back[static_cast<std::size_t>(slot)];
}

const Wire::Task& TaskList::operator[](std::size_t position) const
{
    return *slot(m_positions.slotAt(position));
}

const Wire::Task& TaskList::at(std::size_t position) const
{
    if (position >= size()) {
        std::string message = "task position ";
        message += std::to_string(position);
        message += " is past the end of the list";
        throw std::out_of_range(message);
    }
    return (*this)[position];
}

TaskList::const_iterator TaskList::begin() const
{
    return const_iterator(this, 0);
}

TaskList::const_iterator TaskList::end() const
{
    return const_iterator(this, rawSlotCount());
}

Wire::Task* TaskList::find(std::string_view id)
{
    const auto found = m_positions.slot(id);
    return found ? slot(*found) : nullptr;
}

// The positions name the task's id where the task is made.
void TaskList::pushFront(Wire::Task&& task)
{
    Wire::Task* made = m_store.make(std::move(task));
    m_positions.insertFront(made->id);
    m_front.push_back(made);
}

void TaskList::pushBack(Wire::Task&& task)
{
    Wire::Task* made = m_store.make(std::move(task));
    m_positions.append(made->id);
    m_back.push_back(made);
}

bool TaskList::remove(std::string_view id)
{
    const std::vector<TaskPositions::Slot> slots = m_positions.remove(id);
    for (const TaskPositions::Slot taken : slots) {
        m_store.destroy(slot(taken));
        slot(taken) = nullptr;
    }
    compactIfSparse();
    return !slots.empty();
}

// The memory of the tasks replaced goes back to the allocator: the new ones take fresh blocks.
void TaskList::assign(std::vector<Wire::Task>&& tasks)
{
    destroyTasks();
    m_store = {};
    m_positions.clear();
    // Four times the snapshot's tasks, in less memory than twice took when the table copied each
    // id: the new tasks that follow it find room, where growing the table moves every entry and
    // takes fresh memory for twice as many at the insert that fills it.
    m_positions.reserve(4 * tasks.size());
    m_back.reserve(tasks.size());
    for (Wire::Task& task : tasks)
        pushBack(std::move(task));
}

void TaskList::compactIfSparse()
{
    if (rawSlotCount() - size() <= size())
        return;
    std::vector<Wire::Task*> held;
    held.reserve(size());
    for (auto task = m_front.rbegin(); task != m_front.rend(); ++task)
        if (*task)
            held.push_back(*task);
    for (Wire::Task* task : m_back)
        if (task)
            held.push_back(task);
    m_front.clear();
    m_positions.clear();
    for (Wire::Task* task : held)
        m_positions.append(task->id);
    m_back = std::move(held);
}
