/*
 * Looks the code up in the effect catalogue to choose between a custom-colour command and a plain
 * mode command, then sends the levels given.
 */
#include "controllers/effect_start.h"

#include "controllers/pass_through_controller.h"
#include "model/mode_effect.h"

void startEffect(PassThroughController &controller, int effectCode, std::optional<int> speed,
                 std::optional<int> brightness)
{
    const model::ModeEffect *effect = model::effectForCode(effectCode);
    if (effect && effect->command == model::EffectCommand::CustomColor) {
        const QRgb accent = effect->accent();
        controller.cmdCustom(effect->code, qRed(accent), qGreen(accent), qBlue(accent), effect->param);
    } else {
        controller.cmdRgbMode(effectCode);
    }
    // Tests presence, not value: a speed of 0 is still sent.
    if (speed)
        controller.cmdSpeed(*speed);
    if (brightness)
        controller.cmdBrightness(*brightness);
}
