#include "app/console/report_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/console/output_view.h"
#include "app/qt_text.h"
#include "app/widget_style.h"

namespace {

namespace map = varnel::map;

enum Column { kName, kBar, kFigure, kLimit, kLast, kBest, kColumns };

const QColor kFine(0x3a, 0x9a, 0x4a);

QColor StateColour(map::RowState state) {
  switch (state) {
    case map::RowState::kFine:
      return kFine;
    case map::RowState::kWarning:
      return output_colours::kWarning.darker(120);
    case map::RowState::kPassed:
      return output_colours::kError.darker(120);
  }
  return kFine;
}

}  // namespace

ReportPanel::ReportPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("panelReport"));
  heading_ = new QLabel(this);
  heading_->setObjectName(QStringLiteral("lblReport"));
  heading_->setWordWrap(true);
  warn_ = new QSpinBox(this);
  warn_->setObjectName(QStringLiteral("spinReportWarn"));
  warn_->setRange(kLeastWarnPercent, 100);
  warn_->setValue(map::kDefaultWarnPercent);
  warn_->setSuffix(QStringLiteral("%"));
  warn_->setToolTip(
      QStringLiteral("Rows at least this full of their limit are marked as a warning"));
  auto* warn_label = new QLabel(QStringLiteral("Warn from"), this);
  warn_label->setBuddy(warn_);
  rows_ =
      MakeTable(this, QStringLiteral("listReport"),
                {QStringLiteral("Limit"), QStringLiteral("Full"), QStringLiteral("Figure"),
                 QStringLiteral("of"), QStringLiteral("Since last"), QStringLiteral("Since best")},
                kBar);
  textures_ = new QLabel(this);
  textures_->setObjectName(QStringLiteral("lblReportTextures"));
  textures_->setWordWrap(true);
  textures_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  textures_->hide();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* heading_row = new QHBoxLayout;
  heading_row->addWidget(heading_, 1);
  heading_row->addWidget(warn_label);
  heading_row->addWidget(warn_);
  layout->addLayout(heading_row);
  layout->addWidget(rows_, 1);
  layout->addWidget(textures_);
  connect(warn_, &QSpinBox::valueChanged, this, [this](int percent) {
    MarkRows();
    emit warnPercentChanged(percent);
  });
}

int ReportPanel::warn_percent() const {
  return warn_->value();
}

void ReportPanel::SetWarnPercent(int percent) {
  if (percent < warn_->minimum()) warn_->setMinimum(percent);
  const QSignalBlocker quiet(warn_);
  warn_->setValue(percent);
  MarkRows();
}

void ReportPanel::MarkRows() {
  for (int i = 0; i < rows_->topLevelItemCount() && i < int(shown_.size()); ++i) {
    const map::RowState state = map::StateAt(shown_[std::size_t(i)], warn_->value());
    const QColor colour = StateColour(state);
    QTreeWidgetItem* item = rows_->topLevelItem(i);
    for (int c : {kName, kFigure})
      item->setData(c, Qt::ForegroundRole,
                    state == map::RowState::kFine ? QVariant() : QVariant(colour));
    if (auto* bar = qobject_cast<QProgressBar*>(rows_->itemWidget(item, kBar)))
      bar->setStyleSheet(
          QStringLiteral("QProgressBar { border: 1px solid #999; border-radius: 2px; "
                         "text-align: center; background: #f4f4f4; }"
                         "QProgressBar::chunk { background: %1; }")
              .arg(colour.lighter(state == map::RowState::kFine ? 150 : 110).name()));
  }
}

void ReportPanel::Show(const map::LevelReport& report, const QString& when) {
  heading_->setText(QStringLiteral("<b>Report of %1</b> (%2): %3 limits, fullest first")
                        .arg(ToQ(report.level).toHtmlEscaped(), when)
                        .arg(report.rows.size()));
  rows_->clear();
  shown_ = report.rows;
  for (const map::ReportRow& row : report.rows) {
    auto* item = new QTreeWidgetItem(rows_);
    item->setText(kName, ToQ(row.limit->name));
    item->setText(kFigure, QString::number(row.figure));
    item->setText(kLimit, QString::number(row.limit->most));
    item->setText(kLast, ToQ(map::ChangeText(row.figure, row.last)));
    item->setText(kBest, ToQ(map::ChangeText(row.figure, row.best)));
    for (int c : {kFigure, kLimit, kLast, kBest}) item->setTextAlignment(c, Qt::AlignRight);
    const QString whose = row.limit->owner == map::LimitOwner::kGame
                              ? QStringLiteral("The game's limit")
                              : QStringLiteral("The tools' limit");
    const QString tip = whose + QStringLiteral(". Past it: ") + ToQ(row.limit->past);
    for (int c = 0; c < kColumns; ++c) item->setToolTip(c, tip);
    // The bar: a share of a thousand, so small figures still show.
    auto* bar = new QProgressBar(rows_);
    bar->setRange(0, 1000);
    bar->setValue(static_cast<int>(std::min(row.fullness, 1.0) * 1000));
    bar->setFormat(ToQ(map::FullText(row.fullness)));
    bar->setMaximumHeight(rows_->fontMetrics().height() + 2);
    bar->setToolTip(tip);
    rows_->setItemWidget(item, kBar, bar);
  }
  MarkRows();
  QStringList lines;
  if (!report.missing_textures.empty()) {
    QStringList names;
    for (const std::string& t : report.missing_textures) names << ToQ(t).toHtmlEscaped();
    lines << QStringLiteral(
                 "<span style=\"color:%1\"><b>Missing textures</b></span> (in neither "
                 "the level nor its WADs): %2")
                 .arg(output_colours::kError.darker(140).name(), names.join(QStringLiteral(", ")));
  }
  for (const map::ReportWad& wad : report.wads)
    if (!wad.problem.empty())
      lines << QStringLiteral("WAD %1: %2")
                   .arg(ToQ(wad.entry).toHtmlEscaped(), ToQ(wad.problem).toHtmlEscaped());
  for (const std::string& p : report.history_problems)
    lines << QStringLiteral("History: %1 (kept, skipped)").arg(ToQ(p).toHtmlEscaped());
  textures_->setText(lines.join(QStringLiteral("<br>")));
  textures_->setVisible(!lines.isEmpty());
  show();
}

void ReportPanel::ShowProblem(const QString& problem) {
  rows_->clear();
  shown_.clear();
  textures_->hide();
  heading_->setText(QStringLiteral("<b>No report</b>: ") + problem.toHtmlEscaped());
  show();
}

QStringList ReportPanel::Rows() const {
  QStringList rows;
  for (int i = 0; i < rows_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = rows_->topLevelItem(i);
    const auto* bar =
        qobject_cast<QProgressBar*>(rows_->itemWidget(const_cast<QTreeWidgetItem*>(item), kBar));
    rows << QStringList{item->text(kName),  item->text(kFigure),
                        item->text(kLimit), bar ? bar->text() : QString(),
                        item->text(kLast),  item->text(kBest)}
                .join(QLatin1Char('|'));
  }
  return rows;
}

QString ReportPanel::heading() const {
  return heading_->text();
}
