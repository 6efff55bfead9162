#include "main/kelo_app.h"

#include "services/app_lifecycle.h"

#include "main/splash_layer.h"
#include "ui/pages/color_tabs/color_tabs_page.h"
#include "ui/shell/app_shell.h"

#include <QGuiApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <QVBoxLayout>

namespace {

// The start-up benchmark's probe: a named stamp of the steady clock on stderr.
bool startupProbeEnabled() { return qEnvironmentVariableIsSet("TINDRA_STARTUP_PROBE"); }

void reportStartupStamp(const char *name)
{
    const auto ns = std::chrono::steady_clock::now().time_since_epoch() / std::chrono::nanoseconds(1);
    std::fprintf(stderr, "%s %lld\n", name, static_cast<long long>(ns));
    std::fflush(stderr);
}

} // namespace

KeloApp::KeloApp(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    _languageCode = resolveLanguage(_state.localeMode(), QLocale::system());
    AppLocalizations::setScope(this, _languageCode);
    _qtTranslations.apply(_languageCode);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The first frame is the splash alone; the shell with its four pages is built right
    // after it, so the window shows up without waiting for them.
    _splash = new SplashLayer(this);
    _splash->raise();
    connect(_splash, &SplashLayer::painted, this, [this] {
        if (startupProbeEnabled() && !_firstFrameReported) {
            _firstFrameReported = true;
            reportStartupStamp("first-frame");
        }
        // Removed right after the first frame that shows it.
        QTimer::singleShot(0, this, [this] {
            _ensureShell();
            _state.firstFrameDrawn();
        });
    });

    connect(&_state, &KeloAppState::changed, this, &KeloApp::_render);
    connect(&AppLifecycle::instance(), &AppLifecycle::stateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            _state.onResumed();
    });
    _render();
    _state.start();
}

KeloApp::~KeloApp() = default;

bool KeloApp::isSplashVisible() const { return _splash && !_splash->isHidden(); }

AppShell *KeloApp::shell()
{
    _ensureShell();
    return _shell;
}

void KeloApp::_ensureShell()
{
    if (_shell)
        return;
    _shell = new AppShell(_state.controller(), _state.localeMode(),
                          [this](LocaleMode mode) { _state.chooseLocale(mode); }, this);
    _shell->setRig(&_state.rig());
    _shell->setLiveInput(&_state.liveInput());
    _shell->setOsc(&_state.osc());
    layout()->addWidget(_shell);
    if (_splash)
        _splash->raise();
    // The window is usable once the Color page has been painted and shown.
    if (startupProbeEnabled())
        _shell->colorPage()->installEventFilter(this);
}

bool KeloApp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && _shell && watched == _shell->colorPage()) {
        watched->removeEventFilter(this);
        // After the frame that holds the page is done.
        QTimer::singleShot(0, this, [] { reportStartupStamp("usable-frame"); });
    }
    return QWidget::eventFilter(watched, event);
}

void KeloApp::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (_splash)
        _splash->setGeometry(rect());
}

void KeloApp::_render()
{
    const QString language = resolveLanguage(_state.localeMode(), QLocale::system());
    if (language != _languageCode) {
        _languageCode = language;
        _qtTranslations.apply(language);
        AppLocalizations::setScope(this, language);
    }
    if (_shell)
        _shell->setLocaleMode(_state.localeMode());
    setWindowTitle(AppLocalizations::of(this).t(QStringLiteral("app.title")));
    if (_splash && !_state.showSplash()) {
        _splash->hide();
        _splash->deleteLater();
        _splash = nullptr;
    }
}
