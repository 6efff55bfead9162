#include "ui/pages/channels_page/channel_color_dialog.h"

#include "services/localization.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/theme/theme.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/quick_color_row.h"
#include "ui/widgets/rgb_disk_picker.h"
#include "ui/widgets/rgb_readout.h"
#include "ui/widgets/swatch_tile.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <memory>

namespace channels {

namespace {

enum Result { kCancel = 0, kOk = 1 };

constexpr int kCardWidth = 320;
constexpr int kPickerSize = 240;

SwatchTile *pendingSwatch(QRgb color, const QString &name, QWidget *parent)
{
    auto *swatch = new SwatchTile(SwatchTile::Kind::PresetSwatch, color, parent);
    swatch->setObjectName(name);
    swatch->setSide(theme::kTileSize);
    // It shows the pending colour; there is nothing to tap.
    swatch->setTapEnabled(false);
    return swatch;
}

} // namespace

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
    // Shared with the widgets' handlers; read after the dialog has gone.
    auto pending = std::make_shared<QRgb>(color);

    auto *dialog = new DialogFrame(context);
    dialog->setObjectName(QStringLiteral("channelColorDialog"));
    dialog->setBlackCard(true);
    dialog->setCardWidth(kCardWidth);
    QWidget *card = dialog->card();
    QVBoxLayout *content = dialog->contentLayout();

    auto *picker = new RgbDiskPicker(color, kPickerSize, card);
    picker->setObjectName(QStringLiteral("channelColorPicker"));
    picker->setAccessibleName(texts.t(QStringLiteral("a11y.color_picker")));
    content->addWidget(picker, 0, Qt::AlignHCenter);

    auto *resetRow = new QHBoxLayout;
    auto *reset = new QPushButton(texts.t(QStringLiteral("channels.reset_to_conventional")), card);
    reset->setObjectName(QStringLiteral("resetToConventional"));
    reset->setFlat(true);
    reset->setCursor(Qt::PointingHandCursor);
    QPalette link = reset->palette();
    link.setColor(QPalette::ButtonText, QColor::fromRgba(theme::kAccentLight));
    reset->setPalette(link);
    SwatchTile *topSwatch = pendingSwatch(color, QStringLiteral("pendingSwatchTop"), card);
    resetRow->addWidget(reset);
    resetRow->addStretch(1);
    resetRow->addWidget(topSwatch);
    content->addLayout(resetRow);

    auto *readoutRow = new QHBoxLayout;
    auto *readouts = new RgbReadout(RgbReadout::Look::Badges, card);
    readouts->setObjectName(QStringLiteral("rgbInfo"));
    readouts->setColor(color);
    SwatchTile *readoutSwatch = pendingSwatch(color, QStringLiteral("pendingSwatchReadouts"), card);
    readoutRow->addWidget(readouts);
    readoutRow->addStretch(1);
    readoutRow->addWidget(readoutSwatch);
    content->addLayout(readoutRow);

    auto *quick = new QuickColorRow(card);
    quick->setObjectName(QStringLiteral("quickColors"));
    quick->setAccessibleNames(texts.t(QStringLiteral("a11y.preset_color")));
    content->addWidget(quick);

    // The picker's marker is left alone: only the user's touches on the disk move it.
    const auto setPending = [=](QRgb next) {
        *pending = next;
        readouts->setColor(next);
        topSwatch->setColor(next);
        readoutSwatch->setColor(next);
    };
    QObject::connect(picker, &RgbDiskPicker::colorChanged, dialog, setPending);
    QObject::connect(quick, &QuickColorRow::colorTapped, dialog, setPending);
    QObject::connect(reset, &QPushButton::clicked, dialog,
                     [=] { setPending(ChannelsPageState::conventionalColor(channel)); });

    dialog->addButton(texts.t(QStringLiteral("common.cancel")), kCancel)->setObjectName(QStringLiteral("cancel"));
    dialog->addButton(texts.t(QStringLiteral("common.ok")), kOk, DialogFrame::ButtonRole::Primary)
        ->setObjectName(QStringLiteral("ok"));

    const int result = co_await dialog->exec();
    if (result != kOk)
        co_return std::nullopt;
    co_return *pending;
}

} // namespace channels
