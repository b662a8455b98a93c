// What the keyboard and a screen reader need of a page's controls: the focus
// by Tab, a name and a plain description each, mnemonics that do not clash,
// and the Tab order.
#pragma once

#include <QString>
#include <span>

class QLabel;
class QWidget;

// A hint as plain text: what a tooltip shows, without its markup.
QString PlainHint(const QString& hint);

// A control's short hint: its tooltip and the description a screen reader reads.
void SetHint(QWidget* control, const QString& hint);

// Every control under `root` (buttons, boxes, fields, lists, editors) takes
// the focus by Tab, and those that take input by a click too; its name is its
// label's (a label's buddy), its caption or its hint, unless it has one, and
// its description is its hint without markup, unless it has one.
void ReachByKeyboard(QWidget* root);

// The controls' captions, or their labels' for fields, underline a letter each,
// in the order given: the first of a word's first letters, or then of its
// letters, that neither an earlier control nor `taken` uses. Controls whose
// caption has no free letter go without. Returns the letters used, `taken`
// included, in upper case.
QString MarkMnemonics(std::span<QWidget* const> controls, QString taken);

// Tab goes from each control to the next, the last back to the first.
void ChainTabOrder(std::span<QWidget* const> order);

// A caption without its mnemonic's mark ("&Files" is "Files", "&&" is "&").
QString WithoutMnemonic(const QString& caption);
