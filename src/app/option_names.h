// The object names of each option's widgets, as the window has always named
// them: tests and accessibility tools find the widgets by them. No code of the
// window reaches a widget through them.
#pragma once

#include <string_view>

#include "core/option_catalogue.h"

struct OptionWidgetNames {
  std::string_view widget;  // the check box, edit or toggle
  std::string_view label;   // the label captioning an edit, if any
};

OptionWidgetNames OptionWidgetName(const varnel::OptionRow& row);
