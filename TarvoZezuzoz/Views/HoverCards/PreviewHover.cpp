#include <TarvoZezuzoz/Views/HoverCards/PreviewHover.h>

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewText.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskRefHover.h>

namespace PreviewHover {

namespace {

// Each view is new after a rebuild, and its hover goes with it.
void attachAll(MarkdownPreview& preview, AppState& state)
{
    for (MarkdownPreviewText* view : preview.textViews())
        TaskRefHover::attach(view, state);
}

} // namespace

void follow(MarkdownPreview& preview, AppState& state)
{
    attachAll(preview, state);
    QObject::connect(&preview, &MarkdownPreview::rebuilt, &preview, [&preview, &state] { attachAll(preview, state); });
}

void follow(MarkdownPreview& preview, AppState* state)
{
    if (state)
        follow(preview, *state);
}

} // namespace PreviewHover
