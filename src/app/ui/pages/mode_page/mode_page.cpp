#include "ui/pages/mode_page/mode_page.h"

#include "controllers/pass_through_controller.h"
#include "services/clock.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/mode_page_state.h"

using namespace mode_page;

ModePage::ModePage(PassThroughController &controller, QWidget *parent)
    : ModePage(controller, Clock::monotonic(), parent)
{
}

ModePage::ModePage(PassThroughController &controller, Clock &clock, QWidget *parent)
    : QWidget(parent), _controller(controller)
{
    _motion = new CarouselMotion(kCatalogueSize, this);
    _state = new ModePageState(controller, clock, this);
    _state->attachCarousel(_motion);
    _state->begin();
}

ModePage::~ModePage() { _state->stopPlaylistPublic(); }

QCoro::Task<> ModePage::sendCurrentModePublic() { return _state->sendCurrentModePublic(); }

void ModePage::stopPlaylistPublic() { _state->stopPlaylistPublic(); }
