// The simulator's side of the link: any bytes, cut into reads of any sizes (a series of
// [length][bytes…] records, one per read), go through the frame assembler, and every piece
// through the fixture state. The same frames come out however the bytes are cut, every
// byte is accounted for, at most one frame's worth is held, and a frame the fixture ignores
// changes nothing. Frames built from the input by the app's own protocol set the state to
// what was sent.
#include "fixture_state.h"
#include "frame_assembler.h"
#include "fuzz_support.h"
#include "services/protocol.h"

#include <cstddef>
#include <cstdint>

namespace {

struct Fed {
    QList<QByteArray> frames;
    qint64 skipped = 0;
};

void collect(Fed &fed, const QList<FrameAssembler::Piece> &pieces)
{
    for (const FrameAssembler::Piece &piece : pieces) {
        FUZZ_CHECK(piece.count > 0);
        if (piece.isFrame()) {
            FUZZ_CHECK(piece.count == Protocol::kFrameSize && piece.bytes.size() == Protocol::kFrameSize);
            FUZZ_CHECK(quint8(piece.bytes[0]) == 0x7E && quint8(piece.bytes[1]) == 0xFF);
            const int end = quint8(piece.bytes[Protocol::kFrameSize - 1]);
            FUZZ_CHECK(end == Protocol::kEnd || end == Protocol::kAddressEnd);
            fed.frames << piece.bytes;
        } else {
            FUZZ_CHECK(piece.bytes.size() <= FrameAssembler::kMaxReportedSkip);
            FUZZ_CHECK(piece.bytes.size() == std::min<qint64>(piece.count, FrameAssembler::kMaxReportedSkip));
            fed.skipped += piece.count;
        }
    }
}

Fed feedAll(const QList<QByteArrayView> &reads, qsizetype &pending)
{
    FrameAssembler assembler;
    Fed fed;
    for (QByteArrayView read : reads) {
        collect(fed, assembler.feed(read));
        FUZZ_CHECK(assembler.pendingSize() < Protocol::kFrameSize);
    }
    pending = assembler.pendingSize();
    const QList<FrameAssembler::Piece> rest = assembler.finish();
    FUZZ_CHECK(rest.size() == (pending > 0 ? 1 : 0));
    FUZZ_CHECK(assembler.pendingSize() == 0);
    if (!rest.isEmpty())
        FUZZ_CHECK(!rest.first().isFrame() && rest.first().count == pending);
    return fed;
}

bool sameState(const FixtureState &a, const FixtureState &b)
{
    for (int channel = 1; channel <= FixtureState::kMaxChannel; ++channel)
        if (a.pwmLevel(channel) != b.pwmLevel(channel))
            return false;
    return a.power == b.power && a.brightness == b.brightness && a.speed == b.speed && a.effect == b.effect
           && a.effectParam == b.effectParam && a.source == b.source && a.red == b.red && a.green == b.green
           && a.blue == b.blue && a.singleLevel == b.singleLevel && a.warm == b.warm && a.cold == b.cold
           && a.customSequence == b.customSequence && a.address == b.address && a.temperature == b.temperature
           && a.battery == b.battery;
}

// Applies one piece of bytes; a frame that was not applied leaves the state as it was.
void applyChecked(FixtureState &state, QByteArrayView bytes)
{
    const FixtureState before = state;
    const FixtureState::Description description = state.apply(bytes);
    FUZZ_CHECK(!description.command.isEmpty() && !description.text.isEmpty());
    if (!description.applied)
        FUZZ_CHECK(sameState(state, before));
    for (int value : {state.brightness, state.speed, state.effect, state.effectParam, state.red, state.green,
                      state.blue, state.singleLevel, state.warm, state.cold})
        FUZZ_CHECK(value >= 0 && value <= 0xFF);
    FUZZ_CHECK(state.address >= 0 && state.address <= 0xFFFF);
    FUZZ_CHECK(state.customSequence.size() <= 0xFF);
    for (const FixtureState::CustomEntry &entry : state.customSequence)
        FUZZ_CHECK(int(state.customSequence.size()) <= std::max(entry.count, 1));
}

// Frames the app would send, from the input, cut anywhere after some noise: they come out
// whole and in order, and the state holds what they said.
void checkKnownFrames(fuzz::Bytes &in)
{
    const int brightness = in.in(0, 100);
    const int speed = in.in(0, 100);
    const int channel = in.in(1, FixtureState::kMaxChannel);
    const int level = in.byte();
    const int address = in.in(0, 0xFFFF);
    const int warm = in.in(0, 100);
    const int cold = in.in(0, 100);
    const int mode = in.in(0, 3);
    const int count = in.in(1, 16);
    QList<QByteArray> frames{Protocol::brightness(brightness), Protocol::speed(speed),
                             Protocol::channelPwm(channel, level), Protocol::encodePoints(address >> 8, address & 0xFF),
                             Protocol::power(false), Protocol::colorTemperature(warm, cold)};
    std::vector<FixtureState::CustomEntry> sequence;
    for (int i = 0; i < count; ++i) {
        const FixtureState::CustomEntry entry{mode, in.byte(), in.byte(), in.byte(), count};
        sequence.push_back(entry);
        frames << Protocol::custom(entry.mode, entry.red, entry.green, entry.blue, entry.count);
    }
    QByteArray stream(in.in(0, 20), char(0x55));
    for (const QByteArray &frame : std::as_const(frames))
        stream += frame;
    const qsizetype cut = in.in(0, int(stream.size()));

    qsizetype pending = 0;
    const Fed fed = feedAll({QByteArrayView(stream).first(cut), QByteArrayView(stream).sliced(cut)}, pending);
    FUZZ_CHECK(fed.frames == frames);
    FUZZ_CHECK(pending == 0 && fed.skipped == stream.size() - frames.size() * Protocol::kFrameSize);

    FixtureState state;
    for (const QByteArray &frame : std::as_const(fed.frames)) {
        FUZZ_CHECK(state.apply(frame).applied);
    }
    FUZZ_CHECK(state.brightness == brightness && state.speed == speed);
    FUZZ_CHECK(state.pwmLevel(channel) == level);
    FUZZ_CHECK(state.address == address);
    FUZZ_CHECK(!state.power);
    FUZZ_CHECK(state.warm == warm && state.cold == cold);
    FUZZ_CHECK(state.customSequence == sequence);
    FUZZ_CHECK(state.source == FixtureState::LightSource::Custom);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Bytes in(data, size);
    checkKnownFrames(in);

    QList<QByteArrayView> reads;
    const QByteArrayView whole(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray payload;
    for (size_t at = 0; at < size;) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        reads << whole.sliced(qsizetype(at + 1), qsizetype(length));
        payload += reads.last();
        at += 1 + length;
    }

    qsizetype pending = 0;
    const Fed byReads = feedAll(reads, pending);
    FUZZ_CHECK(byReads.frames.size() * Protocol::kFrameSize + byReads.skipped + pending == payload.size());

    // However the bytes are cut up, the same frames come out and the same bytes are skipped.
    qsizetype pendingInOne = 0;
    const Fed inOne = feedAll({QByteArrayView(payload)}, pendingInOne);
    FUZZ_CHECK(inOne.frames == byReads.frames && inOne.skipped == byReads.skipped && pendingInOne == pending);
    QList<QByteArrayView> bytes;
    for (qsizetype i = 0; i < payload.size(); ++i)
        bytes << QByteArrayView(payload).sliced(i, 1);
    qsizetype pendingByBytes = 0;
    const Fed byBytes = feedAll(bytes, pendingByBytes);
    FUZZ_CHECK(byBytes.frames == byReads.frames && byBytes.skipped == byReads.skipped && pendingByBytes == pending);

    // The fixture takes every frame, and also any other bytes handed to it as one.
    FixtureState state;
    for (const QByteArray &frame : byReads.frames)
        applyChecked(state, frame);
    for (const QByteArrayView &read : std::as_const(reads))
        applyChecked(state, read);
    return 0;
}
