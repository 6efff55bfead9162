/*
 * Shows the rig as rows of text and keeps them in step with it. Each row stores its target as text
 * under kTargetRole, and targetAt() and rowOf() translate between rows and targets through that
 * text alone. Changes of the rig or its target call _fill() directly, while link changes pass a
 * version check and a short timer first. _fill() rebuilds the list of targets, asks _rowText() for
 * the words and reuses the existing rows when their number is unchanged. A click or an activation
 * ends in chosen(); the list itself does not change the rig's target.
 */
#include "ui/shell/rig_list.h"

#include "controllers/fixture_rig.h"
#include "services/localization.h"
#include "ui/shell/link_status_text.h"
#include "ui/shell/rig_status_text.h"
#include "ui/shell/status_strip.h"

#include <QEvent>
#include <algorithm>

namespace {

// About one frame at 60 Hz.
constexpr int kRefillMs = 16;
constexpr int kTargetRole = Qt::UserRole;
const QString kSeparator = QStringLiteral(" · ");

} // namespace

RigList::RigList(FixtureRig &rig, Rows rows, QWidget *parent) : QListWidget(parent), _rig(&rig), _rows(rows)
{
    setObjectName(QStringLiteral("rigList"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(true);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    _refill.setSingleShot(true);
    _refill.setInterval(kRefillMs);
    connect(&_refill, &QTimer::timeout, this, &RigList::_fill);
    // A running timer is not restarted, so a steady stream of changes cannot keep pushing the
    // refill back.
    const auto later = [this] {
        if (!_refill.isActive())
            _refill.start();
    };
    // Fixtures added, moved or renamed show at once; telemetry waits for the next frame.
    connect(&rig, &FixtureRig::rigChanged, this, [this] {
        // Versions are stored by index, and after a change of the rig an index may belong to
        // another fixture.
        _versions.clear();
        _fill();
    });
    connect(&rig, &FixtureRig::targetChanged, this, &RigList::_fill);
    // Colour frames move no statusVersion and change nothing a row says.
    connect(&rig, &FixtureRig::linkChanged, this, [this, later](int index) {
        if (!_rig || index < 0 || index >= _rig->count())
            return;
        const quint64 version = _rig->link(index).statusVersion();
        // With 4 stored, a signal that still finds 4 is dropped, while one that finds 5 stores it
        // and schedules a refill.
        if (_versions.value(index) != version) {
            _versions.insert(index, version);
            later();
        }
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { emit chosen(targetAt(row(item))); });
    connect(this, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { emit chosen(targetAt(row(item))); });
    _fill();
    // Needs the rows that _fill() has just made. A target without a row, such as a group in a list
    // of fixtures alone, falls back to the first row.
    const int current = rowOf(rig.target());
    setCurrentRow(current >= 0 ? current : 0);
}

model::Target RigList::targetAt(int row) const
{
    // Row -1, which Qt reports when nothing is current, has no item and so reads as All.
    const QListWidgetItem *it = item(row);
    if (!it)
        return model::Target::all();
    return model::Target::fromText(it->data(kTargetRole).toString()).value_or(model::Target::all());
}

int RigList::rowOf(const model::Target &target) const
{
    const QString text = target.toText();
    for (int i = 0; i < count(); ++i)
        if (item(i)->data(kTargetRole).toString().compare(text, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString RigList::_rowText(const model::Target &target) const
{
    const AppLocalizations texts = AppLocalizations::of(this);
    const model::Rig &rig = _rig->rig();
    // A target the rig cannot resolve becomes an empty list and ends in the count line below, as 0
    // of 0.
    const QList<int> indices = rig.resolve(target).value_or(QList<int>{});
    if (target.kind == model::Target::Kind::Fixture && indices.size() == 1) {
        // The name, the link in words, then what the module reports: a line each.
        const FixtureLink &link = _rig->link(indices.first());
        QString text = target.name + QLatin1Char('\n') + linkStatusText(link, texts);
        // Address, temperature and battery are left out while the link is down; the battery also
        // while it has no value.
        if (link.isConnected()) {
            QStringList readings{addressChipText(link.address()), temperatureChipText(link.temperature())};
            if (link.battery())
                readings << batteryChipText(*link.battery());
            text += QLatin1Char('\n') + readings.join(kSeparator);
        }
        return text;
    }
    QList<FixtureReading> readings;
    QStringList names;
    for (int index : indices) {
        readings << reading(rig.fixtures[index].name, _rig->link(index));
        names << rig.fixtures[index].name;
    }
    const RigSummary summary = summarize(readings);
    QString text = targetTitle(target, texts);
    if (target.kind == model::Target::Kind::Group)
        text += QLatin1Char('\n') + names.join(QStringLiteral(", "));
    return text + QLatin1Char('\n') + connectedCountText(summary.connected, summary.total, texts);
}

void RigList::_fill()
{
    if (!_rig)
        return;
    const model::Rig &rig = _rig->rig();
    QList<model::Target> targets;
    if (_rows == Rows::Targets) {
        targets << model::Target::all();
        for (const model::Group &group : rig.groups)
            targets << model::Target::group(group.name);
    }
    for (const model::Fixture &fixture : rig.fixtures)
        targets << model::Target::fixture(fixture.name);

    // Rows are changed in place when the rig kept its shape: the current row and the
    // scroll position stay where the user left them.
    const model::Target current = targetAt(currentRow());
    // Shape means the number of rows: a rename rewrites the rows in place, while an added fixture
    // makes the list start over.
    const bool sameShape = count() == targets.size();
    if (!sameShape)
        clear();
    const QString chosenText = _rig->target().toText();
    const AppLocalizations texts = AppLocalizations::of(this);
    for (int i = 0; i < targets.size(); ++i) {
        // An item constructed with the list as parent appends itself and belongs to the list, so
        // new rows come out in the order of targets.
        QListWidgetItem *row = sameShape ? item(i) : new QListWidgetItem(this);
        const QString text = _rowText(targets[i]);
        if (row->text() != text)
            row->setText(text);
        row->setData(kTargetRole, targets[i].toText());
        // The rig's target in bold, and said so to a screen reader.
        const bool isTarget = _rows == Rows::Targets && targets[i].toText() == chosenText;
        QFont font = row->font();
        if (font.bold() != isTarget) {
            font.setBold(isTarget);
            row->setFont(font);
        }
        row->setData(Qt::AccessibleTextRole,
                     isTarget ? text + QStringLiteral(" (") + texts.t(QStringLiteral("rig.current")) + QLatin1Char(')')
                              : text);
    }
    if (!sameShape) {
        // The rebuilt list finds its current row again by target, not by number: if a group is
        // inserted above a fixture, the fixture stays current one row lower. A target that is gone
        // gives way to the first row.
        const int again = rowOf(current);
        setCurrentRow(again >= 0 ? again : 0);
    }
    // A row that gained or lost a line of readings changes the height asked for.
    updateGeometry();
}

void RigList::setVisibleRows(int rows)
{
    _visibleRows = rows;
    updateGeometry();
}

QSize RigList::sizeHint() const
{
    // Tall enough for a small rig's every row; a long one scrolls.
    int height = 2 * frameWidth();
    // Rows differ in height, so each is measured: with a frame width of 1 and rows of 20, 40 and
    // 40 pixels the height is 102. An empty list asks for its frame alone.
    for (int row = 0; row < std::min(count(), _visibleRows); ++row)
        height += sizeHintForRow(row);
    return {QListWidget::sizeHint().width(), height};
}

void RigList::changeEvent(QEvent *event)
{
    QListWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        _fill();
}
