#include "game/shell/TextsContent.h"

#include <string>
#include <vector>

namespace {

// For example, dots(3) gives { ".", ".", "." }, one entry per difficulty or tip that is looked up
// by index.
std::vector<std::string> dots(std::size_t count) {
    return std::vector<std::string>(count, ".");
}

} // namespace

void fillPlaceholderTexts(Texts& texts) {
    const std::string dot = ".";

    Texts::Credits& credits = texts.credits;
    credits.roles.fill(dot);
    credits.developedBy = credits.additionalSupport = credits.specialThanks = dot;

    Texts::DemoScreen& demo = texts.demoScreen;
    demo.availableFrom = demo.availableNow = demo.buy = demo.demo = demo.addToWishlist = dot;

    Texts::EndOfLevel& end = texts.endOfLevel;
    end.levelCompleted = end.levelFailed = end.mainMenu = end.blocks = end.powerOrbs = dot;
    end.time = end.moves = end.chapterUnlocked = end.memoryUnlocked = end.skipTokenEarned = dot;
    // Fifteen end-of-level tips, so a tip picked by index finds an entry.
    end.tips = dots(15);

    texts.fmodAttribution = dot;

    Texts::Menu& menu = texts.menu;
    menu.mute = menu.music = menu.soundEffects = dot;
    menu.activate = menu.leftStick = menu.backUndo = menu.move = menu.pause = dot;
    menu.gamepad = menu.vibration = menu.start = dot;
    // Three difficulties, each with five description lines, matching the three difficultyNames
    // below.
    menu.difficultyDescriptions = {dots(5), dots(5), dots(5)};
    menu.achievements = menu.credits = menu.intro = menu.stats = menu.tutorials = dot;
    menu.language = menu.difficulty = dot;
    menu.difficultyNames = dots(3);
    menu.continueEntry = menu.play = menu.album = menu.options = menu.extras = dot;
    menu.quitGame = menu.switchUser = menu.welcome = dot;
    menu.audio = menu.controls = menu.game = menu.video = menu.resetProgress = dot;
    menu.chapterNames.fill(dot);
    menu.randomLevel = dot;
    menu.completion = menu.timePlayed = menu.timeInAlbum = menu.longestLevel = dot;
    menu.mostRepeatedLevel = menu.artifactsFound = menu.memoriesUnlocked = dot;
    menu.blocksCharged = menu.blocksDischarged = menu.orbsEmitted = menu.blocksUsed = dot;
    menu.brightness = menu.display = menu.fullscreen = menu.windowed = menu.resolution = dot;
    menu.vsync = menu.apply = menu.camera = menu.camera2D = menu.camera3D = dot;
    menu.frameRate = menu.unlimited = menu.resolutionScale = dot;
    menu.tutorialNames.fill(dot);
    menu.back = menu.closingLine = menu.pressAnyButton = dot;
    menu.areYouSure = menu.yes = menu.no = dot;
    menu.on = menu.off = dot;
    menu.newBadge = menu.next = menu.previous = dot;

    texts.presentsLine = dot;
    // One intro subtitle per entry of introDurations, keeping that duration so the intro's timing
    // stays as it is.
    for (const float duration : introDurations) {
        texts.introSubtitles.push_back({dot, duration});
    }
    const std::size_t chapterLines[] = {6, 4, 5, 5, 7};
    for (std::size_t chapter = 0; chapter < texts.chapterSubtitles.size(); ++chapter) {
        // Chapter subtitles get empty text and a duration of -1, with the line counts of
        // chapterLines, one chapter per row.
        texts.chapterSubtitles[chapter] =
            std::vector<Subtitle>(chapterLines[chapter], Subtitle{"", -1.0f});
    }

    Texts::Pause& pause = texts.pause;
    pause.quitToDesktop = pause.quitToMainMenu = pause.resume = pause.restart = dot;
    pause.skip = pause.skipTokensLeft = dot;

    texts.finishPrompt = dot;
    // Copies the prompt just set, so the two prompts read the same.
    texts.continuePrompt = texts.finishPrompt;
    texts.tooltipTexts = {{dots(4), dots(4), dots(1), dots(2)}};
    texts.stageNames.fill(dot);
    texts.holdToSkip = texts.level = dot;

    texts.controlNames[Texts::MoveControl] = {"", dot, dot};
    // The gamepad names take whatever menu.buttonB and menu.buttonA already hold, since this
    // function sets neither of them.
    texts.controlNames[Texts::UndoControl] = {dot, dot, menu.buttonB};
    texts.controlNames[Texts::SelectControl] = {"", dot, menu.buttonA};
    texts.skipPrompts = {dot, dot, dot};
    texts.tutorialTexts = {{dots(9), dots(5), dots(1), dots(2), dots(4), dots(3)}};

    texts.quotedActivate = texts.quotedSkip = texts.quotedUndo = texts.quotedMove = dot;
    // These keep a {} placeholder, so text formatted through them still shows its argument; the
    // highlight is wrapped in bars.
    texts.highlightFormat = "|{}|";
    texts.skipPromptFormat = dot;
    texts.versionFormat = "{}";
    texts.alreadyRunning = dot;
    texts.alreadyRunningOn = texts.alreadyRunningUnknown = dot;
}
