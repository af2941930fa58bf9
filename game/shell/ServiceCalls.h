#pragma once

class Clouds;
class GameData;

namespace vn {
class Core;
class Node;
class RenderTexture;
class Scene;
} // namespace vn

// The shell's calls into the sound unit (GameData::audio) and the interface nodes
// (clouds), gathered in one place while those units are built beside the shell. Each
// function says what it does once its unit is in the build; until then it does nothing,
// and the game runs silent. Main thread.

// Starts the audio thread, mutes the master group when the `mute` setting is on and
// sets the music and sound volumes from the settings.
void startAudio(GameData* data);
// Loads the sound banks, events and playlist (once per process).
void loadAudio(GameData* data);
// Stops the audio thread and releases the sound system.
void releaseAudio(GameData* data);
// Hands the audio object the core of the current pass (null at its end), under the
// audio object's recursive mutex.
void setAudioCore(GameData* data, vn::Core* core);
// The scene on which the audio object creates its parameter tweens, under its mutex.
void setAudioScene(GameData* data, vn::Scene* scene);

// Two drifting cloud sprites under parent at z, drawn into target (null:
// GameData::renderTarget3) at the given opacity, moved on by `advance` seconds so that
// they start at a random place; owned by the scene. Null when there are none.
Clouds* addClouds(vn::Scene* scene, vn::RenderTexture* target, vn::Node* parent, int z,
                  float opacity, float advance);
