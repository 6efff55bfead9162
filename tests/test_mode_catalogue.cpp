// The Mode page's pure parts: the effect catalogue, its texts and colours, the stored form
// of the preset slots, and the geometry of the selector, grid, label sweep and carousel.

#include "model/mode_effect.h"
#include "model/mode_preset.h"
#include "model/preset_codec.h"
#include "services/localization.h"
#include "ui/pages/mode_page/carousel_motion.h"
#include "ui/pages/mode_page/effect_glyph.h"
#include "ui/pages/mode_page/mode_colors.h"
#include "ui/pages/mode_page/mode_geometry.h"
#include "ui/pages/mode_page/mode_texts.h"
#include "ui/widgets/icon_font.h"

#include <QColor>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <climits>
#include <set>

using namespace mode_page;

// QTest::addColumn and QFETCH store cells by meta type, so the enum is registered for use as the
// icon column of catalogueRows. The macro has to stand at global scope, before the first use of
// the type as a column.
Q_DECLARE_METATYPE(model::EffectIcon)

namespace {

// The locale is fixed here and in chinese(), so expected texts do not depend on the machine that
// runs the tests.
AppLocalizations english() { return AppLocalizations(QLocale(QLocale::English)); }
AppLocalizations chinese() { return AppLocalizations(QLocale(QLocale::Chinese)); }

// One stored preset without a weight. The extra text lands just before the closing brace, so it
// has to bring its own leading comma, as in ,"weight":2.7. The colours are ARGB values written as
// unsigned decimals: 4293212469 is 0xFFE53935 and 4294954450 is 0xFFFFCDD2.
QString presetJson(const char *extra = "")
{
    return QStringLiteral(R"({"modeId":139,"speed":80,"brightness":100,"durationSec":1,"colorA":4293212469,"colorB":4294954450%1})")
        .arg(QString::fromLatin1(extra));
}

// Repeats one element into a JSON array with no spaces; a count of 0 would give [].
QString listOf(int count, const QString &element)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << element;
    return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data is not a test itself: it
// fills the table for the slot of the same name, which then runs once per row. Column names and
// types in the table have to match the QFETCH lines, and a mismatch shows up only at run time.
class TestModeCatalogue : public QObject {
    Q_OBJECT

private slots:
    // --- catalogue ---------------------------------------------------------------------

    void catalogueShape()
    {
        const std::vector<model::ModeEffect> effects = model::buildEffects();
        QCOMPARE(int(effects.size()), model::kCatalogueSize);
        // Collects the codes seen so far; insert() reports false in second when a code is already
        // there, which names the duplicate in the failure message.
        std::set<int> codes;
        for (size_t i = 0; i < effects.size(); ++i) {
            const model::ModeEffect &e = effects[i];
            QVERIFY2(codes.insert(e.code).second, qPrintable(QStringLiteral("duplicate code %1").arg(e.code)));
            QCOMPARE(e.command, model::EffectCommand::RgbMode);
            QCOMPARE(e.param, 10);
            // Positions: 0–28 the static colours and named effects, then position = code for
            // 29–127 and position = code − 29 for 157–210.
            const int expectedCode = i < 7 ? 128 + int(i) : i < 29 ? 128 + int(i) : i < 128 ? int(i) : int(i) + 29;
            QCOMPARE(e.code, expectedCode);
        }
        // The three position ranges use different formulas, yet their codes join up without a
        // hole: 29–127, 128–156 and 157–210. That is 99 + 29 + 54 = 182 codes, so one range test
        // is enough here.
        for (int code = 1; code <= 255; ++code) {
            const bool inCatalogue = (code >= 29 && code <= 210);
            QCOMPARE(model::positionOfCode(code) >= 0, inCatalogue);
        }
        // The values on either side of a byte must give exactly -1 and must not wrap: 256 cut to
        // eight bits would become 0.
        QCOMPARE(model::positionOfCode(0), -1);
        QCOMPARE(model::positionOfCode(256), -1);
        // The built-in effects are the named ones only, positions 7 to 28 with codes 135 to 156.
        // The seven static colours before them and the custom range after them are left out, and
        // the order has to be that of the catalogue.
        QCOMPARE(model::builtinEffects().size(), size_t(22));
        for (size_t i = 0; i < 22; ++i)
            QCOMPARE(model::builtinEffects()[i], effects[7 + i]);
        QCOMPARE(printable(model::EffectCommand::RgbMode), QStringLiteral("EffectCommand.rgbMode"));
        QCOMPARE(printable(model::EffectCommand::CustomColor), QStringLiteral("EffectCommand.customColor"));
    }

