// Controls as plain in-memory tables, filled with the window's form defaults:
// the window's values for a program without a window (varnel-cli) and for the
// tests that run the logic without a display.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/controls.h"

namespace varnel {

class MemoryControls : public Controls {
 public:
  MemoryControls();
  bool Checked(std::string_view name) const override;
  void SetChecked(std::string_view name, bool value) override;
  std::string Text(std::string_view name) const override;
  void SetText(std::string_view name, const std::string& text) override;
  int Position(std::string_view name) const override;
  void SetPosition(std::string_view name, int value) override;
  std::vector<std::string> Items(std::string_view name) const override;
  void SetItems(std::string_view name, const std::vector<std::string>& items) override;
  int ItemIndex(std::string_view name) const override;
  void SetItemIndex(std::string_view name, int index) override;
  bool Enabled(std::string_view name) const override;
  void SetEnabled(std::string_view name, bool value) override;

 private:
  std::map<std::string, bool, std::less<>> checked_;
  std::map<std::string, std::string, std::less<>> text_;
  std::map<std::string, std::vector<std::string>, std::less<>> items_;
  std::map<std::string, int, std::less<>> index_;
  std::map<std::string, bool, std::less<>> enabled_;
  mutable int last_position_ = 1;
};

}  // namespace varnel
