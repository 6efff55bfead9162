#pragma once

#include <QWidget>

class QFormLayout;
class QLabel;
class QVBoxLayout;

// A section of the settings sheet: its heading over its rows, spaced as every section is.
// The section sets the heading's words in its own language handling.
class SettingsSection : public QWidget {
    Q_OBJECT
protected:
    static constexpr int kSpacing = 8;

    explicit SettingsSection(const QString &objectName, QWidget *parent = nullptr);

    QVBoxLayout *rows() const { return _rows; }
    QLabel *heading() const { return _heading; }
    // A label-and-field form spaced as the section; the caller adds it where it belongs.
    static QFormLayout *makeForm();

private:
    QVBoxLayout *_rows = nullptr;
    QLabel *_heading = nullptr;
};
