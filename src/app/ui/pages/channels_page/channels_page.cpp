#include "ui/pages/channels_page/channels_page.h"

#include "controllers/pass_through_controller.h"
#include "ui/pages/channels_page/channel_fader.h"
#include "ui/pages/channels_page/channels_page_state.h"
#include "ui/pages/channels_page/fader_geometry.h"
#include "ui/theme/theme.h"

#include <QScrollArea>
#include <QVBoxLayout>

using channels::ChannelFaderH;
using channels::ChannelsPageState;
namespace g = fader_geometry;

namespace {
constexpr int kListTopBottom = 8;
static_assert(ChannelsPage::kChannelCount == ChannelsPageState::kChannelCount);
} // namespace

ChannelsPage::ChannelsPage(PassThroughController &controller, QWidget *parent)
    : QWidget(parent), _state(new ChannelsPageState(controller, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    _list = new QScrollArea(this);
    _list->setObjectName(QStringLiteral("channelList"));
    _list->setFocusPolicy(Qt::NoFocus);  // the faders and value boxes in it take the focus
    _list->setFrameShape(QFrame::NoFrame);
    _list->setWidgetResizable(true);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Dragged or wheeled; a bar would take width from the tracks.
    _list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(_list);

    auto *rows = new QWidget(_list);
    rows->setObjectName(QStringLiteral("channelRows"));
    // The page's own black ground, whatever the surrounding palette.
    QPalette ground = rows->palette();
    ground.setColor(QPalette::Window, QColor::fromRgba(theme::kBackground));
    rows->setPalette(ground);
    rows->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(rows);
    column->setContentsMargins(g::kListLeft, kListTopBottom, g::kListRight, kListTopBottom);
    column->setSpacing(g::kRowGap);
    for (int channel = 1; channel <= kChannelCount; ++channel) {
        const size_t index = size_t(channel - 1);
        auto *fader = new ChannelFaderH(ChannelsPageState::labelFor(channel), _state->values()[index],
                                        _state->colors()[index], rows);
        fader->setObjectName(QStringLiteral("fader%1").arg(channel));
        fader->onValueChanged = [this, channel](int level) { _state->onValueChanged(channel, level); };
        fader->onColorChanged = [this, channel](QRgb color) { _state->onColorChanged(channel, color); };
        column->addWidget(fader);
        _faders[index] = fader;
    }
    column->addStretch(1);
    _list->setWidget(rows);

    connect(_state, &ChannelsPageState::changed, this, &ChannelsPage::_redraw);
}

ChannelsPage::~ChannelsPage() = default;

void ChannelsPage::reloadStored() { _state->reloadStored(); }

QCoro::Task<> ChannelsPage::sendAllChannelsPublic()
{
    co_await _state->sendAllChannelsPublic();
}

ChannelFaderH *ChannelsPage::fader(int channel) const
{
    if (channel < 1 || channel > kChannelCount)
        return nullptr;
    return _faders[size_t(channel - 1)];
}

void ChannelsPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (_stale)
        _redraw();
}

void ChannelsPage::_redraw()
{
    // A hidden page is brought up to date when it is shown: a followed desk changes the
    // levels up to 44 times a second, and rewriting twenty value boxes is not free.
    _stale = !isVisible();
    if (_stale)
        return;
    for (size_t i = 0; i < _faders.size(); ++i) {
        _faders[i]->setValue(_state->values()[i]);
        _faders[i]->setColor(_state->colors()[i]);
    }
}
