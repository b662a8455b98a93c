// Texts written into JSON output. The output is always strict UTF-8, whatever
// bytes a name or path holds: valid UTF-8 passes untouched, and a byte that is
// no part of a valid UTF-8 sequence is read as Windows-1252 (the code page of
// the Windows builds of the compile tools and editors; U+FFFD for the five
// bytes it leaves unassigned), as the console shows it. A path that is not
// valid UTF-8 comes with a second field, NAME_bytes, that keeps its bytes.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace platform {

// The text as a JSON string, quotes included: '"' and '\' escaped, control
// characters as \u00XX, bytes that are not UTF-8 as their Windows-1252
// characters.
std::string JsonText(std::string_view text);

// The bytes as a JSON string of one character per byte, U+0000 to U+00FF (a
// byte past 0x7E as \u00XX): the string encoded as Latin-1 gives the bytes back.
std::string JsonBytes(std::string_view bytes);

// `"name": "path"` for a path, and when the path is not valid UTF-8, also
// `, "name_bytes": ...` with its bytes (JsonBytes), so it can be used again.
std::string JsonPathField(std::string_view name, std::string_view path);

}  // namespace platform
