#include "ui/pages/color_tabs/color_tabs_page.h"

#include "controllers/pass_through_controller.h"

ColorTabsPage::ColorTabsPage(PassThroughController &controller, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
}

QCoro::Task<> ColorTabsPage::sendCurrentValuesPublic() { co_return; }
