#include "core/option_catalogue.h"

#include <algorithm>
#include <array>
#include <string>

#include "platform/platform.h"

namespace varnel {

namespace {
using K = OptionKind;
using S = Stage;

// Hints that several stages share.
constexpr std::string_view kShortVerbose =
    "The classic tools' short form for more detailed console output; SDHLT knows only \"verbose\". "
    "The tools' Linux build (SDHLT) refuses this flag and stops at once.";
constexpr std::string_view kChart =
    "Prints a table of how much of each engine limit the level uses. SDHLT prints it always, with "
    "or without this switch.";
constexpr std::string_view kEstimate =
    "Shows an estimate of the time left beside the progress counter. Only the Windows build of "
    "SDHLT knows it. The tools' Linux build (SDHLT) refuses this flag and stops at once.";
constexpr std::string_view kVerbose =
    "Prints more detail while the tool works; the result is the same.";
constexpr std::string_view kLow =
    "Runs the tool at the lowest priority, so the computer stays responsive. The settings.txt "
    "shipped with SDHLT adds it whenever neither low nor high is given.";
constexpr std::string_view kHigh =
    "Runs the tool at raised priority. On Linux this needs root rights; without them the priority "
    "silently stays normal.";
constexpr std::string_view kTexdata =
    "How much texture data the .bsp may hold, in kilobytes. Raise it when a tool stops with "
    "\"Exceeded MAX_MAP_MIPTEX\". Left empty, the tools use 32768 (32 MB).";
constexpr std::string_view kNoestimate =
    "Hides the redrawn progress counter and time-left estimate; the tool prints 10%...20%... "
    "markers instead.";
constexpr std::string_view kNolog =
    "Writes no <map>.log or <map>.err, and the tool no longer refuses to run after a failed "
    "earlier stage.";
constexpr std::string_view kThreads =
    "Number of worker threads: a whole number of 1 or more, at most 64.";

constexpr OptionRow kRows[] = {
    // CSG
    {K::Switch, S::Csg, "glview", false, " -glview", "qcsg.glview",
     "A debug switch of the classic CSG tool that wrote the brushes out for an OpenGL viewer. The "
     "tools' Linux build (SDHLT) refuses this flag and stops at once."},
    {K::Switch, S::Csg, "nowadtextures", false, " -nowadtextures", "qcsg.nowadtex",
     "Copies every texture the level uses into the .bsp, so the game no longer needs the level's "
     "WAD files; the .bsp grows. Off: the textures stay in the WADs."},
    {K::Switch, S::Csg, "onlyents", false, " -onlyents", "qcsg.onlyents",
     "Writes only the level's entities into its compiled .bsp and keeps the geometry, visibility "
     "and lighting: for a change of entities alone. Needs an existing .bsp; turn BSP, VIS and RAD "
     "off for that run."},
    {K::Switch, S::Csg, "v", false, " -v", "qcsg.v", kShortVerbose},
    {K::Value, S::Csg, "threads", false, " -threads ", "qcsg.threads", kThreads},
    {K::Switch, S::Csg, "noclip", true, " -noclip", "qcsg.noclip",
     "Skips building the collision hulls, so players and monsters pass through the walls. For "
     "quick looks at a level only."},
    {K::Switch, S::Csg, "skyclip", true, " -skyclip", "qcsg.skyclip",
     "Puts an invisible solid inside every sky brush, so nothing flies out through the sky. SDHLT "
     "does this anyway, so there the switch changes nothing."},
    {K::Switch, S::Csg, "chart", true, " -chart", "qcsg.chart", kChart},
    {K::Switch, S::Csg, "estimate", true, " -estimate", "qcsg.estimate", kEstimate},
    {K::Switch, S::Csg, "noestimate", true, " -noestimate", "qcsg.noestimate",
     "Hides the redrawn progress counter and time-left estimate; the tool prints 10%...20%... "
     "markers instead. The Windows build of SDHLT does not know it."},
    {K::Switch, S::Csg, "verbose", true, " -verbose", "qcsg.verbose", kVerbose},
    {K::Switch, S::Csg, "low", true, " -low", "qcsg.low", kLow},
    {K::Switch, S::Csg, "high", true, " -high", "qcsg.high", kHigh},
    {K::Switch, S::Csg, "nolog", true, " -nolog", "qcsg.nolog",
     "Writes no <map>.log or <map>.err, and leaves the files of an earlier compile in place."},
    {K::Value, S::Csg, "texdata", true, " -texdata ", "qcsg.texdata", kTexdata},
    {K::WadInclude, S::Csg, "wadinclude", true, " -wadinclude ", "qcsg.wadinclude",
     "Copies the textures the level uses from every WAD in the list below into the .bsp, one "
     "\"-wadinclude\" per entry. An entry matches any WAD whose path holds its text, ignoring "
     "case; sdhlt.wad is always included."},
    {K::List, S::Csg, "", true, "", "",
     "The WADs whose used textures \"wadinclude\" copies into the .bsp: each entry matches any WAD "
     "whose path holds its text. ADD and RMV change the list."},
    {K::LogSwitch, S::Csg, "Logfile ON", false, " > CSGLog.txt", "logging.CSGLog",
     "Adds \"> CSGLog.txt\" at the end of the line: the CSG tool's console output goes into "
     "CSGLog.txt in the tools folder in place of the console. The tool keeps its own <map>.log "
     "anyway."},
    // BSP
    {K::Switch, S::Bsp, "leakonly", false, " -leakonly", "qbsp2.leakonly",
     "Stops with an error at the first leak in place of finishing the .bsp. A sealed level "
     "compiles as usual."},
    {K::Switch, S::Bsp, "notjunc", false, " -notjunc", "qbsp2.notjunc",
     "Skips mending T-junctions (edges that do not meet between neighbouring faces): faster, but "
     "it can leave sparkles or cracks. For test builds."},
    {K::Switch, S::Bsp, "v", false, " -v", "qbsp2.v", kShortVerbose},
    {K::Value, S::Bsp, "threads", false, " -threads ", "qbsp2.threads",
     "Number of worker threads, 1 or more. SDHLT's BSP tool reads the value but always runs one "
     "thread."},
    {K::Value, S::Bsp, "subdivide", false, " -subdivide ", "qbsp2.subdivide",
     "Largest face size, in texture pixels, before a face is cut into pieces for lighting: 64 to "
     "512, other values are clamped. Left empty, 240; above 240 the level may not load in the "
     "software renderer or on a dedicated server."},
    {K::Switch, S::Bsp, "watervis", true, " -watervis", "qbsp2.watervis",
     "A switch of older tools for visibility through water surfaces. SDHLT has no such flag. The "
     "tools' Linux build (SDHLT) refuses this flag and stops at once."},
    {K::Switch, S::Bsp, "chart", true, " -chart", "qbsp2.chart", kChart},
    {K::Switch, S::Bsp, "estimate", true, " -estimate", "qbsp2.estimate", kEstimate},
    {K::Switch, S::Bsp, "noestimate", true, " -noestimate", "qbsp2.noestimate", kNoestimate},
    {K::Switch, S::Bsp, "verbose", true, " -verbose", "qbsp2.verbose", kVerbose},
    {K::Switch, S::Bsp, "low", true, " -low", "qbsp2.low", kLow},
    {K::Switch, S::Bsp, "high", true, " -high", "qbsp2.high", kHigh},
    {K::Switch, S::Bsp, "nolog", true, " -nolog", "qbsp2.nolog", kNolog},
    {K::Value, S::Bsp, "texdata", true, " -texdata ", "qbsp2.texdata", kTexdata},
    {K::Value, S::Bsp, "maxnodesize", true, " -maxnodesize ", "qbsp2.maxnodesize",
     "Any region of the level wider than this many units is first cut near its middle by an "
     "axis-aligned plane; smaller values give more, smaller leaves and portals. 64 to 65536, other "
     "values are clamped. Left empty, 1024."},
    {K::LogSwitch, S::Bsp, "Logfile ON", false, " > BSPLog.txt", "logging.BSPLog",
     "Adds \"> BSPLog.txt\" at the end of the line: the BSP tool's console output goes into "
     "BSPLog.txt in the tools folder in place of the console. The tool keeps its own <map>.log "
     "anyway."},
    // VIS
    {K::Switch, S::Vis, "fast", false, " -fast", "vis.fast",
     "Runs only a quick, rough visibility pass: much faster, but the game then draws more than it "
     "needs to. For test builds."},
    {K::Switch, S::Vis, "v", false, " -v", "vis.v", kShortVerbose},
    {K::Value, S::Vis, "threads", false, " -threads ", "vis.threads", kThreads},
    {K::Switch, S::Vis, "chart", true, " -chart", "vis.chart", kChart},
    {K::Switch, S::Vis, "estimate", true, " -estimate", "vis.estimate", kEstimate},
    {K::Switch, S::Vis, "noestimate", true, " -noestimate", "vis.noestimate", kNoestimate},
    {K::Switch, S::Vis, "verbose", true, " -verbose", "vis.verbose", kVerbose},
    {K::Switch, S::Vis, "low", true, " -low", "vis.low", kLow},
    {K::Switch, S::Vis, "high", true, " -high", "vis.high", kHigh},
    {K::Switch, S::Vis, "nolog", true, " -nolog", "vis.nolog", kNolog},
    {K::Value, S::Vis, "texdata", true, " -texdata ", "vis.texdata", kTexdata},
    {K::LogSwitch, S::Vis, "Logfile ON", false, " > VISLog.txt", "logging.VISLog",
     "Adds \"> VISLog.txt\" at the end of the line: the VIS tool's console output goes into "
     "VISLog.txt in the tools folder in place of the console. The tool keeps its own <map>.log "
     "anyway."},
    // RAD
    {K::Switch, S::Rad, "dump", false, " -dump", "qrad.dump",
     "A debug aid: writes the light on every patch after each bounce to bounce0.txt, bounce1.txt, "
     "... in the tools folder."},
    {K::Switch, S::Rad, "extra", false, " -extra", "qrad.extra",
     "Finer final lighting: nine samples per lightmap point and at least 12 bounces. Slower; a "
     "bounce value set below still wins over the 12."},
    {K::Switch, S::Rad, "inc", false, " -inc", "qrad.inc",
     "Classic incremental lighting, which kept the light transfers in a file for the next run; "
     "SDHLT spells it -incremental. The tools' Linux build (SDHLT) refuses this flag and stops at "
     "once."},
    {K::Switch, S::Rad, "verbose", false, " -verbose", "qrad.v",
     "Prints more detail while lighting; the result is the same. It writes the same flag as the "
     "blue \"verbose\", and both together do no harm."},
    {K::Switch, S::Rad, "notexscale", false, " -notexscale", "qrad.notexscale",
     "Patch size ignores texture scaling, so \"chop\" is in plain world units. Without it, patches "
     "on a stretched texture grow with its scale."},
    {K::Switch, S::Rad, "terse", false, " -terse", "qrad.terse",
     "A switch of the classic tools for shorter console output. SDHLT has no such flag; its "
     "nearest is -noinfo. The tools' Linux build (SDHLT) refuses this flag and stops at once."},
    {K::Value, S::Rad, "threads", false, " -threads ", "qrad.threads", kThreads},
    {K::Ambient, S::Rad, "r", false, " -ambient ", "qrad.red",
     "Ambient light, red part: the least light every surface gets, from 0.0 to 1.0 (e.g. 0.1). "
     "Written only when r, g and b are all filled; left empty, 0."},
    {K::AmbientPart, S::Rad, "g", false, " ", "qrad.green",
     "Ambient light, green part: the least light every surface gets, from 0.0 to 1.0 (e.g. 0.1). "
     "Written only when r, g and b are all filled; left empty, 0."},
    {K::AmbientPart, S::Rad, "b", false, " ", "qrad.blue",
     "Ambient light, blue part: the least light every surface gets, from 0.0 to 1.0 (e.g. 0.1). "
     "Written only when r, g and b are all filled; left empty, 0."},
    {K::Value, S::Rad, "bounce", false, " -bounce ", "qrad.bounce",
     "How many times light bounces between surfaces: 0 gives direct light only, values above 1000 "
     "are refused. Left empty, 8."},
    {K::Value, S::Rad, "chop", false, " -chop ", "qrad.chop",
     "Size in units of the light patches on ordinary surfaces: smaller gives finer bounced light "
     "but a slower compile. 1 or more; below 32 the tool warns. Left empty, 64."},
    {K::Value, S::Rad, "coring", false, " -coring ", "qrad.coring",
     "Light weaker than this is dropped to black; SDHLT applies it only to switchable or animated "
     "light styles. Left empty, 0.01."},
    {K::Value, S::Rad, "gamma", false, " -gamma ", "qrad.gamma",
     "Gamma curve of the final light, the same for all three colours: below 1 brightens the dark "
     "and middle tones. Left empty, 0.55."},
    {K::Value, S::Rad, "scale", false, " -scale ", "qrad.scale",
     "Multiplies all light. Left empty, 2.0; SDHLT warns at any other value, because the game then "
     "reads light_environment brightness wrongly."},
    {K::Value, S::Rad, "sky", false, " -sky ", "qrad.sky",
     "Strength of the soft daylight from the sky (light_environment) that falls into shaded "
     "outdoor spots; 0 switches it off. Left empty, 1.0."},
    {K::Value, S::Rad, "smooth", false, " -smooth ", "qrad.smooth",
     "Faces meeting at less than this angle, in degrees, get their lighting blended across the "
     "shared edge, so curved shapes look round. Left empty, 50."},
    {K::Value, S::Rad, "maxlight", false, " -maxlight ", "qrad.maxlight",
     "The classic tools' cap on the brightest lightmap value (0 to 255); SDHLT has -limiter in its "
     "place. The tools' Linux build (SDHLT) refuses this flag and stops at once."},
    {K::Lights, S::Rad, "lights", false, " -lights ", "qrad.lights",
     "An extra texture-light file, lines of \"texture R G B [brightness]\", read after lights.rad "
     "and <map>.rad; its entries win. Looked for as given, with .rad added, then in the level's "
     "folder, the tools folder and the working folder; a file not found is skipped without a "
     "word."},
    {K::Switch, S::Rad, "chart", true, " -chart", "qrad.chart", kChart},
    {K::Switch, S::Rad, "estimate", true, " -estimate", "qrad.estimate", kEstimate},
    {K::Switch, S::Rad, "noestimate", true, " -noestimate", "qrad.noestimate", kNoestimate},
    {K::Switch, S::Rad, "verbose", true, " -verbose", "qrad.verbose",
     "Prints more detail while the tool works; the result is the same. The same flag as the black "
     "\"verbose\"; both together do no harm."},
    {K::Switch, S::Rad, "low", true, " -low", "qrad.low", kLow},
    {K::Switch, S::Rad, "high", true, " -high", "qrad.high", kHigh},
    {K::Switch, S::Rad, "nolog", true, " -nolog", "qrad.nolog", kNolog},
    {K::Value, S::Rad, "texdata", true, " -texdata ", "qrad.texdata", kTexdata},
    {K::Value, S::Rad, "maxchop", true, " -maxchop ", "qrad.maxchop",
     "Older ZHLT tools' upper limit on the light patch size, used with \"chop\". SDHLT has no such "
     "flag. The tools' Linux build (SDHLT) refuses this flag and stops at once."},
    {K::Value, S::Rad, "fade", true, " -fade ", "qrad.fade",
     "Global fade of lights: a bigger value makes light die off sooner, so lights reach less far; "
     "a light's own _fade key wins. 0 or more; left empty, 1.0."},
    {K::Value, S::Rad, "falloff", true, " -falloff ", "qrad.falloff",
     "Older ZHLT tools' choice of how light weakens with distance (1 inverse linear, 2 inverse "
     "square). SDHLT always uses inverse square. The tools' Linux build (SDHLT) refuses this flag "
     "and stops at once."},
    {K::Value, S::Rad, "dlight", true, " -dlight ", "qrad.dlight",
     "Brightness above which a light-emitting texture is traced exactly as a direct light source; "
     "dimmer ones are handled more coarsely, per patch. Left empty, 10."},
    {K::LogSwitch, S::Rad, "Logfile ON", false, " > RADLog.txt", "logging.RADLog",
     "Adds \"> RADLog.txt\" at the end of the line: the RAD tool's console output goes into "
     "RADLog.txt in the tools folder in place of the console. The tool keeps its own <map>.log "
     "anyway."},
    // Stage toggles on the "Files" tab.
    {K::StageToggle, S::Csg, "CSG", false, "", "buttons.qcsg", ""},
    {K::StageToggle, S::Bsp, "BSP", false, "", "buttons.qbsp2", ""},
    {K::StageToggle, S::Vis, "VIS", false, "", "buttons.vis", ""},
    {K::StageToggle, S::Rad, "RAD", false, "", "buttons.qrad", ""},
};

constexpr std::size_t kToggleCount = 4;
constexpr std::array<std::string_view, 4> kDefaultTools = {"qcsg.exe", "qbsp2.exe", "vis.exe",
                                                           "qrad.exe"};
}  // namespace

std::span<const OptionRow> OptionCatalogue() {
  return kRows;
}

std::span<const OptionRow> StageRows(Stage stage) {
  std::span<const OptionRow> options(kRows, std::size(kRows) - kToggleCount);
  auto first = std::find_if(options.begin(), options.end(),
                            [stage](const OptionRow& r) { return r.stage == stage; });
  auto last =
      std::find_if(first, options.end(), [stage](const OptionRow& r) { return r.stage != stage; });
  return {first, last};
}

const OptionRow* FindOptionBySetting(std::string_view section, std::string_view key) {
  for (const auto& row : kRows) {
    const std::string_view setting = row.setting;
    if (setting.size() == section.size() + 1 + key.size() && setting.starts_with(section) &&
        setting[section.size()] == '.' && setting.ends_with(key))
      return &row;
  }
  return nullptr;
}

std::size_t OptionIndex(const OptionRow& row) {
  return static_cast<std::size_t>(&row - kRows);
}

std::string ThreadsPlaceholder() {
  return ThreadsPlaceholders().front();
}

std::vector<std::string> ThreadsPlaceholders() {
  const std::string n = std::to_string(platform::LogicalProcessors());
  // Each form reads whole: a narrow field shows "2 cores" or "all", never "all 2".
  return {"empty: all " + n + " cores", "all " + n + " cores", n + " cores", "all"};
}

std::string OptionHint(const OptionRow& row) {
  std::string hint(row.hint);
  if (IsThreadsRow(row)) {
    const std::string n = std::to_string(platform::LogicalProcessors());
    hint += " Left " + ThreadsPlaceholder() +
            ": the tools' Linux build, which would run one thread, is given -threads " + n +
            "; the Windows build uses every core by itself.";
  }
  if (row.zhlt_only) {
    hint += " Needs the ZHLT tools: written only while \"ZHLT Support ON\" is checked.";
  }
  return hint;
}

const OptionRow& StageToggle(Stage stage) {
  return kRows[std::size(kRows) - kToggleCount + static_cast<std::size_t>(stage)];
}

bool IsThreadsRow(const OptionRow& row) {
  return row.kind == OptionKind::Value && row.flag == " -threads ";
}

std::string_view DefaultToolName(Stage stage) {
  return kDefaultTools[static_cast<std::size_t>(stage)];
}

}  // namespace varnel
