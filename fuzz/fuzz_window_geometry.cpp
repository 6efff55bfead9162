// The main window's stored place and size ("window/geometry" in the host's INI settings):
// any bytes, stored as the value or as text of the wrong type. The window always opens
// with a positive size and its middle on a screen; at the default size when nothing usable
// was stored. A place on the screen built from the input, once saved, is restored equal.
// Input: one selector byte, then the stored value's bytes.
#include "fuzz_support.h"
#include "main/window_geometry.h"

#include <QApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <cstddef>
#include <cstdint>

namespace {

QString iniPath()
{
    return qEnvironmentVariable("HOME") + QStringLiteral("/host.ini");
}

std::unique_ptr<QSettings> settings()
{
    return std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
}

void checkOnScreen(const QWidget &window, const WindowGeometry &geometry)
{
    const QRect place = window.geometry();
    if (place.width() <= 0 || place.height() <= 0 || !QGuiApplication::screenAt(place.center()))
        std::fprintf(stderr, "opens at %d,%d %dx%d (%s)\n", place.x(), place.y(), place.width(), place.height(),
                     geometry.restored() ? "restored" : "default size");
    FUZZ_CHECK(place.width() > 0 && place.height() > 0);
    FUZZ_CHECK(QGuiApplication::screenAt(place.center()) != nullptr);
    if (!geometry.restored())
        FUZZ_CHECK(window.size() == WindowGeometry::kDefaultSize);
}

// A place inside the screen's free area, at least a thumb's size. A margin all round: for
// a window not shown yet Qt guesses a title bar and keeps it on the screen.
void checkKnownPlace(fuzz::Bytes &in)
{
    constexpr int kSmallest = 100;
    constexpr int kMargin = 50;
    const QRect area =
        QGuiApplication::primaryScreen()->availableGeometry().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int width = in.in(kSmallest, area.width());
    const int height = in.in(kSmallest, area.height());
    const QRect place(area.left() + in.in(0, area.width() - width), area.top() + in.in(0, area.height() - height),
                      width, height);
    settings()->remove(QLatin1String(WindowGeometry::kKey));
    {
        QWidget window;
        auto *geometry = new WindowGeometry(&window, settings());
        window.setGeometry(place);
        geometry->save();
    }
    QWidget window;
    auto *geometry = new WindowGeometry(&window, settings());
    FUZZ_CHECK(geometry->restored());
    if (window.geometry() != place)
        std::fprintf(stderr, "saved %d,%d %dx%d, restored %d,%d %dx%d\n", place.x(), place.y(), place.width(),
                     place.height(), window.x(), window.y(), window.width(), window.height());
    FUZZ_CHECK(window.geometry() == place);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::useScratchHome("window-geometry");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_window_geometry";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Bytes in(data, size);
    checkKnownPlace(in);

    const uint8_t selector = size > 0 ? data[0] : 0;
    const QByteArray stored = size > 0 ? QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1))
                                       : QByteArray();
    {
        const std::unique_ptr<QSettings> store = settings();
        if (selector & 1)
            store->setValue(QLatin1String(WindowGeometry::kKey), QString::fromUtf8(stored));
        else
            store->setValue(QLatin1String(WindowGeometry::kKey), stored);
        store->sync();
    }
    QWidget window;
    const auto *geometry = new WindowGeometry(&window, settings());
    checkOnScreen(window, *geometry);
    return 0;
}
