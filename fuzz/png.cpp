// The PNG loader on any bytes: a decoded image is never larger than the app can show and its
// pixel buffer matches its size.
#include <easel/png.h>

#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = dabble::fuzz::bytesOf(data, size);
    for (const bool premultiplied : {false, true}) {
        std::string error;
        const auto image = premultiplied ? easel::decodePngPremultiplied(bytes, &error)
                                         : easel::decodePng(bytes, &error);
        if (!image) continue;
        if (image->width <= 0 || image->height <= 0 || image->width > easel::kMaxImageSide ||
            image->height > easel::kMaxImageSide ||
            image->rgba.size() != size_t(image->width) * image->height * 4)
            __builtin_trap();
    }
    return 0;
}
