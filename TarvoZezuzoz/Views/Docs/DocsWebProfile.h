#pragma once

// The web profile every doc page shares: off the record (nothing of a page stays on disk), with the
// app's "tarvo-docs" scheme answered from the doc editor's own files only, and the bridge's scripts
// in every frame. Web engine types stay in this folder.

class QWebEngineProfile;

namespace DocsWebProfile {

QWebEngineProfile& profile();

} // namespace DocsWebProfile
