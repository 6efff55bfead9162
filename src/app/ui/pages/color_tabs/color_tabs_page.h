#pragma once

#include "ui/pages/app_page.h"

#include <QStringList>
#include <QWidget>
#include <QCoro/QCoroTask>

class AppLocalizations;
class PassThroughController;

namespace color_tabs {
class CctTab;
class ColorTabsState;
class PaletteTab;
class PillTabBar;
class SingleTab;
class TabGestures;
class TabPager;
class TabScrollArea;
} // namespace color_tabs

// The Color page: palette, white mix and single level, each with brightness, on three
// tabs switched by tap or by a sideways swipe. Its values live in ColorTabsState.
class ColorTabsPage : public QWidget, public AppPage {
    Q_OBJECT
public:
    explicit ColorTabsPage(PassThroughController &controller, QWidget *parent = nullptr);
    ~ColorTabsPage() override;

    // Re-sends the selected tab's colour, then brightness and speed, each after the other.
    QCoro::Task<> sendCurrentValuesPublic();
    QCoro::Task<> sendShownState() override { return sendCurrentValuesPublic(); }

    color_tabs::ColorTabsState &state() const { return *_state; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _redraw();
    void _retranslate();
    void _nameControls(const AppLocalizations &l10n);

    PassThroughController &_controller;
    color_tabs::ColorTabsState *_state;
    color_tabs::PillTabBar *_tabBar;
    color_tabs::TabPager *_pager;
    color_tabs::TabGestures *_gestures;
    color_tabs::PaletteTab *_paletteTab;
    color_tabs::CctTab *_cctTab;
    color_tabs::SingleTab *_singleTab;
    color_tabs::TabScrollArea *_paletteArea;
    color_tabs::TabScrollArea *_cctArea;
    color_tabs::TabScrollArea *_singleArea;
    bool _begun = false;

    // Localized words, fetched again when the language changes.
    QString _brightnessText;
    QString _warmText;
    QString _coldText;
    QStringList _cctPresetLabels;
};

namespace color_tabs {
// The live page state: the last ColorTabsPage met in a depth-first walk (each widget
// before its children) of the application's top-level widgets; none when there is no page.
ColorTabsState *_findState();
} // namespace color_tabs
