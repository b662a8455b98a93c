// The compile console's output view: a window onto one part of a ConsoleFeed's
// output (a step's, or the whole run's). It keeps no lines: each paint reads the
// rows on screen back from the feed, cut to the columns on screen, and colours
// error, warning and leak lines, so a run of any length costs it nothing until
// its lines are looked at. The last row is the line being written.
//
// A click selects a row, a drag or shift-click a range of rows; Ctrl+C copies
// them.
#pragma once

#include <QAbstractScrollArea>
#include <QColor>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compile/console_feed.h"

// The colours of the output view and its three kinds of marked line.
namespace output_colours {
inline const QColor kBackground(0x1e, 0x1e, 0x1e);
inline const QColor kText(0xd0, 0xd0, 0xd0);
inline const QColor kSelection(0x26, 0x4f, 0x78);
inline const QColor kError(0xff, 0x6b, 0x6b);
inline const QColor kWarning(0xe5, 0xc0, 0x7b);
inline const QColor kLeak(0xd1, 0x8c, 0xff);
}  // namespace output_colours

class OutputView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit OutputView(QWidget* parent = nullptr);

  // Shows `span` of `feed`'s output; repaints only when it changed. `feed` must
  // outlive the view or the next SetFeed.
  void Show(const varnel::ConsoleFeed* feed, varnel::OutputSpan span);
  // Shows another part: from the top, nothing selected.
  void Reset();

  // Selects line `line` (numbered over the run) and scrolls it to the middle.
  void SelectLine(std::uint64_t line);
  // The selected line the selection started from, if any.
  std::optional<std::uint64_t> cursor() const { return anchor_; }

  // What the view shows: every finished line with its line end, then the line
  // being written; and the selected rows, joined by line ends.
  QString toPlainText() const;
  QString selectedText() const;
  // The colour a row's text is drawn in; invalid for a plain line.
  QColor RowColour(std::uint64_t row) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::uint64_t rows() const { return span_.end - span_.first + 1; }
  int RowHeight() const;
  int CharWidth() const;
  int VisibleRows() const;
  void UpdateBars();
  std::uint64_t RowAt(int y) const;
  // Rows [first, first + count), cut after `max_bytes` each.
  std::vector<std::string> RowTexts(std::uint64_t first, std::size_t count,
                                    std::size_t max_bytes = std::size_t(-1)) const;

  const varnel::ConsoleFeed* feed_ = nullptr;
  varnel::OutputSpan span_;
  std::optional<std::uint64_t> anchor_;  // selected rows, as lines of the run
  std::uint64_t head_ = 0;
};
