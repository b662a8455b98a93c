// The main window's values, reached by control name. The window implements this
// over its widgets; tests implement it with a plain in-memory table.
//
// Setters never run a handler: where a change made by code must raise a handler
// (a check box's OnClick, the minutes field's OnChange), the logic runs it itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class Controls {
 public:
  virtual ~Controls() = default;

  // Check boxes: Checked. Latching buttons (stage toggles, AUTO, R U N): Down.
  virtual bool Checked(std::string_view name) const = 0;
  virtual void SetChecked(std::string_view name, bool value) = 0;
  bool Down(std::string_view name) const { return Checked(name); }
  void SetDown(std::string_view name, bool value) { SetChecked(name, value); }

  // One-line edits.
  virtual std::string Text(std::string_view name) const = 0;
  virtual void SetText(std::string_view name, const std::string& text) = 0;

  // The up-down spinner; it reads and writes the text of the edit it is bound to.
  virtual int Position(std::string_view name) const = 0;
  virtual void SetPosition(std::string_view name, int value) = 0;

  // List items, or the lines of a text editor.
  virtual std::vector<std::string> Items(std::string_view name) const = 0;
  virtual void SetItems(std::string_view name, const std::vector<std::string>& items) = 0;
  // The selected item of a list, -1 for none.
  virtual int ItemIndex(std::string_view name) const = 0;
  virtual void SetItemIndex(std::string_view name, int index) = 0;
  // The text of the selected item of a list, or nothing when none is selected.
  std::optional<std::string> SelectedItem(std::string_view name) const {
    const int index = ItemIndex(name);
    const std::vector<std::string> items = Items(name);
    if (index < 0 || index >= static_cast<int>(items.size())) return std::nullopt;
    return items[static_cast<std::size_t>(index)];
  }

  virtual bool Enabled(std::string_view name) const = 0;
  virtual void SetEnabled(std::string_view name, bool value) = 0;
};

}  // namespace varnel
