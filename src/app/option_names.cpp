#include "app/option_names.h"

namespace {

struct Names {
  std::string_view setting;
  OptionWidgetNames names;
};

constexpr Names kNames[] = {
    {"qcsg.glview", {"btnGlview", ""}},
    {"qcsg.nowadtex", {"btnNowadtex", ""}},
    {"qcsg.onlyents", {"btnOnlyents", ""}},
    {"qcsg.v", {"btnQCSGV", ""}},
    {"qcsg.threads", {"edQCSGThreads", "Label1"}},
    {"qcsg.noclip", {"btnQCSGNoclip", ""}},
    {"qcsg.skyclip", {"btnQCSGSkyclip", ""}},
    {"qcsg.chart", {"btnQCSGChart", ""}},
    {"qcsg.estimate", {"btnQCSGEstimate", ""}},
    {"qcsg.noestimate", {"btnQCSGNoestimate", ""}},
    {"qcsg.verbose", {"btnQCSGVerbose", ""}},
    {"qcsg.low", {"btnQCSGLow", ""}},
    {"qcsg.high", {"btnQCSGHigh", ""}},
    {"qcsg.nolog", {"btnQCSGNolog", ""}},
    {"qcsg.texdata", {"edQCSGTexdata", "Label20"}},
    {"qcsg.wadinclude", {"btnQCSGWadinclude", ""}},
    {"logging.CSGLog", {"btnCSGLog", ""}},
    {"qbsp2.leakonly", {"btnLeakonly", ""}},
    {"qbsp2.notjunc", {"btnNotjunc", ""}},
    {"qbsp2.v", {"btnQBSPV", ""}},
    {"qbsp2.threads", {"edQBSPThreads", "Label2"}},
    {"qbsp2.subdivide", {"edSubdivide", "Label3"}},
    {"qbsp2.watervis", {"btnQBSPWatervis", ""}},
    {"qbsp2.chart", {"btnQBSPChart", ""}},
    {"qbsp2.estimate", {"btnQBSPEstimate", ""}},
    {"qbsp2.noestimate", {"btnQBSPNoestimate", ""}},
    {"qbsp2.verbose", {"btnQBSPVerbose", ""}},
    {"qbsp2.low", {"btnQBSPLow", ""}},
    {"qbsp2.high", {"btnQBSPHigh", ""}},
    {"qbsp2.nolog", {"btnQBSPNolog", ""}},
    {"qbsp2.texdata", {"edQBSPTexdata", "Label21"}},
    {"qbsp2.maxnodesize", {"edQBSPMaxnodesize", "Label22"}},
    {"logging.BSPLog", {"btnBSPLog", ""}},
    {"vis.fast", {"btnFast", ""}},
    {"vis.v", {"btnVISV", ""}},
    {"vis.threads", {"edVISThreads", "Label4"}},
    {"vis.chart", {"btnQVISChart", ""}},
    {"vis.estimate", {"btnQVISEstimate", ""}},
    {"vis.noestimate", {"btnQVISNoestimate", ""}},
    {"vis.verbose", {"btnQVISVerbose", ""}},
    {"vis.low", {"btnQVISLow", ""}},
    {"vis.high", {"btnQVISHigh", ""}},
    {"vis.nolog", {"btnQVISNolog", ""}},
    {"vis.texdata", {"edQVISTexdata", "Label23"}},
    {"logging.VISLog", {"btnVISLog", ""}},
    {"qrad.dump", {"btnDump", ""}},
    {"qrad.extra", {"btnExtra", ""}},
    {"qrad.inc", {"btnInc", ""}},
    {"qrad.v", {"btnQRADV", ""}},
    {"qrad.notexscale", {"btnNotexscale", ""}},
    {"qrad.terse", {"btnTerse", ""}},
    {"qrad.threads", {"edQRADThreads", "Label9"}},
    {"qrad.red", {"edRed", "Label6"}},
    {"qrad.green", {"edGreen", "Label7"}},
    {"qrad.blue", {"edBlue", "Label8"}},
    {"qrad.bounce", {"edBounce", "Label10"}},
    {"qrad.chop", {"edChop", "lblChop"}},
    {"qrad.coring", {"edCoring", "Label11"}},
    {"qrad.gamma", {"edGamma", "Label12"}},
    {"qrad.scale", {"edScale", "Label13"}},
    {"qrad.sky", {"edSky", "Label14"}},
    {"qrad.smooth", {"edSmooth", "Label15"}},
    {"qrad.maxlight", {"edMaxlight", "Label16"}},
    {"qrad.lights", {"edLights", "Label17"}},
    {"qrad.chart", {"btnQRADChart", ""}},
    {"qrad.estimate", {"btnQRADEstimate", ""}},
    {"qrad.noestimate", {"btnQRADNoestimate", ""}},
    {"qrad.verbose", {"btnQRADVerbose", ""}},
    {"qrad.low", {"btnQRADLow", ""}},
    {"qrad.high", {"btnQRADHigh", ""}},
    {"qrad.nolog", {"btnQRADNolog", ""}},
    {"qrad.texdata", {"edQRADTexdata", "Label24"}},
    {"qrad.maxchop", {"edQRADMaxchop", "Label30"}},
    {"qrad.fade", {"edQRADFade", "Label32"}},
    {"qrad.falloff", {"edQRADFalloff", "Label33"}},
    {"qrad.dlight", {"edQRADDlight", "Label31"}},
    {"logging.RADLog", {"btnRADLog", ""}},
    {"buttons.qcsg", {"btnQCSG", ""}},
    {"buttons.qbsp2", {"btnQBSP2", ""}},
    {"buttons.vis", {"btnVIS", ""}},
    {"buttons.qrad", {"btnQRAD", ""}},
};
}  // namespace

OptionWidgetNames OptionWidgetName(const varnel::OptionRow& row) {
  if (row.kind == varnel::OptionKind::List) return {"listWAD", ""};
  for (const Names& n : kNames) {
    if (n.setting == row.setting) return n.names;
  }
  return {};
}
