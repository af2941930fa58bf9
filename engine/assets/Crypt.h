#pragma once

namespace vn {

// XORs byte i of buffer with byte (i modulo 64) of the engine's font key, for every
// i below size. Applying it twice gives the input back. The key is a build setting
// (config/keys.txt) that the packing tool reads as well.
void crypt(char* buffer, unsigned size);

} // namespace vn
