#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

#include <nlohmann/json.hpp>

#include <array>
#include <vector>

// What the simulated fixture currently shows and reports. Values are kept exactly as the
// bytes arrived (no clamping): the simulator records what the app sent, it does not judge it.
struct FixtureState {
    static constexpr int kMaxChannel = 255;

    // Which command family the fixture's output last came from.
    enum class LightSource { None, Rgb, Single, White, Effect, Custom };

    struct CustomEntry {
        int mode = 0;
        int red = 0;
        int green = 0;
        int blue = 0;
        int count = 0;
        friend bool operator==(const CustomEntry &, const CustomEntry &) = default;
    };

    // The result of applying one frame: the command's name, its decoded fields and a
    // readable line. applied is false when the fixture ignored the frame.
    struct Description {
        QString command;
        QString text;
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        bool applied = false;
    };

    bool power = true;
    int brightness = 100;
    int speed = 80;
    int effect = 0;
    int effectParam = 0;
    LightSource source = LightSource::None;
    int red = 0;
    int green = 0;
    int blue = 0;
    int singleLevel = 0;
    int warm = 0;
    int cold = 0;
    // The sequence being built from custom frames; a frame whose mode or count differs from
    // the entries so far, or that arrives once count entries are held, starts a new one.
    std::vector<CustomEntry> customSequence;
    int address = 1;
    int temperature = 25;
    int battery = 100;

    int pwmLevel(int channel) const;

    // Decodes one 9-byte frame and changes the state as the fixture would.
    Description apply(QByteArrayView frame);

    // All fields as JSON ("pwm" lists channels 1..255 at index channel - 1).
    nlohmann::ordered_json snapshot() const;

    static QString sourceName(LightSource source);

private:
    std::array<int, kMaxChannel + 1> _pwm{};
};
