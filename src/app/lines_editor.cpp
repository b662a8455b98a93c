#include "app/lines_editor.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/button_icon.h"
#include "app/qt_text.h"
#include "app/widget_style.h"

namespace {

struct EditorButton {
  const char* name;
  int x;
  const char* hint;
  const char* icon;
};

// Open, save, cut, copy and paste, 25x25, at one top.
std::vector<QToolButton*> MakeEditorButtons(QWidget* parent, const EditorButton (&buttons)[5],
                                            int top) {
  std::vector<QToolButton*> made;
  for (const auto& e : buttons) {
    auto* b = MakeButton(parent, QString::fromLatin1(e.name), QString(),
                         QString::fromLatin1(e.hint), false);
    b->setAutoRaise(true);
    b->setIcon(ButtonIcon(e.icon));
    b->setGeometry(e.x, top, 25, 25);
    made.push_back(b);
  }
  return made;
}

constexpr EditorButton kBatchButtons[5] = {
    {"btnBATOpen", 6, "Open BAT File", "open"},
    {"SpeedButton12", 34, "Save BAT File", "save"},
    {"btnCut", 72, "Cut Text", "cut"},
    {"btnCopy", 100, "Copy Text", "copy"},
    {"SpeedButton10", 128, "Paste Text", "paste"},
};
constexpr EditorButton kLightsButtons[5] = {
    {"btnRADOpen", 14, "Open RAD File", "open"}, {"btnRADSave", 42, "Save RAD File", "save"},
    {"btnRADCut", 80, "Cut Text", "cut"},        {"btnRADCopy", 108, "Copy Text", "copy"},
    {"btnRADPaste", 136, "Paste Text", "paste"},
};

}  // namespace

std::vector<std::string> EditorLines(const QPlainTextEdit& editor) {
  // The raw text, between its paragraph separators, keeps every character as it
  // was set or typed (the plain text would turn a no-break space into a space).
  QStringList lines = editor.document()->toRawText().split(QChar::ParagraphSeparator);
  if (lines.back().isEmpty()) lines.removeLast();
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(lines.size()));
  for (const QString& line : lines) items.push_back(FromQ(line));
  return items;
}

LinesEditor::LinesEditor(QWidget* page, Text text, varnel::LevelDocument& document,
                         const ActionGuard& guard)
    : QObject(page), text_(text), document_(document), guard_(guard) {
  std::vector<QToolButton*> buttons;
  if (text == Text::Batch) {
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setSpacing(0);
    editor_ = new QPlainTextEdit(page);
    editor_->setObjectName(QStringLiteral("memoBAT"));
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont f = editor_->font();
    f.setPixelSize(16);
    editor_->setFont(f);
    auto* strip = new QFrame(page);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setFixedWidth(2);
    top->addWidget(editor_);
    top->addWidget(strip);
    column->addLayout(top);
    auto* bar = new QFrame(page);
    bar->setObjectName(QStringLiteral("Panel2"));
    bar->setFixedHeight(33);
    column->addWidget(bar);
    buttons = MakeEditorButtons(bar, kBatchButtons, 4);
  } else {
    auto* group = new QGroupBox(QStringLiteral(" .RAD File Editor "), page);
    group->setObjectName(QStringLiteral("GroupBox7"));
    group->setGeometry(310, 0, 295, 401);
    editor_ = new QPlainTextEdit(group);
    editor_->setObjectName(QStringLiteral("memoRAD"));
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    editor_->setGeometry(8, 24, 280, 337);
    buttons = MakeEditorButtons(group, kLightsButtons, 368);
    placed_.push_back({group, group->geometry()});
    placed_.push_back({editor_, editor_->geometry()});
    for (QToolButton* b : buttons) placed_.push_back({b, b->geometry()});
  }
  const bool batch = text == Text::Batch;
  // Tab leaves the editor, as it leaves every field: a batch needs no tabs.
  editor_->setTabChangesFocus(true);
  editor_->setAccessibleName(batch ? QStringLiteral("Batch file") : QStringLiteral("RAD file"));
  editor_->setAccessibleDescription(
      batch ? QStringLiteral("The batch file COMPILE runs; Generate BAT File writes it anew")
            : QStringLiteral("The lights file RAD reads, which -lights names"));
  connect(buttons[0], &QAbstractButton::clicked, this, [this, batch] {
    guard_([this, batch] { batch ? document_.OpenBatchFile() : document_.OpenRadFile(); });
  });
  connect(buttons[1], &QAbstractButton::clicked, this, [this, batch] {
    guard_([this, batch] { batch ? document_.SaveBatchFile() : document_.SaveRadFile(); });
  });
  connect(buttons[2], &QAbstractButton::clicked, editor_, &QPlainTextEdit::cut);
  connect(buttons[3], &QAbstractButton::clicked, editor_, &QPlainTextEdit::copy);
  connect(buttons[4], &QAbstractButton::clicked, editor_, &QPlainTextEdit::paste);

  Show();
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    guard_([this] {
      const std::vector<std::string> lines = EditorLines(*editor_);
      text_ == Text::Batch ? document_.SetBatch(lines) : document_.SetRad(lines);
    });
  });
  connect(&document_,
          batch ? &varnel::LevelDocument::batchChanged : &varnel::LevelDocument::radChanged, this,
          &LinesEditor::Show);
}

void LinesEditor::Fit(int dx, int dy) {
  // The group and the editor grow; the buttons under the editor move down.
  for (std::size_t i = 0; i < placed_.size(); ++i) {
    QRect place = placed_[i].second;
    if (i < 2)
      place.setSize(place.size() + QSize(dx, dy));
    else
      place.translate(0, dy);
    placed_[i].first->setGeometry(place);
  }
}

const std::vector<std::string>& LinesEditor::Lines() const {
  return text_ == Text::Batch ? document_.settings().batch : document_.settings().rad;
}

// Only where the editor differs, so a change never fights the user's typing.
void LinesEditor::Show() {
  const std::vector<std::string>& lines = Lines();
  if (EditorLines(*editor_) == lines) return;
  QString text;
  for (const std::string& line : lines) text += ToQ(line) + QLatin1Char('\n');
  editor_->setPlainText(text);
}
