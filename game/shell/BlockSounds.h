#pragma once

#include "game/rules/BlockType.h"
#include "game/shell/audio/AudioNames.h"

#include <vector>

class Audio;

namespace vn {
class Core;
}

// The sounds of one push. A push can set off a chain of blocks in one frame; each
// queues its sounds here, at most one entry per sound, and the turn plays the queue
// with the rumble of each entry once the push is resolved. Main thread only.
struct BlockSound {
    float volume;        // volume factor: 0.5 for a quick (chained) push, else 1
    float pan;           // stereo position of the block that queued it
    BlockType blockType; // chooses the rumble
    Sound sound;         // BlockPush, BlockDirectional, BlockExplosive or BlockSpecial
};

// The queue in the order the sounds were queued. Scenes that start, and the push
// handling before a push, empty it directly (clear()).
[[nodiscard]] std::vector<BlockSound>& queuedBlockSounds();

// Queues "Block/Push" and the kind's own sound (Directional, Explosive, Special), each
// only when the queue does not hold it yet: the first block to queue a sound gives it
// its volume, pan and rumble.
void queueBlockSounds(BlockType blockType, float pan, float volume);

// Whether the queue holds "Block/Explosive".
[[nodiscard]] bool hasQueuedExplosion();

// With play, plays every queued sound in order (at its pan, pitch left alone, its
// volume) and its block kind's rumble; then, played or not, empties the queue.
void playQueuedSounds(vn::Core* core, Audio* audio, bool play);
