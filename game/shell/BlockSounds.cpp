/*
 * Gathers the sounds of a push chain in one shared queue, keeping only the first entry for each
 * sound, then plays them with their rumble and empties the queue. queueBlockSounds fills it during
 * the push, hasQueuedExplosion inspects it, and playQueuedSounds drains it once the push is
 * resolved.
 */
#include "game/shell/BlockSounds.h"

#include "game/shell/audio/Audio.h"
#include "game/shell/input/Vibration.h"

#include <algorithm>
#include <limits>

namespace {

bool isQueued(Sound sound) {
    const auto& queue = queuedBlockSounds();
    return std::any_of(queue.begin(), queue.end(),
                       [sound](const BlockSound& entry) { return entry.sound == sound; });
}

void queueOnce(BlockType blockType, float pan, float volume, Sound sound) {
    if (!isQueued(sound)) {
        queuedBlockSounds().push_back({volume, pan, blockType, sound});
    }
}

} // namespace

std::vector<BlockSound>& queuedBlockSounds() {
    // A function-local static, built on first use and shared by every caller.
    static std::vector<BlockSound> queue;
    return queue;
}

void queueBlockSounds(BlockType blockType, float pan, float volume) {
    // The push sound is queued before the kind's own, so it plays first when both are new.
    queueOnce(blockType, pan, volume, Sound::BlockPush);
    switch (blockType) {
    case BlockType::Directional:
        queueOnce(blockType, pan, volume, Sound::BlockDirectional);
        break;
    case BlockType::Explosive:
        queueOnce(blockType, pan, volume, Sound::BlockExplosive);
        break;
    case BlockType::Special:
        queueOnce(blockType, pan, volume, Sound::BlockSpecial);
        break;
    default:
        break;
    }
}

bool hasQueuedExplosion() {
    return isQueued(Sound::BlockExplosive);
}

void playQueuedSounds(vn::Core* core, Audio* audio, bool play) {
    auto& queue = queuedBlockSounds();
    if (play) {
        for (const BlockSound& entry : queue) {
            // With no audio the rumble still happens.
            if (audio != nullptr) {
                audio->playSound(entry.sound, entry.pan, std::numeric_limits<float>::quiet_NaN(),
                                 entry.volume);
            }
            vibrate(core, blockVibrations[static_cast<std::size_t>(toIndex(entry.blockType))],
                    0.0f);
        }
    }
    // Emptied even without play, so discarded sounds do not carry into the next push.
    queue.clear();
}
