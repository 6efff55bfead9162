#pragma once

#include "model/mode_preset.h"

#include <QHash>
#include <QPixmap>
#include <QStaticText>
#include <QWidget>
#include <optional>

class QPainter;

namespace mode_page {

class AutoScrollText;

// The text colour of a tile with this preset's colours: light or dark, whichever keeps its
// worst contrast over the tile's gradient higher.
QColor tileTextColor(const model::ModePreset &preset);
// Whether that colour still falls short of 4.5:1 somewhere on the gradient, so the texts
// need a halo.
bool tileTextNeedsHalo(const model::ModePreset &preset);

// One slot of the preset grid: an empty slot with a "+", or a preset's gradient with its
// name (sliding when too long), mode, speed and brightness, duration and weight. The
// playing slot gets a wide vivid border and an inner white frame. Input goes to the grid.
class PresetTile : public QWidget {
    Q_OBJECT
public:
    // The colour of the tile's texts, chosen for its colours.
    QColor textColor() const { return _textColor; }
    // Whether the texts stand on a halo: a gradient from dark to light that neither text
    // colour reads on everywhere.
    bool textHalo() const { return _textHalo; }
    explicit PresetTile(int slot, QWidget *parent = nullptr);

    int slot() const { return _slot; }
    void setPreset(const std::optional<model::ModePreset> &preset);
    const std::optional<model::ModePreset> &preset() const { return _preset; }
    // 0 plain … 1 fully highlighted as the slot being played.
    void setHighlight(double share);
    double highlight() const { return _highlight; }

    // The five text lines of a filled slot as shown (the name first).
    QStringList lines() const;
    AutoScrollText *nameLabel() const { return _name; }

    void retranslate();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void _layoutName();
    void _paintFace(QPainter &painter) const;

    int _slot;
    std::optional<model::ModePreset> _preset;
    double _highlight = 0;
    QRgb _vivid = 0xFFFFFFFF;  // the playing highlight of this preset's effect
    QColor _textColor = Qt::white;  // light or dark, whichever reads on the tile's colours
    bool _textHalo = false;
    AutoScrollText *_name = nullptr;
    QStringList _detail;
    QStringList _spokenDetail;  // the details in full words, for screen readers
    QList<QStaticText> _detailText;
    // The face drawn for each highlight share met since the tile last rested (the playing
    // tile's fade steps); emptied when something it shows changes.
    QHash<double, QPixmap> _faces;
};

} // namespace mode_page
