#pragma once

// Task cards over the task references of a Markdown preview: every text view the preview has, and
// each it makes later as its text comes near, gets the task reference hover. The preview is a shared
// component below the views, so the views that show one hand it to this.

class AppState;
class MarkdownPreview;

namespace PreviewHover {

void follow(MarkdownPreview& preview, AppState& state);
// The same for a preview that may have no app state: without one there are no task cards.
void follow(MarkdownPreview& preview, AppState* state);

} // namespace PreviewHover
