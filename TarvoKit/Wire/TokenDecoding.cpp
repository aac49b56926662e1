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
bool skipArray(void*, Frame& frame)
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

// The handler boost::json::basic_parser calls for each token: every value goes to the slot the
// enclosing object's last key, the enclosing array or the root gives it.
class TokenReader {
public:
    static constexpr std::size_t max_object_size = boost::json::object::max_size();
    static constexpr std::size_t max_array_size = boost::json::array::max_size();
    static constexpr std::size_t max_key_size = boost::json::string::max_size();
    static constexpr std::size_t max_string_size = boost::json::string::max_size();

    explicit TokenReader(Slot root) : m_next(root) {}
    TokenReader(const TokenReader&) = delete;
    TokenReader& operator=(const TokenReader&) = delete;
    ~TokenReader()
    {
        for (auto frame = m_frames.rbegin(); frame != m_frames.rend(); ++frame)
            if (frame->ops->abandon)
                frame->ops->abandon(*frame);
    }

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
        const bool opened = isArray ? slot.ops->array(slot.target, frame) : slot.ops->object(slot.target, frame);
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
    std::string m_pieces;
    std::string m_whole;
};

} // namespace

const SlotOps skipSlot = {&skipValue, &skipValue<std::int64_t>, &skipValue<std::uint64_t>, &skipValue<double>,
                          &skipValue<bool>, &skipNull, &skipObject, &skipArray};
const FrameOps skipFrame = {&skipKey, &skipElement, &skipEnd};

bool readTokens(std::string_view text, Slot root)
{
    boost::json::basic_parser<TokenReader> parser(boost::json::parse_options{}, root);
    boost::system::error_code ec;
    const std::size_t used = parser.write_some(false, text.data(), text.size(), ec);
    return !ec && used == text.size() && parser.done();
}

} // namespace Wire::detail::tokens
