// A text editor of the level's lines with its open, save, cut, copy and paste
// buttons: the batch on the ".BAT" page and the lights file beside the RAD
// options. The editor's lines are the document's; typing writes them there and
// a change made by the document (a generated batch, an opened file) is shown.
#pragma once

#include <QObject>
#include <QRect>
#include <string>
#include <utility>
#include <vector>

#include "app/action_guard.h"
#include "app/level_document.h"

class QPlainTextEdit;
class QWidget;

class LinesEditor : public QObject {
  Q_OBJECT
 public:
  enum class Text { Batch, Lights };
  // Builds the editor on `page`: the batch fills the page above a button bar,
  // the lights file sits in its group beside the RAD options.
  LinesEditor(QWidget* page, Text text, varnel::LevelDocument& document, const ActionGuard& guard);

  QPlainTextEdit* editor() const { return editor_; }
  // The lights file's group made wider by dx and higher by dy than its first
  // size (the batch's page lays itself out).
  void Fit(int dx, int dy);

 private:
  const std::vector<std::string>& Lines() const;
  void Show();

  Text text_;
  varnel::LevelDocument& document_;
  const ActionGuard& guard_;
  QPlainTextEdit* editor_ = nullptr;
  // The lights file's group and its buttons, with their first places.
  std::vector<std::pair<QWidget*, QRect>> placed_;
};

// Every line of an editor is one item; a line end at the very end of the text
// adds no empty item, as in a text file.
std::vector<std::string> EditorLines(const QPlainTextEdit& editor);
