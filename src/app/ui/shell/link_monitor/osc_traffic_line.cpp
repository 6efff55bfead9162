/*
 * Keeps one label in step with the server's counters without redrawing for each message. The first
 * change arms a single-shot timer, later ones are absorbed while it runs, and its timeout reads
 * the counters as they stand then. The constructor and a language change redraw at once.
 */
#include "ui/shell/link_monitor/osc_traffic_line.h"

#include "osc/osc_server.h"
#include "services/localization.h"

#include <QEvent>

OscTrafficLine::OscTrafficLine(osc::OscServer &server, QWidget *parent) : QLabel(parent), _server(&server)
{
    setObjectName(QStringLiteral("oscTrafficLine"));
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    _timer.setSingleShot(true);
    _timer.setInterval(kRefreshMs);
    connect(&_timer, &QTimer::timeout, this, &OscTrafficLine::_refresh);
    connect(&server, &osc::OscServer::countersChanged, this, [this] {
        // A running timer is left alone: restarting it would put the redraw off for as long as
        // messages kept coming less than 250 ms apart. Changes at 0, 100 and 200 ms give one
        // redraw at about 250 ms, with all three counted.
        if (!_timer.isActive())
            _timer.start();
    });
    _refresh();
}

void OscTrafficLine::_refresh()
{
    // Once the server is gone the last text stays.
    if (!_server)
        return;
    const osc::OscServer::Counters &c = _server->counters();
    const AppLocalizations texts = AppLocalizations::of(this);
    QString line = texts.t(QStringLiteral("osc.monitor"));
    // Pairs each placeholder with its count. One that the translated text lacks is just not found,
    // so a language may leave a count out.
    const std::pair<const char *, qint64> values[] = {{"{received}", c.received},
                                                      {"{applied}", c.applied},
                                                      {"{ignored}", c.notApplicable},
                                                      {"{bad}", c.bad()},
                                                      {"{malformed}", c.malformed},
                                                      {"{unknown}", c.unknownAddress},
                                                      {"{type}", c.wrongType},
                                                      {"{range}", c.outOfRange},
                                                      {"{refused}", c.refusedSenders},
                                                      {"{feedback}", _server->feedbackSent()}};
    for (const auto &[name, value] : values)
        line.replace(QLatin1String(name), QString::number(value));
    setText(line);
}

void OscTrafficLine::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _refresh();
}
