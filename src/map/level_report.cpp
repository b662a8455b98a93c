#include "map/level_report.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/json_text.h"

namespace varnel::map {

namespace {

using platform::JsonText;

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string Padded(std::string text, std::size_t width, bool right = false) {
  if (text.size() >= width) return text;
  const std::string pad(width - text.size(), ' ');
  return right ? pad + text : text + pad;
}

const char* StateWord(RowState state) {
  switch (state) {
    case RowState::kFine:
      return "ok";
    case RowState::kWarning:
      return "warning";
    case RowState::kPassed:
      return "passed";
  }
  return "";
}

std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + JsonText(items[i]);
  return out + "]";
}

}  // namespace

bool LevelReport::Passed() const {
  return std::any_of(rows.begin(), rows.end(),
                     [](const ReportRow& r) { return r.state == RowState::kPassed; });
}

std::string LevelReport::Status() const {
  if (rows.empty()) return {};
  const ReportRow& row = rows.front();
  std::string text = std::string(row.limit->name) + ' ' + std::to_string(row.figure) + " of " +
                     std::to_string(row.limit->most);
  if (!row.last) return text + ", no earlier compile";
  const std::string change = ChangeText(row.figure, row.last);
  return text + ", " + (change == "0" ? std::string("no change") : change) +
         " since the last compile";
}

Compile LevelReport::Figures(std::string when) const {
  Compile compile{std::move(when), {}};
  for (const ReportRow& row : rows) compile.figures[std::string(row.limit->name)] = row.figure;
  return compile;
}

std::string FullText(double fullness) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f%%", fullness * 100);
  return text;
}

std::string ChangeText(std::int64_t figure, const std::optional<std::int64_t>& before) {
  if (!before) return "new";
  const std::int64_t change = figure - *before;
  return (change > 0 ? "+" : "") + std::to_string(change);
}

RowState StateAt(const ReportRow& row, int warn_percent) {
  if (row.figure > row.limit->most) return RowState::kPassed;
  return row.fullness * 100 >= warn_percent ? RowState::kWarning : RowState::kFine;
}