    void catalogueRows_data()
    {
        // The order of these columns is the order in which cells are streamed below. Colours are
        // uint because values such as 0xFFE53935 do not fit a signed int.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("first");
        QTest::addColumn<uint>("accent");
        QTest::addColumn<model::EffectIcon>("icon");
        using I = model::EffectIcon;
        // A plain struct keeps the table compact; its C strings become QString only when the rows
        // are added.
        struct Row { int pos; int code; const char *key; const char *name; uint a; uint b; I icon; };
        // The 29 static and named entries are listed in full, while the custom range is sampled
        // where its formulas could slip: both ends (29 and 210), the jump from code 127 to 157
        // between positions 127 and 128, and the palette wrap between 34 and 35. For instance 34 %
        // 7 = 6 gives white, 35 % 7 = 0 gives red, and 157 % 7 = 3 gives yellow.
        const Row rows[] = {
            {0, 128, "mode.static.R", "Red", 0xFFE53935, 0xFFFFCDD2, I::Circle},
            {1, 129, "mode.static.B", "Blue", 0xFF1E88E5, 0xFFBBDEFB, I::Circle},
            {2, 130, "mode.static.G", "Green", 0xFF43A047, 0xFFC8E6C9, I::Circle},
            {3, 131, "mode.static.G+B", "Green+Blue", 0xFF26C6DA, 0xFF1E88E5, I::Circle},
            {4, 132, "mode.static.Y", "Yellow", 0xFFFDD835, 0xFFFFF59D, I::Circle},
            {5, 133, "mode.static.P", "Purple", 0xFF8E24AA, 0xFFF3E5F5, I::Circle},
            {6, 134, "mode.static.W", "White", 0xFFFFFFFF, 0xFFBDBDBD, I::Circle},
            {7, 135, "mode.effect.rgb_change", "RGB Color Change", 0xFFE53935, 0xFF1E88E5, I::Sparkle},
            {8, 136, "mode.effect.rgbypc_change", "7Color Change", 0xFFE53935, 0xFFFDD835, I::Sparkle},
            {9, 137, "mode.effect.rgb_fade", "RGB Fade", 0xFF1E88E5, 0xFF8E24AA, I::Blur},
            {10, 138, "mode.effect.rgbypc_fade", "7Color Fade", 0xFF43A047, 0xFF8E24AA, I::Blur},
            {11, 139, "mode.effect.red_breath", "Red Breath", 0xFFE53935, 0xFFFFCDD2, I::Breath},
            {12, 140, "mode.effect.green_breath", "Green Breath", 0xFF43A047, 0xFFC8E6C9, I::Breath},
            {13, 141, "mode.effect.blue_breath", "Blue Breath", 0xFF1E88E5, 0xFFBBDEFB, I::Breath},
            {14, 142, "mode.effect.yellow_breath", "Yellow Breath", 0xFFFDD835, 0xFFFFF59D, I::Breath},
            {15, 143, "mode.effect.cyan_breath", "Cyan-Blue Breath", 0xFF26C6DA, 0xFF1E88E5, I::Breath},
            {16, 144, "mode.effect.purple_breath", "Purple Breath", 0xFF8E24AA, 0xFFF3E5F5, I::Breath},
            {17, 145, "mode.effect.white_breath", "White Breath", 0xFFFFFFFF, 0xFFBDBDBD, I::Breath},
            {18, 146, "mode.effect.red_green_breath", "RG Breath", 0xFFE53935, 0xFF43A047, I::Breath},
            {19, 147, "mode.effect.red_blue_breath", "RB Breath", 0xFFE53935, 0xFF1E88E5, I::Breath},
            {20, 148, "mode.effect.green_blue_breath", "GB Breath", 0xFF43A047, 0xFF1E88E5, I::Breath},
            {21, 149, "mode.effect.rgbwypc_strobe", "7Color Strobe", 0xFFE53935, 0xFFFFFFFF, I::Flash},
            {22, 150, "mode.effect.red_strobe", "Red Strobe", 0xFFE53935, 0xFFFF7043, I::Flash},
            {23, 151, "mode.effect.green_strobe", "Green Strobe", 0xFF43A047, 0xFF66BB6A, I::Flash},
            {24, 152, "mode.effect.blue_strobe", "Blue Strobe", 0xFF1E88E5, 0xFF42A5F5, I::Flash},
            {25, 153, "mode.effect.yellow_strobe", "Yellow Strobe", 0xFFFDD835, 0xFFFFA726, I::Flash},
            {26, 154, "mode.effect.cyan_strobe", "Cyan-Blue Strobe", 0xFF26C6DA, 0xFF1E88E5, I::Flash},
            {27, 155, "mode.effect.purple_strobe", "Purple Strobe", 0xFF8E24AA, 0xFFBA68C8, I::Flash},
            {28, 156, "mode.effect.white_strobe", "White Strobe", 0xFFFFFFFF, 0xFFBDBDBD, I::Flash},
            // Custom range: palette by code modulo 7, the accent the same colour at alpha 166.
            {29, 29, "mode.effect.custom", "Custom Effect", 0xFF43A047, 0xA643A047, I::Sparkle},
            {34, 34, "mode.effect.custom", "Custom Effect", 0xFFFFFFFF, 0xA6FFFFFF, I::Sparkle},
            {35, 35, "mode.effect.custom", "Custom Effect", 0xFFE53935, 0xA6E53935, I::Sparkle},
            {127, 127, "mode.effect.custom", "Custom Effect", 0xFF43A047, 0xA643A047, I::Sparkle},
            {128, 157, "mode.effect.custom", "Custom Effect", 0xFFFDD835, 0xA6FDD835, I::Sparkle},
            {181, 210, "mode.effect.custom", "Custom Effect", 0xFFE53935, 0xA6E53935, I::Sparkle},
        };
        // The tag carries position and code, so a failing row can be found in the table without
        // counting.
        for (const Row &r : rows)
            QTest::addRow("pos %d code %d", r.pos, r.code)
                << r.pos << r.code << QString::fromLatin1(r.key) << QString::fromUtf8(r.name) << r.a << r.b << r.icon;
    }
    void catalogueRows()
    {
        QFETCH(int, position);
        QFETCH(int, code);
        QFETCH(QString, key);
        QFETCH(QString, name);
        QFETCH(uint, first);
        QFETCH(uint, accent);
        QFETCH(model::EffectIcon, icon);
        const model::ModeEffect &e = model::catalogue()[size_t(position)];
        QCOMPARE(e.code, code);
        QCOMPARE(QString::fromLatin1(e.labelKey), key);
        // Looking the key up through the English texts also proves that the catalogue's key has a
        // translation, not just that it is spelled as expected.
        QCOMPARE(english().t(key), name);
        QCOMPARE(uint(e.colors[0]), first);
        QCOMPARE(uint(e.accent()), accent);
        QCOMPARE(e.icon, icon);
        // The reverse lookup has to lead back to the same position, so both directions of the
        // mapping are checked on each row.
        QCOMPARE(model::positionOfCode(code), position);
        // The active colour is the accent, not the first colour, and it keeps its alpha: code 29
        // gives 0xA643A047, not the opaque green.
        QCOMPARE(activeColorForMode(code), QRgb(accent));
    }

