#pragma once

#include "ui/widgets/notice_strip.h"

class PassThroughController;

// A line over the pages while the module cannot be reached: what the user changes now is
// not on the light yet and goes out once the link is back. Hidden during the first
// connect of a run, which takes a moment even when all is well.
class LinkAwayLine : public NoticeStrip {
    Q_OBJECT
public:
    explicit LinkAwayLine(PassThroughController &controller, QWidget *parent = nullptr);

    // The module is away, as far as this line can tell.
    bool linkAway() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void _refresh();
    void _retranslate();

    PassThroughController &_controller;
    bool _seenConnected = false;
};
