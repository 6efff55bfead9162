#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;

namespace mode_page {

// The search over the carousel: a field and the effects matching what is typed, best first.
// Up and Down move in the results, Enter or a click chooses one, Escape closes with nothing
// chosen. The page decides what choosing does.
class EffectSearchPanel : public QWidget {
    Q_OBJECT
public:
    explicit EffectSearchPanel(QWidget *parent);

    // Shows the panel over area (in the parent's coordinates), empty, with the keyboard in its field.
    void open(const QRect &area);
    void close();

    QLineEdit *field() const { return _field; }
    QListWidget *results() const { return _results; }
    QLabel *noMatchLabel() const { return _noMatch; }

signals:
    void chosen(int position);
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void _refresh();
    void _chooseCurrent();
    void _retranslate();

    QLineEdit *_field = nullptr;
    QListWidget *_results = nullptr;
    QLabel *_noMatch = nullptr;
};

} // namespace mode_page
