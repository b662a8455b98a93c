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

std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
  const unsigned char lead = byte(0);
  const std::size_t length = lead < 0x80                    ? 1
                             : lead >= 0xC2 && lead <= 0xDF ? 2
                             : lead >= 0xE0 && lead <= 0xEF ? 3
                             : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                            : 0;
  if (length == 0 || at + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k)
    if ((byte(k) & 0xC0) != 0x80) return 0;
  // The second byte's narrower range after these leads: no overlong forms, no
  // surrogates, nothing past U+10FFFF.
  const unsigned char second = length > 1 ? byte(1) : 0x80;
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
      (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = Utf8SequenceAt(text, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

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
