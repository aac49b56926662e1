#include <TarvoKit/Wire/TokenDecoding.h>

#include <boost/json/basic_parser_impl.hpp>

#include <utility>

namespace Wire::detail::tokens {
namespace {

bool skipValue(void*, std::string_view) { return true; }
template <class Value>
bool skipValue(void*, Value) { return true; }
bool skipNull(void*) { return true; }
bool skipObject(void*, Frame& frame)
{
    frame = Frame{nullptr, &skipFrame};
    return true;
}
bool skipArray(void*, std::size_t, Frame& frame)
{
    frame = Frame{nullptr, &skipFrame};
    return true;
}
bool skipKey(Frame&, std::string_view, Slot& slot)
{
    slot = Slot{nullptr, &skipSlot, false};
    return true;
}
void skipElement(Frame&, Slot& slot)
{
    slot = Slot{nullptr, &skipSlot, false};
}
bool skipEnd(const Frame&) { return true; }

// A first, quick pass over the tokens that counts the elements of every array, in the order the
// arrays open, so that each list is allocated once at its final size: growing a list of large
// records would move every record several times.
class ArrayCounter {
public:
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    explicit ArrayCounter(std::vector<std::size_t>& sizes) : m_sizes(sizes) {}

    bool on_document_begin(boost::system::error_code&) { return true; }
    bool on_document_end(boost::system::error_code&) { return true; }
    bool on_object_begin(boost::system::error_code&) { return true; }
    bool on_object_end(std::size_t, boost::system::error_code&) { return true; }
    bool on_array_begin(boost::system::error_code&)
    {
        m_open.push_back(m_sizes.size());
        m_sizes.push_back(0);
        return true;
    }
    bool on_array_end(std::size_t size, boost::system::error_code&)
    {
        m_sizes[m_open.back()] = size;
        m_open.pop_back();
        return true;
    }
    bool on_key_part(boost::json::string_view, std::size_t, boost::system::error_code&) { return true; }
    bool on_key(boost::json::string_view, std::size_t, boost::system::error_code&) { return true; }
    bool on_string_part(boost::json::string_view, std::size_t, boost::system::error_code&) { return true; }
    bool on_string(boost::json::string_view, std::size_t, boost::system::error_code&) { return true; }
    bool on_number_part(boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_int64(std::int64_t, boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_uint64(std::uint64_t, boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_double(double, boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_bool(bool, boost::system::error_code&) { return true; }
    bool on_null(boost::system::error_code&) { return true; }
    bool on_comment_part(boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::system::error_code&) { return true; }

private:
    std::vector<std::size_t>& m_sizes;
    std::vector<std::size_t> m_open;
};

// The handler boost::json::basic_parser calls for each token: every value goes to the slot the
// enclosing object's last key, the enclosing array or the root gives it.
class TokenReader {
public:
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    TokenReader(Slot root, const std::vector<std::size_t>& arraySizes) : m_next(root), m_arraySizes(arraySizes) {}

    bool on_document_begin(boost::system::error_code&) { return true; }
    bool on_document_end(boost::system::error_code&) { return true; }

    bool on_object_begin(boost::system::error_code& ec) { return open(false, ec); }
    bool on_array_begin(boost::system::error_code& ec) { return open(true, ec); }
    bool on_object_end(std::size_t, boost::system::error_code& ec) { return close(ec); }
    bool on_array_end(std::size_t, boost::system::error_code& ec) { return close(ec); }

    bool on_key_part(boost::json::string_view part, std::size_t, boost::system::error_code&)
    {
        m_pieces.append(part.data(), part.size());
        return true;
    }
    bool on_key(boost::json::string_view last, std::size_t, boost::system::error_code& ec)
    {
        Frame& frame = m_frames.back();
        return check(frame.ops->key(frame, whole(last), m_next), ec);
    }
    bool on_string_part(boost::json::string_view part, std::size_t, boost::system::error_code&)
    {
        m_pieces.append(part.data(), part.size());
        return true;
    }
    bool on_string(boost::json::string_view last, std::size_t, boost::system::error_code& ec)
    {
        const Slot slot = nextSlot();
        return check(slot.ops->string(slot.target, whole(last)), ec);
    }
    bool on_number_part(boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_int64(std::int64_t value, boost::json::string_view, boost::system::error_code& ec)
    {
        const Slot slot = nextSlot();
        return check(slot.ops->int64(slot.target, value), ec);
    }
    bool on_uint64(std::uint64_t value, boost::json::string_view, boost::system::error_code& ec)
    {
        const Slot slot = nextSlot();
        return check(slot.ops->uint64(slot.target, value), ec);
    }
    bool on_double(double value, boost::json::string_view, boost::system::error_code& ec)
    {
        const Slot slot = nextSlot();
        return check(slot.ops->double_(slot.target, value), ec);
    }
    bool on_bool(bool value, boost::system::error_code& ec)
    {
        const Slot slot = nextSlot();
        return check(slot.ops->boolean(slot.target, value), ec);
    }
    bool on_null(boost::system::error_code& ec)
    {
        const Slot slot = nextSlot();
        return check(slot.nullKeepsValue || slot.ops->null(slot.target), ec);
    }
    bool on_comment_part(boost::json::string_view, boost::system::error_code&) { return true; }
    bool on_comment(boost::json::string_view, boost::system::error_code&) { return true; }

private:
    static bool check(bool read, boost::system::error_code& ec)
    {
        if (!read)
            ec = boost::json::error::exception;
        return read;
    }

    // A key or string given in pieces is put together in m_pieces, which the next one starts afresh.
    std::string_view whole(boost::json::string_view last)
    {
        if (m_pieces.empty())
            return {last.data(), last.size()};
        m_pieces.append(last.data(), last.size());
        m_whole.swap(m_pieces);
        m_pieces.clear();
        return m_whole;
    }

    Slot nextSlot()
    {
        if (!m_frames.empty() && m_frames.back().isArray) {
            Frame& list = m_frames.back();
            list.ops->element(list, m_next);
        }
        return m_next;
    }

    bool open(bool isArray, boost::system::error_code& ec)
    {
        const Slot slot = nextSlot();
        Frame frame;
        const bool opened = isArray ? slot.ops->array(slot.target, m_arraySizes[m_arraysOpened++], frame)
                                    : slot.ops->object(slot.target, frame);
        if (!check(opened, ec))
            return false;
        frame.isArray = isArray;
        m_frames.push_back(frame);
        return true;
    }

    bool close(boost::system::error_code& ec)
    {
        const bool read = m_frames.back().ops->end(m_frames.back());
        m_frames.pop_back();
        return check(read, ec);
    }

    std::vector<Frame> m_frames;
    Slot m_next;
    const std::vector<std::size_t>& m_arraySizes;
    std::size_t m_arraysOpened = 0;
    std::string m_pieces;
    std::string m_whole;
};

} // namespace

const SlotOps skipSlot = {&skipValue, &skipValue<std::int64_t>, &skipValue<std::uint64_t>, &skipValue<double>,
                          &skipValue<bool>, &skipNull, &skipObject, &skipArray};
const FrameOps skipFrame = {&skipKey, &skipElement, &skipEnd};

namespace {

// Runs one pass of `Handler` over the whole text; false unless it is one JSON document read whole.
template <class Handler, class... Arguments>
bool passOver(std::string_view text, Arguments&&... arguments)
{
    boost::json::basic_parser<Handler> parser(boost::json::parse_options{}, std::forward<Arguments>(arguments)...);
    boost::system::error_code ec;
    const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
    return !ec && used == text.size() && parser.done();
}

} // namespace

bool readTokens(std::string_view text, Slot root)
{
    std::vector<std::size_t> arraySizes;
    if (!passOver<ArrayCounter>(text, arraySizes))
        return false;
    return passOver<TokenReader>(text, root, std::as_const(arraySizes));
}

} // namespace Wire::detail::tokens
