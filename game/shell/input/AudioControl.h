#pragma once

class GameData;

// What input asks of the game's sound player (GameData::audio). Each call does nothing
// while audio is not available. Main thread.

// Wakes the audio thread once after a drawn frame.
void wakeAudioThread(GameData& data);
// Pauses or resumes everything that sounds, through the master channel group.
void setAudioPaused(GameData& data, bool paused);
