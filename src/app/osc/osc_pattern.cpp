#include "osc/osc_pattern.h"

#include <QList>
#include <lo/lo.h>

#include <string>

namespace osc {

namespace {

// liblo's matcher reads a '-' just before the ']' that closes a set as the start of a
// range; as the first character of the set it is the plain character it stands for.
std::string withTrailingDashesFirst(const QByteArray &part)
{
    std::string out(part.constData(), size_t(part.size()));
    for (size_t open = out.find('['); open != std::string::npos; open = out.find('[', open + 1)) {
        const size_t close = out.find(']', open + 1);
        if (close == std::string::npos)
            break;
        const size_t first = open + 1 + (open + 1 < close && out[open + 1] == '!' ? 1 : 0);
        // The set must hold at least two characters, so "[-]" stays as it is. "[a-c-]" becomes
        // "[-a-c]" and "[!a-]" becomes "[!-a]"; the length is unchanged, so close still points at
        // the ']'.
        if (close > first + 1 && out[close - 1] == '-') {
            out.erase(close - 1, 1);
            out.insert(first, 1, '-');
        }
        open = close;
    }
    return out;
}

} // namespace

bool isPattern(const QByteArray &address)
{
    for (const char c : address)
        if (c == '*' || c == '?' || c == '[' || c == ']' || c == '{' || c == '}')
            return true;
    return false;
}

bool patternMatches(const QByteArray &pattern, const QByteArray &address)
{
    if (pattern.isEmpty() || address.isEmpty() || pattern.front() != '/' || address.front() != '/')
        return false;
    // liblo takes C strings, which would end at an embedded NUL and match on the shortened text.
    if (pattern.contains('\0') || address.contains('\0'))
        return false;
    const QList<QByteArray> patternParts = pattern.split('/');
    const QList<QByteArray> addressParts = address.split('/');
    if (patternParts.size() != addressParts.size())
        return false;
    for (qsizetype i = 1; i < patternParts.size(); ++i) {
        const QByteArray &want = patternParts[i];
        const QByteArray &have = addressParts[i];
        if (!isPattern(want)) {
            if (want != have)
                return false;
            continue;
        }
        const std::string glob = withTrailingDashesFirst(want);
        const std::string text(have.constData(), size_t(have.size()));
        if (!lo_pattern_match(text.c_str(), glob.c_str()))
            return false;
    }
    return true;
}

} // namespace osc
