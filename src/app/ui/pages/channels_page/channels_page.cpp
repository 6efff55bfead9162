#include "ui/pages/channels_page/channels_page.h"

#include "controllers/pass_through_controller.h"

ChannelsPage::ChannelsPage(PassThroughController &controller, QWidget *parent) : QWidget(parent), _controller(controller) {}

QCoro::Task<> ChannelsPage::sendAllChannelsPublic() { co_return; }
