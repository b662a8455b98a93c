// The Controls interface over the main window's widgets, found by object name.
#pragma once

#include <QHash>
#include <QWidget>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/controls.h"
#include "app/qt_text.h"

class WidgetControls : public varnel::Controls {
 public:
  // Indexes every named widget below root.
  explicit WidgetControls(QWidget* root);

  // Pages of the window still to be built. Until they are, a value set for a
  // control not found is kept, and read back from there; asking for such a
  // control's widget builds them at once. `build` builds them and calls Adopt.
  void BuildLater(std::function<void()> build);
  // Indexes the named widgets below a page built later and hands them the
  // values kept for them (throws std::logic_error for a value kept for a name
  // that no widget has, or of another kind).
  void Adopt(const std::vector<QWidget*>& pages);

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

  QWidget* widget(std::string_view name) const;
  template <class T>
  T* as(std::string_view name) const {
    T* w = qobject_cast<T*>(widget(name));
    if (!w) throw std::logic_error("control " + std::string(name) + " is of another kind");
    return w;
  }

 private:
  // The values set for a control of a page not yet built.
  struct Kept {
    std::optional<bool> checked;
    std::optional<std::string> text;
    std::optional<int> position;
    std::optional<std::vector<std::string>> items;
    std::optional<int> index;
    std::optional<bool> enabled;
  };
  // The values kept for a name, while pages are still to come and no widget has
  // the name; null otherwise.
  Kept* KeptFor(std::string_view name) const;
  void Index(QWidget* root);

  QHash<QString, QWidget*> widgets_;
  mutable std::function<void()> build_later_;
  mutable std::map<std::string, Kept, std::less<>> kept_;
};
