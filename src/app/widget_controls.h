// The Controls interface over the main window's widgets, found by object name.
#pragma once

#include <QHash>
#include <QWidget>
#include <stdexcept>
#include <string>

#include "core/controls.h"

class WidgetControls : public varnel::Controls {
 public:
  // Indexes every named widget below root; call once all widgets exist.
  explicit WidgetControls(QWidget* root);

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
  QHash<QString, QWidget*> widgets_;
};

QString ToQ(const std::string& text);
std::string FromQ(const QString& text);
