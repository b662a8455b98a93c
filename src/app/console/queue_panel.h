// The compile console's queue and progress: the levels it compiles one after
// the other (each with its state and time), and the running compile's progress
// bar with the time it has left.
#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QProgressBar;
class QTreeWidget;

// The levels, the first the one the console was started with.
class QueuePanel : public QWidget {
  Q_OBJECT
 public:
  explicit QueuePanel(QWidget* parent = nullptr);
  // Adds a waiting level at the end, or as row `row`; returns its row.
  int Add(const QString& level, int row = -1);
  int size() const;
  // A row's state ("waiting", "compiling", "done", "failed: ...") and time; the
  // colour marks how it went (invalid: plain).
  void SetRow(int row, const QString& state, const QString& time, const QColor& colour = {});
  // A line under the list, for a queued level that could not be read; "" hides it.
  void SetNote(const QString& text);
  QTreeWidget* list() const { return list_; }

 private:
  QTreeWidget* list_;
  QLabel* note_;
};

// The bar and "about 2:10 left" (empty without past compiles to go by).
class ProgressRow : public QWidget {
  Q_OBJECT
 public:
  explicit ProgressRow(QWidget* parent = nullptr);
  void Show(int percent, const QString& left);
  // A run that ended without succeeding: the bar keeps its place and says how
  // it ended ("stopped", "failed").
  void Ended(const QString& how);
  QProgressBar* bar() const { return bar_; }
  QString left() const;

 private:
  QProgressBar* bar_;
  QLabel* left_;
};
