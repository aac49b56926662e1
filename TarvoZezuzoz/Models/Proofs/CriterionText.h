#pragma once

// How a criterion's text is read: as Markdown only when it holds something Markdown would change.
// Parsing Markdown builds a document per text, and most criteria are a plain sentence.

#include <string_view>

namespace CriterionText {

// True when Markdown could show `text` otherwise than as written: an inline mark (emphasis, code,
// strikethrough, link, image, raw markup, entity, escape), an address it would turn into a link,
// the start of a block (heading, quote, list), a line break or whitespace it would fold or trim.
// A false answer is exact; a true one may be wary.
bool mayHoldMarkdown(std::string_view text);

} // namespace CriterionText
