#include <TarvoKit/Wire/Text.h>

#include <atomic>
#include <cstring>
#include <new>
#include <ostream>

namespace Wire {

// The characters and how many Texts hold them, in one allocation: the count and the length, then
// the characters and a NUL. Texts are copied on the thread that converts a snapshot and read on
// the window's, so the count is atomic.
struct Text::Block {
    std::atomic<std::size_t> holders;
    std::size_t size;

    char* chars() noexcept { return reinterpret_cast<char*>(this + 1); }

    static Block* make(std::string_view text)
    {
        void* memory = ::operator new(sizeof(Block) + text.size() + 1);
        Block* block = new (memory) Block{{1}, text.size()};
        std::memcpy(block->chars(), text.data(), text.size());
        block->chars()[text.size()] = '\0';
        return block;
    }

    static Block* hold(Block* block) noexcept
    {
        if (block)
            block->holders.fetch_add(1, std::memory_order_relaxed);
        return block;
    }

    static void release(Block* block) noexcept
    {
        if (block && block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            block->~Block();
            ::operator delete(block);
        }
    }
};

Text::Text(std::string_view text) : m_block(text.empty() ? nullptr : Block::make(text)) {}

Text::Text(const Text& other) noexcept : m_block(Block::hold(other.m_block)) {}

Text& Text::operator=(const Text& other) noexcept
{
    Block* previous = m_block;
    m_block = Block::hold(other.m_block);
    Block::release(previous);
    return *this;
}

Text& Text::operator=(Text&& other) noexcept
{
    if (this != &other) {
        Block::release(m_block);
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

Text::~Text()
{
    Block::release(m_block);
}

std::string_view Text::view() const noexcept
{
    if (!m_block)
        return std::string_view("", 0);
    return {m_block->chars(), m_block->size};
}

std::ostream& operator<<(std::ostream& out, const Text& text)
{
    return out << text.view();
}

} // namespace Wire
