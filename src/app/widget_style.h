// The small pieces every page of the window builds with: captions in the
// layout's colours and faces, speed buttons, labels and edits, and the hint
// text of a tooltip.
#pragma once

#include <QString>
#include <QStringList>
#include <string_view>

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QWidget;

// A hint as rich text, so that a long tooltip wraps and no character of it is
// taken for markup.
QString HintText(const QString& hint);

// Caption colour and font of a control, as the layout tables give them; color
// is a colour name ("navy" too) or "" for the default.
void Style(QWidget* w, bool bold, const char* color, int point_size);

// A button that never takes the focus; a latching one toggles and is flat
// until pressed.
QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& hint, bool latching);
// A label, blue for an option that needs the ZHLT tools.
QLabel* MakeLabel(QWidget* parent, std::string_view name, std::string_view text, bool blue);
QLineEdit* MakeEdit(QWidget* parent, std::string_view name);
// A list of rows with a column heading each: every column as wide as its
// contents but `stretch`, which takes the rest.
QTreeWidget* MakeTable(QWidget* parent, const QString& name, const QStringList& headings,
                       int stretch);

// A Latin-1 name or caption of the layout tables as a QString.
QString Latin(std::string_view text);
