#pragma once

#include "ui/widgets/dialog_frame.h"

#include <QRgb>
#include <QCoro/QCoroTask>
#include <memory>
#include <optional>

class QuickColorRow;
class RgbDiskPicker;
class RgbReadout;
class SwatchTile;

// The colour dialogs of the Custom and Channels pages: a modal black card over the window
// of `context` with the dialogs' disk picker, the R/G/B read-outs with a swatch of the
// pending colour, and the six quick colours; the caller adds its buttons. The picker's
// marker starts at `start` and then moves only under the user's own touches; every other
// change of the pending colour shows in the read-outs and the swatches only.
class ColorPickDialog : public DialogFrame {
    Q_OBJECT
public:
    static constexpr int kCardWidth = 340;
    static constexpr double kPickerSize = 240;

    ColorPickDialog(QWidget *context, QRgb start);

    RgbDiskPicker *picker() const { return _picker; }
    RgbReadout *readout() const { return _readout; }
    SwatchTile *swatch() const { return _swatch; }
    QuickColorRow *quickColors() const { return _quick; }

    // A row between the picker and the read-outs: `lead` at its start and one more swatch
    // of the pending colour at its end, which is returned.
    SwatchTile *addSwatchRow(QWidget *lead);

    QRgb pending() const { return *_pending; }
    void setPending(QRgb color);

    // Opens the dialog and waits: the pending colour when it closes with `accept`,
    // nothing when it closes any other way.
    QCoro::Task<std::optional<QRgb>> pick(int accept);

private:
    SwatchTile *_pendingSwatch();

    // Read after the dialog, which deletes itself once closed, has gone.
    std::shared_ptr<QRgb> _pending;
    RgbDiskPicker *_picker;
    RgbReadout *_readout;
    SwatchTile *_swatch;
    QuickColorRow *_quick;
    QList<SwatchTile *> _swatches;
};
