// Texts written into JSON: strict UTF-8 out of any bytes, the escapes JSON
// needs, and a path's bytes kept where they are not UTF-8.
#include "platform/json_text.h"

#include <gtest/gtest.h>

#include "support/json_value.h"

namespace {

using varnel::testing::ParseJson;

TEST(JsonText, ValidUtf8PassesAndEveryOtherByteIsItsWindows1252Character) {
  struct Case {
    const char* what;
    std::string bytes;
    bool utf8;
    std::string json;
  } const kCases[] = {
      {"plain", "maps/arena", true, "\"maps/arena\""},
      {"UTF-8 of two, three and four bytes", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", true,
       "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"a Latin-1 byte", "caf\xe9", false, "\"caf\xc3\xa9\""},
      {"Windows-1252 past Latin-1, and a byte it leaves unassigned", "\x80\x81\x9f", false,
       "\"\xe2\x82\xac\xef\xbf\xbd\xc5\xb8\""},
      {"a sequence cut short at the end", "ab\xc3", false, "\"ab\xc3\x83\""},
      {"an overlong slash", "\xc0\xaf", false, "\"\xc3\x80\xc2\xaf\""},
      {"a surrogate", "\xed\xa0\x80", false, "\"\xc3\xad\xc2\xa0\xe2\x82\xac\""},
      {"past U+10FFFF", "\xf4\x90\x80\x80", false,
       "\"\xc3\xb4\xef\xbf\xbd\xe2\x82\xac\xe2\x82\xac\""},
      {"quotes, backslashes and control characters", std::string("a\"b\\c\n\x01\x7f", 8), true,
       "\"a\\\"b\\\\c\\u000a\\u0001\x7f\""},
      {"a NUL byte", std::string("a\0b", 3), true, "\"a\\u0000b\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::JsonText(c.bytes), c.json);
    EXPECT_EQ(platform::IsUtf8(c.bytes), c.utf8);
  }
}

// Every string of two bytes comes out as one JSON string of strict UTF-8.
TEST(JsonText, AnyTwoBytesGiveOneStrictJsonString) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      const std::string bytes{static_cast<char>(first), static_cast<char>(second)};
      // The parser's exceptions are caught here so that a failure names the two bytes that caused
      // it.
      try {
        const auto value = ParseJson(platform::JsonText(bytes));
        ASSERT_EQ(value.kind, varnel::testing::JsonValue::Kind::kString);
        // Only valid text can be expected back unchanged; other pairs come back as different
        // characters.
        if (platform::IsUtf8(bytes)) {
          ASSERT_EQ(value.text, bytes);
        }
      } catch (const std::exception& e) {
        FAIL() << first << ' ' << second << ": " << e.what();
      }
    }
  }
}

TEST(JsonText, APathThatIsNotUtf8KeepsItsBytes) {
  EXPECT_EQ(platform::JsonPathField("folder", "/games/caf\xc3\xa9"),
            "\"folder\": \"/games/caf\xc3\xa9\"");
  const std::string path = "/games/caf\xe9\x81\"\n";
  const std::string field = platform::JsonPathField("folder", path);
  EXPECT_EQ(field,
            "\"folder\": \"/games/caf\xc3\xa9\xef\xbf\xbd\\\"\\u000a\", \"folder_bytes\": "
            "\"/games/caf\\u00e9\\u0081\\\"\\u000a\"");
  // The field is a bare member, or two, and needs braces to be parsed.
  const auto value = ParseJson("{" + field + "}");
  EXPECT_EQ(varnel::testing::Latin1Bytes(value["folder_bytes"].text), path);
}

}  // namespace
