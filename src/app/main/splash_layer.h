#pragma once

#include <QImage>
#include <QWidget>

// A black full-window layer showing the splash picture. Tells when it has been painted once,
// so the root can remove it right after the first frame.
class SplashLayer : public QWidget {
    Q_OBJECT
public:
    explicit SplashLayer(QWidget *parent = nullptr);

signals:
    void painted();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage _picture;
};
