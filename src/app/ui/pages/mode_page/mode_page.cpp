#include "ui/pages/mode_page/mode_page.h"

#include "controllers/pass_through_controller.h"

ModePage::ModePage(PassThroughController &controller, QWidget *parent) : QWidget(parent), _controller(controller) {}

QCoro::Task<> ModePage::sendCurrentModePublic() { co_return; }

void ModePage::stopPlaylistPublic() {}
