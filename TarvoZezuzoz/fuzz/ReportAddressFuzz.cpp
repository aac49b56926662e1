// The crash-report address comes from the settings file, which anything running as the person can
// write: reading it must never crash, and what it accepts must send over https to a host it names.

#include <TarvoZezuzoz/Platform/ErrorReports.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    QString error;
    const auto address = ErrorReports::parseDSN(text, &error);
    if (address.has_value() == !error.isEmpty())
        std::abort();
    if (!address)
        return 0;
    if (address->endpoint.scheme() != QLatin1String("https") || address->endpoint.host().isEmpty()
        || address->publicKey.isEmpty() || !address->endpoint.path().endsWith(QLatin1String("/envelope/")))
        std::abort();
    return 0;
}