    void iconKindsAreDistinctGlyphs()
    {
        // Two kinds that shared a glyph would collapse into one set entry and leave fewer than
        // five. A new icon kind has to be added both to this list and to the expected count.
        std::set<char16_t> glyphs;
        for (model::EffectIcon icon : {model::EffectIcon::Circle, model::EffectIcon::Sparkle, model::EffectIcon::Blur, model::EffectIcon::Breath,
                                model::EffectIcon::Flash})
            glyphs.insert(glyphFor(icon));
        QCOMPARE(glyphs.size(), size_t(5));
        // Distinct code points are of no use if the font that draws them cannot be loaded, so
        // loading is checked too.
        QVERIFY(IconFont::ensureLoaded());
    }

    // The label is the translated name when the code is in the catalogue and falls back to the
    // numbered form otherwise, as for 5 and 250. The subtitle carries the number in each case,
    // which is what tells custom 29 and custom 30 apart, since their labels are equal.
    void labelsAndSubtitles_data()
    {
        QTest::addColumn<bool>("chineseText");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("outside the catalogue") << false << 5 << "Mode 5" << "Mode 5";
        QTest::newRow("red breath") << false << 139 << "Red Breath" << "Mode 139";
        QTest::newRow("custom 29") << false << 29 << "Custom Effect" << "Mode 29";
        QTest::newRow("custom 30") << false << 30 << "Custom Effect" << "Mode 30";
        QTest::newRow("zh red") << true << 128 << QString::fromUtf8("红") << QString::fromUtf8("模式 128");
        QTest::newRow("zh outside") << true << 250 << QString::fromUtf8("模式 250") << QString::fromUtf8("模式 250");
    }
    void labelsAndSubtitles()
    {
        QFETCH(bool, chineseText);
        QFETCH(int, code);
        QFETCH(QString, label);
        QFETCH(QString, subtitle);
        const AppLocalizations l10n = chineseText ? chinese() : english();
        QCOMPARE(texts::effectLabelFor(l10n, code), label);
        QCOMPARE(texts::subtitle(l10n, code), subtitle);
    }

