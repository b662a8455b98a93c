#include "app/stage_options_page.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/button_icon.h"
#include "app/option_names.h"
#include "app/qt_text.h"
#include "app/widget_style.h"

namespace {

// The longest form of the threads placeholder that the field shows whole.
void SetFittingPlaceholder(QLineEdit* edit) {
  const QMargins margins = edit->textMargins();
  const int frame = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, edit);
  // Qt's line edit keeps 2 pixels of its own on each side of the text.
  const int room = edit->width() - 2 * frame - 4 - margins.left() - margins.right();
  const std::vector<std::string> forms = varnel::ThreadsPlaceholders();
  QString chosen = QString::fromUtf8(forms.back());
  for (const std::string& form : forms) {
    const QString text = QString::fromUtf8(form);
    if (edit->fontMetrics().horizontalAdvance(text) <= room) {
      chosen = text;
      break;
    }
  }
  edit->setPlaceholderText(chosen);
}

// Fits the placeholder again whenever the layout gives the field its width.
class PlaceholderFitter : public QObject {
 public:
  explicit PlaceholderFitter(QLineEdit* edit) : QObject(edit), edit_(edit) {
    edit->installEventFilter(this);
    SetFittingPlaceholder(edit);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == edit_ && event->type() == QEvent::Resize) SetFittingPlaceholder(edit_);
    return QObject::eventFilter(watched, event);
  }

 private:
  QLineEdit* edit_;
};

void FitPlaceholder(QLineEdit* edit) {
  new PlaceholderFitter(edit);
}

}  // namespace

StageOptionsPage::StageOptionsPage(QWidget* page, std::span<const StageGroup> groups,
                                   varnel::LevelDocument& document, const ActionGuard& guard)
    : QObject(page),
      document_(document),
      guard_(guard),
      switches_(varnel::OptionCatalogue().size()),
      edits_(varnel::OptionCatalogue().size()),
      labels_(varnel::OptionCatalogue().size()) {
  for (const StageGroup& group : groups) BuildGroup(page, group);
  connect(&document_, &varnel::LevelDocument::optionChanged, this, &StageOptionsPage::ShowOption);
  if (wads_) {
    connect(&document_, &varnel::LevelDocument::wadsChanged, this, &StageOptionsPage::ShowWads);
    ShowWads();
  }
}

void StageOptionsPage::BuildGroup(QWidget* page, const StageGroup& g) {
  auto* box = new QGroupBox(QString::fromLatin1(g.caption), page);
  box->setObjectName(QString::fromLatin1(g.name));
  box->setGeometry(g.place);
  groups_.push_back({box, g.place});
  auto* column = new QVBoxLayout(box);
  column->setSpacing(6);
  auto* switches = new QGridLayout;
  auto* values = new QGridLayout;
  switches->setVerticalSpacing(2);
  values->setVerticalSpacing(4);
  column->addLayout(switches);
  column->addLayout(values);
  int n_switch = 0;
  int n_value = 0;
  const std::span<const varnel::OptionRow> rows = varnel::StageRows(g.stage);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const varnel::OptionRow& row = rows[i];
    const OptionWidgetNames names = OptionWidgetName(row);
    switch (row.kind) {
      case varnel::OptionKind::Switch: {
        auto* check = new QCheckBox(Latin(row.caption), box);
        check->setObjectName(Latin(names.widget));
        if (row.zhlt_only) Style(check, false, "blue", 0);
        switches->addWidget(check, n_switch / 2, n_switch % 2);
        ++n_switch;
        BindSwitch(row, check);
        break;
      }
      case varnel::OptionKind::Value: {
        const int r = n_value / 2, c = (n_value % 2) * 2;
        values->addWidget(Label(box, row, names.label, row.zhlt_only), r, c);
        QLineEdit* edit = MakeEdit(box, names.widget);
        values->addWidget(edit, r, c + 1);
        ++n_value;
        BindEdit(row, edit);
        break;
      }
      case varnel::OptionKind::Ambient: {
        // "Ambient" over the three colour fields r, g, b.
        auto* line = new QHBoxLayout;
        line->addWidget(MakeLabel(box, "Label5", "Ambient", false));
        for (std::size_t k = i; k < i + 3; ++k) {
          const OptionWidgetNames part = OptionWidgetName(rows[k]);
          line->addWidget(Label(box, rows[k], part.label, false));
          QLineEdit* edit = MakeEdit(box, part.widget);
          edit->setAccessibleName(QStringLiteral("Ambient ") + Latin(rows[k].caption));
          edit->setFixedWidth(40);
          line->addWidget(edit);
          BindEdit(rows[k], edit);
        }
        line->addStretch();
        column->addLayout(line);
        break;
      }
      case varnel::OptionKind::Lights: {
        auto* line = new QHBoxLayout;
        line->addWidget(Label(box, row, names.label, row.zhlt_only));
        QLineEdit* edit = MakeEdit(box, names.widget);
        line->addWidget(edit);
        BindEdit(row, edit);
        auto* browse = MakeButton(box, QStringLiteral("btnLights"), QStringLiteral("..."),
                                  QStringLiteral("Pick the lights file RAD reads"), false);
        browse->setAccessibleName(QStringLiteral("Browse for the lights file"));
        connect(browse, &QAbstractButton::clicked, this,
                [this] { guard_([this] { document_.BrowseLightsFile(); }); });
        line->addWidget(browse);
        column->addLayout(line);
        break;
      }
      case varnel::OptionKind::WadInclude:
        BuildWadGroup(box, row);
        break;
      case varnel::OptionKind::LogSwitch: {
        column->addStretch();
        auto* log = new QCheckBox(Latin(row.caption), box);
        log->setObjectName(Latin(names.widget));
        column->addWidget(log);
        BindSwitch(row, log);
        break;
      }
      case varnel::OptionKind::AmbientPart:
      case varnel::OptionKind::List:
      case varnel::OptionKind::StageToggle:
        break;
    }
  }
  // Every option and the label naming it explain the option.
  for (const varnel::OptionRow& row : rows) {
    const QString hint = HintText(QString::fromUtf8(varnel::OptionHint(row)));
    const std::size_t index = varnel::OptionIndex(row);
    if (switches_[index]) switches_[index]->setToolTip(hint);
    if (QLineEdit* edit = edits_[index]) {
      edit->setToolTip(hint);
      if (varnel::IsThreadsRow(row)) FitPlaceholder(edit);
    }
    if (QLabel* label = labels_[index]) label->setToolTip(hint);
    if (row.kind == varnel::OptionKind::List && wads_) wads_->setToolTip(hint);
  }
}

