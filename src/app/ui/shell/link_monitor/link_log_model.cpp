/*
 * Keeps a bounded log of link traffic and offers it as a table model. New frames and chunks wait
 * in _pending until flush moves them to _entries in one batch, and _rows lists the ids of the
 * entries the filters let through. An id counts on from the first entry ever kept, so it stays
 * valid when old entries are dropped: subtracting _dropped gives the index in _entries. Changing a
 * filter rebuilds _rows and leaves the entries alone, while pausing stops the intake.
 */
#include "ui/shell/link_monitor/link_log_model.h"

#include "services/frame_description.h"

namespace {
bool isQueryFrame(const QByteArray &frame)
{
    // The size is checked first, since a frame of two bytes or fewer has no third byte to read;
    // such a frame counts as no query.
    return frame.size() > 2 && quint8(frame[2]) == 0x09;
}
} // namespace

LinkLogModel::LinkLogModel(QObject *parent) : QAbstractTableModel(parent)
{
    _clock.start();
    _flushTimer.setSingleShot(true);
    _flushTimer.setInterval(kFlushMs);
    connect(&_flushTimer, &QTimer::timeout, this, &LinkLogModel::flush);
}

void LinkLogModel::addSent(const QByteArray &frame, const QString &command, const QString &fixture)
{
    if (_paused) {
        ++_missed;
        return;
    }
    _take({_clock.elapsed(), Direction::Sent, command, frame, frame_description::hex(frame), isQueryFrame(frame),
           fixture});
}

void LinkLogModel::addReceived(const QByteArray &chunk, const QString &fixture)
{
    if (_paused) {
        ++_missed;
        return;
    }
    _take({_clock.elapsed(), Direction::Received, QStringLiteral("reply"), chunk, frame_description::hex(chunk), false,
           fixture});
}

void LinkLogModel::_take(Entry entry)
{
    _pending.push_back(std::move(entry));
    // A running timer is left alone: restarting it for each entry would push the flush back for as
    // long as frames keep coming.
    if (!_flushTimer.isActive())
        _flushTimer.start();
}

void LinkLogModel::flush()
{
    _flushTimer.stop();
    if (_pending.empty())
        return;
    std::vector<Entry> batch;
    batch.swap(_pending);

    // Room first: the oldest entries go, and their rows with them.
    const qint64 overflow = qint64(_entries.size() + batch.size()) - kCapacity;
    // With 4990 entries and a batch of 30 the overflow is 20, so the ids below _dropped + 20 go.
    if (overflow > 0) {
        const qint64 dropEntries = std::min<qint64>(overflow, qint64(_entries.size()));
        const qint64 firstKept = _dropped + dropEntries;
        int dropRows = 0;
        // The ids in _rows ascend, so the rows to drop are all at the front; there can be fewer of
        // them than dropEntries when some entries were filtered out.
        while (dropRows < int(_rows.size()) && _rows[size_t(dropRows)] < firstKept)
            ++dropRows;
        if (dropRows > 0) {
            beginRemoveRows({}, 0, dropRows - 1);
            _rows.erase(_rows.begin(), _rows.begin() + dropRows);
            endRemoveRows();
        }
        // The entries go only after their rows, because a view may call data() during the removal
        // and still needs the old _dropped to find them.
        _entries.erase(_entries.begin(), _entries.begin() + dropEntries);
        _dropped = firstKept;
        // A batch larger than the whole log keeps only its newest part.
        if (qint64(batch.size()) > kCapacity)
            batch.erase(batch.begin(), batch.end() - kCapacity);
    }

    std::vector<qint64> newRows;
    for (Entry &entry : batch) {
        const qint64 id = _dropped + qint64(_entries.size());
        if (_visible(entry))
            newRows.push_back(id);
        _entries.push_back(std::move(entry));
    }
    // The entries are in place before the rows are announced, so a view that reads a new row at
    // once finds its entry.
    if (!newRows.empty()) {
        const int first = int(_rows.size());
        beginInsertRows({}, first, first + int(newRows.size()) - 1);
        _rows.insert(_rows.end(), newRows.begin(), newRows.end());
        endInsertRows();
    }
}

