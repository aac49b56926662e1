#pragma once
// Keeping every frame under the factory's limit: measuring texts as the runner's JSON writer writes them
// and cutting the one large field of a reply to a byte budget before the reply is built.
#include <TarvoKit/Wire/Strict/Write.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

// The largest JSON text sent as one text frame.
inline constexpr std::size_t MESSAGE_LIMIT = 4'194'304;
// The budget for the one large field of a reply.
inline constexpr std::size_t FIT_BUDGET = 4'128'768;

// Bytes of the text written as the body of a JSON string (without the quotation marks).
std::size_t json_len(std::string_view text);
// Keeps the head that fits, cut back to just after its last line feed when it holds one; true when cut.
bool fit_text(std::string& text, std::size_t budget);
// Keeps the tail that fits, starting just after its first line feed when it holds one; true when cut.
bool fit_tail(std::string& text, std::size_t budget);

// Keeps the leading items whose JSON, counted as brackets plus each item and one separator, fits;
// true when items were removed.
template <class T>
bool fit_items(std::vector<T>& items, std::size_t budget) {
    if (items.empty()) return false;
    std::size_t total = 2;
    std::string scratch;
    for (std::size_t i = 0; i < items.size(); ++i) {
        scratch.clear();
        wire::write(scratch, items[i]);
        total += scratch.size() + 1;
        if (total > budget) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i), items.end());
            return true;
        }
    }
    return false;
}

}  // namespace protocol