void StageOptionsPage::Fit(int dx, int dy) {
  const int n = static_cast<int>(groups_.size());
  for (int i = 0; i < n; ++i) {
    const auto& [box, place] = groups_[static_cast<std::size_t>(i)];
    const int left = dx * i / n;
    const int right = dx * (i + 1) / n;
    box->setGeometry(place.adjusted(left, 0, right, dy));
  }
}

QLabel* StageOptionsPage::Label(QWidget* box, const varnel::OptionRow& row, std::string_view name,
                                bool blue) {
  QLabel* label = MakeLabel(box, name, row.caption, blue);
  labels_[varnel::OptionIndex(row)] = label;
  return label;
}

void StageOptionsPage::BuildWadGroup(QWidget* box, const varnel::OptionRow& row) {
  auto* wads = new QGroupBox(QStringLiteral(" WAD Files "), box);
  wads->setObjectName(QStringLiteral("gbWADFiles"));
  auto* grid = new QGridLayout(wads);
  auto* include = new QCheckBox(Latin(row.caption), wads);
  include->setObjectName(Latin(OptionWidgetName(row).widget));
  Style(include, false, "blue", 0);
  BindSwitch(row, include);
  wads_ = new QListWidget(wads);
  wads_->setObjectName(QStringLiteral("listWAD"));
  wads_->setAccessibleName(QStringLiteral("WAD Files"));
  wads_->setMinimumHeight(70);
  auto* add = MakeButton(wads, QStringLiteral("btnWADAdd"), QStringLiteral(" ADD"),
                         QStringLiteral("Add WAD"), false);
  auto* remove = MakeButton(wads, QStringLiteral("btnWADDel"), QStringLiteral(" RMV"),
                            QStringLiteral("Remove WAD"), false);
  for (QToolButton* b : {add, remove}) {
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  }
  add->setIcon(ButtonIcon("wad-add"));
  remove->setIcon(ButtonIcon("wad-remove"));
  grid->addWidget(include, 0, 0, 1, 2);
  grid->addWidget(wads_, 1, 0, 1, 2);
  grid->addWidget(add, 2, 0);
  grid->addWidget(remove, 2, 1);
  static_cast<QVBoxLayout*>(box->layout())->addWidget(wads);
  // An entry added keeps the selection where it was; one removed leaves none.
  connect(add, &QAbstractButton::clicked, this, [this] {
    guard_([this] {
      const int selected = wads_->currentRow();
      const bool had_selection = !wads_->selectedItems().isEmpty();
      document_.AddWadFile();
      if (had_selection && selected < wads_->count()) wads_->setCurrentRow(selected);
    });
  });
  connect(remove, &QAbstractButton::clicked, this, [this] {
    guard_([this] {
      const QList<QListWidgetItem*> selected = wads_->selectedItems();
      if (!selected.isEmpty()) document_.RemoveWad(wads_->row(selected.front()));
    });
  });
}

void StageOptionsPage::BindSwitch(const varnel::OptionRow& row, QAbstractButton* box) {
  switches_[varnel::OptionIndex(row)] = box;
  box->setChecked(document_.settings().Option(row).on);
  connect(box, &QAbstractButton::toggled, this,
          [this, &row](bool on) { guard_([this, &row, on] { document_.SetOptionOn(row, on); }); });
}

void StageOptionsPage::BindEdit(const varnel::OptionRow& row, QLineEdit* edit) {
  edits_[varnel::OptionIndex(row)] = edit;
  if (QLabel* label = labels_[varnel::OptionIndex(row)]) label->setBuddy(edit);
  edit->setText(ToQ(document_.settings().Option(row).text));
  connect(edit, &QLineEdit::textChanged, this, [this, &row](const QString& text) {
    guard_([this, &row, &text] { document_.SetOptionText(row, FromQ(text)); });
  });
}

// Shown without raising the widget's own signals, and only where it differs,
// so a change never fights the user's typing.
void StageOptionsPage::ShowOption(std::size_t index) {
  if (index >= switches_.size()) return;
  const varnel::OptionValue& value = document_.settings().options[index];
  if (QAbstractButton* box = switches_[index]; box && box->isChecked() != value.on) {
    QSignalBlocker block(box);
    box->setChecked(value.on);
  }
  if (QLineEdit* edit = edits_[index]) {
    const QString text = ToQ(value.text);
    if (edit->text() == text) return;
    QSignalBlocker block(edit);
    edit->setText(text);
  }
}

// A new list has nothing selected.
void StageOptionsPage::ShowWads() {
  QSignalBlocker block(wads_);
  wads_->clear();
  for (const std::string& wad : document_.settings().wads) wads_->addItem(ToQ(wad));
}
