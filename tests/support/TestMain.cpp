#include "platform/linux/MessageBox.h"

#include <gtest/gtest.h>

#include <iostream>

// A message box would wait for a click that never comes: tests print boxes instead.
int main(int argc, char** argv) {
    platform::linux::setBoxPresenter(
        [](platform::linux::BoxIcon, const std::string& caption, const std::string& message) {
            std::cout << "[box] " << caption << ": " << message << std::endl;
        });
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
