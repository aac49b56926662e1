#include <TarvoKit/Wire/ScratchJSON.h>

#include <boost/json/monotonic_resource.hpp>
#include <boost/json/parser.hpp>

#include <new>
#include <optional>

namespace Wire {
namespace {

// Hands out memory beyond an arena's block and counts it, so that the block can grow to fit.
class CountingResource final : public boost::json::memory_resource {
public:
    std::size_t taken = 0;

private:
    void* do_allocate(std::size_t bytes, std::size_t alignment) override
    {
        taken += bytes;
        return ::operator new(bytes, std::align_val_t(alignment));
    }
    void do_deallocate(void* block, std::size_t, std::size_t alignment) override
    {
        ::operator delete(block, std::align_val_t(alignment));
    }
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
};

// The largest block a thread keeps between texts; a larger tree takes the rest from the heap each
// time rather than hold that much memory while idle.
constexpr std::size_t keptBlockLimit = std::size_t{128} << 20;

} // namespace

// The parser and the memory a ScratchJSON parses into. The block grows to the largest tree seen so
// far (up to keptBlockLimit), so that the next text finds it ready.
struct ScratchJSON::Arena {
    boost::json::parser parser;
    std::unique_ptr<unsigned char[]> block;
    std::size_t blockSize = 0;
    CountingResource overflow;
    std::optional<boost::json::monotonic_resource> memory;
    bool inUse = false;

    static Arena& ofThisThread()
    {
        thread_local Arena arena;
        return arena;
    }

    Result<boost::json::value> parse(std::string_view text)
    {
        overflow.taken = 0;
        memory.emplace(block.get(), blockSize, &overflow);
        parser.reset(boost::json::storage_ptr(&*memory));
        boost::system::error_code ec;
        parser.write(text.data(), text.size(), ec);
        if (ec)
            return CodingError{"", "invalid JSON: " + ec.message()};
        return parser.release();
    }

    void clear()
    {
        parser.reset();
        memory.reset();
        const std::size_t wanted = blockSize + overflow.taken;
        if (wanted > blockSize && wanted <= keptBlockLimit) {
            block = std::make_unique_for_overwrite<unsigned char[]>(wanted);
            blockSize = wanted;
        }
    }
};

void ScratchJSON::ArenaReturn::operator()(Arena* arena) const
{
    arena->clear();
    if (arena == &Arena::ofThisThread())
        arena->inUse = false;
    else
        delete arena;
}

ScratchJSON::ScratchJSON(std::string_view text)
    : m_arena(Arena::ofThisThread().inUse ? new Arena : &Arena::ofThisThread()), m_parsed(CodingError{})
{
    m_arena->inUse = true;
    m_parsed = m_arena->parse(text);
}

ScratchJSON::~ScratchJSON() = default;

} // namespace Wire
