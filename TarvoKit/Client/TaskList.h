#pragma once

// The feed's task list: new tasks at the front, pages of older tasks at the back. Every task is
// made once and stays at its address for as long as the list holds it, so putting a task in front,
// replacing one and taking one out never move the others, and their cost does not grow with the
// length of the list (lookups by position take steps in the logarithm of it).

#include <TarvoKit/Client/TaskStore.h>
#include <TarvoKit/Wire/Forward.h>

#include <boost/unordered/unordered_flat_map.hpp>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// How many slots in a row hold a task, for turning a slot into a position and back. Slots are
// numbered from 1 and only ever added at the end.
class SlotCounts {
public:
    void append(bool held);
    void take(std::size_t slot);
    // Tasks held in the slots numbered up to `slot`.
    std::size_t heldUpTo(std::size_t slot) const;
    std::size_t held() const { return m_held; }
    std::size_t slotCount() const { return m_tree.size() - 1; }
    // The slot of the `nth` held task, counting from 1.
    std::size_t slotOf(std::size_t nth) const;

private:
    // A Fenwick tree: entry i counts the slots (i - lowest bit of i, i].
    std::vector<std::size_t> m_tree{0};
    std::size_t m_held = 0;
};

// Where each task of the list sits, so that an update finds its task without scanning the list.
// A task's slot is a number that never changes while it is held: tasks put in front take ever
// lower numbers and tasks added at the back ever higher ones, so the order of the numbers is the
// order of the list. When ids repeat, the first task with the id is the one found. The ids given
// are the held tasks' own, which stay where they are for as long as their task is held.
class TaskPositions {
public:
    using Slot = std::int64_t;

    std::optional<std::size_t> find(std::string_view id) const;
    std::optional<Slot> slot(std::string_view id) const;
    std::size_t size() const { return m_front.held() + m_back.held(); }
    Slot slotAt(std::size_t position) const;

    Slot insertFront(const std::string& id);
    Slot append(const std::string& id);
    // Forgets the tasks with `id`; returns their slots. Their ids must still be held.
    std::vector<Slot> remove(std::string_view id);
    void clear();
    // Room for `count` tasks without growing the table.
    void reserve(std::size_t count);

private:
    // The table keeps where each id is, not a copy of it: an entry is two words, so that a feed that
    // grows writes and moves less than half the memory a copied id took, in every new task and
    // whenever the table grows.
    struct IdHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view id) const { return std::hash<std::string_view>{}(id); }
        std::size_t operator()(const std::string* id) const { return (*this)(std::string_view(*id)); }
    };
    struct IdEqual {
        using is_transparent = void;
        bool operator()(const std::string* a, const std::string* b) const { return *a == *b; }
        bool operator()(std::string_view a, const std::string* b) const { return a == *b; }
        bool operator()(const std::string* a, std::string_view b) const { return *a == b; }
    };
    std::size_t position(Slot slot) const;

    // The first task of each id and its slot, side by side in one table: a lookup reads a line or two
    // of it however many tasks there are, and then the task's own id.
    boost::unordered_flat_map<const std::string*, Slot, IdHash, IdEqual> m_first;
    // The later tasks of a repeated id, gone with the first one.
    std::unordered_multimap<std::string, Slot, IdHash, std::equal_to<>> m_repeats;
    // Front slots are numbered -1, -2, ... and counted as 1, 2, ...; back slots 0, 1, ... as 1, 2, ...
    SlotCounts m_front;
    SlotCounts m_back;
};

class TaskList {
public:
    // Walks the slots in the list's order, front slots from the last made, skipping empty ones.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Wire::Task;
        using difference_type = std::ptrdiff_t;
        using pointer = const Wire::Task*;
        using reference = const Wire::Task&;

        const_iterator() = default;
        reference operator*() const { return *m_list->rawSlot(m_at); }
        pointer operator->() const { return m_list->rawSlot(m_at); }
        const_iterator& operator++();
        const_iterator operator++(int);
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_at == b.m_at; }

    private:
        friend class TaskList;
        const_iterator(const TaskList* list, std::size_t at);
        void skipEmpty();

        const TaskList* m_list = nullptr;
        std::size_t m_at = 0;
    };

    TaskList();
    TaskList(const TaskList& other);
    TaskList(TaskList&& other) noexcept;
    TaskList& operator=(const TaskList& other);
    TaskList& operator=(TaskList&& other) noexcept;
    ~TaskList();

    std::size_t size() const { return m_positions.size(); }
    bool empty() const { return size() == 0; }
    const Wire::Task& operator[](std::size_t position) const;
    // Throws std::out_of_range past the end.
    const Wire::Task& at(std::size_t position) const;
    const Wire::Task& front() const { return (*this)[0]; }
    const Wire::Task& back() const { return (*this)[size() - 1]; }
    const_iterator begin() const;
    const_iterator end() const;

    const TaskPositions& positions() const { return m_positions; }
    Wire::Task* find(std::string_view id);

    void pushFront(Wire::Task&& task);
    void pushBack(Wire::Task&& task);
    // Takes out every task with `id`; false when there was none.
    bool remove(std::string_view id);
    void assign(std::vector<Wire::Task>&& tasks);

private:
    // The slots in the list's order, empty ones included.
    std::size_t rawSlotCount() const { return m_front.size() + m_back.size(); }
    const Wire::Task* rawSlot(std::size_t at) const;
    Wire::Task*& slot(TaskPositions::Slot slot);
    const Wire::Task* slot(TaskPositions::Slot slot) const;
    void destroyTasks();
    // Packs the tasks into fresh slots once the empty ones outnumber them, so that walking the
    // list stays in step with its length.
    void compactIfSparse();

    // Front slot -1 is m_front[0], -2 is m_front[1], ...; back slot k is m_back[k]. Taken-out
    // tasks leave an empty slot behind. The tasks themselves live in m_store.
    std::vector<Wire::Task*> m_front;
    std::vector<Wire::Task*> m_back;
    TaskPositions m_positions;
    TaskStore m_store;
};
