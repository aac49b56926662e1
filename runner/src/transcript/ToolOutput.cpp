#include "transcript/ToolOutput.h"

#include "transcript/QuickJson.h"

#include <boost/json/array.hpp>
#include <boost/json/basic_parser_impl.hpp>
#include <boost/json/object.hpp>
#include <boost/json/string.hpp>
#include <cstdint>
#include <vector>

namespace transcript {

namespace json = boost::json;

namespace {

// The record's parts an event keeps, picked out as the text is read: the output is nearly all of the
// record, and a tree of it would be built only to be copied out and dropped. Depth 1 is the members of
// the record, depth 2 those of its "metadata" object.
class OutputFields {
public:
    // A tree holds no more than these.
    static constexpr std::size_t max_object_size = json::object::max_size();
    static constexpr std::size_t max_array_size = json::array::max_size();
    static constexpr std::size_t max_key_size = json::string::max_size();
    static constexpr std::size_t max_string_size = json::string::max_size();

    bool on_document_begin(json::error_code&) { return true; }
    bool on_document_end(json::error_code&) { return true; }
    bool on_object_begin(json::error_code&) { return open(true); }
    bool on_object_end(std::size_t, json::error_code&) { return close(); }
    bool on_array_begin(json::error_code&) { return open(false); }
    bool on_array_end(std::size_t, json::error_code&) { return close(); }
    bool on_key_part(json::string_view part, std::size_t, json::error_code&) {
        m_key.append(part);
        return true;
    }
    bool on_key(json::string_view part, std::size_t, json::error_code&) {
        m_key.append(part);
        name_member();
        m_key.clear();
        return true;
    }
    bool on_string_part(json::string_view part, std::size_t, json::error_code&) {
        if (m_next == Member::output) m_output.append(part);
        return true;
    }
    bool on_string(json::string_view part, std::size_t, json::error_code&) {
        if (m_next == Member::output) {
            m_output.append(part);
            m_has_output = true;
        }
        return value_done();
    }
    bool on_number_part(json::string_view, json::error_code&) { return true; }
    bool on_int64(std::int64_t number, json::string_view, json::error_code&) {
        if (m_next == Member::exit_code) m_failed = number != 0;
        return value_done();
    }
    bool on_uint64(std::uint64_t, json::string_view, json::error_code&) { return value_done(); }
    bool on_double(double, json::string_view, json::error_code&) { return value_done(); }
    bool on_bool(bool, json::error_code&) { return value_done(); }
    bool on_null(json::error_code&) { return value_done(); }
    bool on_comment_part(json::string_view, json::error_code&) { return true; }
    bool on_comment(json::string_view, json::error_code&) { return true; }

    std::optional<std::pair<std::string, bool>> take() {
        if (!m_has_output) return std::nullopt;
        return std::pair(std::move(m_output), !m_failed);
    }

private:
    enum class Member { other, output, metadata, exit_code };

    // A repeated key starts its member afresh: the last one counts.
    void name_member() {
        m_next = Member::other;
        if (m_depth == 1 && m_key == "output") {
            m_next = Member::output;
            m_output.clear();
            m_has_output = false;
        } else if (m_depth == 1 && m_key == "metadata") {
            m_next = Member::metadata;
            m_failed = false;
        } else if (m_depth == 2 && m_in_metadata && m_key == "exit_code") {
            m_next = Member::exit_code;
            m_failed = false;
        }
    }
    bool open(bool object) {
        if (m_next == Member::metadata && object) m_in_metadata = true;
        ++m_depth;
        return value_done();
    }
    bool close() {
        if (--m_depth == 1) m_in_metadata = false;
        return value_done();
    }
    // The member's value has begun or ended; what follows needs a key of its own.
    bool value_done() {
        m_next = Member::other;
        return true;
    }

    std::size_t m_depth = 0;
    bool m_in_metadata = false;
    Member m_next = Member::other;
    std::string m_key;
    std::string m_output;
    bool m_has_output = false;
    bool m_failed = false;
};

}  // namespace

std::optional<std::pair<std::string, bool>> tool_output(std::string_view record) {
    OutputFields fields;
    std::vector<char> buffer;
    if (quick_json::Reader(record, fields, buffer).read()) return fields.take();
    return tool_output_parsed(record);
}

std::optional<std::pair<std::string, bool>> tool_output_parsed(std::string_view record) {
    json::basic_parser<OutputFields> reader{json::parse_options()};
    json::error_code ec;
    const std::size_t read = reader.write_some(false, record.data(), record.size(), ec);
    if (ec || read < record.size()) return std::nullopt;
    return reader.handler().take();
}

}  // namespace transcript