    // Zero parts are dropped: 60 gives "1m" rather than "1m0s", and 45 has no minute part. 90
    // splits into 1 × 60 + 30, so both parts appear.
    void durationText_data()
    {
        QTest::addColumn<bool>("chineseText");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("45") << false << 45 << "45s";
        QTest::newRow("59") << false << 59 << "59s";
        QTest::newRow("60") << false << 60 << "1m";
        QTest::newRow("90") << false << 90 << "1m30s";
        QTest::newRow("180") << false << 180 << "3m";
        QTest::newRow("zh 90") << true << 90 << QString::fromUtf8("1分30秒");
    }
    void durationText()
    {
        QFETCH(bool, chineseText);
        QFETCH(int, seconds);
        QFETCH(QString, text);
        QCOMPARE(texts::formatDuration(chineseText ? chinese() : english(), seconds), text);
    }

    // --- colours -----------------------------------------------------------------------

    void vividHighlight_data()
    {
        // A negative saturation means that it is not compared, for rows where only the lightness
        // matters. A nonzero exact colour replaces both HSL comparisons.
        QTest::addColumn<uint>("input");
        QTest::addColumn<double>("saturation");
        QTest::addColumn<double>("lightness");
        QTest::addColumn<uint>("exact");  // 0: compare HSL only
        // Static white's accent: a grey, so saturation rises to 0.9, lightness stays its own.
        QTest::newRow("static white accent") << 0xFFBDBDBDu << 0.9 << double(QColor(0xBD, 0xBD, 0xBD).lightnessF()) << 0u;
        // White has no hue to strengthen, so it maps to one fixed cyan instead of going through
        // the HSL adjustment.
        QTest::newRow("pure white") << 0xFFFFFFFFu << 0.0 << 0.0 << 0xFF00E5FFu;
        QTest::newRow("pure black") << 0xFF000000u << 0.9 << 0.65 << 0u;
        // The red has a saturation of about 0.77 and a lightness of about 0.55, and both stay.
        // With the grey row this shows that 0.9 is not a general floor: the grey starts at
        // saturation 0 and is raised, the red is below 0.9 and is not.
        QTest::newRow("saturated red keeps saturation") << 0xFFE53935u << double(QColor(0xE53935).hslSaturationF())
                                                         << double(QColor(0xE53935).lightnessF()) << 0u;
        QTest::newRow("dark blue lifted to 0.65") << 0xFF0D1B4Au << -1.0 << 0.65 << 0u;
        // The lightness here is about 0.81 and drops to 0.45, while the grey above at about 0.74
        // is left alone, so the upper limit lies between the two. At the dark end, 0.17 for the
        // dark blue rises to 0.65.
        QTest::newRow("light yellow pulled to 0.45") << 0xFFFFF59Du << -1.0 << 0.45 << 0u;
    }
    void vividHighlight()
    {
        QFETCH(uint, input);
        QFETCH(double, saturation);
        QFETCH(double, lightness);
        QFETCH(uint, exact);
        // The namespace is spelled out because this test slot has the same name and would hide the
        // function inside the class.
        const QRgb out = mode_page::vividHighlight(input);
        if (exact) {
            QCOMPARE(uint(out), exact);
            // The saturation and lightness cells of an exact row are only fillers, so the
            // comparisons below must not be reached.
            return;
        }
        const QColor hsl = QColor::fromRgba(out).toHsl();
        // The result went through 8-bit channels, where one step is about 0.004, so HSL values
        // read back from it cannot match the targets exactly.
        constexpr double kTolerance = 0.01;
        if (saturation >= 0)
            QVERIFY2(qAbs(hsl.hslSaturationF() - saturation) < kTolerance,
                     qPrintable(QStringLiteral("saturation %1").arg(hsl.hslSaturationF())));
        QVERIFY2(qAbs(hsl.lightnessF() - lightness) < kTolerance,
                 qPrintable(QStringLiteral("lightness %1").arg(hsl.lightnessF())));
        QCOMPARE(qAlpha(out), qAlpha(input));
    }

