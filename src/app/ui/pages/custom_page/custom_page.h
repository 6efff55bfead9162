#pragma once

#include "ui/pages/app_page.h"

#include <QList>
#include <QRgb>
#include <QWidget>
#include <QCoro/QCoroTask>
#include <optional>

class PassThroughController;
class QLabel;
class QScrollArea;
class SliderRow;

namespace custom_page {
class ColorGrid;
class CustomPageState;
class ModeButton;
class SlotButton;
} // namespace custom_page

// The Custom page: the user's colour program of up to 16 colours in a 4 x 4 grid, its four
// modes, brightness and speed, and four saved slots, in one vertically scrolling column.
// Its values live in CustomPageState; the widgets render them and forward input.
class CustomPage : public QWidget, public AppPage {
    Q_OBJECT
public:
    explicit CustomPage(PassThroughController &controller, QWidget *parent = nullptr);
    ~CustomPage() override;

    // Sends the whole program; the shell calls it when the page is shown.
    QCoro::Task<> sendAllCustomColorsPublic();
    // A palette frame still waiting for its 4 ms slot would overwrite the sequence: it is
    // dropped before the program goes out.
    QCoro::Task<> sendShownState() override;
    void reloadStored() override;

    custom_page::CustomPageState &state() const { return *_state; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *_buildPresetGrid();
    QWidget *_buildModeButtons();
    QWidget *_buildSpeedBrightness();
    QWidget *_buildSavedSlots();
    // A long press on a colour tile: removed at once, with Undo in the message that says so.
    void _removeColorAt(int position);
    // Opens the add-colour dialog for an empty position and adds what it returns.
    QCoro::Task<> _addColorAt(int position);
    QCoro::Task<std::optional<QRgb>> _showAddColorDialog();

    void _redraw();
    void _retranslate();

    PassThroughController &_controller;
    custom_page::CustomPageState *_state;
    QScrollArea *_scroll = nullptr;
    QLabel *_title = nullptr;
    custom_page::ColorGrid *_grid = nullptr;
    QList<custom_page::ModeButton *> _modeButtons;
    SliderRow *_brightnessRow = nullptr;
    SliderRow *_speedRow = nullptr;
    QLabel *_slotHeading = nullptr;
    QLabel *_slotHint = nullptr;
    QList<custom_page::SlotButton *> _slotButtons;
    bool _dialogOpen = false;
};
