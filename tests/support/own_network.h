#pragma once

#include <QString>

// A user and network namespace of a test's own: root in it, with its own loopback, so a
// test may switch loopback off or send multicast without touching the machine's network.
namespace own_network {

// Set for the copy of a test program that runs inside its own namespace.
inline constexpr const char *kVariable = "TINDRA_TEST_OWN_NETNS";

// Enters the namespaces and brings loopback up. Must run before any thread starts
// (unshare of a user namespace refuses threaded callers).
bool enter(QString *why);

// Like enter(), but the program stays who it is, so it can still start a daemon as another
// user: real root enters a network namespace only, anyone else is mapped to their own ids.
bool enterKeepingUser(QString *why);

// Loopback up or down. Down, the kernel drops every packet on it.
bool setLoopbackUp(bool up, QString *why);
// Marks loopback able to carry multicast, so groups can be joined and sent on it.
bool setLoopbackMulticast(QString *why);

// Runs `testFunction` of this program again inside a namespace of its own and returns
// its exit code (-1 when it did not end); the child's output lands in *output.
int runChild(const QString &testFunction, QString *output, int timeoutMs = 120000);

} // namespace own_network
