/*
 * Turns the problems of a compile into plain text or a JSON array, in the order they are given.
 * WadsSearched reads the level's "wad" key and looks at the disk; its lines are then passed to
 * ProblemBlocks or ProblemsJson, which look nothing up themselves. Both repeat the same lines
 * under each missing-texture problem, so one lookup serves the whole list.
 */
#include "compile/problem_text.h"

#include "compile/wad_check.h"
#include "map/map_file.h"
#include "platform/json_text.h"
#include "platform/platform.h"

namespace varnel {

namespace {

// A problem may carry no message, so that is tested before its id is read.
bool NamesTexture(const Problem& problem) {
  return problem.message && problem.message->id == "texture-missing";
}

std::string Times(int count) {
  return count == 1 ? "once" : std::to_string(count) + " times";
}

}  // namespace

std::vector<std::string> WadsSearched(const std::string& map, const std::string& tools_folder) {
  std::vector<std::string> lines;
  for (const std::string& entry : WadEntries(map::LevelWadKey(map))) {
    const std::string place = WadPlace(entry, tools_folder);
    // An entry found under its own name is printed alone; one looked for elsewhere is followed by
    // that place in brackets. ": not there" is about the place, not the entry as written.
    lines.push_back(entry + (place == entry ? "" : " (" + place + ")") +
                    (platform::FileExists(place) ? "" : ": not there"));
  }
  return lines;
}

std::string ProblemBlocks(const std::vector<Problem>& problems,
                          const std::vector<std::string>& wads_searched) {
  std::string text;
  for (const Problem& p : problems) {
    text += "==> " + std::string(SeverityName(p.severity)) + ": " + p.Title() + " (" +
            Times(p.count) + (p.step_name.empty() ? "" : ", in " + p.step_name) + ")\n";
    text += "    line:  " + p.line + '\n';
    // Without a message there is no meaning or advice to print, but the title, count and line
    // still appear.
    if (p.message) {
      text += "    means: " + std::string(p.message->meaning) + '\n';
      text += "    to do: " + std::string(p.message->todo) + '\n';
    }
    if (!p.tool_description.empty()) text += "    the tool says: " + p.tool_description + '\n';
    if (!p.tool_howto.empty()) text += "    the tool's fix: " + p.tool_howto + '\n';
    if (!p.place.empty()) text += "    where: " + p.place.Text() + '\n';
    if (NamesTexture(p)) {
      text += "    WADs searched:";
      if (wads_searched.empty()) text += " none (the level's \"wad\" key is empty)";
      text += '\n';
      for (const std::string& wad : wads_searched) text += "      " + wad + '\n';
    }
  }
  return text;
}

std::string ProblemsJson(const std::vector<Problem>& problems,
                         const std::vector<std::string>& wads_searched) {
  using platform::JsonText;
  std::string json = "[";
  for (std::size_t i = 0; i < problems.size(); ++i) {
    const Problem& p = problems[i];
    // The comma and line end go before every object but the first, which leaves no trailing comma
    // and makes an empty list "[]".
    json += i ? ",\n " : "";
    json += "{\"id\": " + JsonText(p.message ? p.message->id : "") +
            ", \"title\": " + JsonText(p.Title()) +
            ", \"severity\": " + JsonText(SeverityName(p.severity)) +
            ", \"step\": " + JsonText(p.step_name) + ", \"count\": " + std::to_string(p.count) +
            ", \"line\": " + JsonText(p.line) +
            ", \"meaning\": " + JsonText(p.message ? p.message->meaning : "") +
            ", \"todo\": " + JsonText(p.message ? p.message->todo : "") +
            ", \"tool_description\": " + JsonText(p.tool_description) +
            ", \"tool_howto\": " + JsonText(p.tool_howto) + ", \"place\": {";
    std::string place;
    // Takes a finished "name": value piece and puts the comma before all but the first, so a
    // problem with no place gives {}.
    const auto add = [&place](const std::string& text) {
      place += (place.empty() ? "" : ", ") + text;
    };
    const auto field = [&add](const std::string& name, const std::string& value) {
      add("\"" + name + "\": " + value);
    };
    // Zero is a real index and is written; only a negative number means that the part is not
    // known.
    if (p.place.entity >= 0) field("entity", std::to_string(p.place.entity));
    if (p.place.brush >= 0) field("brush", std::to_string(p.place.brush));
    if (p.place.side >= 0) field("side", std::to_string(p.place.side));
    if (p.place.position) {
      const auto& v = *p.place.position;
      // A place holding the position alone makes Text() give just the coordinates, without entity,
      // brush or file.
      MessagePlace only;
      only.position = v;
      std::string at = only.Text();  // "at (x y z)"
      // Drops the four characters "at (" and the closing bracket, five in all: "at (1 2 3)"
      // becomes "1 2 3", then "1,2,3" once the spaces are replaced. A change to the form of Text()
      // would break this.
      at = at.substr(4, at.size() - 5);
      for (char& c : at)
        if (c == ' ') c = ',';
      field("position", "[" + at + "]");
    }
    if (!p.place.texture.empty()) field("texture", JsonText(p.place.texture));
    // JsonPathField returns the name together with its value, so it goes to add and not to field.
    if (!p.place.file.empty()) add(platform::JsonPathField("file", p.place.file));
    json += place + "}";
    if (NamesTexture(p)) {
      json += ", \"wads_searched\": [";
      for (std::size_t w = 0; w < wads_searched.size(); ++w)
        json += (w ? ", " : "") + JsonText(wads_searched[w]);
      json += "]";
    }
    json += "}";
  }
  return json + "]";
}

}  // namespace varnel
