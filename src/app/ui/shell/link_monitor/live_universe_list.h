#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QLabel;

namespace live_input {
class LiveInput;
}

// The link monitor's view of the lighting network, behind its own switch: each source of
// the universe followed, with its address, priority and packet rate, read once a second.
class LiveUniverseList : public QWidget {
    Q_OBJECT
public:
    explicit LiveUniverseList(live_input::LiveInput &input, QWidget *parent = nullptr);

    QCheckBox *filterSwitch() const { return _switch; }
    QLabel *list() const { return _list; }
    // One line per source, as shown.
    QStringList lines() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void _refresh();

    QPointer<live_input::LiveInput> _input;
    QCheckBox *_switch = nullptr;
    QLabel *_list = nullptr;
    QTimer _timer;
};
