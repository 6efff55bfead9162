/*
 * Builds a pool of datagrams up front and then writes it round and round to a loopback port at a
 * paced rate. The constructor makes the packets; run() blocks its calling thread, takes them from
 * the pool in order and hands them to the kernel in batches. Between slices it drains the sending
 * socket and counts what came back. Results go out through atomics with done stored last, so a
 * thread that sees done true also sees the final counts and time.
 */
#include "dmx_flood.h"

#include "dmx_packets.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace dmx_packets {

namespace {
// The rate is kept slice by slice: a slice's packets go out at once, then the sender waits.
constexpr int kSlicesPerSecond = 100;
// Datagrams per system call.
constexpr int kPerCall = 64;
} // namespace

Flood::Flood(quint16 port, int packetsPerSecond, int seconds, Content content)
    : _port(port), _content(content), _packetsPerSecond(packetsPerSecond), _seconds(seconds)
{
    if (content == Content::ArtPolls) {
        // One poll is enough, since each would be alike: the index in run() wraps back to 0 after
        // every packet.
        _pool.assign(1, artPoll());
        return;
    }
    // A fixed seed, so the pool is the same in every run.
    std::mt19937 random(19);
    std::uint8_t sequence = 0;
    for (int i = 0; i < kPoolSize; ++i) {
        QByteArray packet;
        SacnOptions options;
        switch (i % 4) {
        case 0:
            options.cid = deskCid();
            // Counts 1 to 255 and then 0 over the 256 desk packets, so the next round's 1 follows
            // on without a jump.
            options.sequence = ++sequence;
            packet = sacn(at(1, {255, int(random() % 256), 7, 7}), options);
            break;
        case 1:
            packet = sacn(flat(64, 1), options);
            // The mask is 1 to 255, never 0, so the byte really changes; the index stays within
            // the 126 bytes ahead of the levels.
            packet[int(random() % 126)] ^= char(1 + random() % 255);
            break;
        case 2:
            packet = QByteArray(int(random() % 700), '\0');
            for (char &byte : packet)
                byte = char(random());
            break;
        default:
            options.cid = QByteArray(16, '\0');
            for (char &byte : options.cid)
                byte = char(random());
            options.priority = 50;
            packet = sacn(flat(512, int(random() % 256)), options);
            break;
        }
        _pool.push_back(packet);
    }
}

void Flood::_countAnswers(int fd)
{
    char buffer[2048];
    // An empty datagram returns 0 and counts too; -1, when nothing waits, ends the loop.
    while (::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) >= 0)
        ++answered;
}

void Flood::run()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(_port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<mmsghdr> headers(kPerCall);
    std::vector<iovec> vectors(kPerCall);
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(_seconds);
    // 6400 packets a second make 64 a slice, just one full call; 15000 make 150, sent as 64, 64
    // and 22.
    const int perSlice = _packetsPerSecond / kSlicesPerSecond;
    size_t next = 0;
    for (int slice = 0; std::chrono::steady_clock::now() < end; ++slice) {
        for (int left = perSlice; left > 0;) {
            const int count = std::min(left, kPerCall);
            for (int i = 0; i < count; ++i) {
                const QByteArray &packet = _pool[next];
                next = (next + 1) % _pool.size();
                vectors[size_t(i)] = {const_cast<char *>(packet.constData()), size_t(packet.size())};
                headers[size_t(i)] = {};
                headers[size_t(i)].msg_hdr.msg_name = &to;
                headers[size_t(i)].msg_hdr.msg_namelen = sizeof to;
                headers[size_t(i)].msg_hdr.msg_iov = &vectors[size_t(i)];
                headers[size_t(i)].msg_hdr.msg_iovlen = 1;
            }
            const int written = ::sendmmsg(fd, headers.data(), unsigned(count), 0);
            // A datagram the kernel refused (none on loopback) still counts as handed over:
            // the pool's order runs on either way.
            left -= count;
            sent += written > 0 ? written : 0;
        }
        _countAnswers(fd);
        // The wake-up time is reckoned from the start, not from now, so one late slice does not
        // delay those after it.
        std::this_thread::sleep_until(start + std::chrono::milliseconds((slice + 1) * 1000 / kSlicesPerSecond));
    }
    elapsedUs = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    if (_content == Content::ArtPolls) {
        // Polls still queued at the receiver are answered after the sending ends.
        const auto graceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerGraceMs);
        for (auto now = std::chrono::steady_clock::now(); now < graceEnd; now = std::chrono::steady_clock::now()) {
            // Woken by the next answer, or by the end of the grace time.
            pollfd readable{fd, POLLIN, 0};
            // The cast rounds down; without the extra millisecond the last fraction would poll
            // with 0 and spin.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(graceEnd - now).count();
            ::poll(&readable, 1, int(left) + 1);
            _countAnswers(fd);
        }
    }
    ::close(fd);
    done = true;
}

} // namespace dmx_packets
