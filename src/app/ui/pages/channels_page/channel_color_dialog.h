#pragma once

#include <QRgb>
#include <QString>
#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

namespace channels {

// The channel number in a fader's label: the whole label "CH" and decimal digits; any
// other label, or digits too large to read, gives 1.
int channelNumberOfLabel(const QString &label);

// The channel colour dialog over the window of `context`: a hue-and-saturation disk
// placed at `color`, a reset to the channel's conventional colour, the pending colour in
// two swatches and as R/G/B read-outs, six quick colours, and Cancel / OK. OK returns the
// pending colour; Cancel, Escape, a press outside the card or the dialog's end return
// nothing.
QCoro::Task<std::optional<QRgb>> _showChannelColorDialog(QWidget *context, QString label, QRgb color);

} // namespace channels
