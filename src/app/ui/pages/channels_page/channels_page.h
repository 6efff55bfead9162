#pragma once

#include "ui/pages/app_page.h"

#include <QWidget>
#include <QCoro/QCoroTask>
#include <array>

class PassThroughController;
class QScrollArea;

namespace channels {
class ChannelFaderH;
class ChannelsPageState;
} // namespace channels

// The Channels page: 20 PWM faders in a scrolling list, each with its display colour.
// Its values live in ChannelsPageState; the faders report to it and it redraws them.
class ChannelsPage : public QWidget, public AppPage {
    Q_OBJECT
public:
    static constexpr int kChannelCount = 20;

    explicit ChannelsPage(PassThroughController &controller, QWidget *parent = nullptr);
    ~ChannelsPage() override;

    // Sends every channel level when the page is shown (nothing while the link is down).
    QCoro::Task<> sendAllChannelsPublic();
    QCoro::Task<> sendShownState() override { return sendAllChannelsPublic(); }
    void reloadStored() override;

    channels::ChannelsPageState &state() const { return *_state; }
    // Channels count from 1.
    channels::ChannelFaderH *fader(int channel) const;
    QScrollArea *list() const { return _list; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void _redraw();

    channels::ChannelsPageState *_state;
    QScrollArea *_list;
    std::array<channels::ChannelFaderH *, kChannelCount> _faders{};
    // The state changed while the page was hidden: the faders catch up when it is shown.
    bool _stale = false;
};
