// Screenshots come from the factory, as any bytes: decoding one never crashes, gives a picture or says
// why not, never a picture of more than the pixels allowed, and a thumbnail never wider than asked.

#include <TarvoZezuzoz/Views/Proofs/ScreenshotProof.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const std::optional<int> width : {std::optional<int>(), std::optional<int>(64)}) {
        const ProofImages::Decoded decoded = ProofImages::decode(bytes, width);
        if (decoded.image.isNull() == decoded.problem.isEmpty())
            std::abort();
        if (qint64(decoded.image.width()) * decoded.image.height() > ProofImages::maxPixels)
            std::abort();
        if (width && decoded.image.width() > *width)
            std::abort();
    }
    return 0;
}
