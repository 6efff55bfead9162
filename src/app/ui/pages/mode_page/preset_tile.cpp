/*
 * Draws one slot of the preset grid and keeps the drawn picture between repaints. setPreset()
 * stores the preset, picks the text colours from its gradient and calls retranslate(), which
 * rebuilds the texts, places the name and drops the pictures. paintEvent() copies the picture kept
 * in _faces for the current highlight share, after _paintFace() has drawn it if need be. The name
 * is a child widget painted over that picture; the other texts are part of it. A change to
 * anything _paintFace() reads, other than the highlight, must clear _faces.
 */
#include "ui/pages/mode_page/preset_tile.h"

#include "services/localization.h"
#include "ui/pages/mode_page/auto_scroll_text.h"
#include "ui/pages/mode_page/mode_colors.h"
#include "ui/pages/mode_page/mode_paint.h"
#include "ui/pages/mode_page/mode_texts.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme.h"
#include "ui/widgets/icon_font.h"

#include <QLinearGradient>
#include <QPainter>

namespace mode_page {

namespace {
constexpr double kRadius = 16;
constexpr QRgb kEmptyTop = theme::kOverlayFaint;
constexpr QRgb kEmptyBottom = theme::kOverlayFaintest;
constexpr QRgb kPlainBorder = theme::kOverlayLine;
constexpr double kPlainBorderWidth = 1;
constexpr double kPlayingBorderWidth = 4;
constexpr double kInnerFrameWidth = 2;
constexpr double kInnerFrameRadius = 12;
constexpr double kPadding = 6;
constexpr double kLineGap = 1;

// The two fonts of a tile and their line heights, resolved once.
struct TileFonts {
    QFont name = theme::font(theme::kBodyPx, QFont::DemiBold);
    QFont detail = theme::font(theme::kCaptionPx, QFont::Normal);
    double nameHeight = QFontMetricsF(name).height();
    double detailHeight = QFontMetricsF(detail).height();
};

// Built at the first call rather than at program start, because fonts and their metrics need the
// running application object.
const TileFonts &fonts()
{
    static const TileFonts tileFonts;
    return tileFonts;
}

QColor mix(QColor a, QColor b, double t)
{
    // Alpha is mixed like the colours: t = 0 gives a, t = 1 gives b, and alpha 0.2 towards 1.0 at
    // t = 0.5 gives 0.6.
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t),
                            float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}
} // namespace

QColor tileTextColor(const model::ModePreset &preset)
{
    const QColor a = QColor::fromRgba(preset.colorA);
    const QColor b = QColor::fromRgba(preset.colorB);
    // The two ends and the middle stand for the whole gradient. tileTextNeedsHalo() must test the
    // same three colours, or it would judge the text on other grounds.
    return theme::readableTextOn({a, b, mix(a, b, 0.5)});
}

bool tileTextNeedsHalo(const model::ModePreset &preset)
{
    const QColor a = QColor::fromRgba(preset.colorA);
    const QColor b = QColor::fromRgba(preset.colorB);
    return theme::needsHalo(tileTextColor(preset), {a, b, mix(a, b, 0.5)});
}

PresetTile::PresetTile(int slot, QWidget *parent) : QWidget(parent), _slot(slot)
{
    // This covers the child widgets too, so the name label cannot swallow a press or drag meant
    // for the grid.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setObjectName(QStringLiteral("presetTile%1").arg(slot));
    _name = new AutoScrollText(this);
    _name->setTextFont(fonts().name);
    _name->hide();
}

void PresetTile::setPreset(const std::optional<model::ModePreset> &preset)
{
    if (preset == _preset)
        return;
    _preset = preset;
    _vivid = vividHighlight(activeColorForMode(_preset ? _preset->modeId : 0));
    _textColor = _preset ? tileTextColor(*_preset) : QColor(Qt::white);
    _textHalo = _preset && tileTextNeedsHalo(*_preset);
    _name->setTextColor(_textColor);
    _name->setTextHalo(_textHalo);
    retranslate();
}

void PresetTile::setHighlight(double share)
{
    if (share == _highlight)
        return;
    _highlight = share;
    // At rest again: the faces of the fade are not kept for a tile no longer played.
    if (share == 0) {
        // Saving the resting picture spares a redraw, and copying a QPixmap only shares its data.
        // It is null when share 0 has not been painted since the last clear.
        const QPixmap rest = _faces.value(0.0);
        _faces.clear();
        if (!rest.isNull())
            _faces.insert(0.0, rest);
    }
    update();
}

QStringList PresetTile::lines() const
{
    if (!_preset)
        return {};
    return QStringList{_name->text()} + _detail;
}

