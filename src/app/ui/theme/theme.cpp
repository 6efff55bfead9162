/*
 * Turns the theme's constants into the three things Qt widgets are styled with: fonts, a palette
 * and a style sheet. font() builds on fontFamilies(), while styleSheet() fills a template whose
 * "@" names stand for colours and sizes, with css() writing the colours. The palette and the sheet
 * draw on the same constants, so widgets the sheet has no rule for still match the styled ones.
 */
#include "ui/theme/theme.h"

#include <QStringList>
#include <utility>

namespace theme {

// The order is the preference: Qt takes the first family that is installed and looks further along
// the list for characters it lacks.
QStringList fontFamilies()
{
    return {QStringLiteral("Microsoft YaHei UI"), QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans"),
            QStringLiteral("DejaVu Sans")};
}

// The size is in pixels, not points, so it does not change with the screen's font DPI and stays in
// step with the px sizes in the style sheet.
QFont font(int px, QFont::Weight weight)
{
    QFont f;
    f.setFamilies(fontFamilies());
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

QPalette palette()
{
    QPalette p;
    const QColor black(kBackground);
    const QColor text(kText);
    const QColor muted(kTextMuted);
    p.setColor(QPalette::Window, black);
    p.setColor(QPalette::Base, black);
    p.setColor(QPalette::AlternateBase, QColor(kSurface));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Button, QColor(kSurfaceHigh));
    // Percentages: lighter(130) multiplies the colour's brightness by 1.3, and darker(130) below
    // divides it by 1.3.
    p.setColor(QPalette::Light, QColor(kSurfaceHigh).lighter(130));
    p.setColor(QPalette::Midlight, QColor(kSurfaceHigh));
    p.setColor(QPalette::Mid, QColor(kSurface));
    p.setColor(QPalette::Dark, QColor(kSurface).darker(130));
    p.setColor(QPalette::Shadow, black);
    p.setColor(QPalette::Highlight, QColor(kPrimary));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::Link, QColor(kAccentLight));
    p.setColor(QPalette::ToolTipBase, QColor(kSurfaceHigh));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, muted);
    // setColor() without a group writes the active, inactive and disabled groups alike. This loop
    // therefore has to follow the calls above, or they would overwrite the muted colour of
    // disabled text.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, muted);
    return p;
}

} // namespace theme

