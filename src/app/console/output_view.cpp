#include "app/console/output_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

#include "app/qt_text.h"

namespace {

using varnel::OutputKind;
namespace colours = output_colours;

constexpr int kMargin = 4;  // pixels left of the text

int Clamped(std::uint64_t n) {
  return int(std::min<std::uint64_t>(n, INT_MAX));
}

QColor KindColour(OutputKind kind) {
  switch (kind) {
    case OutputKind::kError:
      return colours::kError;
    case OutputKind::kWarning:
      return colours::kWarning;
    case OutputKind::kLeak:
      return colours::kLeak;
    case OutputKind::kNormal:
      break;
  }
  return {};
}

// A font whose characters all have one width, as the rows are drawn by columns.
// The system's fixed font where it has one; wine, for one, names a face it does
// not have and falls back to a proportional one.
QFont MonospaceFont() {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (QFontInfo(font).fixedPitch()) return font;
  for (const char* family :
       {"Consolas", "Courier New", "DejaVu Sans Mono", "Liberation Mono", "Courier"}) {
    QFont candidate(QString::fromLatin1(family), font.pointSize());
    candidate.setStyleHint(QFont::TypeWriter);
    if (QFontInfo(candidate).fixedPitch()) return candidate;
  }
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

}  // namespace

OutputView::OutputView(QWidget* parent) : QAbstractScrollArea(parent) {
  setFont(MonospaceFont());
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setCursor(Qt::IBeamCursor);
  QPalette palette = viewport()->palette();
  palette.setColor(QPalette::Base, colours::kBackground);
  viewport()->setPalette(palette);
  UpdateBars();
}

int OutputView::RowHeight() const {
  return std::max(1, fontMetrics().lineSpacing());
}

int OutputView::CharWidth() const {
  return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('M')));
}

int OutputView::VisibleRows() const {
  return std::max(1, viewport()->height() / RowHeight());
}

void OutputView::Show(const varnel::ConsoleFeed* feed, varnel::OutputSpan span) {
  if (feed == feed_ && span == span_) return;
  feed_ = feed;
  span_ = std::move(span);
  UpdateBars();
  viewport()->update();
}

void OutputView::Reset() {
  anchor_.reset();
  head_ = 0;
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

void OutputView::UpdateBars() {
  const int visible = VisibleRows();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setPageStep(visible);
  vertical->setRange(0, Clamped(rows() > std::uint64_t(visible) ? rows() - visible : 0));
  const std::uint64_t longest = std::max<std::uint64_t>(span_.longest, span_.current.size());
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setPageStep(viewport()->width());
  horizontal->setSingleStep(CharWidth());
  horizontal->setRange(0, std::max(0, Clamped((longest + 1) * std::uint64_t(CharWidth())) +
                                          kMargin - viewport()->width()));
}

void OutputView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateBars();
}

std::vector<std::string> OutputView::RowTexts(std::uint64_t first, std::size_t count,
                                              std::size_t max_bytes) const {
  std::vector<std::string> texts;
  const std::uint64_t finished = span_.end - span_.first;
  if (first < finished && feed_)
    texts = feed_->Lines(span_.first + first,
                         std::size_t(std::min<std::uint64_t>(count, finished - first)), max_bytes);
  if (first + count > finished && first <= finished)
    texts.push_back(span_.current.substr(0, std::min(max_bytes, span_.current.size())));
  return texts;
}

void OutputView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), colours::kBackground);
  const int height = RowHeight();
  const int width = CharWidth();
  const int ascent = fontMetrics().ascent();
  const std::uint64_t top = std::uint64_t(verticalScrollBar()->value());
  const int shift = horizontalScrollBar()->value();
  // Only the columns on screen are read: four bytes at most per character.
  const int column = shift / width;
  const int columns = viewport()->width() / width + 2;
  const std::vector<std::string> texts =
      RowTexts(top, std::size_t(VisibleRows() + 1), std::size_t(column + columns) * 4);
  QFont plain = font();
  QFont bold = plain;
  bold.setBold(true);
  // By value: std::minmax would hand back a reference to the temporary value_or makes.
  const std::uint64_t anchor = anchor_.value_or(0);
  const std::uint64_t from = std::min(anchor, head_);
  const std::uint64_t to = std::max(anchor, head_);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const int y = int(i) * height;
    const std::uint64_t line = span_.first + top + i;
    if (anchor_ && line >= from && line <= to)
      painter.fillRect(0, y, viewport()->width(), height, colours::kSelection);
    const OutputKind kind = varnel::ClassifyOutputLine(texts[i]);
    const QColor colour = KindColour(kind);
    painter.setPen(colour.isValid() ? colour : colours::kText);
    painter.setFont(kind == OutputKind::kError || kind == OutputKind::kLeak ? bold : plain);
    const QString text = ToQ(texts[i]);
    if (text.size() > column)
      painter.drawText(kMargin + column * width - shift, y + ascent, text.mid(column, columns));
  }
}

std::uint64_t OutputView::RowAt(int y) const {
  const std::uint64_t row =
      std::uint64_t(verticalScrollBar()->value()) + std::uint64_t(std::max(0, y) / RowHeight());
  return std::min(row, rows() - 1);
}

void OutputView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const std::uint64_t line = span_.first + RowAt(int(event->position().y()));
  if (!(event->modifiers() & Qt::ShiftModifier) || !anchor_) anchor_ = line;
  head_ = line;
  viewport()->update();
}

void OutputView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton) || !anchor_) return;
  head_ = span_.first + RowAt(int(event->position().y()));
  viewport()->update();
}

void OutputView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    if (anchor_) QApplication::clipboard()->setText(selectedText());
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void OutputView::SelectLine(std::uint64_t line) {
  anchor_ = line;
  head_ = line;
  const std::uint64_t row = line - span_.first;
  const std::uint64_t half = std::uint64_t(VisibleRows() / 2);
  verticalScrollBar()->setValue(Clamped(row > half ? row - half : 0));
  horizontalScrollBar()->setValue(0);
  viewport()->update();
}

QString OutputView::toPlainText() const {
  QString text;
  const std::vector<std::string> texts = RowTexts(0, std::size_t(rows()));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    text += ToQ(texts[i]);
    if (i + 1 < texts.size()) text += QLatin1Char('\n');
  }
  return text;
}

QString OutputView::selectedText() const {
  if (!anchor_) return {};
  const auto [from, to] = std::minmax(*anchor_, head_);
  QStringList lines;
  for (const std::string& text : RowTexts(from - span_.first, std::size_t(to - from + 1)))
    lines << ToQ(text);
  return lines.join(QLatin1Char('\n'));
}

QColor OutputView::RowColour(std::uint64_t row) const {
  const std::vector<std::string> texts = RowTexts(row, 1);
  return texts.empty() ? QColor() : KindColour(varnel::ClassifyOutputLine(texts[0]));
}
