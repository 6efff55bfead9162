#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace osc {
class OscServer;
}

// The link monitor's OSC line: messages received and applied, the bad ones by kind (which
// did nothing), and feedback sent. Redrawn at most every kRefreshMs, so a flood of messages
// costs the monitor nothing more.
class OscTrafficLine : public QLabel {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 250;

    explicit OscTrafficLine(osc::OscServer &server, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void _refresh();

    QPointer<osc::OscServer> _server;
    QTimer _timer;
};
