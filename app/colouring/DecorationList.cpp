/*
 * Keeps the placed decorations in three parallel places: the layer's children, the sprite list and
 * the name list. A decoration's tag is its index in both lists, so place and removeAt change all
 * three together, and sweepBand and clear remove only through removeAt.
 */
#include "colouring/DecorationList.h"

namespace dabble {

// Every decoration stands at this z within its layer.
constexpr int kDecorationZ = 1;
// Half the height of the side eraser's band; the shift a swept decoration makes as it goes.
constexpr float kSweepHalfBand = 30;
constexpr float kSweepShift = 10;

namespace {

// At y 100 the band takes heights between 70 and 130, both excluded. Past the track the band no
// longer matters: with maxY 400, y 410 also takes a decoration at 600.
bool isSwept(float decorationY, int y, int minY, int maxY) {
    const bool inBand = y - kSweepHalfBand < decorationY && decorationY < y + kSweepHalfBand;
    const bool aboveTrack = y > maxY && decorationY > maxY;
    const bool belowTrack = y < minY && decorationY < minY;
    return inBand || aboveTrack || belowTrack;
}

}  // namespace

// --- reading

DecorationList::DecorationList() : layer_(easel::Sprite::create()) {
    layer_->setPosition(0, 0);
}

easel::Sprite* DecorationList::at(int tag) const {
    if (tag < 0 || tag >= count()) return nullptr;
    return sprites_[tag].get();
}

std::optional<int> DecorationList::findAt(easel::Vec2 p, HitRule rule) const {
    for (int tag = 0; tag < count(); ++tag)
        if (isHit(sprites_[tag].get(), rule, p)) return tag;
    return std::nullopt;
}

// --- changing

int DecorationList::place(easel::Ptr<easel::Sprite> sprite, std::string name) {
    // The tag is read before the list grows, and the sprite joins the layer before the move
    // empties its pointer.
    const int tag = count();
    layer_->addChild(sprite, kDecorationZ, tag);
    sprites_.push_back(std::move(sprite));
    names_.push_back(std::move(name));
    return tag;
}

std::optional<easel::Vec2> DecorationList::removeAt(int tag) {
    easel::Sprite* sprite = at(tag);
    if (!sprite) return std::nullopt;
    const easel::Vec2 position = sprite->position();
    names_.erase(names_.begin() + tag);
    layer_->removeChild(sprite, easel::Cleanup::Yes);
    sprites_.erase(sprites_.begin() + tag);
    // Closes the gap in the tags: after tag 1 of four goes, old tags 2 and 3 become 1 and 2.
    for (int later = tag; later < count(); ++later) sprites_[later]->setTag(later);
    return position;
}

std::vector<easel::Vec2> DecorationList::sweepBand(int y, int minY, int maxY) {
    std::vector<easel::Vec2> swept;
    for (int tag = 0; tag < count(); ++tag) {
        easel::Sprite& sprite = *sprites_[tag];
        if (!isSwept(sprite.y(), y, minY, maxY)) continue;
        sprite.setPosition(sprite.x() + kSweepShift, sprite.y());
        sprite.setOpacity(0);
        if (std::optional<easel::Vec2> at = removeAt(tag)) swept.push_back(*at);
    }
    return swept;
}

// Removing from the end leaves no later decoration to renumber.
void DecorationList::clear() {
    while (!isEmpty()) removeAt(count() - 1);
}

}  // namespace dabble
