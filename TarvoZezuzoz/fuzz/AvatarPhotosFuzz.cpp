// Photos come from servers on the internet: reading one must never crash, and a picture it accepts
// is never larger than an avatar can need.

#include <TarvoZezuzoz/Platform/AvatarPhotos.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const AvatarPhotos::Decoded decoded = AvatarPhotos::decode(bytes);
    if (decoded.photo.isNull() == decoded.problem.isEmpty())
        std::abort();
    if (decoded.photo.width() > AvatarPhotos::maxSide || decoded.photo.height() > AvatarPhotos::maxSide)
        std::abort();
    return 0;
}
