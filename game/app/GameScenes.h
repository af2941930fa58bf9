#pragma once

// Fills the table of scene makers (sceneMakers) with the scenes of this build: the game
// scene, the intro, the credits and the chapter endings. The program calls it once
// before its first scene; the tests that run scenes call it too. Main thread.
void installGameScenes();
