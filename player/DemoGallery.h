// The saved pictures the built-in demo's gallery starts with besides the one the demo saves with
// the camera: a few coloured pictures of the dancing theme set up before it plays, so that the
// gallery has a second page to turn to,
// saved through the artwork store exactly as a save stores them, with their images rendered by
// the engine (the white backdrop and the picture's colour layer, as a finished colouring looks).
#pragma once

namespace dabble::player {

// With the demo's own save, enough for a second page.
inline constexpr int kDemoGalleryPictures = 4;

// Saves `count` pictures (0, 1, …) to the dancing gallery when it is empty; nothing otherwise, so
// a data directory that holds a child's pictures is never added to. Needs the launched app's
// context (design size and profile). Returns how many were saved.
int seedDemoGallery(int count);

}  // namespace dabble::player