bool LinkLogModel::_visible(const Entry &entry) const
{
    if (entry.direction == Direction::Received && !_showReceived)
        return false;
    if (entry.query && !_showQueries)
        return false;
    if (!_fixtureFilter.isEmpty() && entry.fixture.compare(_fixtureFilter, Qt::CaseInsensitive) != 0)
        return false;
    return true;
}

void LinkLogModel::_rebuildRows()
{
    // A reset, as a filter can change rows anywhere in the list; views lose their selection with
    // it.
    beginResetModel();
    _rows.clear();
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_visible(_entries[i]))
            _rows.push_back(_dropped + qint64(i));
    endResetModel();
}

void LinkLogModel::setShowReceived(bool show)
{
    if (show == _showReceived)
        return;
    _showReceived = show;
    _rebuildRows();
}

void LinkLogModel::setShowQueries(bool show)
{
    if (show == _showQueries)
        return;
    _showQueries = show;
    _rebuildRows();
}

void LinkLogModel::setFixtureFilter(const QString &fixture)
{
    if (fixture == _fixtureFilter)
        return;
    _fixtureFilter = fixture;
    _rebuildRows();
}

void LinkLogModel::setPaused(bool paused)
{
    if (paused == _paused)
        return;
    _paused = paused;
    // Cleared when a pause begins, not when it ends, so the count can still be read after
    // resuming.
    if (paused)
        _missed = 0;
}

int LinkLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

int LinkLogModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LinkLogModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(_rows.size()))
        return {};
    // With _dropped at 20, a row holding id 25 reads _entries[5].
    const Entry &entry = _entries[size_t(_rows[size_t(index.row())] - _dropped)];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        // 12034 ms gives 12.034 and 65007 ms gives 65.007; without the padding to three digits the
        // second would read 65.7.
        case TimeColumn: return QStringLiteral("%1.%2").arg(entry.ms / 1000).arg(entry.ms % 1000, 3, 10, QLatin1Char('0'));
        case FixtureColumn: return entry.fixture;
        case DirectionColumn: return entry.direction == Direction::Sent ? QStringLiteral("→") : QStringLiteral("←");
        case CommandColumn: return entry.command;
        case ArgumentsColumn: return _values(entry);
        case BytesColumn: return entry.bytes;
        }
    }
    // A long value is elided in its column; its tooltip shows it whole.
    if (role == Qt::ToolTipRole && index.column() == ArgumentsColumn)
        return _values(entry);
    if (role == Qt::ToolTipRole && index.column() == DirectionColumn)
        return _word(entry.direction == Direction::Sent ? "sent" : "received");
    return {};
}

QVariant LinkLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section >= 0 && section < _headers.size() ? _headers[section] : QVariant();
}

void LinkLogModel::setHeaderLabels(const QStringList &labels)
{
    if (labels.size() != ColumnCount || labels == _headers)
        return;
    _headers = labels;
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void LinkLogModel::setWords(frame_description::Words words)
{
    _words = std::move(words);
    // The words are looked up when a cell is read, so nothing stored changes; the check avoids an
    // index for row -1.
    if (!_rows.empty())
        emit dataChanged(index(0, ArgumentsColumn), index(rowCount() - 1, ArgumentsColumn));
}

QString LinkLogModel::_word(const char *word) const
{
    return _words ? _words(word) : QString::fromLatin1(word);
}

QString LinkLogModel::_values(const Entry &entry) const
{
    return entry.direction == Direction::Sent ? frame_description::arguments(entry.command, entry.raw, _words)
                                              : frame_description::reply(entry.raw, _words);
}

QString LinkLogModel::text() const
{
    QStringList lines;
    // Goes through data(), so the filters apply and entries still in _pending are left out; with
    // no rows the result is empty, without a newline.
    for (int row = 0; row < rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < ColumnCount; ++column)
            cells << data(index(row, column), Qt::DisplayRole).toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + (lines.isEmpty() ? QString() : QStringLiteral("\n"));
}
