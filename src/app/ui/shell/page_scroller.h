#pragma once

#include <QScrollArea>

// The shell's body: holds the page stack at the full available width, or at kMinWidth
// inside a sideways scroller when less is available. The height always fits.
class PageScroller : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 300;

    explicit PageScroller(QWidget *content, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void _layoutContent();
};
