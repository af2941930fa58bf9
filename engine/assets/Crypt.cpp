#include "engine/assets/Crypt.h"

#include "keys/FontKey.h"

namespace vn {

void crypt(char* buffer, unsigned size) {
    for (unsigned i = 0; i < size; ++i) {
        buffer[i] = static_cast<char>(static_cast<unsigned char>(buffer[i]) ^
                                      detail::fontKey[i % detail::fontKey.size()]);
    }
}

} // namespace vn
