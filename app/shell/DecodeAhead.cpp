/*
 * Hands image paths to the texture cache's workers before they are needed and keeps track of what
 * may have to be given back. ImagesAhead records the paths it is given, whether requested at once
 * or spread over a node's action, until drop() empties the record. takePictures requests its whole
 * batch first, then collects the textures one by one in path order.
 */
#include "shell/DecodeAhead.h"

#include "easel/action.h"
#include "easel/context.h"
#include "easel/texture.h"

namespace dabble {

void decodeAheadGradually(easel::Node& node, std::vector<std::string> images, double delay,
                          double gap) {
    std::vector<easel::Ptr<easel::Action>> steps{easel::DelayTime::create(delay)};
    for (std::string& image : images) {
        // Each callback owns its path, since the list is gone by the time the sequence runs.
        steps.push_back(easel::CallFunc::create(
            [image = std::move(image)] { easel::ctx().textures().decodeAhead({image}); }));
        steps.push_back(easel::DelayTime::create(gap));
    }
    node.runAction(easel::Sequence::create(std::move(steps)));
}

void ImagesAhead::decode(std::vector<std::string> images) {
    easel::ctx().textures().decodeAhead(images);
    images_.insert(images_.end(), images.begin(), images.end());
}

void ImagesAhead::decodeGradually(easel::Node& node, std::vector<std::string> images, double delay,
                                  double gap) {
    // Recorded before the list is moved into the sequence; afterwards there would be nothing left
    // to copy.
    images_.insert(images_.end(), images.begin(), images.end());
    decodeAheadGradually(node, std::move(images), delay, gap);
}

void ImagesAhead::drop() {
    easel::TextureCache& cache = easel::ctx().textures();
    // An image found here has become a texture that others may be using, so it stays.
    for (const std::string& image : images_)
        if (!cache.find(image)) cache.remove(image);
    images_.clear();
}

std::vector<easel::Ptr<easel::Texture>> takePictures(const std::vector<std::string>& paths) {
    easel::TextureCache& cache = easel::ctx().textures();
    cache.decodeAhead(paths);
    std::vector<easel::Ptr<easel::Texture>> pictures;
    for (const std::string& path : paths) {
        // Asked before addImage(), so that only textures this call brought in are removed again;
        // the returned pointer keeps them alive.
        const bool wasCached = cache.find(path) != nullptr;
        pictures.push_back(cache.addImage(path));
        if (!wasCached) cache.remove(path);
    }
    return pictures;
}

}  // namespace dabble
