// `tarvo-runner mcp`: the `agents` tool server of one agent session.
#include "cli/Verb.h"
#include "mcp/Server.h"

namespace runner {

namespace {

boost::asio::awaitable<errors::Result<int>> run_mcp(const NoOptions&, const telemetry::Guard&) { mcp::serve(); }

}  // namespace

extern const Verb mcp_verb = verb<NoOptions, no_options, run_mcp>({
    .name = "mcp",
    .help = "The `agents` MCP server over stdio. Claude Code and Codex sessions start it themselves; it only works "
            "inside a session (it needs TARVO_SESSION_ID and TARVO_HOOK_SOCKET)",
});

}  // namespace runner
