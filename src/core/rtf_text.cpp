#include "core/rtf_text.h"

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace varnel {

namespace {

// Groups whose content is not part of the text.
bool IsSkippedDestination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {
      "fonttbl", "colortbl",  "stylesheet", "info",        "pict",
      "header",  "footer",    "headerl",    "headerr",     "footerl",
      "footerr", "object",    "themedata",  "listtable",   "listoverridetable",
      "rsidtbl", "generator", "xmlnstbl",   "latentstyles"};
  for (auto s : kSkipped) {
    if (word == s) return true;
  }
  return false;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

struct GroupState {
  bool skip = false;
  int unicode_skip = 1;  // characters that stand in for a \uN character
};

}  // namespace

bool LooksLikeRtf(const std::string& bytes) {
  std::size_t i = 0;
  while (i < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[i]))) ++i;
  return bytes.compare(i, 5, "{\\rtf") == 0;
}

std::string RtfToPlainText(const std::string& rtf) {
  std::string out;
  std::vector<GroupState> stack{GroupState{}};
  int pending_skip = 0;  // fallback characters still to drop after a \uN
  const std::size_t n = rtf.size();
  std::size_t i = 0;

  auto emit = [&](std::string_view text) {
    if (stack.back().skip) return;
    if (pending_skip > 0) {
      --pending_skip;
      return;
    }
    out += text;
  };

  while (i < n) {
    char c = rtf[i];
    if (c == '{') {
      stack.push_back(stack.back());
      ++i;
    } else if (c == '}') {
      if (stack.size() > 1) stack.pop_back();
      ++i;
    } else if (c == '\r' || c == '\n') {
      ++i;
    } else if (c != '\\') {
      emit(std::string_view(&rtf[i], 1));
      ++i;
    } else if (i + 1 >= n) {
      ++i;
    } else if (std::isalpha(static_cast<unsigned char>(rtf[i + 1]))) {
      std::size_t start = ++i;
      while (i < n && std::isalpha(static_cast<unsigned char>(rtf[i]))) ++i;
      std::string_view word(&rtf[start], i - start);
      bool has_number = false;
      long number = 0;
      if (i < n && (rtf[i] == '-' || std::isdigit(static_cast<unsigned char>(rtf[i])))) {
        std::size_t num_start = i++;
        while (i < n && std::isdigit(static_cast<unsigned char>(rtf[i]))) ++i;
        number = std::strtol(rtf.substr(num_start, i - num_start).c_str(), nullptr, 10);
        has_number = true;
      }
      if (i < n && rtf[i] == ' ') ++i;  // the delimiter belongs to the word
      if (word == "par" || word == "line") {
        emit("\n");
      } else if (word == "tab") {
        emit("\t");
      } else if (word == "uc" && has_number) {
        stack.back().unicode_skip = static_cast<int>(number);
      } else if (word == "u" && has_number) {
        // RTF writes characters above U+7FFF as negative numbers.
        if (!stack.back().skip)
          platform::AppendUtf8(out, char32_t(number < 0 ? number + 65536 : number));
        pending_skip = stack.back().unicode_skip;
      } else if (IsSkippedDestination(word)) {
        stack.back().skip = true;
      }
    } else {
      char symbol = rtf[i + 1];
      i += 2;
      if (symbol == '\'' && i + 1 < n && HexValue(rtf[i]) >= 0 && HexValue(rtf[i + 1]) >= 0) {
        char byte = static_cast<char>(HexValue(rtf[i]) * 16 + HexValue(rtf[i + 1]));
        i += 2;
        emit(std::string_view(&byte, 1));
      } else if (symbol == '*') {
        stack.back().skip = true;  // an optional destination this reader does not know
      } else if (symbol == '\\' || symbol == '{' || symbol == '}') {
        emit(std::string_view(&symbol, 1));
      } else if (symbol == '~') {
        emit(" ");
      } else if (symbol == '\r' || symbol == '\n') {
        emit("\n");
      }
    }
  }
  return out;
}

}  // namespace varnel
