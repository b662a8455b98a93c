#include "app/qt_text.h"

#include "platform/platform.h"

// Texts are UTF-8 (on Windows too: every program makes UTF-8 its code page),
// but a file written in an 8-bit code page must come back
// byte for byte: a byte that is no part of a valid UTF-8 sequence is carried as
// the lone surrogate U+DC80..U+DCFF and turned back into that byte.
namespace {
constexpr char16_t kEscapeBase = 0xDC00;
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
    const std::size_t n = platform::Utf8SequenceAt(text, i);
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
