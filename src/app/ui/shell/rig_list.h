#pragma once

#include "model/rig.h"

#include <QHash>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

class FixtureRig;

// The rig as a list to choose from: All, the groups and each fixture (or the fixtures
// alone), each fixture with its link state in words, its address, temperature and battery.
// Follows the rig while shown. Arrows move; Enter or a tap chooses (chosen()); the row of
// the rig's target is the current one at the start and shown in bold.
class RigList : public QListWidget {
    Q_OBJECT
public:
    enum class Rows { Targets, FixturesOnly };

    RigList(FixtureRig &rig, Rows rows, QWidget *parent = nullptr);

    // The target of row i (All, a group or a fixture).
    model::Target targetAt(int row) const;
    int rowOf(const model::Target &target) const;
    // As tall as its first `rows` rows (6 unless set); more scroll.
    void setVisibleRows(int rows);
    QSize sizeHint() const override;

signals:
    void chosen(const model::Target &target);

protected:
    void changeEvent(QEvent *event) override;

private:
    void _fill();
    QString _rowText(const model::Target &target) const;

    QPointer<FixtureRig> _rig;
    Rows _rows;
    int _visibleRows = 6;
    // Rig moves come in bursts: one refill a frame.
    QTimer _refill;
    QHash<int, quint64> _versions;
};
