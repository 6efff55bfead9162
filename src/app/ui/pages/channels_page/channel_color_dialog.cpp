/*
 * Builds the colour dialog a fader opens and waits for its answer. The fader's label is first
 * turned back into a channel number, because the reset button looks up the conventional colour by
 * number. The rest is set-up of ColorPickDialog: object names, the reset button beside the swatch,
 * and the two closing buttons.
 */
#include "ui/pages/channels_page/channel_color_dialog.h"

#include "services/localization.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/theme/theme.h"
#include "ui/widgets/color_pick_dialog.h"
#include "ui/widgets/quick_color_row.h"
#include "ui/widgets/rgb_disk_picker.h"
#include "ui/widgets/rgb_readout.h"
#include "ui/widgets/swatch_tile.h"

#include <QPushButton>
#include <QRegularExpression>

namespace channels {

namespace {
enum Result { kCancel = 0, kOk = 1 };
} // namespace

// "CH12" gives 12. "ch3" fails the pattern and gives 1; "CH99999999999" matches but overflows
// toInt, so ok is false and the result is 1 as well. The range is not limited here: "CH0" gives 0,
// for which conventionalColor returns white.
int channelNumberOfLabel(const QString &label)
{
    static const QRegularExpression pattern(QStringLiteral("^CH([0-9]+)$"));
    const QRegularExpressionMatch match = pattern.match(label);
    if (!match.hasMatch())
        return 1;
    bool ok = false;
    const int number = match.captured(1).toInt(&ok, 10);
    return ok ? number : 1;
}

QCoro::Task<std::optional<QRgb>> _showChannelColorDialog(QWidget *context, QString label, QRgb color)
{
    const AppLocalizations texts = AppLocalizations::of(context);
    const int channel = channelNumberOfLabel(label);

    auto *dialog = new ColorPickDialog(context, color);
    dialog->setObjectName(QStringLiteral("channelColorDialog"));
    dialog->picker()->setObjectName(QStringLiteral("channelColorPicker"));
    dialog->readout()->setObjectName(QStringLiteral("rgbInfo"));
    dialog->swatch()->setObjectName(QStringLiteral("pendingSwatchReadouts"));
    dialog->quickColors()->setObjectName(QStringLiteral("quickColors"));

    auto *reset = new QPushButton(texts.t(QStringLiteral("channels.reset_to_conventional")), dialog->card());
    reset->setObjectName(QStringLiteral("resetToConventional"));
    reset->setCursor(Qt::PointingHandCursor);
    reset->setProperty(theme::kButtonRole, QStringLiteral("link"));
    dialog->addSwatchRow(reset)->setObjectName(QStringLiteral("pendingSwatchTop"));
    // Reset only replaces the pending colour; the dialog stays open, and the colour counts once OK
    // is pressed.
    QObject::connect(reset, &QPushButton::clicked, dialog,
                     [dialog, channel] { dialog->setPending(ChannelsPageState::conventionalColor(channel)); });

    dialog->addButton(texts.t(QStringLiteral("common.cancel")), kCancel)->setObjectName(QStringLiteral("cancel"));
    dialog->addButton(texts.t(QStringLiteral("common.ok")), kOk, DialogFrame::ButtonRole::Primary)
        ->setObjectName(QStringLiteral("ok"));
    co_return co_await dialog->pick(kOk);
}

} // namespace channels
