// The message box: a title and a text shown to the person at the device. The player shows a real
// dialog; headless runs log one line.
#pragma once

#include <string>

namespace easel {

class MessageBox {
  public:
    virtual ~MessageBox() = default;
    virtual void show(const std::string& title, const std::string& text) = 0;
};

}  // namespace easel
