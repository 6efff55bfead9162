#pragma once

#include <QList>

class QLabel;
class TextLine;
class QVBoxLayout;
class QWidget;

// Building blocks shared by the three tabs' contents.
namespace color_tabs {

// The vertical column of a tab's content, with the tab's margins and spacing.
QVBoxLayout *tabColumn(QWidget *content);
// A label in the page's text style, `pixelSize` high, centred unless told otherwise.
QLabel *tabText(int pixelSize, QWidget *parent, bool centred = true);
// A line in the same style, left-aligned, for a value that follows the light (the level):
// it changes without laying the tab out again.
TextLine *tabValueText(int pixelSize, QWidget *parent);
// A row that spreads `items` evenly over the tab's width, never closer than
// style::kSwatchMinGap: square items shrink when the width is short.
QWidget *spreadRow(const QList<QWidget *> &items, QWidget *parent);

} // namespace color_tabs
