#include "settings/settings_keys.h"

namespace varnel {

namespace {
constexpr KeyKind B = KeyKind::Boolean;
constexpr KeyKind T = KeyKind::Text;
constexpr KeyKind I = KeyKind::Integer;

constexpr SettingsKey kKeys[] = {
    // qcsg
    {"qcsg", "glview", B, "btnGlview"},
    {"qcsg", "nowadtex", B, "btnNowadtex"},
    {"qcsg", "onlyents", B, "btnOnlyents"},
    {"qcsg", "v", B, "btnQCSGV"},
    {"qcsg", "noclip", B, "btnQCSGNoclip"},
    {"qcsg", "skyclip", B, "btnQCSGSkyclip"},
    {"qcsg", "chart", B, "btnQCSGChart"},
    {"qcsg", "estimate", B, "btnQCSGEstimate"},
    {"qcsg", "noestimate", B, "btnQCSGNoestimate"},
    {"qcsg", "verbose", B, "btnQCSGVerbose"},
    {"qcsg", "low", B, "btnQCSGLow"},
    {"qcsg", "high", B, "btnQCSGHigh"},
    {"qcsg", "nolog", B, "btnQCSGNolog"},
    {"qcsg", "wadinclude", B, "btnQCSGWadinclude"},
    {"qcsg", "threads", T, "edQCSGThreads"},
    {"qcsg", "texdata", T, "edQCSGTexdata"},
    // qbsp2
    {"qbsp2", "leakonly", B, "btnLeakonly"},
    {"qbsp2", "notjunc", B, "btnNotjunc"},
    {"qbsp2", "v", B, "btnQBSPV"},
    {"qbsp2", "watervis", B, "btnQBSPWatervis"},
    {"qbsp2", "chart", B, "btnQBSPChart"},
    {"qbsp2", "estimate", B, "btnQBSPEstimate"},
    {"qbsp2", "noestimate", B, "btnQBSPNoestimate"},
    {"qbsp2", "verbose", B, "btnQBSPVerbose"},
    {"qbsp2", "low", B, "btnQBSPLow"},
    {"qbsp2", "high", B, "btnQBSPHigh"},
    {"qbsp2", "nolog", B, "btnQBSPNolog"},
    {"qbsp2", "threads", T, "edQBSPThreads"},
    {"qbsp2", "subdivide", T, "edSubdivide"},
    {"qbsp2", "texdata", T, "edQBSPTexdata"},
    {"qbsp2", "maxnodesize", T, "edQBSPMaxnodesize"},
    // vis
    {"vis", "fast", B, "btnFast"},
    {"vis", "v", B, "btnVISV"},
    {"vis", "chart", B, "btnQVISChart"},
    {"vis", "estimate", B, "btnQVISEstimate"},
    {"vis", "noestimate", B, "btnQVISNoestimate"},
    {"vis", "verbose", B, "btnQVISVerbose"},
    {"vis", "low", B, "btnQVISLow"},
    {"vis", "high", B, "btnQVISHigh"},
    {"vis", "nolog", B, "btnQVISNolog"},
    {"vis", "threads", T, "edVISThreads"},
    {"vis", "texdata", T, "edQVISTexdata"},
    // qrad
    {"qrad", "dump", B, "btnDump"},
    {"qrad", "extra", B, "btnExtra"},
    {"qrad", "inc", B, "btnInc"},
    {"qrad", "notexscale", B, "btnNotexscale"},
    {"qrad", "terse", B, "btnTerse"},
    {"qrad", "v", B, "btnQRADV"},
    {"qrad", "threads", T, "edQRADThreads"},
    {"qrad", "bounce", T, "edBounce"},
    {"qrad", "chop", T, "edChop"},
    {"qrad", "coring", T, "edCoring"},
    {"qrad", "gamma", T, "edGamma"},
    {"qrad", "scale", T, "edScale"},
    {"qrad", "sky", T, "edSky"},
    {"qrad", "smooth", T, "edSmooth"},
    {"qrad", "maxlight", T, "edMaxlight"},
    {"qrad", "red", T, "edRed"},
    {"qrad", "green", T, "edGreen"},
    {"qrad", "blue", T, "edBlue"},
    {"qrad", "lights", T, "edLights"},
    {"qrad", "chart", B, "btnQRADChart"},
    {"qrad", "estimate", B, "btnQRADEstimate"},
    {"qrad", "noestimate", B, "btnQRADNoestimate"},
    {"qrad", "verbose", B, "btnQRADVerbose"},
    {"qrad", "low", B, "btnQRADLow"},
    {"qrad", "high", B, "btnQRADHigh"},
    {"qrad", "nolog", B, "btnQRADNolog"},
    {"qrad", "texdata", T, "edQRADTexdata"},
    {"qrad", "maxchop", T, "edQRADMaxchop"},
    {"qrad", "fade", T, "edQRADFade"},
    {"qrad", "falloff", T, "edQRADFalloff"},
    {"qrad", "dlight", T, "edQRADDlight"},
    // files
    {"files", "map", T, "edMAP"},
    {"files", "bsp", T, "edBSP"},
    {"files", "tools", T, "edTools"},
    {"files", "halflife", T, "edHalfLife"},
    {"files", "cline", T, "edCLine"},
    // buttons
    {"buttons", "run", B, "btnRUN"},
    {"buttons", "qrad", B, "btnQRAD"},
    {"buttons", "qcsg", B, "btnQCSG"},
    {"buttons", "qbsp2", B, "btnQBSP2"},
    {"buttons", "vis", B, "btnVIS"},
    {"buttons", "genbat", B, "btnGenBAT"},
    {"buttons", "VCON", B, kVersionSwitch},
    {"buttons", "ZHLT", B, kZhltSwitch},
    {"buttons", "VCAuto", B, "btnVCAuto"},
    {"buttons", "VCTimer", I, kTimerSpinner},
    {"buttons", "VCOverwrite", B, "btnVCOverwrite"},
    // logging
    {"logging", "CSGLog", B, "btnCSGLog"},
    {"logging", "BSPLog", B, "btnBSPLog"},
    {"logging", "VISLog", B, "btnVISLog"},
    {"logging", "RADLog", B, "btnRADLog"},
};

constexpr std::size_t kStageKeyCount = 73;
static_assert(std::size(kKeys) == 93);
static_assert(kKeys[kStageKeyCount - 1].section == "qrad" &&
              kKeys[kStageKeyCount].section == "files");
}  // namespace

std::span<const SettingsKey> SettingsKeys() {
  return kKeys;
}

std::span<const SettingsKey> StageSettingsKeys() {
  return std::span<const SettingsKey>(kKeys).first(kStageKeyCount);
}

}  // namespace varnel