void PresetTile::retranslate()
{
    _detail.clear();
    _spokenDetail.clear();
    _detailText.clear();
    const AppLocalizations l10n = AppLocalizations::of(this);
    if (_preset) {
        _name->setText(texts::effectLabelFor(l10n, _preset->modeId));
        const QString duration = texts::formatDuration(l10n, _preset->durationSec);
        // Four lines, the number _layoutName() counts on when it centres the block; a fifth needs
        // a change there too.
        _detail << texts::subtitle(l10n, _preset->modeId)
                << l10n.t(QStringLiteral("preset.tile.speed_brightness"))
                       .replace(QStringLiteral("{speed}"), QString::number(_preset->speed))
                       .replace(QStringLiteral("{brightness}"), QString::number(_preset->brightness))
                << l10n.t(QStringLiteral("preset.tile.time")).replace(QStringLiteral("{time}"), duration)
                << l10n.t(QStringLiteral("preset.tile.weight")).replace(QStringLiteral("{weight}"), QString::number(_preset->weight));
        // Spoken in full words: "S:80" means nothing read aloud.
        const auto spoken = [&l10n](const char *key, const QString &value) {
            return l10n.t(QString::fromLatin1(key)) + QLatin1Char(' ') + value;
        };
        _spokenDetail = QStringList{_name->text(), texts::subtitle(l10n, _preset->modeId),
                                    spoken("common.speed", QString::number(_preset->speed)),
                                    spoken("common.brightness", QString::number(_preset->brightness)),
                                    spoken("mode.run_time", duration),
                                    spoken("preset.weight", QString::number(_preset->weight))};
        const QFont &detailFont = fonts().detail;
        for (const QString &line : std::as_const(_detail)) {
            QStaticText text(line);
            // Plain text keeps angle brackets in a translation from being read as markup.
            // Preparing with the detail font matters because _paintFace() centres each line by its
            // size(), which would otherwise be measured in the default font.
            text.setTextFormat(Qt::PlainText);
            text.prepare(QTransform(), detailFont);
            _detailText << text;
        }
    }
    _name->setVisible(_preset.has_value());
    // Read out when the keyboard reaches the tile.
    setAccessibleName(l10n.t(QStringLiteral("a11y.saved_slot")).replace(QStringLiteral("{n}"), QString::number(_slot + 1)));
    setAccessibleDescription(_preset ? _spokenDetail.join(QStringLiteral(", ")) : QStringLiteral("+"));
    _layoutName();
    _faces.clear();
    update();
}

void PresetTile::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _layoutName();
    // The pictures have the old size. Qt repaints a resized widget by itself, so no update() is
    // needed.
    _faces.clear();
}

void PresetTile::_layoutName()
{
    const double nameHeight = fonts().nameHeight;
    const double detailHeight = fonts().detailHeight;
    // Example: a name 20 high and details 15 high take 20 + 4 * 16 = 84. A tile 120 high starts
    // them at 18; one 90 high would give 3, so the padding of 6 wins.
    const double total = nameHeight + 4 * (detailHeight + kLineGap);
    const double top = std::max(kPadding, (height() - total) / 2);
    _name->setGeometry(int(kPadding), int(top), std::max(0, int(width() - 2 * kPadding)), int(std::ceil(nameHeight)));
}

// A tile changes only with its preset, size, language or highlight, while the grid around it
// scrolls and repaints often: its face is drawn once into a picture and copied after that.
void PresetTile::paintEvent(QPaintEvent *)
{
    const qreal ratio = devicePixelRatioF();
    QPixmap &face = _faces[_highlight];
    if (face.isNull() || face.devicePixelRatio() != ratio) {
        // Sized in device pixels: a 100 x 120 tile at ratio 2 gets 200 x 240, and the ratio set on
        // it lets _paintFace() draw in widget coordinates. A new pixmap has undefined content, so
        // the corners need the transparent fill.
        face = QPixmap(size() * ratio);
        face.setDevicePixelRatio(ratio);
        face.fill(Qt::transparent);
        QPainter facePainter(&face);
        _paintFace(facePainter);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, face);
}

void PresetTile::_paintFace(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    if (_preset) {
        gradient.setColorAt(0, QColor::fromRgba(_preset->colorA));
        gradient.setColorAt(1, QColor::fromRgba(_preset->colorB));
    } else {
        gradient.setColorAt(0, QColor::fromRgba(kEmptyTop));
        gradient.setColorAt(1, QColor::fromRgba(kEmptyBottom));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(area, kRadius, kRadius);

    // Border: 1 wide in white at 24 %, or 4 wide in the vivid colour of the playing slot.
    const QColor vivid = QColor::fromRgba(_vivid);
    // Half the width as inset keeps the outer edge on the tile's edge while the border grows
    // inwards. At share 0.5 it is 1 + 3 * 0.5 = 2.5 wide, inset by 1.25, with a radius of 14.75.
    const double borderWidth = kPlainBorderWidth + (kPlayingBorderWidth - kPlainBorderWidth) * _highlight;
    const QColor borderColor = mix(QColor::fromRgba(kPlainBorder), vivid, _highlight);
    const QRectF borderRect = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(borderColor, borderWidth));
    painter.drawRoundedRect(borderRect, kRadius - borderWidth / 2, kRadius - borderWidth / 2);
    if (_highlight > 0) {
        // 4 + 2 / 2 = 5, so the frame touches the inside of the full border. It fades in by
        // opacity at this fixed place.
        const double inset = kPlayingBorderWidth + kInnerFrameWidth / 2;
        painter.setPen(QPen(paint::withOpacity(theme::kWhite, _highlight), kInnerFrameWidth));
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kInnerFrameRadius, kInnerFrameRadius);
    }

    if (!_preset) {
        painter.setFont(IconFont::font(theme::kGlyphLargePx));
        painter.setPen(paint::withOpacity(theme::kWhite, 0.6));
        painter.drawText(rect(), Qt::AlignCenter, IconFont::glyph(IconFont::kAdd));
        return;
    }
    const double detailHeight = fonts().detailHeight;
    painter.setFont(fonts().detail);
    // QRect::bottom() is top + height - 1, hence the + 1 to reach the name's lower edge. The
    // details hang from that edge, so _layoutName() has to run before the face is drawn.
    double y = _name->geometry().bottom() + 1 + kLineGap;
    for (const QStaticText &line : std::as_const(_detailText)) {
        const double x = (width() - line.size().width()) / 2;
        theme::drawStaticText(painter, QPointF(x, y), line, _textColor, _textHalo);
        y += detailHeight + kLineGap;
    }
}

} // namespace mode_page
