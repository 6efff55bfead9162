#pragma once

#include "main/kelo_app_state.h"
#include "services/localization.h"

#include <QWidget>

class AppShell;
class SplashLayer;

// The application root: the window content. Owns the root state (and so the controller),
// shows the shell in the chosen language and the splash over the first frame.
class KeloApp : public QWidget {
    Q_OBJECT
public:
    explicit KeloApp(QWidget *parent = nullptr);
    ~KeloApp() override;

    KeloAppState &state() { return _state; }
    // The shell is built after the first frame; asking for it earlier builds it now.
    AppShell *shell();
    // The language the interface shows now ("en", "zh", …).
    QString languageCode() const { return _languageCode; }
    bool isSplashVisible() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _render();
    void _ensureShell();

    KeloAppState _state;
    AppShell *_shell = nullptr;
    SplashLayer *_splash = nullptr;
    bool _firstFrameReported = false;
    QtTranslations _qtTranslations;
    QString _languageCode;
};