namespace theme {

namespace {

// Writes a colour in a form the style sheet parser reads. The hex form has no alpha, so it serves
// opaque colours only; others become rgba() with the alpha as 0..255, so half transparent is about
// 128.
QString css(QRgb colour)
{
    const QColor c = QColor::fromRgba(colour);
    return c.alpha() == 255 ? c.name(QColor::HexRgb)
                            : QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

// Where two rules are equally specific the later one wins, so their order counts: a pressed button
// is also hovered, and shows its pressed ground because that rule follows the hover rule. In the
// same way the last RigList rule replaces the font size it shares with .QListWidget. The
// buttonRole selectors read a property of the button; Qt matches it when the widget is polished,
// so a role set later needs a fresh polish to show.
QString styleSheet()
{
    // Exact class selectors (".QLineEdit"): our own subclasses paint themselves, but for the
    // wrapping button, a push button in all but its line breaks.
    QString sheet = QStringLiteral(R"(
.QPushButton, WrappingButton {
    background: @surfaceHigh; color: @text; border: 1px solid @edge; border-radius: @radiuspx;
    min-height: @innerpx; padding: 0 @padpx; font-size: @bodypx;
}
.QPushButton:hover, WrappingButton:hover { background: @hover; }
.QPushButton:pressed, .QPushButton:checked, WrappingButton:pressed { background: @surfaceLine; }
.QPushButton:disabled, WrappingButton:disabled { color: @muted; }
.QPushButton[buttonRole="primary"] { background: @primary; border-color: @primary; color: @white; font-weight: bold; }
.QPushButton[buttonRole="primary"]:hover, .QPushButton[buttonRole="primary"]:pressed { background: @primaryPressed; }
.QPushButton[buttonRole="destructive"] { color: @danger; }
.QPushButton[buttonRole="link"] { background: transparent; border: none; color: @accentLight; padding: 0; min-height: 0; text-align: left; }
.QPushButton:flat { background: transparent; border: none; padding: 0; min-height: 0; }
.QSpinBox {
    background: @chip; color: @text; border: 1px solid @edge; border-radius: @radiuspx;
    min-height: @innerpx; padding: 0 22px 0 10px; font-size: @bodypx;
    selection-background-color: @primary; selection-color: @white;
}
.QSpinBox::up-button, .QSpinBox::down-button {
    subcontrol-origin: border; width: 20px; border: none; background: transparent;
}
.QSpinBox::up-button { subcontrol-position: top right; }
.QSpinBox::down-button { subcontrol-position: bottom right; }
.QSpinBox::up-arrow { image: url(:/assets/icons/spin-up.png); width: 10px; height: 6px; }
.QSpinBox::down-arrow { image: url(:/assets/icons/combo-arrow.png); width: 10px; height: 6px; }
.QSpinBox::up-arrow:disabled, .QSpinBox::up-arrow:off, .QSpinBox::down-arrow:disabled, .QSpinBox::down-arrow:off { image: none; }
.QLineEdit {
    background: @chip; color: @text; border: 1px solid @edge; border-radius: @radiuspx;
    min-height: @innerpx; padding: 0 10px; font-size: @bodypx;
    selection-background-color: @primary; selection-color: @white;
}
.QLineEdit:focus { border-color: @accentLight; }
DigitsField {
    background: @surfaceHigh; color: @text; border: 1px solid @edge; border-radius: 6px;
    selection-background-color: @primary; selection-color: @white;
}
QComboBox {
    background: @surfaceHigh; color: @text; border: 1px solid @edge; border-radius: @radiuspx;
    min-height: @innerpx; padding: 0 10px 0 @padpx; font-size: @bodypx;
}
QComboBox:hover { background: @hover; }
QComboBox::drop-down {
    subcontrol-origin: padding; subcontrol-position: center right; width: 20px;
    border: none; background: transparent;
}
QComboBox::down-arrow { image: url(:/assets/icons/combo-arrow.png); width: 10px; height: 6px; }
QComboBox QAbstractItemView {
    background: @surfaceHigh; color: @text; border: 1px solid @edge; outline: none;
    selection-background-color: @primary; selection-color: @white;
}
QScrollBar:vertical { background: transparent; width: 8px; margin: 0; border: none; }
QScrollBar:horizontal { background: transparent; height: 8px; margin: 0; border: none; }
QScrollBar::handle { background: @edge; border-radius: 3px; margin: 1px; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::handle:hover, QScrollBar::handle:pressed { background: @muted; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
QTableView {
    background: @background; color: @text; border: 1px solid @surfaceLine; border-radius: 6px;
    gridline-color: @surfaceLine; selection-background-color: @primary; selection-color: @white;
}
QHeaderView::section {
    background: @surfaceHigh; color: @muted; border: none; border-right: 1px solid @surfaceLine;
    padding: 2px 6px; font-weight: bold;
}
QTableCornerButton::section { background: @surfaceHigh; border: none; }
.QCheckBox { color: @text; spacing: 8px; }
.QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid @edge; border-radius: 4px; background: @chip; }
.QCheckBox::indicator:checked { background: @primary; border-color: @primary; }
.QListWidget, RigList {
    background: @chip; color: @text; border: 1px solid @edge; border-radius: 6px; outline: none;
    selection-background-color: @primary; selection-color: @white; font-size: @bodypx;
}
.QListWidget::item, RigList::item { padding: 3px 6px; }
RigList { font-size: @smallpx; }
)");
    // Has to equal the 1px borders in the sheet. A style sheet's min-height leaves the border out,
    // so both edges are taken off the control height: for a height of 40, 40 - 2 * 1 = 38 goes in,
    // and the borders bring it back to 40.
    const int border = 1;
    // A name that begins with another name must stand before it, because the replacement is plain
    // text search. With "@primary" first, "@primaryPressed" would become the primary colour
    // followed by "Pressed", which is no valid colour. The same holds for "@surfaceHigh" and
    // "@surfaceLine" before "@surface", and "@accentLight" before "@accent".
    const std::pair<const char *, QString> values[] = {
        {"@surfaceHigh", css(kSurfaceHigh)},
        {"@surfaceLine", css(kSurfaceLine)},
        {"@surface", css(kSurface)},
        {"@hover", css(kSurfaceHover)},
        {"@edge", css(kFieldEdge)},
        {"@chip", css(kChip)},
        {"@background", css(kBackground)},
        {"@text", css(kText)},
        {"@muted", css(kTextMuted)},
        {"@white", css(kWhite)},
        {"@accentLight", css(kAccentLight)},
        {"@accent", css(kAccent)},
        {"@primaryPressed", css(kPrimaryPressed)},
        {"@primary", css(kPrimary)},
        {"@danger", css(kDanger)},
        {"@radius", QString::number(kControlRadius)},
        {"@inner", QString::number(kControlHeight - 2 * border)},
        {"@pad", QString::number(kControlPaddingX)},
        {"@body", QString::number(kBodyPx)},
        {"@small", QString::number(kSmallPx)},
    };
    // Each pass replaces every occurrence of one name. The unit stays in the template: "@radiuspx"
    // with a radius of 8 becomes "8px". A name missing from the table would stay in the sheet as
    // it is.
    for (const auto &[name, value] : values)
        sheet.replace(QLatin1String(name), value);
    return sheet;
}

} // namespace theme
