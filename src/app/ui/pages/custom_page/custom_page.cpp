#include "ui/pages/custom_page/custom_page.h"

#include "controllers/pass_through_controller.h"

CustomPage::CustomPage(PassThroughController &controller, QWidget *parent) : QWidget(parent), _controller(controller) {}

QCoro::Task<> CustomPage::sendAllCustomColorsPublic() { co_return; }
