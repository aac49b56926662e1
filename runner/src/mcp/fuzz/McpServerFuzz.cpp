// The tool server's reading of a message line from an agent, the checks of the tool arguments it carries
// and the reading of the runner's answer line: whatever the bytes, an answer or nothing, never a crash.
#include "mcp/Backends.h"
#include "mcp/Server.h"
#include "mcp/Validate.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const mcp::Handling handling = mcp::handle_line(line);
    if (const auto* deferred = std::get_if<mcp::Deferred>(&handling))
        if (const auto* call = std::get_if<mcp::CallTool>(&deferred->work)) mcp::validate(call->name, call->arguments);
    mcp::answer_of(line);
    return 0;
}
