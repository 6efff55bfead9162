/*
 * Measures contrast step by step: the ratio formula first, then pairs of theme constants, then the
 * gradient of each catalogue effect, and last whole cards painted into an off-screen image and
 * read back pixel by pixel. The later checks rest on contrastRatio, which the first test pins to
 * known values. Slots ending in _data fill a table, and Qt Test runs the slot of the same name
 * once per row. The slots share no state, so each can run alone. The last slot checks the text of
 * the finished style sheet instead of colours.
 */
#include "model/mode_effect.h"
#include "model/mode_preset.h"
#include "services/localization.h"
#include "ui/pages/mode_page/card_ink.h"
#include "ui/pages/mode_page/mode_paint.h"
#include "ui/pages/mode_page/mode_texts.h"
#include "ui/pages/mode_page/preset_tile.h"
#include "ui/theme/contrast.h"
#include "ui/theme/theme.h"

#include <QPainter>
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
        // The ratio is (lighter + 0.05) / (darker + 0.05) over relative luminances, so white on
        // black gives 1.05 / 0.05 = 21, the highest value possible.
        QTest::newRow("white on black") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor(0x33, 0x66, 0x99) << QColor(0x33, 0x66, 0x99) << 1.0;
        // Grey #777777 has a luminance of about 0.1845, and 1.05 / 0.2345 gives 4.48, just short
        // of the 4.5 body text needs.
        QTest::newRow("white on mid grey #777") << QColor(Qt::white) << QColor(0x77, 0x77, 0x77) << 4.48;
        QTest::newRow("order does not matter") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("white on yellow") << QColor(Qt::white) << QColor(Qt::yellow) << 1.07;
    }
    void contrastRatioFollowsTheFormula()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        // The expected ratios are rounded to two decimals, hence the tolerance of 0.01: white on
        // yellow is really about 1.074 against the 1.07 in the table.
        QVERIFY2(qAbs(contrastRatio(a, b) - ratio) < 0.01, qPrintable(QString::number(contrastRatio(a, b))));
    }

    void textOnTheThemesGroundsReads_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("ground");
        // The theme constants are QRgb values; c() turns them into QColor with their alpha kept,
        // which is the type the columns declare.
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
        // With an empty catalogue the loop below would check nothing and the test would still
        // pass.
        QVERIFY(!effects.empty());
        for (const model::ModeEffect &effect : effects) {
            model::ModePreset preset;
            preset.modeId = effect.code;
            preset.colorA = effect.colors[0];
            preset.colorB = effect.colors[1];
            const QColor text = mode_page::tileTextColor(preset);
            const QColor a = c(effect.colors[0]);
            const QColor b = c(effect.colors[1]);
            // The ends alone are not enough, because the middle can be darker than both. Red to
            // green passes through (0.5, 0.5, 0) with a luminance of about 0.199, while red has
            // 0.213 and green 0.715, so dark text reads worst halfway.
            const QColor middle = QColor::fromRgbF((a.redF() + b.redF()) / 2, (a.greenF() + b.greenF()) / 2,
                                                   (a.blueF() + b.blueF()) / 2);
            const double worst = worstContrast(text, {a, b, middle});
            if (mode_page::tileTextNeedsHalo(preset)) {
                // A gradient from dark to light: neither colour reads everywhere, so the
                // texts stand on a halo, and against it they read.
                for (const QColor &ground : {a, b, middle}) {
                    // The halo is laid over each sampled colour first, so the contrast is taken
                    // against what shows behind the letters and not against the halo's own colour.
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

    // Every card of the catalogue, selected or not, at the narrowest and the usual width, in
    // English and Chinese: its title and subtitle read at 4.5:1 and its star (filled or
    // plain) stands out at 3:1 against every pixel of the card's painted ground under them.
    void carouselCardTextsReadOnEveryCard_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QSizeF>("card");
        QTest::addColumn<QString>("language");
        for (const char *language : {"en", "zh"}) {
            const QString l = QString::fromLatin1(language);
            // addRow formats its name like printf, so the language becomes part of it and the rows
            // of the two passes stay distinct. The card size is what the test uses; the window
            // width appears only in the name.
            QTest::addRow("selected, 380 px window, %s", language) << true << QSizeF(317, 180) << l;
            QTest::addRow("not selected, 380 px window, %s", language) << false << QSizeF(317, 180) << l;
            QTest::addRow("selected, 300 px window, %s", language) << true << QSizeF(248, 180) << l;
            QTest::addRow("not selected, 300 px window, %s", language) << false << QSizeF(248, 180) << l;
        }
    }
    void carouselCardTextsReadOnEveryCard()
    {
        QFETCH(bool, selected);
        QFETCH(QSizeF, card);
        QFETCH(QString, language);
        // The braces matter: with parentheses this line would declare a function taking a QLocale
        // instead of creating an object.
        const AppLocalizations l10n{QLocale(language)};
        const auto &effects = model::catalogue();
        // The count is fixed on purpose of the comparison: adding or removing an effect fails here
        // until the number is updated. The cast gives both sides the same type, as QCOMPARE
        // requires.
        QCOMPARE(int(effects.size()), 182);
        const mode_page::CardLayout layout = mode_page::cardLayout(card);
        QStringList failures;
        // Counts cards, not plates: a card with both plates adds one. The limit at the end is 182
        // / 4 = 45 in whole numbers, so at most 44 cards may have a plate in each row.
        int plated = 0;
        for (const model::ModeEffect &effect : effects) {
            // Even with one-letter words, the title box has to lie within the title area of the
            // layout.
            QVERIFY(layout.title.contains(mode_page::cardInk(effect, selected, card, QStringLiteral("x"), QStringLiteral("y")).titleBox));
            QImage ground(card.toSize(), QImage::Format_ARGB32_Premultiplied);
            // A new QImage holds undefined pixels. Filling it with the page colour gives a known
            // ground wherever the card leaves pixels uncovered or lets them show through.
            ground.fill(c(kBackground));
            QPainter painter(&ground);
            painter.setRenderHint(QPainter::Antialiasing);
            mode_page::paintCardGround(painter, QRectF(QPointF(0, 0), card), 16, effect, selected);
            const mode_page::CardInk ink = mode_page::cardInk(effect, selected, card, l10n.t(QLatin1String(effect.labelKey)),
                                                              mode_page::texts::subtitle(l10n, effect.code));
            // Plates go on before measuring, since they are part of the ground under the words.
            // The words themselves are never painted, so the image holds only what lies behind
            // them.
            mode_page::paintCardPlates(painter, ink, QPointF(0, 0));
            painter.end();
            if (ink.titlePlate.alpha() > 0 || ink.subtitlePlate.alpha() > 0)
                ++plated;
            // Finds the lowest contrast under one part, starting from the maximum of 21, which
            // also stays the result if no pixel lies under it. toAlignedRect widens to whole
            // pixels, so x from 10.4 to 15.4 covers pixels 10 to 15, and the intersection keeps
            // the reads inside the image.
            const auto worstUnder = [&](const QRectF &part, const QColor &colour) {
                double worst = 21;
                const QRect pixels = part.toAlignedRect().intersected(ground.rect());
                for (int y = pixels.top(); y <= pixels.bottom(); ++y)
                    for (int x = pixels.left(); x <= pixels.right(); ++x) {
                        const QColor under = ground.pixelColor(x, y);
                        // An ink may be translucent, so it is blended with the pixel below before
                        // the two are compared.
                        worst = std::min(worst, contrastRatio(compositeOver(colour, under), under));
                    }
                return worst;
            };
            const struct {
                const char *part;
                QRectF rect;
                QColor colour;
                double needed;
            } checks[] = {{"title", ink.titleBox, ink.title, kMinTextContrast},
                          {"subtitle", ink.subtitleBox, ink.subtitle, kMinTextContrast},
                          {"star", layout.star, ink.star, 3.0},
                          {"plain star", layout.star, ink.plainStar, 3.0}};
            for (const auto &check : checks) {
                const double worst = worstUnder(check.rect, check.colour);
                // Failures are gathered instead of asserted at once, so one run reports on the
                // whole catalogue; the message at the end gives their number and the first eight.
                if (worst < check.needed)
                    failures << QStringLiteral("effect %1 (%2 → %3) %4: %5:1 with %6")
                                    .arg(effect.code)
                                    .arg(c(effect.colors[0]).name(), c(effect.colors[1]).name())
                                    .arg(QLatin1String(check.part))
                                    .arg(worst, 0, 'f', 2)
                                    .arg(check.colour.name(QColor::HexArgb));
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 failures, first: %2")
                                                    .arg(failures.size())
                                                    .arg(failures.mid(0, 8).join(QStringLiteral("; ")))));
        // Plates stay the exception: most cards read with the right ink alone.
        QVERIFY2(plated < int(effects.size()) / 4, qPrintable(QString::number(plated)));
    }

    // Light cards take dark words and dark cards light ones: the choice follows the card.
    void carouselInkFollowsTheCard_data()
    {
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<bool>("darkWords");
        QTest::newRow("yellow") << QRgb(0xFFFFFF00) << true;
        QTest::newRow("white") << QRgb(0xFFFFFFFF) << true;
        // This blue has a luminance of about 0.495: black reaches some 10.9:1 on it and white only
        // about 1.9:1, so dark words are expected.
        QTest::newRow("light blue") << QRgb(0xFF80C0FF) << true;
        QTest::newRow("deep blue") << QRgb(0xFF0000A0) << false;
        QTest::newRow("dark red") << QRgb(0xFF800000) << false;
    }
    void carouselInkFollowsTheCard()
    {
        QFETCH(QRgb, colour);
        QFETCH(bool, darkWords);
        model::ModeEffect effect;
        // Two equal colours make the card's gradient flat, so one ink suits all of it and no title
        // plate is needed.
        effect.colors = {colour, colour};
        const mode_page::CardInk ink = mode_page::cardInk(effect, true, QSizeF(317, 180), QStringLiteral("Yellow"),
                                                          QStringLiteral("Mode 4"));
        QCOMPARE(ink.titlePlate.alpha(), 0);
        // A luminance of 0.5 splits dark inks from light ones, so the test holds whatever exact
        // shade is chosen.
        QCOMPARE(relativeLuminance(ink.title) < 0.5, darkWords);
        QCOMPARE(relativeLuminance(ink.star) < 0.5, darkWords);
    }

    void styleSheetIsComplete()
    {
        const QString sheet = styleSheet();
        QVERIFY(!sheet.contains(QLatin1Char('@')));
        // Scroll bars come without arrow buttons.
        QVERIFY(sheet.contains(QStringLiteral("QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0;")));
        QVERIFY(sheet.contains(QStringLiteral("[buttonRole=\"primary\"]")));
        // name() gives lower-case #rrggbb without alpha, and the search is case-sensitive, so the
        // sheet has to write the colour in that form.
        QVERIFY(sheet.contains(QColor::fromRgba(kPrimary).name()));
    }
};

// The moc output is included after this line because the Q_OBJECT class is defined in a .cpp file;
// without it the meta-object code would be missing at link time.
QTEST_MAIN(TestTheme)
#include "test_theme.moc"
