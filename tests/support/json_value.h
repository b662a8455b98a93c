// A strict reader of JSON output for the tests, written apart from the
// program's writer: the bytes must be valid UTF-8 and hold exactly one JSON
// value (RFC 8259) with nothing but blanks around it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::testing {

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;  // a string, as UTF-8
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // A member of an object; throws when it is missing.
  const JsonValue& operator[](const std::string& name) const {
    const auto it = members.find(name);
    if (kind != Kind::kObject || it == members.end())
      throw std::runtime_error("no member \"" + name + "\"");
    return it->second;
  }
  const JsonValue& operator[](std::size_t i) const { return items.at(i); }
  bool Has(const std::string& name) const { return members.count(name) != 0; }
};

// What is wrong with the bytes as UTF-8, by a plain decode of each sequence;
// empty when nothing is.
inline std::string Utf8Fault(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    const int more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0 || lead > 0xF4) return "a bad lead byte at " + std::to_string(at);
    if (at + static_cast<std::size_t>(more) >= bytes.size() && more > 0)
      return "a sequence cut short at " + std::to_string(at);
    std::uint32_t code = more == 0 ? lead : lead & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return "a bad continuation byte at " + std::to_string(at + k);
      code = code << 6 | (next & 0x3F);
    }
    const std::uint32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[more]) return "an overlong sequence at " + std::to_string(at);
    if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
      return "no character at " + std::to_string(at);
    at += static_cast<std::size_t>(more) + 1;
  }
  return {};
}

namespace json_detail {

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  JsonValue Whole() {
    JsonValue value = Value();
    Blanks();
    if (at_ != text_.size()) Fail("more after the value");
    return value;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error(what + " at byte " + std::to_string(at_));
  }
  void Blanks() {
    while (at_ < text_.size() &&
           std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos)
      ++at_;
  }
  bool Take(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  JsonValue Value() {
    Blanks();
    JsonValue v;
    if (at_ >= text_.size()) Fail("the end instead of a value");
    const char c = text_[at_];
    if (Take("null")) return v;
    if (Take("true") || Take("false")) {
      v.kind = JsonValue::Kind::kBool;
      v.boolean = c == 't';
    } else if (c == '"') {
      v.kind = JsonValue::Kind::kString;
      v.text = String();
    } else if (c == '[') {
      v.kind = JsonValue::Kind::kArray;
      ++at_;
      Blanks();
      if (!Take("]")) {
        do v.items.push_back(Value());
        while (Blanks(), Take(","));
        if (!Take("]")) Fail("no ] after an item");
      }
    } else if (c == '{') {
      v.kind = JsonValue::Kind::kObject;
      ++at_;
      Blanks();
      if (!Take("}")) {
        do {
          Blanks();
          if (at_ >= text_.size() || text_[at_] != '"') Fail("no name in an object");
          const std::string name = String();
          Blanks();
          if (!Take(":")) Fail("no : after a name");
          if (!v.members.emplace(name, Value()).second) Fail("\"" + name + "\" twice");
        } while (Blanks(), Take(","));
        if (!Take("}")) Fail("no } after a member");
      }
    } else {
      v.kind = JsonValue::Kind::kNumber;
      v.number = Number();
    }
    return v;
  }

  double Number() {
    const std::size_t start = at_;
    const auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ - from;
    };
    Take("-");
    if (Take("0")) {
    } else if (digits() == 0) {
      Fail("not a value");
    }
    if (Take(".") && digits() == 0) Fail("no digits after a point");
    if (Take("e") || Take("E")) {
      if (!Take("+")) Take("-");
      if (digits() == 0) Fail("no digits in an exponent");
    }
    return std::stod(std::string(text_.substr(start, at_ - start)));
  }

  std::uint32_t Hex4() {
    if (at_ + 4 > text_.size()) Fail("a \\u cut short");
    std::uint32_t code = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[at_++];
      const int d = h >= '0' && h <= '9'   ? h - '0'
                    : h >= 'a' && h <= 'f' ? h - 'a' + 10
                    : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                           : -1;
      if (d < 0) Fail("a bad \\u digit");
      code = code << 4 | static_cast<std::uint32_t>(d);
    }
    return code;
  }

  static void Append(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | code >> 18);
      out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::string String() {
    ++at_;  // the opening quote
    std::string out;
    for (;;) {
      if (at_ >= text_.size()) Fail("a string that does not end");
      const char c = text_[at_++];
      if (c == '"') return out;
      if (static_cast<unsigned char>(c) < 0x20) Fail("a control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= text_.size()) Fail("an escape cut short");
      const char e = text_[at_++];
      const std::string_view simple = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
      if (const std::size_t k = simple.find(e); k != std::string_view::npos) {
        out += meant[k];
      } else if (e == 'u') {
        std::uint32_t code = Hex4();
        if (code >= 0xD800 && code <= 0xDBFF) {
          if (!Take("\\u")) Fail("a lone high surrogate");
          const std::uint32_t low = Hex4();
          if (low < 0xDC00 || low > 0xDFFF) Fail("a high surrogate without its low one");
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        } else if (code >= 0xDC00 && code <= 0xDFFF) {
          Fail("a lone low surrogate");
        }
        Append(out, code);
      } else {
        Fail("a bad escape");
      }
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace json_detail

// The one JSON value the bytes hold; throws std::runtime_error saying what is
// wrong when they are not strict UTF-8 or not exactly one value.
inline JsonValue ParseJson(std::string_view bytes) {
  if (const std::string fault = Utf8Fault(bytes); !fault.empty())
    throw std::runtime_error("not UTF-8: " + fault);
  return json_detail::Reader(bytes).Whole();
}

// Characters U+0000 to U+00FF back to the bytes they stand for (a NAME_bytes
// field); nothing when one is past U+00FF.
inline std::optional<std::string> Latin1Bytes(std::string_view utf8) {
  std::string bytes;
  for (std::size_t at = 0; at < utf8.size(); ++at) {
    const auto c = static_cast<unsigned char>(utf8[at]);
    if (c < 0x80) {
      bytes += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && at + 1 < utf8.size()) {
      bytes += static_cast<char>((c & 0x03) << 6 | (static_cast<unsigned char>(utf8[++at]) & 0x3F));
    } else {
      return std::nullopt;
    }
  }
  return bytes;
}

}  // namespace varnel::testing
