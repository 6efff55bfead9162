#pragma once

#include <QByteArray>

namespace osc {

// Whether any of '*', '?', '[', ']', '{', '}' is in an address: a pattern, matched against
// every address the application answers to.
bool isPattern(const QByteArray &address);

// Whether a received address pattern names address. Matched part by part between the
// slashes: both have as many parts, and each part of the pattern matches its part of the
// address ('*' and '?' never reach over a '/'). Inside a part: '?' one character, '*' any
// run, "[a-c]" and "[!a-c]" a character in or out of a set (a '-' first or last is itself),
// "{one,two}" one of the words.
bool patternMatches(const QByteArray &pattern, const QByteArray &address);

} // namespace osc
