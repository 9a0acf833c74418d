// What a start brings back from the writable directory before any screen reads the galleries:
// the temporaries of writes a crash or a power cut cut short are removed, and every complete
// pair of saved images that no entry names (a store moved aside, a commit that failed after its
// images were written) returns to its theme's gallery.
#pragma once

#include <string>

namespace dabble {

// Runs the recovery over the engine context's store and writable directory; returns how many
// pictures came back.
int recoverSavedPictures();

// Which of a theme's ten pictures a saved screen image shows: the one whose outline, placed as
// the colouring screen places it, matches the image best. 0 when the image cannot be read.
int pictureShownIn(int theme, const std::string& screenImagePath);

}  // namespace dabble
