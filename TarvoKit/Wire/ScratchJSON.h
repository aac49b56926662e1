#pragma once

// JSON text parsed into this thread's scratch arena, for reading records out of it at once. The
// tree is dropped in one step when the object goes, and the arena's memory and the parser's stack
// are kept for the next text, so a large message costs no allocation per value and no walk to free
// them. One lives on a thread at a time; a second one meanwhile parses into an arena of its own.

#include <TarvoKit/Wire/Coding.h>

#include <boost/json/value.hpp>

#include <memory>
#include <string_view>

namespace Wire {

class ScratchJSON {
public:
    explicit ScratchJSON(std::string_view text);
    ~ScratchJSON();
    ScratchJSON(const ScratchJSON&) = delete;
    ScratchJSON& operator=(const ScratchJSON&) = delete;

    // The parsed text, or the error parseJSON would give.
    const Result<boost::json::value>& parsed() const { return m_parsed; }

private:
    struct Arena;
    struct ArenaReturn {
        void operator()(Arena* arena) const;
    };
    // Declared first, so that it goes last: the tree is dropped before its memory is reused.
    std::unique_ptr<Arena, ArenaReturn> m_arena;
    Result<boost::json::value> m_parsed;
};

} // namespace Wire
