// The property-list reader: parsing, every typed read and the brace geometry strings, then the
// sprite-sheet reader on the same bytes.
#include <easel/sprite_frame.h>

#include "FuzzTarget.h"
#include "render/plist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto bytes = dabble::fuzz::bytesOf(data, size);
    pugi::xml_document doc;
    std::string error;
    if (easel::parsePlist(bytes, doc, &error)) {
        const easel::PlistDict root = easel::plistRoot(doc);
        // Each key is read as a number, integer, boolean, string and dictionary whatever its value
        // is, so the typed reads also meet nodes of the wrong type. The string form then feeds all
        // three geometry parsers.
        root.forEach([&](const char* key, pugi::xml_node) {
            (void)root.number(key);
            (void)root.integer(key, 0);
            (void)root.boolean(key, false);
            const std::string text = root.string(key);
            (void)easel::parsePlistPoint(text);
            (void)easel::parsePlistSize(text);
            (void)easel::parsePlistRect(text);
            (void)root.dict(key).isValid();
        });
    }
    // Runs even when the parse above failed, since the sheet reader takes the raw bytes and not
    // doc. The fit check only has to return; its answer is ignored.
    if (const auto sheet = easel::readSpriteSheet(bytes, "fuzz.plist")) {
        for (const easel::SheetFrameEntry& frame : sheet->frames)
            (void)easel::frameFitsTexture(frame, 4096, 4096);
    }
    return 0;
}
