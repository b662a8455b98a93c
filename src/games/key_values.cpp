#include "games/key_values.h"

namespace varnel::games {

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameKey(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // The keys up to the end of the text (depth 0) or the closing brace.
  bool ReadBlock(std::vector<KeyValue>& keys, int depth) {
    for (;;) {
      SkipSpaceAndComments();
      if (at_ == text_.size()) {
        if (depth == 0) return true;
        return Fail("the text ends inside a block: a closing brace is missing");
      }
      if (text_[at_] == '}') {
        if (depth == 0) return Fail("a closing brace without its opening one");
        ++at_;
        return true;
      }
      KeyValue entry;
      if (!ReadToken(entry.key, "a key")) return false;
      SkipSpaceAndComments();
      SkipCondition();
      if (at_ == text_.size()) return Fail("the key \"" + Shown(entry.key) + "\" has no value");
      if (text_[at_] == '{') {
        if (depth + 1 >= kMaxKeyValueDepth) return Fail("blocks nested too deep");
        ++at_;
        entry.block = true;
        const bool whole = ReadBlock(entry.children, depth + 1);
        keys.push_back(std::move(entry));
        if (!whole) return false;
      } else {
        if (!ReadToken(entry.value, "a value")) return false;
        SkipCondition();
        keys.push_back(std::move(entry));
      }
    }
  }

  const std::string& problem() const { return problem_; }

 private:
  bool Fail(const std::string& what) {
    if (problem_.empty()) problem_ = "line " + std::to_string(line_) + ": " + what;
    return false;
  }

  // A key shown in a message: short, and only its printable bytes.
  static std::string Shown(const std::string& key) {
    std::string shown;
    for (char c : key.substr(0, 40)) shown += c >= ' ' && c != 127 ? c : '?';
    return key.size() > 40 ? shown + "..." : shown;
  }

  void SkipSpaceAndComments() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++at_;
      } else if (c == '/' && at_ + 1 < text_.size() && text_[at_ + 1] == '/') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else {
        return;
      }
    }
  }

  // A condition such as [$WIN32] after a key or value: passed over, as Steam's
  // files hold none that matter here.
  void SkipCondition() {
    std::size_t at = at_;
    while (at < text_.size() && (text_[at] == ' ' || text_[at] == '\t')) ++at;
    if (at >= text_.size() || text_[at] != '[') return;
    const std::size_t end = text_.find_first_of("]\n", at);
    if (end == std::string_view::npos || text_[end] != ']') return;
    at_ = end + 1;
  }

  bool ReadToken(std::string& out, const char* what) {
    if (text_[at_] == '"') return ReadQuoted(out);
    if (text_[at_] == '{' || text_[at_] == '}')
      return Fail(std::string("a brace where ") + what + " belongs");
    // A bare token runs to white space, a quote or a brace.
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '{' || c == '}')
        break;
      out += c;
      ++at_;
    }
    return true;
  }

  bool ReadQuoted(std::string& out) {
    const int start_line = line_;
    ++at_;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      if (c == '\n') ++line_;
      if (c == '\\' && at_ < text_.size()) {
        const char e = text_[at_++];
        switch (e) {
          case 'n':
            out += '\n';
            break;
          case 't':
            out += '\t';
            break;
          case '\\':
          case '"':
            out += e;
            break;
          default:  // not an escape Steam writes: kept as it stands
            out += '\\';
            out += e;
            if (e == '\n') ++line_;
        }
        continue;
      }
      out += c;
    }
    line_ = start_line;
    return Fail("the text ends inside a quoted string");
  }

  std::string_view text_;
  std::size_t at_ = 0;
  int line_ = 1;
  std::string problem_;
};

}  // namespace

KeyValueText ReadKeyValues(std::string_view text) {
  // A byte-order mark may start a file saved by an editor.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  KeyValueText read;
  Reader reader(text);
  reader.ReadBlock(read.keys, 0);
  read.problem = reader.problem();
  return read;
}

const KeyValue* FindKey(const KeyValue& block, std::string_view key) {
  for (const KeyValue& child : block.children)
    if (SameKey(child.key, key)) return &child;
  return nullptr;
}

}  // namespace varnel::games
