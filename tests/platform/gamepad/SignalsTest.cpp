#include "platform/gamepad/Gamepad.h"

#include <gtest/gtest.h>

#include <csignal>

// Starting the pad layer leaves the process's signals alone: SIGTERM and SIGINT still
// end the game, as they end any program.
TEST(SignalsTest, StartingTheLayerKeepsTheDefaultSignalHandlers) {
    platform::gamepad::setDevice(nullptr);
    platform::gamepad::State state;
    (void)platform::gamepad::getState(0, state); // starts the layer on SDL
    for (int signal : {SIGTERM, SIGINT}) {
        struct sigaction action = {};
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL) << signal;
    }
}
