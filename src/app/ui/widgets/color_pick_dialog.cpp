/*
 * Builds a modal colour chooser around one pending colour, held in a shared value. The disk picker
 * and the quick colours both report into setPending, which stores the colour and repaints the
 * read-out and each registered swatch. pick opens the dialog, waits, and hands the stored colour
 * back only for the accepting result.
 */
#include "ui/widgets/color_pick_dialog.h"

#include "services/localization.h"
#include "ui/widgets/quick_color_row.h"
#include "ui/widgets/rgb_disk_picker.h"
#include "ui/widgets/rgb_readout.h"
#include "ui/widgets/swatch_tile.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

ColorPickDialog::ColorPickDialog(QWidget *context, QRgb start)
    : DialogFrame(context), _pending(std::make_shared<QRgb>(start))
{
    const AppLocalizations l10n = AppLocalizations::of(context);
    setBlackCard(true);
    setCardWidth(kCardWidth);

    _picker = new RgbDiskPicker(start, kPickerSize, card());
    _picker->setAccessibleName(l10n.t(QStringLiteral("a11y.color_picker")));
    contentLayout()->addWidget(_picker, 0, Qt::AlignHCenter);

    _readout = new RgbReadout(RgbReadout::Look::Badges, card());
    _readout->setColor(start);
    _swatch = _pendingSwatch();
    auto *readoutRow = new QHBoxLayout;
    readoutRow->addWidget(_readout);
    readoutRow->addStretch(1);
    readoutRow->addWidget(_swatch);
    contentLayout()->addLayout(readoutRow);

    _quick = new QuickColorRow(card());
    _quick->setAccessibleNames(l10n.t(QStringLiteral("a11y.preset_color")));
    contentLayout()->addWidget(_quick);

    connect(_picker, &RgbDiskPicker::colorChanged, this, &ColorPickDialog::setPending);
    connect(_quick, &QuickColorRow::colorTapped, this, &ColorPickDialog::setPending);
}

// Registers the swatch in _swatches as well as creating it; a swatch left out of that list would
// keep its first colour when setPending runs.
SwatchTile *ColorPickDialog::_pendingSwatch()
{
    auto *swatch = new SwatchTile(SwatchTile::Kind::PresetSwatch, *_pending, card());
    // It shows the pending colour; there is nothing to tap.
    swatch->setTapEnabled(false);
    _swatches << swatch;
    return swatch;
}

// Index 0 of the content layout is the picker, so the row goes in at 1. A second call also inserts
// at 1 and lands above the earlier row.
SwatchTile *ColorPickDialog::addSwatchRow(QWidget *lead)
{
    SwatchTile *swatch = _pendingSwatch();
    auto *row = new QHBoxLayout;
    row->addWidget(lead);
    row->addStretch(1);
    row->addWidget(swatch);
    // Just under the picker.
    contentLayout()->insertLayout(1, row);
    return swatch;
}

// The picker is not told, so a tapped quick colour leaves its marker where it was.
void ColorPickDialog::setPending(QRgb color)
{
    *_pending = color;
    _readout->setColor(color);
    for (SwatchTile *swatch : std::as_const(_swatches))
        swatch->setColor(color);
}

QCoro::Task<std::optional<QRgb>> ColorPickDialog::pick(int accept)
{
    // Copied before waiting: the dialog is gone when the wait ends.
    const std::shared_ptr<QRgb> pending = _pending;
    const int result = co_await exec();
    if (result != accept)
        co_return std::nullopt;
    co_return *pending;
}
