#pragma once

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <deque>

#include "services/frame_description.h"

// Every frame written and chunk received on the link, newest last, for the monitor's
// table: time, direction, command, decoded arguments and hex bytes. Bounded (the oldest
// entries go), filtered by the two log-filter switches, and fed in batches: entries are
// collected as they happen and shown together once per flush interval, so a 250/s drag
// costs one model update per interval rather than one per frame.
class LinkLogModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, FixtureColumn, DirectionColumn, CommandColumn, ArgumentsColumn, BytesColumn, ColumnCount };
    enum class Direction { Sent, Received };

    struct Entry {
        qint64 ms;  // since the model was created
        Direction direction;
        QString command;
        QByteArray raw;  // the frame or chunk; its values are put in words when shown
        QString bytes;
        bool query;
        QString fixture; // the rig's name of the module; empty with a single link
    };

    static constexpr int kCapacity = 5000;
    static constexpr int kFlushMs = 50;

    explicit LinkLogModel(QObject *parent = nullptr);

    void addSent(const QByteArray &frame, const QString &command, const QString &fixture = {});
    void addReceived(const QByteArray &chunk, const QString &fixture = {});
    // Shows what was collected so far (the flush timer calls it).
    void flush();

    // Column titles in the user's language (time, fixture, direction, command, values, bytes).
    void setHeaderLabels(const QStringList &labels);
    // The words of the values column and the direction's tooltip ("sent", "received") in
    // the user's language; the shown rows follow.
    void setWords(frame_description::Words words);

    void setShowReceived(bool show);
    void setShowQueries(bool show);
    bool showReceived() const { return _showReceived; }
    bool showQueries() const { return _showQueries; }
    // Only the entries of this fixture (names compare case-insensitively); empty: all.
    void setFixtureFilter(const QString &fixture);
    QString fixtureFilter() const { return _fixtureFilter; }
    // While paused nothing new is taken; the count of what was passed over is kept.
    void setPaused(bool paused);
    bool isPaused() const { return _paused; }
    int missedWhilePaused() const { return _missed; }

    // Every entry held (shown or filtered out).
    int entryCount() const { return int(_entries.size()); }
    // The shown rows as text, one line each, tab-separated columns.
    QString text() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    bool _visible(const Entry &entry) const;
    void _take(Entry entry);
    void _rebuildRows();
    QString _values(const Entry &entry) const;
    QString _word(const char *word) const;

    std::deque<Entry> _entries;
    // Indexes into _entries (offset by _dropped) of the rows shown.
    std::deque<qint64> _rows;
    qint64 _dropped = 0;
    std::vector<Entry> _pending;
    QTimer _flushTimer;
    QElapsedTimer _clock;
    QStringList _headers{QStringLiteral("s"),       QStringLiteral("fixture"), QString(),
                         QStringLiteral("command"), QStringLiteral("values"),  QStringLiteral("bytes")};
    QString _fixtureFilter;
    frame_description::Words _words;
    bool _showReceived = true;
    bool _showQueries = true;
    bool _paused = false;
    int _missed = 0;
};
