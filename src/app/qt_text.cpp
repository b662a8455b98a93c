#include "app/qt_text.h"

// Texts are UTF-8 (on Windows too: every program makes UTF-8 its code page),
// but a file written in an 8-bit code page must come back
// byte for byte: a byte that is no part of a valid UTF-8 sequence is carried as
// the lone surrogate U+DC80..U+DCFF and turned back into that byte.
namespace {
constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at text[i], or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i);
  std::size_t n = c < 0x80           ? 1
                  : (c >> 5) == 0x6  ? 2
                  : (c >> 4) == 0xE  ? 3
                  : (c >> 3) == 0x1E ? 4
                                     : 0;
  if (n == 0 || i + n > text.size()) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  if (n == 2 && c < 0xC2) return 0;                          // overlong
  if (n == 3 && c == 0xE0 && byte(i + 1) < 0xA0) return 0;   // overlong
  if (n == 3 && c == 0xED && byte(i + 1) >= 0xA0) return 0;  // surrogates
  if (n == 4 &&
      (c > 0xF4 || (c == 0xF0 && byte(i + 1) < 0x90) || (c == 0xF4 && byte(i + 1) >= 0x90)))
    return 0;
  return n;
}
}  // namespace

QString ToQ(std::string_view text) {
  QString result;
  std::size_t start = 0;  // the start of the run of valid sequences
  const auto flush = [&](std::size_t end) {
    if (end > start)
      result.append(QString::fromUtf8(text.data() + start, static_cast<qsizetype>(end - start)));
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t n = Utf8Length(text, i);
    if (n == 0) {
      flush(i);
      result.append(
          QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(text[i]))));
      start = ++i;
    } else {
      i += n;
    }
  }
  if (start == 0) return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  flush(text.size());
  return result;
}

std::string FromQ(const QString& text) {
  std::string result;
  qsizetype start = 0;  // the start of the run of ordinary characters
  const auto flush = [&](qsizetype end) {
    result += text.mid(start, end - start).toUtf8().toStdString();
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = text[i].unicode();
    const bool paired_low = i > 0 && text[i - 1].isHighSurrogate();
    if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF && !paired_low) {
      flush(i);
      result += static_cast<char>(u - kEscapeBase);
      start = i + 1;
    }
  }
  flush(text.size());
  return result;
}