    // Code 5 has no catalogue entry to take an accent from, so opaque white stands in.
    void activeColourOutsideCatalogueIsWhite() { QCOMPARE(activeColorForMode(5), QRgb(0xFFFFFFFF)); }

    // --- stored presets ----------------------------------------------------------------

    void presetStoredForm()
    {
        // The braces leave every slot empty. Filling 0 and 2 but not 1 puts a gap between two
        // presets, so the test sees whether positions survive. The values have to lie within the
        // member ranges, because decode() clamps and the round trip below would otherwise differ.
        model::PresetSlots slotList{};
        slotList[0] = model::ModePreset{128, 80, 100, 1, 0xFFE53935, 0xFFFFCDD2, 1};
        slotList[2] = model::ModePreset{29, 1, 55, 180, 0xFF43A047, 0xA643A047, 7};
        const QString text = model::preset_codec::encode(slotList);
        // Pins the key order, the weight as the last key, the unsigned decimal colours and null
        // for an empty slot. Presets already stored have this form, so a change here affects
        // reading them back.
        QVERIFY(text.startsWith(
            QStringLiteral(R"([{"modeId":128,"speed":80,"brightness":100,"durationSec":1,"colorA":4293212469,"colorB":4294954450,"weight":1},null,{"modeId":29,)")));
        QVERIFY(!text.contains(QLatin1Char(' ')));
        // All 50 slots are written, trailing empty ones included: 50 − 2 filled = 48 nulls.
        QCOMPARE(text.count(QStringLiteral("null")), 48);
        QCOMPARE(model::preset_codec::decode(text), std::optional<model::PresetSlots>(slotList));
    }

    void presetDecoding_data()
    {
        // Decoding is strict about the six required members and lenient about weight. A missing or
        // non-numeric weight becomes 1 and a number is truncated and held within 1 to 10, while a
        // missing or non-numeric required member rejects the whole text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("filled");   // number of filled slots
        QTest::addColumn<int>("weight0");  // weight of slot 0 when filled
        QTest::newRow("empty list") << "[]" << true << 0 << 0;
        QTest::newRow("ten elements") << listOf(10, presetJson()) << true << 10 << 1;
        // Elements past the fiftieth are dropped; a list that is too long is not an error.
        QTest::newRow("sixty elements: first fifty") << listOf(60, presetJson()) << true << 50 << 1;
        QTest::newRow("missing weight is 1") << listOf(1, presetJson()) << true << 1 << 1;
        QTest::newRow("weight 2.7 is 2") << listOf(1, presetJson(R"(,"weight":2.7)")) << true << 1 << 2;
        QTest::newRow("weight not a number is 1") << listOf(1, presetJson(R"(,"weight":"x")")) << true << 1 << 1;
        QTest::newRow("weight 0 is the least, 1") << listOf(1, presetJson(R"(,"weight":0)")) << true << 1 << 1;
        QTest::newRow("weight 1e300 is the most, 10") << listOf(1, presetJson(R"(,"weight":1e300)")) << true << 1 << 10;
        // The element index is the slot index, so the only preset lands in slot 3 and slots 0 to 2
        // stay empty. The weight cell is not read for this row.
        QTest::newRow("non-object elements leave gaps") << "[5,\"a\",null," + presetJson() + "]" << true << 1 << 0;
        // The first element is valid, yet nothing of it is kept: one broken object fails the whole
        // list instead of leaving a gap, unlike the non-object elements above.
        QTest::newRow("missing colorB rejects all")
            << "[" + presetJson() + R"(,{"modeId":1,"speed":1,"brightness":1,"durationSec":1,"colorA":1}])" << false << 0 << 0;
        QTest::newRow("string number rejects all")
            << R"([{"modeId":"128","speed":1,"brightness":1,"durationSec":1,"colorA":1,"colorB":1}])" << false << 0 << 0;
        QTest::newRow("not json") << "{oops" << false << 0 << 0;
        QTest::newRow("object, not a list") << R"({"a":1})" << false << 0 << 0;
        QTest::newRow("a number") << "12" << false << 0 << 0;
    }
    void presetDecoding()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(int, filled);
        QFETCH(int, weight0);
        const std::optional<model::PresetSlots> decoded = model::preset_codec::decode(text);
        QCOMPARE(decoded.has_value(), accepted);
        // A rejected text has no slots to count, so the remaining cells apply to accepted rows
        // only.
        if (!decoded)
            return;
        int count = 0;
        for (const auto &slot : *decoded)
            count += slot ? 1 : 0;
        QCOMPARE(count, filled);
        // Slot 0 may be empty in an accepted list, as in the rows for the empty list and for the
        // gaps.
        if ((*decoded)[0])
            QCOMPARE((*decoded)[0]->weight, weight0);
    }

