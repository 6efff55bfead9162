/*
 * Shows the merger's sources as lines of text under a check box that starts unticked. Ticking it
 * reveals the label and starts a one-second timer; the timer, the input's source changes and a
 * language change all end in _refresh, which leaves the label alone while the box is unticked.
 * Each refresh builds the lines anew from the input's present settings and sources, so no copy of
 * them can grow stale.
 */
#include "ui/shell/link_monitor/live_universe_list.h"

#include "live_input/live_input.h"
#include "services/localization.h"
#include "ui/theme/theme.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

using live_input::InputProtocol;

namespace {
constexpr int kRefreshMs = 1000;

QString protocolLabel(InputProtocol protocol)
{
    return protocol == InputProtocol::ArtNet ? QStringLiteral("Art-Net")
           : protocol == InputProtocol::Ola  ? QStringLiteral("OLA")
                                             : QStringLiteral("sACN");
}
} // namespace

LiveUniverseList::LiveUniverseList(live_input::LiveInput &input, QWidget *parent) : QWidget(parent), _input(&input)
{
    setObjectName(QStringLiteral("liveUniverseList"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _switch = new QCheckBox(this);
    _list = new QLabel(this);
    _list->setFont(theme::font(theme::kSmallPx));
    _list->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _list->hide();
    layout->addWidget(_switch);
    layout->addWidget(_list);
    _timer.setInterval(kRefreshMs);
    connect(&_timer, &QTimer::timeout, this, &LiveUniverseList::_refresh);
    connect(&input, &live_input::LiveInput::sourcesChanged, this, &LiveUniverseList::_refresh);
    // The timer runs only while the list is shown, so a hidden list is not polled.
    connect(_switch, &QCheckBox::toggled, this, [this](bool on) {
        _list->setVisible(on);
        if (on)
            _timer.start();
        else
            _timer.stop();
        // Fills the label at once when switched on, instead of a second later. When switched off
        // the box is already unticked, so this call changes nothing.
        _refresh();
    });
    _switch->setText(AppLocalizations::of(this).t(QStringLiteral("monitor.filter_live")));
}

QStringList LiveUniverseList::lines() const
{
    QStringList out;
    // The pointer turns null when the input is destroyed; the list is then empty and the next
    // refresh blanks the label.
    if (!_input)
        return out;
    const AppLocalizations texts = AppLocalizations::of(this);
    // Protocol and universe come from the settings and are the same on each line; label, priority
    // and rate belong to the source. The rate is rounded to the nearest whole number: 43.6 shows
    // as 44.
    for (const auto &source : _input->merger().sources())
        out << texts.t(QStringLiteral("monitor.live_row"))
                   .replace(QLatin1String("{protocol}"), protocolLabel(_input->settings().protocol))
                   .replace(QLatin1String("{universe}"), QString::number(_input->settings().universe))
                   .replace(QLatin1String("{source}"), source.label)
                   .replace(QLatin1String("{priority}"), QString::number(source.priority))
                   .replace(QLatin1String("{rate}"), QString::number(std::lround(source.rateHz)));
    return out;
}

void LiveUniverseList::_refresh()
{
    if (_switch->isChecked())
        _list->setText(lines().join(QLatin1Char('\n')));
}

void LiveUniverseList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) {
        _switch->setText(AppLocalizations::of(this).t(QStringLiteral("monitor.filter_live")));
        _refresh();
    }
}
