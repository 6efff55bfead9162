#pragma once

#include <QRgb>
#include <QCoro/QCoroTask>
#include <optional>

class QWidget;

namespace custom_page {

// The add-colour dialog: a modal black card over the window of `context` with the shared
// disk picker (its marker starting at `start` and then moving only under the user's own
// touches), the R/G/B read-outs with a swatch of the pending colour, the six quick colours
// and OK. OK gives the pending colour; any other way of closing gives none.
QCoro::Task<std::optional<QRgb>> showAddColorDialog(QWidget *context, QRgb start);

} // namespace custom_page
