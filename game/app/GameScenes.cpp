/*
 * Whole scenes (the game, the intro, the credits) are built with new, while chapter endings and
 * tutorials are nodes created inside an existing scene through create and parented to it. The
 * chapter-ending maker calls initialize on its node before returning it. The tutorial maker
 * returns its node without that call.
 */
#include "game/app/GameScenes.h"

#include "game/puzzle/Game.h"
#include "game/puzzle/tutorial/Tutorial.h"
#include "game/shell/transitions/SceneMakers.h"
#include "game/story/Credits.h"
#include "game/story/Intro.h"
#include "game/story/Outro.h"

void installGameScenes() {
    SceneMakers& makers = sceneMakers();
    makers.game = [](vn::Core* core, int level) -> vn::Scene* {
        return new scenes::Game(true, level, core);
    };
    makers.intro = [](vn::Core* core) -> vn::Scene* { return new scenes::Intro(core); };
    makers.credits = [](vn::Core* core) -> vn::Scene* { return new scenes::Credits(core); };
    makers.chapterEnding = [](vn::Scene* game, int chapter) -> vn::Node* {
        auto* ending = game->create<Outro>(chapter, static_cast<vn::Node*>(game));
        ending->initialize();
        return ending;
    };
    makers.tutorial = [](vn::Scene* menu, int type) -> vn::Node* {
        return menu->create<Tutorial>(static_cast<TutorialType>(type), false,
                                      static_cast<vn::Node*>(menu), 5);
    };
}
