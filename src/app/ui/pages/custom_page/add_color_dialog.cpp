#include "ui/pages/custom_page/add_color_dialog.h"

#include "services/localization.h"
#include "ui/pages/custom_page/custom_page_style.h"
#include "ui/widgets/dialog_frame.h"
#include "ui/widgets/quick_color_row.h"
#include "ui/widgets/rgb_disk_picker.h"
#include "ui/widgets/rgb_readout.h"
#include "ui/widgets/swatch_tile.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

namespace custom_page {

QCoro::Task<std::optional<QRgb>> showAddColorDialog(QWidget *context, QRgb start)
{
    const AppLocalizations l10n = AppLocalizations::of(context);
    QPointer<DialogFrame> frame = new DialogFrame(context);
    frame->setObjectName(QStringLiteral("addColorDialog"));
    frame->setBlackCard(true);
    frame->setCardWidth(style::kDialogCardWidth);
    // Outlives the frame, which deletes itself once closed.
    const auto pending = std::make_shared<QRgb>(start);

    auto *picker = new RgbDiskPicker(start, style::kPickerSize, frame->card());
    picker->setObjectName(QStringLiteral("addColorPicker"));
    picker->setAccessibleName(l10n.t(QStringLiteral("a11y.color_picker")));
    auto *pickerRow = new QHBoxLayout;
    pickerRow->addStretch(1);
    pickerRow->addWidget(picker);
    pickerRow->addStretch(1);

    auto *info = new RgbReadout(RgbReadout::Look::Badges, frame->card());
    info->setObjectName(QStringLiteral("addColorInfo"));
    info->setColor(start);
    auto *swatch = new SwatchTile(SwatchTile::Kind::PresetSwatch, start, frame->card());
    swatch->setObjectName(QStringLiteral("addColorSwatch"));
    swatch->setTapEnabled(false);
    auto *readoutRow = new QHBoxLayout;
    readoutRow->addWidget(info);
    readoutRow->addStretch(1);
    readoutRow->addWidget(swatch);

    auto *quick = new QuickColorRow(frame->card());
    quick->setObjectName(QStringLiteral("addColorQuick"));
    quick->setAccessibleNames(l10n.t(QStringLiteral("a11y.preset_color")));

    frame->contentLayout()->addLayout(pickerRow);
    frame->contentLayout()->addLayout(readoutRow);
    frame->contentLayout()->addWidget(quick);
    QPushButton *ok = frame->addFullWidthButton(l10n.t(QStringLiteral("common.ok")), style::kDialogOk);
    ok->setObjectName(QStringLiteral("addColorOk"));

    // Every change of the pending colour shows in the read-outs and the swatch; the
    // picker's marker is left where the user put it.
    const auto setPending = [pending, info, swatch](QRgb color) {
        *pending = color;
        info->setColor(color);
        swatch->setColor(color);
    };
    QObject::connect(picker, &RgbDiskPicker::colorChanged, frame, setPending);
    QObject::connect(quick, &QuickColorRow::colorTapped, frame, setPending);

    const int result = co_await frame->exec();
    if (result != style::kDialogOk)
        co_return std::nullopt;
    co_return *pending;
}

} // namespace custom_page
