// Valve's key-value text, as Steam writes its library list: quoted or bare
// keys, each followed by a quoted value or by a block of keys in braces.
// Any bytes are read without fault; the first thing that is not key-value text
// ends the reading and is told, with what was read before it kept.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnel::games {

struct KeyValue {
  std::string key;
  std::string value;               // a plain value; empty for a block
  std::vector<KeyValue> children;  // a block's keys, in the text's order
  bool block = false;
};

struct KeyValueText {
  std::vector<KeyValue> keys;  // the keys at the top, as far as they could be read
  std::string problem;         // "" for whole text, else "line N: what is wrong"
};

// Blocks deeper than this are refused as damage: no real file nests so far.
inline constexpr int kMaxKeyValueDepth = 32;

KeyValueText ReadKeyValues(std::string_view text);

// The first child of `block` with that key, the case of a to z ignored; nullptr
// when there is none.
const KeyValue* FindKey(const KeyValue& block, std::string_view key);

}  // namespace varnel::games
