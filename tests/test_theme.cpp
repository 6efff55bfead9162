#include "model/mode_effect.h"
#include "model/mode_preset.h"
#include "ui/pages/mode_page/mode_carousel.h"
#include "ui/pages/mode_page/mode_paint.h"
#include "ui/pages/mode_page/preset_tile.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme.h"

#include <QtTest>

using namespace theme;

// The theme's colours read well: every pairing of text and ground it offers reaches the
// 4.5:1 contrast of body text, computed from the theme's own values.
class TestTheme : public QObject {
    Q_OBJECT

    static QColor c(QRgb rgb) { return QColor::fromRgba(rgb); }

private slots:
    void contrastRatioFollowsTheFormula_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor(0x33, 0x66, 0x99) << QColor(0x33, 0x66, 0x99) << 1.0;
        QTest::newRow("white on mid grey #777") << QColor(Qt::white) << QColor(0x77, 0x77, 0x77) << 4.48;
        QTest::newRow("order does not matter") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("white on yellow") << QColor(Qt::white) << QColor(Qt::yellow) << 1.07;
    }
    void contrastRatioFollowsTheFormula()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
    }

    void textOnTheThemesGroundsReads_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("ground");
        QTest::newRow("primary button") << c(kWhite) << c(kPrimary);
        QTest::newRow("primary button pressed") << c(kWhite) << c(kPrimaryPressed);
        QTest::newRow("button") << c(kText) << c(kSurfaceHigh);
        QTest::newRow("button under the pointer") << c(kText) << c(kSurfaceHover);
        QTest::newRow("destructive button") << c(kDanger) << c(kSurfaceHigh);
        QTest::newRow("destructive button under the pointer") << c(kDanger) << c(kSurfaceHover);
        QTest::newRow("error on a sheet") << c(kDanger) << c(kSurface);
        QTest::newRow("link on a dialog") << c(kAccentLight) << c(kSurface);
        QTest::newRow("link on a black card") << c(kAccentLight) << c(kBlack);
        QTest::newRow("muted on a sheet") << c(kTextMuted) << c(kSurface);
        QTest::newRow("muted on a button") << c(kTextMuted) << c(kSurfaceHigh);
        QTest::newRow("muted on the page") << c(kTextMuted) << c(kBackground);
        QTest::newRow("field text") << c(kText) << c(kChip);
        QTest::newRow("selected list row") << c(kWhite) << c(kPrimary);
        QTest::newRow("dark text on white") << c(kTextOnLight) << c(kWhite);
    }
    void textOnTheThemesGroundsReads()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, ground);
        const double ratio = contrastRatio(text, ground);
        QVERIFY2(ratio >= kMinTextContrast, qPrintable(QStringLiteral("%1:1").arg(ratio, 0, 'f', 2)));
    }

    // A preset tile shows its effect's two colours as a gradient; its texts take light or
    // dark, whichever reads over the whole gradient.
    void everyPresetTileTextReads()
    {
        const auto &effects = model::catalogue();
        QVERIFY(!effects.empty());
        for (const model::ModeEffect &effect : effects) {
            model::ModePreset preset;
            preset.modeId = effect.code;
            preset.colorA = effect.colors[0];
            preset.colorB = effect.colors[1];
            const QColor text = mode_page::tileTextColor(preset);
            const QColor a = c(effect.colors[0]);
            const QColor b = c(effect.colors[1]);
            const QColor middle = QColor::fromRgbF((a.redF() + b.redF()) / 2, (a.greenF() + b.greenF()) / 2,
                                                   (a.blueF() + b.blueF()) / 2);
            const double worst = worstContrast(text, {a, b, middle});
            if (mode_page::tileTextNeedsHalo(preset)) {
                // A gradient from dark to light: neither colour reads everywhere, so the
                // texts stand on a halo, and against it they read.
                for (const QColor &ground : {a, b, middle}) {
                    const QColor halo = compositeOver(haloFor(text), ground);
                    QVERIFY2(contrastRatio(text, halo) >= kMinTextContrast, qPrintable(QString::number(effect.code)));
                }
                continue;
            }
            QVERIFY2(worst >= kMinTextContrast,
                     qPrintable(QStringLiteral("effect %1 (%2 → %3): %4:1 with %5")
                                    .arg(effect.code)
                                    .arg(a.name(), b.name())
                                    .arg(worst, 0, 'f', 2)
                                    .arg(text.name())));
        }
    }

    // The carousel's card texts keep their fixed colours; where a card is too light or dark
    // for them they stand on a halo, and against that halo they read.
    void carouselCardTextsReadOnTheirHalo_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::newRow("selected") << true;
        QTest::newRow("not selected") << false;
    }
    void carouselCardTextsReadOnTheirHalo()
    {
        QFETCH(bool, selected);
        int haloed = 0;
        for (const model::ModeEffect &effect : model::catalogue()) {
            const QColor text = mode_page::cardTextColor(selected);
            const double opacity = selected ? 1.0 : 0.65;
            const QColor black = c(kBackground);
            const QColor a = compositeOver(mode_page::paint::withOpacity(effect.colors[0], opacity), black);
            const QColor b = compositeOver(mode_page::paint::withOpacity(effect.colors[1], opacity), black);
            const QColor solid = compositeOver(text, a);
            if (!mode_page::cardTextNeedsHalo(effect, selected)) {
                QVERIFY2(worstContrast(solid, {a, b}) >= kMinTextContrast, qPrintable(QString::number(effect.code)));
                continue;
            }
            ++haloed;
            for (const QColor &ground : {a, b}) {
                const QColor halo = compositeOver(haloFor(text), ground);
                const double ratio = contrastRatio(compositeOver(text, halo), halo);
                QVERIFY2(ratio >= kMinTextContrast,
                         qPrintable(QStringLiteral("effect %1 on %2: %3:1").arg(effect.code).arg(ground.name()).arg(ratio)));
            }
        }
        // The selected White card is one of them.
        if (selected)
            QVERIFY(haloed > 0);
    }

    void styleSheetIsComplete()
    {
        const QString sheet = styleSheet();
        QVERIFY(!sheet.contains(QLatin1Char('@')));
        // Scroll bars come without arrow buttons.
        QVERIFY(sheet.contains(QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0;")));
        QVERIFY(sheet.contains(QStringLiteral("[buttonRole=\"primary\"]")));
        QVERIFY(sheet.contains(QColor::fromRgba(kPrimary).name()));
    }
};

QTEST_MAIN(TestTheme)
#include "test_theme.moc"
