#include "compile/catalogue.h"

#include <algorithm>
#include <array>

namespace varnel {

namespace {
using K = OptionKind;
using S = Stage;

constexpr OptionRow kRows[] = {
    // CSG
    {"btnGlview", K::Switch, S::Csg, "glview", "", false, " -glview"},
    {"btnNowadtex", K::Switch, S::Csg, "nowadtextures", "", false, " -nowadtextures"},
    {"btnOnlyents", K::Switch, S::Csg, "onlyents", "", false, " -onlyents"},
    {"btnQCSGV", K::Switch, S::Csg, "v", "", false, " -v"},
    {"edQCSGThreads", K::Value, S::Csg, "threads", "Label1", false, " -threads "},
    {"btnQCSGNoclip", K::Switch, S::Csg, "noclip", "", true, " -noclip"},
    {"btnQCSGSkyclip", K::Switch, S::Csg, "skyclip", "", true, " -skyclip"},
    {"btnQCSGChart", K::Switch, S::Csg, "chart", "", true, " -chart"},
    {"btnQCSGEstimate", K::Switch, S::Csg, "estimate", "", true, " -estimate"},
    {"btnQCSGNoestimate", K::Switch, S::Csg, "noestimate", "", true, " -noestimate"},
    {"btnQCSGVerbose", K::Switch, S::Csg, "verbose", "", true, " -verbose"},
    {"btnQCSGLow", K::Switch, S::Csg, "low", "", true, " -low"},
    {"btnQCSGHigh", K::Switch, S::Csg, "high", "", true, " -high"},
    {"btnQCSGNolog", K::Switch, S::Csg, "nolog", "", true, " -nolog"},
    {"edQCSGTexdata", K::Value, S::Csg, "texdata", "Label20", true, " -texdata "},
    {"btnQCSGWadinclude", K::WadInclude, S::Csg, "wadinclude", "", true, " -wadinclude "},
    {"listWAD", K::List, S::Csg, "", "", true, ""},
    {"btnCSGLog", K::LogSwitch, S::Csg, "Logfile ON", "", false, " > CSGLog.txt"},
    // BSP
    {"btnLeakonly", K::Switch, S::Bsp, "leakonly", "", false, " -leakonly"},
    {"btnNotjunc", K::Switch, S::Bsp, "notjunc", "", false, " -notjunc"},
    {"btnQBSPV", K::Switch, S::Bsp, "v", "", false, " -v"},
    {"edQBSPThreads", K::Value, S::Bsp, "threads", "Label2", false, " -threads "},
    {"edSubdivide", K::Value, S::Bsp, "subdivide", "Label3", false, " -subdivide "},
    {"btnQBSPWatervis", K::Switch, S::Bsp, "watervis", "", true, " -watervis"},
    {"btnQBSPChart", K::Switch, S::Bsp, "chart", "", true, " -chart"},
    {"btnQBSPEstimate", K::Switch, S::Bsp, "estimate", "", true, " -estimate"},
    {"btnQBSPNoestimate", K::Switch, S::Bsp, "noestimate", "", true, " -noestimate"},
    {"btnQBSPVerbose", K::Switch, S::Bsp, "verbose", "", true, " -verbose"},
    {"btnQBSPLow", K::Switch, S::Bsp, "low", "", true, " -low"},
    {"btnQBSPHigh", K::Switch, S::Bsp, "high", "", true, " -high"},
    {"btnQBSPNolog", K::Switch, S::Bsp, "nolog", "", true, " -nolog"},
    {"edQBSPTexdata", K::Value, S::Bsp, "texdata", "Label21", true, " -texdata "},
    {"edQBSPMaxnodesize", K::Value, S::Bsp, "maxnodesize", "Label22", true, " -maxnodesize "},
    {"btnBSPLog", K::LogSwitch, S::Bsp, "Logfile ON", "", false, " > BSPLog.txt"},
    // VIS
    {"btnFast", K::Switch, S::Vis, "fast", "", false, " -fast"},
    {"btnVISV", K::Switch, S::Vis, "v", "", false, " -v"},
    {"edVISThreads", K::Value, S::Vis, "threads", "Label4", false, " -threads "},
    {"btnQVISChart", K::Switch, S::Vis, "chart", "", true, " -chart"},
    {"btnQVISEstimate", K::Switch, S::Vis, "estimate", "", true, " -estimate"},
    {"btnQVISNoestimate", K::Switch, S::Vis, "noestimate", "", true, " -noestimate"},
    {"btnQVISVerbose", K::Switch, S::Vis, "verbose", "", true, " -verbose"},
    {"btnQVISLow", K::Switch, S::Vis, "low", "", true, " -low"},
    {"btnQVISHigh", K::Switch, S::Vis, "high", "", true, " -high"},
    {"btnQVISNolog", K::Switch, S::Vis, "nolog", "", true, " -nolog"},
    {"edQVISTexdata", K::Value, S::Vis, "texdata", "Label23", true, " -texdata "},
    {"btnVISLog", K::LogSwitch, S::Vis, "Logfile ON", "", false, " > VISLog.txt"},
    // RAD
    {"btnDump", K::Switch, S::Rad, "dump", "", false, " -dump"},
    {"btnExtra", K::Switch, S::Rad, "extra", "", false, " -extra"},
    {"btnInc", K::Switch, S::Rad, "inc", "", false, " -inc"},
    {"btnQRADV", K::Switch, S::Rad, "verbose", "", false, " -verbose"},
    {"btnNotexscale", K::Switch, S::Rad, "notexscale", "", false, " -notexscale"},
    {"btnTerse", K::Switch, S::Rad, "terse", "", false, " -terse"},
    {"edQRADThreads", K::Value, S::Rad, "threads", "Label9", false, " -threads "},
    {"edRed", K::Ambient, S::Rad, "r", "Label6", false, " -ambient "},
    {"edGreen", K::AmbientPart, S::Rad, "g", "Label7", false, " "},
    {"edBlue", K::AmbientPart, S::Rad, "b", "Label8", false, " "},
    {"edBounce", K::Value, S::Rad, "bounce", "Label10", false, " -bounce "},
    {"edChop", K::Value, S::Rad, "chop", "lblChop", false, " -chop "},
    {"edCoring", K::Value, S::Rad, "coring", "Label11", false, " -coring "},
    {"edGamma", K::Value, S::Rad, "gamma", "Label12", false, " -gamma "},
    {"edScale", K::Value, S::Rad, "scale", "Label13", false, " -scale "},
    {"edSky", K::Value, S::Rad, "sky", "Label14", false, " -sky "},
    {"edSmooth", K::Value, S::Rad, "smooth", "Label15", false, " -smooth "},
    {"edMaxlight", K::Value, S::Rad, "maxlight", "Label16", false, " -maxlight "},
    {"edLights", K::Lights, S::Rad, "lights", "Label17", false, " -lights "},
    {"btnQRADChart", K::Switch, S::Rad, "chart", "", true, " -chart"},
    {"btnQRADEstimate", K::Switch, S::Rad, "estimate", "", true, " -estimate"},
    {"btnQRADNoestimate", K::Switch, S::Rad, "noestimate", "", true, " -noestimate"},
    {"btnQRADVerbose", K::Switch, S::Rad, "verbose", "", true, " -verbose"},
    {"btnQRADLow", K::Switch, S::Rad, "low", "", true, " -low"},
    {"btnQRADHigh", K::Switch, S::Rad, "high", "", true, " -high"},
    {"btnQRADNolog", K::Switch, S::Rad, "nolog", "", true, " -nolog"},
    {"edQRADTexdata", K::Value, S::Rad, "texdata", "Label24", true, " -texdata "},
    {"edQRADMaxchop", K::Value, S::Rad, "maxchop", "Label30", true, " -maxchop "},
    {"edQRADFade", K::Value, S::Rad, "fade", "Label32", true, " -fade "},
    {"edQRADFalloff", K::Value, S::Rad, "falloff", "Label33", true, " -falloff "},
    {"edQRADDlight", K::Value, S::Rad, "dlight", "Label31", true, " -dlight "},
    {"btnRADLog", K::LogSwitch, S::Rad, "Logfile ON", "", false, " > RADLog.txt"},
    // Stage toggles on the "Files" tab.
    {"btnQCSG", K::StageToggle, S::Csg, "CSG", "", false, ""},
    {"btnQBSP2", K::StageToggle, S::Bsp, "BSP", "", false, ""},
    {"btnVIS", K::StageToggle, S::Vis, "VIS", "", false, ""},
    {"btnQRAD", K::StageToggle, S::Rad, "RAD", "", false, ""},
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

const OptionRow* FindOption(std::string_view control) {
  for (const auto& row : kRows) {
    if (row.control == control) return &row;
  }
  return nullptr;
}

std::string_view StageToggleName(Stage stage) {
  return kRows[std::size(kRows) - kToggleCount + static_cast<std::size_t>(stage)].control;
}

std::string_view DefaultToolName(Stage stage) {
  return kDefaultTools[static_cast<std::size_t>(stage)];
}

}  // namespace varnel
