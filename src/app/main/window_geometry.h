#pragma once

#include <QObject>
#include <QSize>
#include <memory>

class QSettings;
class QWidget;

// Keeps the main window's position and size across runs in the host's QSettings (not a
// preference of the fixture): restores it at start, the default size the first time or
// when the stored place lies on no screen, and stores it whenever the window closes.
class WindowGeometry : public QObject {
    Q_OBJECT
public:
    static constexpr QSize kDefaultSize{380, 800};
    static inline const char *kKey = "window/geometry";

    // Restores the window's geometry and watches it; `settings` is the host's store.
    WindowGeometry(QWidget *window, std::unique_ptr<QSettings> settings);
    ~WindowGeometry() override;

    // True when a stored geometry was applied.
    bool restored() const { return _restored; }
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_window;
    std::unique_ptr<QSettings> _settings;
    bool _restored = false;
};
