#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// Cuts a TCP byte stream into 9-byte frames (7E FF … end byte), however the stream was
// segmented. Bytes that cannot start a frame are skipped and reported, never fatal. Between
// calls it holds at most one frame's worth of bytes, whatever arrives.
class FrameAssembler {
public:
    // Longest skipped run that is reported byte for byte; longer runs are cut, count stays exact.
    static constexpr int kMaxReportedSkip = 256;

    struct Piece {
        enum class Kind { Frame, Unparsed };
        Kind kind = Kind::Frame;
        QByteArray bytes;   // the frame, or the start of the skipped run
        qint64 count = 0;   // bytes this piece stands for
        bool isFrame() const { return kind == Kind::Frame; }
    };

    // Frames and skipped runs found in stream order. Skipped bytes of one call form one run
    // up to the next frame.
    QList<Piece> feed(QByteArrayView data);

    // The held bytes of an unfinished frame, as a skipped run (for a closed connection).
    QList<Piece> finish();

    qsizetype pendingSize() const { return _pending.size(); }

private:
    QByteArray _pending;
};
