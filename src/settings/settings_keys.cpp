#include "settings/settings_keys.h"

#include <stdexcept>
#include <string>

namespace varnel {

namespace {
constexpr KeyKind B = KeyKind::Boolean;
constexpr KeyKind T = KeyKind::Text;
constexpr KeyKind I = KeyKind::Integer;
using F = LevelField;

constexpr SettingsKey kKeys[] = {
    // qcsg
    {"qcsg", "glview", B},
    {"qcsg", "nowadtex", B},
    {"qcsg", "onlyents", B},
    {"qcsg", "v", B},
    {"qcsg", "noclip", B},
    {"qcsg", "skyclip", B},
    {"qcsg", "chart", B},
    {"qcsg", "estimate", B},
    {"qcsg", "noestimate", B},
    {"qcsg", "verbose", B},
    {"qcsg", "low", B},
    {"qcsg", "high", B},
    {"qcsg", "nolog", B},
    {"qcsg", "wadinclude", B},
    {"qcsg", "threads", T},
    {"qcsg", "texdata", T},
    // qbsp2
    {"qbsp2", "leakonly", B},
    {"qbsp2", "notjunc", B},
    {"qbsp2", "v", B},
    {"qbsp2", "watervis", B},
    {"qbsp2", "chart", B},
    {"qbsp2", "estimate", B},
    {"qbsp2", "noestimate", B},
    {"qbsp2", "verbose", B},
    {"qbsp2", "low", B},
    {"qbsp2", "high", B},
    {"qbsp2", "nolog", B},
    {"qbsp2", "threads", T},
    {"qbsp2", "subdivide", T},
    {"qbsp2", "texdata", T},
    {"qbsp2", "maxnodesize", T},
    // vis
    {"vis", "fast", B},
    {"vis", "v", B},
    {"vis", "chart", B},
    {"vis", "estimate", B},
    {"vis", "noestimate", B},
    {"vis", "verbose", B},
    {"vis", "low", B},
    {"vis", "high", B},
    {"vis", "nolog", B},
    {"vis", "threads", T},
    {"vis", "texdata", T},
    // qrad
    {"qrad", "dump", B},
    {"qrad", "extra", B},
    {"qrad", "inc", B},
    {"qrad", "notexscale", B},
    {"qrad", "terse", B},
    {"qrad", "v", B},
    {"qrad", "threads", T},
    {"qrad", "bounce", T},
    {"qrad", "chop", T},
    {"qrad", "coring", T},
    {"qrad", "gamma", T},
    {"qrad", "scale", T},
    {"qrad", "sky", T},
    {"qrad", "smooth", T},
    {"qrad", "maxlight", T},
    {"qrad", "red", T},
    {"qrad", "green", T},
    {"qrad", "blue", T},
    {"qrad", "lights", T},
    {"qrad", "chart", B},
    {"qrad", "estimate", B},
    {"qrad", "noestimate", B},
    {"qrad", "verbose", B},
    {"qrad", "low", B},
    {"qrad", "high", B},
    {"qrad", "nolog", B},
    {"qrad", "texdata", T},
    {"qrad", "maxchop", T},
    {"qrad", "fade", T},
    {"qrad", "falloff", T},
    {"qrad", "dlight", T},
    // files
    {"files", "map", T, F::Map},
    {"files", "bsp", T, F::BspFolder},
    {"files", "tools", T, F::ToolsFolder},
    {"files", "halflife", T, F::Game},
    {"files", "cline", T, F::CommandLine},
    // buttons
    {"buttons", "run", B, F::Run},
    {"buttons", "qrad", B},
    {"buttons", "qcsg", B},
    {"buttons", "qbsp2", B},
    {"buttons", "vis", B},
    {"buttons", "genbat", B, F::GenerateBatch},
    {"buttons", "VCON", B, F::VersionControl},
    {"buttons", "ZHLT", B, F::Zhlt},
    {"buttons", "VCAuto", B, F::AutomaticVersions},
    {"buttons", "VCTimer", I, F::VersionMinutes},
    {"buttons", "VCOverwrite", B, F::OverwriteVersion},
    {"buttons", "PlayWhenDone", B, F::PlayWhenDone},
    {"buttons", "CompileOnSave", B, F::CompileOnSave},
    // logging
    {"logging", "CSGLog", B},
    {"logging", "BSPLog", B},
    {"logging", "VISLog", B},
    {"logging", "RADLog", B},
};

constexpr std::size_t kStageKeyCount = 73;
static_assert(std::size(kKeys) == 95);
static_assert(kKeys[kStageKeyCount - 1].section == "qrad" &&
              kKeys[kStageKeyCount].section == "files");
}  // namespace

std::span<const SettingsKey> SettingsKeys() {
  return kKeys;
}

std::span<const SettingsKey> StageSettingsKeys() {
  return std::span<const SettingsKey>(kKeys).first(kStageKeyCount);
}

const OptionRow& KeyOption(const SettingsKey& key) {
  const OptionRow* row = FindOptionBySetting(key.section, key.key);
  if (!row)
    throw std::logic_error("no option kept as " + std::string(key.section) + "." +
                           std::string(key.key));
  return *row;
}

}  // namespace varnel
