#pragma once

// How attachments appear in Markdown: which image links may load on their own, and the Markdown the
// app writes for an uploaded file. Names come from local files and from the factory, so they are
// escaped before they become link text, and paths are percent-encoded before they become link
// targets; a name can never close a link early or start one of its own.

#include <QString>

namespace AttachmentLinks {

// The folder of the factory's attachment links.
inline constexpr QLatin1StringView attachmentFolder{"/attachments/"};
// The link target of an upload placeholder: the preview shows it as a spinner.
inline constexpr QLatin1StringView uploadMarker{"#uploading-"};

enum class ImageSource {
    // An upload still running: nothing to load.
    uploading,
    // A file on the signed-in factory: loads at once.
    attachment,
    // An https address written by someone: loads only when the person asks, since fetching it tells
    // that host the viewer's address and may reach hosts on the viewer's own network.
    web,
    // Anything else: never loaded.
    refused,
};

ImageSource imageSourceOf(const QString& path);
// The path as the factory names it: link targets arrive percent-encoded.
QString attachmentPath(const QString& path);

// Text that shows literally inside Markdown: every character that Markdown reads as markup is
// escaped, and line breaks become spaces.
QString escapedText(const QString& text);
// A link target with everything but unreserved characters and "/" percent-encoded.
QString encodedPath(const QString& path);

// "![name](path)" for an image attachment, "[name](path)" for any other.
QString attachmentMarkdown(const QString& name, const QString& mime, const QString& path);
// What stands in the text while a file uploads; `token` makes it unlike any other text.
QString uploadPlaceholder(const QString& name, const QString& token);
// What replaces the placeholder when the upload fails.
QString failureNote(const QString& name, const QString& error);

}  // namespace AttachmentLinks
