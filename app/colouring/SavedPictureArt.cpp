/*
 * Redraws a saved entry into an off-screen target of the same size as its canvas image. The canvas
 * is loaded first, and a failure there ends the drawing with null before any target is made. The
 * image's size then picks the profile whose scale and offset place the layers and decorations.
 */
#include "colouring/SavedPictureArt.h"

#include "easel/context.h"
#include "easel/files.h"
#include "easel/png.h"
#include "easel/sprite.h"
#include "shell/DeviceProfile.h"
#include "shell/ImageNames.h"
#include "shell/Sprites.h"
#include "store/ArtworkStore.h"

namespace dabble {

namespace {

void drawDecorations(const std::vector<Decoration>& decorations, float scale,
                     easel::Renderer& renderer) {
    for (const Decoration& d : decorations) makeSprite(d.name, d.position, scale)->visit(renderer);
}

}  // namespace

easel::Ptr<easel::Texture> loadSavedCanvasImage(const std::string& path, std::string* why) {
    std::optional<std::vector<uint8_t>> bytes;
    // An empty path is not read; it ends in the same failure branch as an unreadable or
    // undecodable file.
    if (!path.empty()) bytes = easel::ctx().files().readFile(path);
    std::optional<easel::Image> image;
    if (bytes) image = easel::decodePngPremultiplied(*bytes);
    if (!image) {
        // The caller may pass null when it does not need the reason.
        if (why)
            *why = "the canvas image " + (path.empty() ? std::string("(no usable name)") : path) +
                   " is missing or unreadable";
        return nullptr;
    }
    return easel::Texture::create(image->width, image->height, std::move(image->rgba));
}

easel::Ptr<easel::RenderTexture> drawSavedPicture(int theme, const SavedPicture& entry,
                                                  std::string* why) {
    easel::Ptr<easel::Texture> canvas = loadSavedCanvasImage(entry.canvasImagePath, why);
    if (!canvas) return nullptr;
    const easel::Size size = canvas->size();
    const Profile& profile = profileFor(designSizeForFrame(size));
    const easel::Vec2 centre{size.width / 2, size.height / 2};
    // The line art sits imageDownY below the centre: a height of 600 and an offset of 20 would
    // give y = 300 − 20 = 280.
    const easel::Vec2 picture = centre - easel::Vec2{0, float(profile.imageDownY)};

    easel::Ptr<easel::RenderTexture> target =
        easel::RenderTexture::create(int(size.width), int(size.height));
    target->clear({1, 1, 1, 1});
    auto scope = target->draw();
    easel::Renderer& renderer = scope.renderer();
    easel::Ptr<easel::Sprite> saved = easel::Sprite::create(canvas);
    saved->setPosition(centre);
    saved->visit(renderer);
    // Later layers cover earlier ones, so the outline must follow white_bg.
    for (const char* layer : {"white_bg", "outline"})
        makeSprite(pictureImage(theme, entry.pictureNumber, layer), picture, profile.scale)
            ->visit(renderer);
    // Saved positions need no mapping here, because the target has the saved canvas's size.
    drawDecorations(entry.accessories, profile.scale, renderer);
    drawDecorations(entry.bubbles, profile.scale, renderer);
    return target;
}

}  // namespace dabble
