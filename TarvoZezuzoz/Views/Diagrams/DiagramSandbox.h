#pragma once

// The sandboxed web view a diagram page is shown in: scripts on (the page renders with the Mermaid
// library), every request refused but the page and the one copy of the library it loads beside it,
// from an origin of its own (an opaque one could not load even that).

class QWidget;
class SandboxedPage;

SandboxedPage* makeDiagramSandbox(QWidget* parent);
