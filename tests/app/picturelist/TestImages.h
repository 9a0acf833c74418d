// A temporary asset directory filled with plain PNG images of chosen sizes, so that scene tests
// know the exact size of every control they touch. Removed with the object.
#pragma once

#include <string>

#include "easel/types.h"

namespace dabble::test {

class TestImages {
  public:
    TestImages();
    ~TestImages();
    TestImages(const TestImages&) = delete;
    TestImages& operator=(const TestImages&) = delete;

    [[nodiscard]] const std::string& dir() const { return dir_; }

    // A width × height image of one straight (not premultiplied) colour.
    void add(const std::string& name, int width, int height,
             easel::Color4B color = {255, 255, 255, 255});
    // A white disc: opaque up to coreRadius from the centre, fading to clear at the edge.
    void addSoftDisc(const std::string& name, int diameter, float coreRadius);

  private:
    void write(const std::string& name, const std::string& bytes);

    std::string dir_;
};

// Every image the picture list shows, in sizes that give each control a known box.
void addPictureListImages(TestImages& images);
// Every image of the line tracing scene; the brush "circle32.png" has an opaque core of radius 10
// and a soft rim out to 16.
void addTracingImages(TestImages& images);

}  // namespace dabble::test