    // Damaged or hand-edited numbers: every one saturates into int and then into its member's
    // range (colours keep the low 32 bits); none is undefined behaviour.
    void presetNumbersSaturate_data()
    {
        // Each number has two expectations. As an int it is truncated towards zero and saturated;
        // as a colour it is truncated and reduced to its low 32 bits.
        QTest::addColumn<QString>("number");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<uint>("asColour");
        // 1e300 as a double is a multiple of 2^32, so its low 32 bits are 0. Saturating to the
        // largest 64-bit integer first would give 0xFFFFFFFF instead and fail this row.
        QTest::newRow("1e300") << "1e300" << INT_MAX << 0u;
        QTest::newRow("-1e300") << "-1e300" << INT_MIN << 0u;
        QTest::newRow("4294967296.5") << "4294967296.5" << INT_MAX << 0u;
        // This number is too big for int but fits 32 unsigned bits, so the two columns part:
        // INT_MAX for the numeric members, the untouched value for a colour. One step further,
        // 4294967296.5 truncates to 2^32 and leaves colour 0.
        QTest::newRow("4294967295") << "4294967295" << INT_MAX << 0xFFFFFFFFu;
        QTest::newRow("-1") << "-1" << -1 << 0xFFFFFFFFu;
        QTest::newRow("2.9") << "2.9" << 2 << 2u;
        QTest::newRow("-2.9") << "-2.9" << -2 << 0xFFFFFFFEu;
    }
    void presetNumbersSaturate()
    {
        QFETCH(QString, number);
        QFETCH(int, asInt);
        QFETCH(uint, asColour);
        // A single arg() call replaces every %1, so the same number reaches all seven members at
        // once.
        const QString element = QStringLiteral(
            R"([{"modeId":%1,"speed":%1,"brightness":%1,"durationSec":%1,"colorA":%1,"colorB":%1,"weight":%1}])").arg(number);
        const std::optional<model::PresetSlots> decoded = model::preset_codec::decode(element);
        QVERIFY(decoded && (*decoded)[0]);
        const model::ModePreset &p = *(*decoded)[0];
        // The expected value takes both steps in turn, first the int from the table and then the
        // member's own range. For weight, 1e300 becomes INT_MAX and then kMaxWeight, and -1
        // becomes kMinWeight.
        QCOMPARE(p.modeId, std::clamp(asInt, model::ModePreset::kMinModeId, model::ModePreset::kMaxModeId));
        QCOMPARE(p.speed, std::clamp(asInt, model::ModePreset::kMinSpeed, model::ModePreset::kMaxSpeed));
        QCOMPARE(p.brightness, std::clamp(asInt, model::ModePreset::kMinBrightness, model::ModePreset::kMaxBrightness));
        QCOMPARE(p.durationSec, std::clamp(asInt, model::ModePreset::kMinDurationSec, model::ModePreset::kMaxDurationSec));
        QCOMPARE(p.weight, std::clamp(asInt, model::ModePreset::kMinWeight, model::ModePreset::kMaxWeight));
        // Colours have no range to be clamped to, so the low 32 bits are the final value.
        QCOMPARE(uint(p.colorA), asColour);
        QCOMPARE(uint(p.colorB), asColour);
    }

    // --- geometry ----------------------------------------------------------------------

