#include "game/shell/Scrambler.h"

#include "keys/GameKeys.h"

void scramble(void* data, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] ^= gameScrambleKey[i % gameScrambleKey.size()];
    }
}
