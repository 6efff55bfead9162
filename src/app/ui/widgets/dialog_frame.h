#pragma once

#include <QCoro/QCoroTask>
#include <QList>

#include "ui/widgets/modal_layer.h"

#include "services/completion.h"

class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;

// A modal dialog drawn inside the application window: it dims the window, shows a rounded
// card with an optional title, the caller's content and a row of buttons, and closes with
// the result of the button pressed. Escape or a press outside the card closes it with
// kDismissed ("nothing chosen"); so does destroying it while open. It holds the keyboard
// as every layer does (ModalLayer); Enter presses its default button: the primary one,
// else the first plain one, never a destructive one unless set so.
class DialogFrame : public ModalLayer {
    Q_OBJECT
public:
    static constexpr int kDismissed = -1;

    enum class ButtonRole {
        Normal,       // text on the surface
        Primary,      // the accent: the confirming choice
        Destructive,  // red text: deletes or clears
    };

    // Covers the top-level window of `anchor` (or anchor itself when it is a window).
    explicit DialogFrame(QWidget *anchor);
    ~DialogFrame() override;

    void setTitle(const QString &title);
    void setMessage(const QString &message);
    // A black card (colour dialogs) instead of the theme's surface.
    void setBlackCard(bool black);
    // The card's preferred width, limited by the window.
    void setCardWidth(int width);

    // The content goes into this layout, between the title and the buttons.
    QVBoxLayout *contentLayout() const { return _content; }
    QWidget *card() const { return _card; }

    // Buttons are added right-aligned, in order; a full-width one fills its own row.
    QPushButton *addButton(const QString &text, int result, ButtonRole role = ButtonRole::Normal);
    QPushButton *addFullWidthButton(const QString &text, int result, ButtonRole role = ButtonRole::Primary);
    QList<QPushButton *> buttons() const { return _buttons; }

    bool isOpen() const { return _open; }
    // Shows the dialog over the window and takes the keyboard focus.
    void open();
    // Closes with a result: emits finished once and deletes itself later.
    void done(int result);
    // open(), then waits for the result.
    QCoro::Task<int> exec();

signals:
    void finished(int result);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dismiss() override { done(kDismissed); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void _layoutCard();
    QPushButton *_makeButton(const QString &text, int result, ButtonRole role);

    QWidget *_card = nullptr;
    QLabel *_title = nullptr;
    QLabel *_message = nullptr;
    QVBoxLayout *_content = nullptr;
    QHBoxLayout *_buttonRow = nullptr;
    QVBoxLayout *_cardLayout = nullptr;
    QList<QPushButton *> _buttons;
    QPushButton *_firstPlainButton = nullptr;
    int _cardWidth = 340;
    bool _blackCard = false;
    bool _open = false;
    bool _finished = false;
    Completion<int> _result;
};
