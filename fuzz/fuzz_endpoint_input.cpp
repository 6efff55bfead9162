// The module address typed into the connection field or given in TINDRA_DEFAULT_ENDPOINTS:
// any text. What is accepted has a host and a port in range, and its text form
// (Endpoint::key(), what is shown and stored) parses back to the same endpoint. Endpoints
// built from the input (a dotted quad, a host name, a bracketed IPv6 literal) parse to
// what was put in.
#include "fuzz_support.h"
#include "services/endpoint_input.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <cstddef>
#include <cstdint>

namespace {

constexpr int kMinPort = 1;
constexpr int kMaxPort = 65535;

std::optional<Endpoint> parsed(const QString &text)
{
    const auto result = parseEndpointInput(text);
    if (const Endpoint *endpoint = std::get_if<Endpoint>(&result))
        return *endpoint;
    return std::nullopt;
}

// A host of digits and dots is an IPv4 address written in full: four numbers 0-255.
bool isWholeDottedQuadIfNumeric(const QString &host)
{
    static const QRegularExpression numeric(QStringLiteral("^[0-9.]+$"));
    if (!numeric.match(host).hasMatch())
        return true;
    static const QRegularExpression quad(QStringLiteral("^([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})\\.([0-9]{1,3})$"));
    const QRegularExpressionMatch match = quad.match(host);
    if (!match.hasMatch())
        return false;
    for (int i = 1; i <= 4; ++i)
        if (match.captured(i).toInt() > 255)
            return false;
    return true;
}

void checkAccepted(const Endpoint &endpoint)
{
    FUZZ_CHECK(!endpoint.host.isEmpty());
    FUZZ_CHECK(endpoint.port >= kMinPort && endpoint.port <= kMaxPort);
    FUZZ_CHECK(isWholeDottedQuadIfNumeric(endpoint.host));
    const QString text = endpoint.key();
    const std::optional<Endpoint> again = parsed(text);
    if (!again)
        std::fprintf(stderr, "text form \"%s\" of an accepted endpoint is rejected\n", qPrintable(text));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(*again == endpoint);
    FUZZ_CHECK(again->key() == text);
}

void checkKnown(const QString &text, const Endpoint &expected)
{
    const std::optional<Endpoint> endpoint = parsed(text);
    if (!endpoint)
        std::fprintf(stderr, "\"%s\" is rejected\n", qPrintable(text));
    FUZZ_CHECK(endpoint.has_value());
    FUZZ_CHECK(*endpoint == expected);
    checkAccepted(*endpoint);
}

void checkKnownEndpoints(fuzz::Bytes &in)
{
    const int port = in.in(kMinPort, kMaxPort);
    const QString quad = QStringLiteral("%1.%2.%3.%4").arg(in.byte()).arg(in.byte()).arg(in.byte()).arg(in.byte());
    checkKnown(QStringLiteral("%1:%2").arg(quad).arg(port), Endpoint{quad, port});

    QStringList labels;
    for (int i = in.in(1, 3); i > 0; --i) {
        QString label;
        for (int n = in.in(1, 8); n > 0; --n)
            label += QChar(u'a' + in.in(0, 25));
        labels << label;
    }
    const QString name = labels.join(QLatin1Char('.'));
    checkKnown(QStringLiteral("  %1:%2 ").arg(name).arg(port), Endpoint{name, port});

    Q_IPV6ADDR bytes;
    for (quint8 &byte : bytes.c)
        byte = in.byte();
    const QString v6 = QHostAddress(bytes).toString();
    checkKnown(QStringLiteral("[%1]:%2").arg(v6).arg(port), Endpoint{v6, port});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Bytes in(data, size);
    checkKnownEndpoints(in);

    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const std::optional<Endpoint> endpoint = parsed(text))
        checkAccepted(*endpoint);
    return 0;
}
