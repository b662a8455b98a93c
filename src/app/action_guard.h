// Runs what a click or a key asks of the level document: an error it raises is
// shown in the error box and the program goes on.
#pragma once

#include <exception>
#include <utility>

#include "core/interfaces.h"

class ActionGuard {
 public:
  explicit ActionGuard(varnel::Prompts& prompts) : prompts_(prompts) {}
  template <class F>
  void operator()(F&& action) const {
    try {
      std::forward<F>(action)();
    } catch (const std::exception& e) {
      prompts_.ShowError(e.what());
    }
  }

 private:
  varnel::Prompts& prompts_;
};
