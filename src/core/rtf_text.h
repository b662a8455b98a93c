// The plain text of a rich-text (RTF) document, for editors that keep plain text.
#pragma once

#include <string>

namespace varnel {

// True when the bytes begin (after blanks) with "{\rtf".
bool LooksLikeRtf(const std::string& bytes);

// The document's text: paragraphs and line breaks become "\n", tabs "\t",
// escaped characters their byte; fonts, colours, pictures and other destinations
// are left out. Damaged input gives whatever text could be read.
std::string RtfToPlainText(const std::string& rtf);

}  // namespace varnel