LevelReport MakeReport(const std::string& name, const BspLevel& level, const History& history,
                       std::vector<ReportWad> wads, int warn_percent) {
  LevelReport report;
  report.level = name;
  report.variant = level.variant;
  report.history_problems = history.problems;
  for (const Limit& limit : Limits()) {
    ReportRow row;
    row.limit = &limit;
    row.figure = FigureOf(level, limit);
    if (const std::int64_t* last = history.Last(limit.name)) row.last = *last;
    if (const std::int64_t* best = history.Best(limit.name)) row.best = *best;
    row.fullness = static_cast<double>(row.figure) / static_cast<double>(limit.most);
    row.state = StateAt(row, warn_percent);
    report.rows.push_back(row);
  }
  // The fullest first; rows as full as each other keep the table's order.
  std::stable_sort(report.rows.begin(), report.rows.end(),
                   [](const ReportRow& a, const ReportRow& b) { return a.fullness > b.fullness; });

  // Texture names are matched as the game matches them: in any case.
  std::set<std::string> found;
  for (const BspTexture& t : level.textures) {
    if (t.name.empty()) continue;
    (t.stored ? report.stored_textures : report.wad_textures).push_back(t.name);
    if (t.stored) found.insert(Lower(t.name));
  }
  for (const ReportWad& wad : wads)
    for (const std::string& t : wad.textures) found.insert(Lower(t));
  for (const std::string& t : report.wad_textures)
    if (!found.count(Lower(t))) report.missing_textures.push_back(t);
  report.wads = std::move(wads);

  report.entities = level.entities;
  report.classes.assign(level.classes.begin(), level.classes.end());
  std::stable_sort(report.classes.begin(), report.classes.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return report;
}

std::string ReportText(const LevelReport& report) {
  std::string out = "Level " + report.level +
                    (report.variant == BspVariant::kHalfLife
                         ? std::string()
                         : " (a " + std::string(VariantName(report.variant)) + " level)") +
                    "\n";
  out += "limit         figure        of  full    last  best   note\n";
  for (const ReportRow& row : report.rows) {
    const char* mark = row.state == RowState::kPassed    ? "PASSED"
                       : row.state == RowState::kWarning ? "warning"
                                                         : "";
    out += Padded(std::string(row.limit->name), 12) + Padded(std::to_string(row.figure), 8, true) +
           Padded(std::to_string(row.limit->most), 10, true) +
           Padded(FullText(row.fullness), 7, true) +
           Padded(ChangeText(row.figure, row.last), 8, true) +
           Padded(ChangeText(row.figure, row.best), 6, true) + "   " +
           (row.limit->owner == LimitOwner::kGame ? "game" : "tools") +
           (*mark ? std::string(" ") + mark : std::string()) + '\n';
  }
  out += "(last, best: the change since the last compile and since the lowest one kept)\n";
  for (const ReportRow& row : report.rows)
    if (row.state == RowState::kPassed)
      out += "PASSED " + std::string(row.limit->name) + ": " + std::string(row.limit->past) + '\n';

  out += "Entities: " + std::to_string(report.entities);
  for (std::size_t i = 0; i < report.classes.size(); ++i)
    out += (i ? ", " : " (") + report.classes[i].first + ' ' +
           std::to_string(report.classes[i].second) + (i + 1 == report.classes.size() ? ")" : "");
  out += '\n';
  out += "Textures: " + std::to_string(report.stored_textures.size()) + " stored in the level, " +
         std::to_string(report.wad_textures.size()) + " from WADs\n";
  for (const ReportWad& wad : report.wads) {
    out += "WAD " + wad.entry;
    if (!wad.problem.empty())
      out += ": " + wad.problem;
    else
      out += ": " + std::to_string(wad.textures.size()) +
             (wad.textures.size() == 1 ? " texture (" : " textures (") + wad.place + ")";
    out += '\n';
  }
  if (report.wads.empty()) out += "WADs: the level names none\n";
  if (!report.missing_textures.empty()) {
    out += "Missing textures (in neither the level nor its WADs; the game shows them as missing):";
    for (const std::string& t : report.missing_textures) out += ' ' + t;
    out += '\n';
  }
  for (const std::string& p : report.history_problems)
    out += "History: " + p + " (kept, skipped)\n";
  out += "Fullest: " + report.Status() + '\n';
  return out;
}

std::string ReportJson(const LevelReport& report) {
  std::string out = "{\n  \"level\": " + JsonText(report.level) +
                    ",\n  \"passed\": " + (report.Passed() ? "true" : "false") +
                    ",\n  \"status\": " + JsonText(report.Status()) + ",\n  \"limits\": [\n";
  for (std::size_t i = 0; i < report.rows.size(); ++i) {
    const ReportRow& row = report.rows[i];
    char full[32];
    std::snprintf(full, sizeof full, "%.4f", row.fullness);
    out += "    {\"name\": " + JsonText(row.limit->name) +
           ", \"figure\": " + std::to_string(row.figure) +
           ", \"limit\": " + std::to_string(row.limit->most) + ", \"fullness\": " + full +
           ", \"owner\": \"" + (row.limit->owner == LimitOwner::kGame ? "game" : "tools") +
           "\", \"state\": \"" + StateWord(row.state) +
           "\", \"last\": " + (row.last ? std::to_string(*row.last) : "null") +
           ", \"best\": " + (row.best ? std::to_string(*row.best) : "null") +
           ", \"past\": " + JsonText(row.limit->past) + "}" +
           (i + 1 < report.rows.size() ? "," : "") + "\n";
  }
  out += "  ],\n  \"entities\": " + std::to_string(report.entities) + ",\n  \"classes\": {";
  for (std::size_t i = 0; i < report.classes.size(); ++i)
    out += (i ? ", " : "") + JsonText(report.classes[i].first) + ": " +
           std::to_string(report.classes[i].second);
  out += "},\n  \"textures_stored\": " + JsonList(report.stored_textures) +
         ",\n  \"textures_from_wads\": " + JsonList(report.wad_textures) +
         ",\n  \"textures_missing\": " + JsonList(report.missing_textures) + ",\n  \"wads\": [";
  for (std::size_t i = 0; i < report.wads.size(); ++i) {
    const ReportWad& wad = report.wads[i];
    out += std::string(i ? ", " : "") + "{" + platform::JsonPathField("entry", wad.entry) + ", " +
           platform::JsonPathField("place", wad.place) +
           ", \"textures\": " + std::to_string(wad.textures.size()) +
           ", \"problem\": " + (wad.problem.empty() ? std::string("null") : JsonText(wad.problem)) +
           "}";
  }
  out += "],\n  \"history_problems\": " + JsonList(report.history_problems) + "\n}\n";
  return out;
}

}  // namespace varnel::map
