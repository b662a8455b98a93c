#include "platform/json_text.h"

#include <cstdio>

#include "platform/platform.h"

namespace platform {

namespace {

void AppendEscape(std::string& out, unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", byte);
  out += escape;
}

}  // namespace

std::string JsonText(std::string_view text) {
  std::string out = "\"";
  out.reserve(text.size() + 2);
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    const std::size_t length = Utf8SequenceAt(text, at);
    if (length == 0) {
      AppendUtf8(out, Windows1252Character(byte));
      ++at;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      AppendEscape(out, byte);
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out + '"';
}

std::string JsonBytes(std::string_view bytes) {
  std::string out = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20 || byte > 0x7E) {
      AppendEscape(out, byte);
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string JsonPathField(std::string_view name, std::string_view path) {
  std::string field = "\"" + std::string(name) + "\": " + JsonText(path);
  if (!IsUtf8(path)) field += ", \"" + std::string(name) + "_bytes\": " + JsonBytes(path);
  return field;
}

}  // namespace platform
