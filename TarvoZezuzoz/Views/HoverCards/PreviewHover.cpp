#include <TarvoZezuzoz/Views/HoverCards/PreviewHover.h>

#include <TarvoZezuzoz/Components/Text/MarkdownPreview.h>
#include <TarvoZezuzoz/Components/Text/MarkdownPreviewText.h>
#include <TarvoZezuzoz/Views/HoverCards/TaskRefHover.h>

namespace PreviewHover {

// A text view is made when its stretch comes near, and its hover goes with it.
void follow(MarkdownPreview& preview, AppState& state)
{
    for (MarkdownPreviewText* view : preview.textViews())
        TaskRefHover::attach(view, state);
    QObject::connect(&preview, &MarkdownPreview::textViewMade, &preview,
        [&state](MarkdownPreviewText* view) { TaskRefHover::attach(view, state); });
}

void follow(MarkdownPreview& preview, AppState* state)
{
    if (state)
        follow(preview, *state);
}

} // namespace PreviewHover
