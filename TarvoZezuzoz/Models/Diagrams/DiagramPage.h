#pragma once

// The page that renders one task diagram with the Mermaid library: our template with the diagram's
// configuration written in. The library itself is not written into the page: the sandboxed web view
// serves one copy of it to every page that asks for "mermaid.min.js", so a card's page stays small.
// Without the library every page is the fallback, the diagram's source as plain text under the reason.
// Main thread only.

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>

namespace DiagramPage {

// Where the page is shown: a card's preview, which only draws, or the large viewer, which zooms,
// pans and searches. They reach the page as "inline" and "viewer".
enum class Mode { inlined, viewer };

// The page template and the library script.
struct Bundle {
    QString page;
    QByteArray mermaid;
};

// The name the page loads the library by, served beside it.
inline constexpr const char* libraryName = "mermaid.min.js";
// Names a library file in place of the one installed with the app.
inline constexpr const char* libraryOverride = "TARVO_DIAGRAM_LIBRARY";
inline constexpr const char* missingLine = "The diagram viewer is missing from this build.";

// The page for the diagram, from the cached template and library.
QString html(const std::string& source, Mode mode, bool dark, const std::optional<std::string>& query);
// The same, from the pair given (the fallback when there is none).
QString html(const std::optional<Bundle>& bundle, const std::string& source, Mode mode, bool dark, const std::optional<std::string>& query);

// Whether the page's title says its diagram is on screen, or that it shows the library's error.
bool saysDrawn(const QString& title);
// Whether the page runs the diagram script, which says when it is drawn; a page without it (the
// library missing) is drawn once it has loaded.
bool saysWhenDrawn(const QString& html);

// The pair, read once and kept for the life of the process; nothing while either part is missing,
// and then each call looks again.
const std::optional<Bundle>& load();
// Where the library is looked for: the override when it is set, otherwise the app's shared data folder.
QString libraryPath();

} // namespace DiagramPage
