/*
 * Sets up the shared colour dialog for this page: names its parts, adds a full-width OK button and
 * passes the outcome of pick() to the awaiting caller.
 */
#include "ui/pages/custom_page/add_color_dialog.h"

#include "services/localization.h"
#include "ui/pages/custom_page/custom_page_style.h"
#include "ui/widgets/color_pick_dialog.h"
#include "ui/widgets/quick_color_row.h"
#include "ui/widgets/rgb_disk_picker.h"
#include "ui/widgets/rgb_readout.h"
#include "ui/widgets/swatch_tile.h"

#include <QPushButton>

namespace custom_page {

QCoro::Task<std::optional<QRgb>> showAddColorDialog(QWidget *context, QRgb start)
{
    const AppLocalizations l10n = AppLocalizations::of(context);
    auto *dialog = new ColorPickDialog(context, start);
    // The object names let findChild() and style sheets reach the dialog's parts, so renaming one
    // affects such lookups.
    dialog->setObjectName(QStringLiteral("addColorDialog"));
    dialog->picker()->setObjectName(QStringLiteral("addColorPicker"));
    dialog->readout()->setObjectName(QStringLiteral("addColorInfo"));
    dialog->swatch()->setObjectName(QStringLiteral("addColorSwatch"));
    dialog->quickColors()->setObjectName(QStringLiteral("addColorQuick"));
    dialog->addFullWidthButton(l10n.t(QStringLiteral("common.ok")), style::kDialogOk)
        ->setObjectName(QStringLiteral("addColorOk"));
    // The OK button was added with this same value, so change the two together.
    co_return co_await dialog->pick(style::kDialogOk);
}

} // namespace custom_page
