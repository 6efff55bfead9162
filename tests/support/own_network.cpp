/*
 * Moves the calling process into fresh Linux namespaces and switches flags of the loopback found
 * there. enter() and enterKeepingUser() unshare first, then write the id maps where a user
 * namespace was made, and bring loopback up last, as a new network namespace starts with it down.
 * runChild() starts the program again with kVariable set; entering the namespace is left to that
 * copy.
 */
#include "own_network.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace own_network {

namespace {

bool writeFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    // One write carries the whole text, because the kernel accepts an id map only in a single
    // write.
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

// Has to be called right after the failure, before another call changes errno.
QString lastError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Sets or clears flags of loopback.
bool changeLoopbackFlags(short set, short clear, QString *why)
{
    // The socket carries no traffic; it only gives ioctl something to act on.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        *why = lastError();
        return false;
    }
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (ok) {
        // The flags read before are kept except for those named. From 0x8, setting IFF_UP (0x1)
        // gives 0x9, and clearing it gives 0x8 again.
        request.ifr_flags = short((request.ifr_flags | set) & ~clear);
        ok = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    if (!ok)
        *why = QStringLiteral("loopback flags: ") + lastError();
    ::close(fd);
    return ok;
}

} // namespace

bool setLoopbackUp(bool up, QString *why)
{
    return up ? changeLoopbackFlags(IFF_UP, 0, why) : changeLoopbackFlags(0, IFF_UP, why);
}

bool setLoopbackMulticast(QString *why) { return changeLoopbackFlags(IFF_MULTICAST, 0, why); }

bool enter(QString *why)
{
    // Read before unshare: until the maps are written, the new namespace reports the overflow ids
    // instead.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        *why = QStringLiteral("unshare(user+net): ") + lastError();
        return false;
    }
    // Without privileges the kernel refuses a gid_map until setgroups is denied. The result is not
    // checked here; a refusal shows at the gid_map write.
    writeFile("/proc/self/setgroups", "deny");
    // User 1000 writes "0 1000 1": id 0 inside is 1000 outside, for a range of one id.
    if (!writeFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
        || !writeFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1")) {
        *why = QStringLiteral("id maps: ") + lastError();
        return false;
    }
    return setLoopbackUp(true, why);
}

bool enterKeepingUser(QString *why)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // A map of one id would leave root no other user to switch to, so no user namespace is made
    // here.
    if (uid == 0) {
        if (::unshare(CLONE_NEWNET) != 0) {
            *why = QStringLiteral("unshare(net): ") + lastError();
            return false;
        }
        return setLoopbackUp(true, why);
    }
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
        *why = QStringLiteral("unshare(user+net): ") + lastError();
        return false;
    }
    writeFile("/proc/self/setgroups", "deny");
    if (!writeFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
        || !writeFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1")) {
        *why = QStringLiteral("id maps: ") + lastError();
        return false;
    }
    // The creator of a user namespace holds full capabilities in it until an exec, so this works
    // without being id 0.
    return setLoopbackUp(true, why);
}

int runChild(const QString &testFunction, QString *output, int timeoutMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {testFunction});
    const bool ended = child.waitForFinished(timeoutMs);
    *output = QString::fromLocal8Bit(child.readAll());
    // A child that did not start, crashed or ran out of time gives -1; one still running is killed
    // as QProcess is destroyed.
    if (!ended || child.exitStatus() != QProcess::NormalExit)
        return -1;
    return child.exitCode();
}

} // namespace own_network
