// Steam's library list and a mod's liblist.gam, from any bytes: read without
// fault, every problem told with the line it is on, every folder named taken
// from the text, and a game name free of control bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "games/key_values.h"
#include "games/steam_library.h"

namespace {
// Every key and value is made of the text's bytes (escapes make them shorter).
std::size_t Bytes(const std::vector<varnel::games::KeyValue>& keys, int depth) {
  if (depth > varnel::games::kMaxKeyValueDepth) std::abort();
  std::size_t total = 0;
  for (const auto& k : keys) {
    if (!k.block && !k.children.empty()) std::abort();
    total += k.key.size() + k.value.size() + Bytes(k.children, depth + 1);
  }
  return total;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  namespace games = varnel::games;
  const games::KeyValueText read = games::ReadKeyValues(text);
  if (Bytes(read.keys, 0) > size) std::abort();
  if (!read.problem.empty() && !read.problem.starts_with("line ")) std::abort();

  const games::LibraryList list = games::ReadLibraryFolders(text);
  for (const std::string& folder : list.folders)
    if (folder.empty() || folder.size() > size) std::abort();

  const std::string name = games::LiblistGameName(text);
  if (name.size() > size) std::abort();
  for (char c : name)
    if (static_cast<unsigned char>(c) < ' ') std::abort();
  games::InSteamHalfLife(text);
  return 0;
}
