#pragma once

#include "testing/FakeFactory.h"

#include <optional>
#include <string>
#include <string_view>

namespace tarvo::fake {

// Scripts the fake from a JSON text, for running a runner or the app against it by hand. Every key is
// optional:
//
//   {
//     "health": {"ok": true, "protocol": 2, "org": "Acme", "signIn": "github", "devLogin": "..."},
//     "deviceCode": {"deviceCode": "...", "userCode": "...", "verificationUri": "...", "interval": 1, "expiresIn": 600},
//     "signIn": {"token": "...", "member": {...}, "org": "..."},          (approves the device sign-in)
//     "enrollCodes": [{"code": "ABCD-1234", "token": "...", "runnerId": "..."}],
//     "runners": [{"runnerId": "...", "token": "..."}],
//     "memberTokens": ["..."],
//     "routes": [{"method": "GET", "path": "/api/...", "status": 200,
//                 "json": {...} | "text": "..." | "file": "path", "contentType": "..."}],
//     "release": {"manifest": "path of latest.json", "files": {"name below /releases/": "path"}},
//     "secrets": {"owner/name": {"NAME": "value", ...}},                  (answers "secrets.request")
//     "onConnect": {"runner" | "client" | "terminal": [frame, ...]},
//     "onFrame": [{"endpoint": "runner", "type": "hello", "send": [frame, ...]}]
//   }
//
// A key left out of "health", "deviceCode" or "signIn" keeps the fake's default; null in "health"
// leaves that key out of the answer. A frame is a JSON string (sent as that text) or any other JSON value (sent as its compact text).
// Returns nothing on success, else what is wrong and where ("routes[2].status: ...").
std::optional<std::string> applyScript(FakeFactory& factory, std::string_view scriptText);

}  // namespace tarvo::fake
