// The one rule between std::string and QString: UTF-8, with every byte that is
// no part of a valid sequence carried through a QString and back unchanged.
#include "app/qt_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

TEST(QtText, EveryByteComesBackAndValidUtf8ReadsAsUtf8) {
  const std::string texts[] = {
      "",
      "plain",
      "caf\xC3\xA9 \xF0\x9F\x98\x80",  // two- and four-byte sequences
      "caf\xE9",                       // Windows-1252
      "a\x81\xFFz\xE9",                // stray bytes between, before and at the end
      "\xC3",                          // a sequence cut short
      "\xC0\xAF \xED\xA0\x80",         // overlong, a surrogate
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FromQ(ToQ(text)), text);
  }
  EXPECT_EQ(ToQ("caf\xC3\xA9 \xF0\x9F\x98\x80"), QString::fromUtf8("caf\xC3\xA9 \xF0\x9F\x98\x80"));
  EXPECT_EQ(ToQ("caf\xE9").size(), 4);
  EXPECT_EQ(ToQ("caf\xE9").left(3), QStringLiteral("caf"));
  // A view ends where it says, not at a terminating zero.
  EXPECT_EQ(ToQ(std::string_view("castle.map").substr(0, 6)), QStringLiteral("castle"));
}

}  // namespace
