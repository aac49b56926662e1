#pragma once

// What an agent's artifact becomes before anyone sees it: the page a web view shows (its text with
// a Content-Security-Policy that lets inline scripts and styles run and nothing load from anywhere),
// its file name, the symbol of its kind, and the size cap checked before any of it is loaded.

#include <TarvoKit/Wire/Artifacts.h>

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace ArtifactFiles {

inline constexpr std::string_view contentSecurityPolicy =
    "default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data: blob:; font-src data:; "
    "media-src data: blob:";

// The largest artifact the app loads into a view: past it the viewer says so rather than load it,
// and a download that grows past it is stopped, whatever size the factory announced.
inline constexpr qsizetype sizeCap = 16 * 1024 * 1024;

// The policy of a copy opened in the person's browser: no scripts at all there, since a page
// policy cannot stop a script from navigating away with what it read.
inline constexpr std::string_view externalPolicy =
    "default-src 'none'; script-src 'none'; style-src 'unsafe-inline'; img-src data: blob:; font-src data:; "
    "media-src data: blob:; form-action 'none'";

// The meta element that carries the policy.
QString policyElement(std::string_view policy = contentSecurityPolicy);
// The document to show for an HTML or SVG artifact's bytes: an SVG wrapped in a white page that
// centres it, any other text with the policy right after its leading doctype, or in front of it.
QString page(const QByteArray& bytes, Wire::ArtifactKind kind, std::string_view policy = contentSecurityPolicy);
// The copy for the browser: the page under the external policy, its refresh redirects taken out.
QString externalPage(const QByteArray& bytes, Wire::ArtifactKind kind);
// One safe path component for a name from the factory: letters, digits, ".", "_" and "-" only, no
// leading dot, at most 100 characters; "artifact" when nothing is left.
QString safeComponent(const std::string& name);
bool isPageKind(Wire::ArtifactKind kind);
// The sample artifacts' files by path, and their names, for demo mode.
const std::map<std::string, QByteArray>& demoFiles();
const std::map<std::string, std::string>& demoNames();
std::string_view symbolName(Wire::ArtifactKind kind);
// Why the bytes are not loaded, when they are over the cap: the words a download stopped at the cap
// fails with, so both read the same.
std::optional<std::string> refusal(qsizetype size);

} // namespace ArtifactFiles