    void selectorIndexFor_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("x");
        QTest::addColumn<int>("index");
        // 182 dots have 181 gaps, spread over a track of 316 − 16 = 300. Dot i is hit at x = 3 + i
        // × s, which puts the last one at 303, the W − 13 limit named below.
        const double s = 300.0 / 181;
        QTest::newRow("first dot") << 316.0 << 3.0 << 0;
        QTest::newRow("left of first dot") << 316.0 << -20.0 << 0;
        QTest::newRow("last dot") << 316.0 << 303.0 << 181;
        QTest::newRow("beyond W-13") << 316.0 << 315.0 << 181;
        QTest::newRow("just below a half") << 316.0 << 3 + 10.49 * s << 10;
        QTest::newRow("half rounds up") << 316.0 << 3 + 10.5 * s << 11;
        QTest::newRow("middle") << 316.0 << 3 + 90 * s << 90;
        // A width of 16 leaves no track, so the step is 0. The index has to be 0 then, without a
        // division by that step.
        QTest::newRow("narrow strip") << 16.0 << 50.0 << 0;
    }
    void selectorIndexFor()
    {
        QFETCH(double, width);
        QFETCH(double, x);
        QFETCH(int, index);
        namespace sel = geometry::selector;
        const double s = sel::step(width, model::kCatalogueSize);
        // The x value is limited before it is turned into an index, the order that brings touches
        // beyond either end onto the first or last dot.
        QCOMPARE(sel::indexFor(sel::limitX(x, width), s, model::kCatalogueSize), index);
    }

    void selectorLayout()
    {
        namespace sel = geometry::selector;
        QCOMPARE(sel::usableTrack(316), 300.0);
        // A strip narrower than its margins gives 0, not a negative track.
        QCOMPARE(sel::usableTrack(10), 0.0);
        QCOMPARE(sel::step(316, 182), 300.0 / 181);
        // One item has no gap to divide the track by, so the step is 0.
        QCOMPARE(sel::step(316, 1), 0.0);
        const double s = sel::step(316, 182);
        // An index of -1, the value positionOfCode gives for an unknown code, rests the knob at
        // the left end like index 0.
        QCOMPARE(sel::knobLeft(-1, s, 316), 0.0);
        QCOMPARE(sel::knobLeft(0, s, 316), 0.0);
        QCOMPARE(sel::knobLeft(181, s, 316), 316.0 - 12 - 10);
        QCOMPARE(sel::dotLeft(0, s, 316), 1.0);
        // The first dot starts at 1 and the last is 181 steps, or 300, further on.
        QCOMPARE(sel::dotLeft(181, s, 316), 301.0);
    }

    void gridColumns_data()
    {
        // Orientation matters as well as width: portrait 1100 gets five columns where landscape
        // 1024 already gets six. The aspect depends only on the column count and falls as columns
        // are added.
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("aspect");
        QTest::newRow("portrait phone 356") << 356.0 << false << 3 << 0.84;
        QTest::newRow("landscape 599") << 599.0 << true << 3 << 0.84;
        QTest::newRow("landscape 700") << 700.0 << true << 4 << 0.78;
        QTest::newRow("landscape 840") << 840.0 << true << 5 << 0.75;
        QTest::newRow("landscape 1024") << 1024.0 << true << 6 << 0.72;
        QTest::newRow("portrait 600") << 600.0 << false << 4 << 0.78;
        QTest::newRow("portrait 1100") << 1100.0 << false << 5 << 0.75;
    }
    void gridColumns()
    {
        QFETCH(double, width);
        QFETCH(bool, landscape);
        QFETCH(int, columns);
        QFETCH(double, aspect);
        QCOMPARE(geometry::grid::columns(width, landscape), columns);
        QCOMPARE(geometry::grid::aspect(columns), aspect);
        // The second argument scales the aspect by 1.15, for example 0.84 to 0.966 with three
        // columns.
        QCOMPARE(geometry::grid::aspect(columns, true), aspect * 1.15);
    }

    void sweepDurations_data()
    {
        // The rate is 50 ms per pixel, held between 600 and 8000 ms. 5 px would take 250 ms and is
        // raised to 600, 1000 px would take 50000 and is cut to 8000, and 12.345 px gives 617.25,
        // truncated to 617. 160 px meets the upper limit exactly.
        QTest::addColumn<double>("overflow");
        QTest::addColumn<int>("ms");
        QTest::newRow("100 px: 5 s") << 100.0 << 5000;
        QTest::newRow("5 px: 0.6 s") << 5.0 << 600;
        QTest::newRow("1000 px: 8 s") << 1000.0 << 8000;
        QTest::newRow("12.345 px truncated") << 12.345 << 617;
        QTest::newRow("160 px: exactly 8 s") << 160.0 << 8000;
    }
    void sweepDurations()
    {
        QFETCH(double, overflow);
        QFETCH(int, ms);
        QCOMPARE(geometry::sweep::durationMs(overflow), ms);
    }

    void sweepGoesBackAndForth()
    {
        using geometry::sweep::offsetAt;
        // The arguments are elapsed time, overflow and the duration of one direction, so a full
        // cycle lasts 10000 ms here. At 7500 the label is halfway back, and 12500 is 2500 ms into
        // the second cycle.
        QCOMPARE(offsetAt(0, 100, 5000), 0.0);
        QCOMPARE(offsetAt(2500, 100, 5000), 50.0);
        QCOMPARE(offsetAt(5000, 100, 5000), 100.0);
        QCOMPARE(offsetAt(7500, 100, 5000), 50.0);
        QCOMPARE(offsetAt(10000, 100, 5000), 0.0);
        QCOMPARE(offsetAt(12500, 100, 5000), 50.0);
        // With no overflow there is nothing to sweep, so the offset stays 0 at any time.
        QCOMPARE(offsetAt(1000, 0, 600), 0.0);
    }

    void cardScale_data()
    {
        // The scale falls linearly by 0.12 over the first page of distance and then stays: 0.5
        // away gives 1 − 0.06 = 0.94, while 1 and 5 pages away both give 0.88. The sign of the
        // distance does not matter.
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("scale");
        QTest::newRow("centred") << 4 << 4.0 << 1.0;
        QTest::newRow("half away") << 4 << 3.5 << 0.94;
        QTest::newRow("neighbour") << 4 << 5.0 << 0.88;
        QTest::newRow("far") << 4 << 9.0 << 0.88;
    }
    void cardScale()
    {
        QFETCH(int, index);
        QFETCH(double, position);
        QFETCH(double, scale);
        QVERIFY(qFuzzyCompare(geometry::carousel::cardScale(index, position), scale));
    }

    // --- carousel motion ---------------------------------------------------------------

    void carouselMoveIsOneScroll()
    {
        CarouselMotion motion(model::kCatalogueSize);
        // With animations off each move finishes inside its own call, so the events can be
        // compared straight away without running an event loop.
        motion.setAnimationsEnabled(false);
        QStringList events;
        connect(&motion, &CarouselMotion::scrollStarted, this, [&] { events << "start"; });
        connect(&motion, &CarouselMotion::pageChanged, this, [&](int page) { events << QString::number(page); });
        connect(&motion, &CarouselMotion::scrollEnded, this, [&] { events << "end"; });
        motion.jumpTo(7);
        // A jump reports the target page only, with none of the pages in between, and is framed by
        // one start and one end.
        QCOMPARE(events, (QStringList{"start", "7", "end"}));
        events.clear();
        // Drag amounts are in pages. From 7 the position goes to 7.4, 7.6 and 8.6, and a page is
        // reported when the nearest one changes: none, then 8, then 9.
        motion.beginDrag();
        motion.dragBy(0.4);
        motion.dragBy(0.2); // crosses 7.5
        motion.dragBy(1.0); // crosses 8.5
        // Released without velocity at 8.6, the motion settles on 9. The settling belongs to the
        // drag's scroll, so it adds no second start, and since 9 was already reported, no further
        // page.
        motion.endDrag(0);
        QCOMPARE(events, (QStringList{"start", "8", "9", "end"}));
        QCOMPARE(motion.position(), 9.0);
        events.clear();
        bool done = false;
        // The target is the current page. The scroll still starts and ends and the callback still
        // runs, so code waiting for completion is not left hanging, but no page change is
        // reported.
        motion.animateTo(9, 50, [&] { done = true; });
        QVERIFY(done);
        QCOMPARE(events, (QStringList{"start", "end"}));
    }

    void flingTargets_data()
    {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("velocity");
        QTest::addColumn<int>("target");
        // Without velocity the nearest page wins.
        QTest::newRow("released in place below half") << 3.4 << 0.0 << 3;
        QTest::newRow("released in place above half") << 3.6 << 0.0 << 4;
        // Rounding alone would return to 3 here and to 4 in the next row; any flick in these rows
        // moves on to the next page in its direction.
        QTest::newRow("slow flick forward moves one page") << 3.1 << 1.0 << 4;
        QTest::newRow("slow flick back moves one page") << 3.9 << -1.0 << 3;
        // A fast fling is not held to one page: velocity 40 carries it ten pages, from 3 to 13.
        QTest::newRow("fast fling carries") << 3.0 << 40.0 << 13;
        QTest::newRow("fling past the end stops at the end") << 180.0 << 100.0 << 181;
        QTest::newRow("fling past the start stops at 0") << 1.0 << -100.0 << 0;
    }
    void flingTargets()
    {
        QFETCH(double, position);
        QFETCH(double, velocity);
        QFETCH(int, target);
        // flingTarget is static and works from its arguments alone, so no motion object or signal
        // handling is needed. The count bounds the result to 0 through count − 1.
        QCOMPARE(CarouselMotion::flingTarget(position, velocity, model::kCatalogueSize), target);
    }
};

// Generates main() with an application object that exists before the first slot runs. The moc
// include that follows is needed because the Q_OBJECT class is defined in a .cpp file, not in a
// header.
QTEST_MAIN(TestModeCatalogue)
#include "test_mode_catalogue.moc"
