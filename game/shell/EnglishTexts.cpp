/*
 * Fills the English strings of a Texts record in place, section by section: credits, demo screen,
 * end of level, menus, intro and chapter subtitles, pause, tooltips, tutorials and start-up
 * messages. Strings keep their markers as written: a lone '#' or '#' before a word, "{}" format
 * slots, and words wrapped in '|' bars as highlightFormat produces. A few strings are built from
 * fields this function does not set, credits.makerName and menu.buttonA, buttonB and buttonStart,
 * so those must hold their values before it runs. introSubtitles is appended to, while the other
 * members are assigned.
 */
#include "game/shell/TextsContent.h"

#include <string>

void fillEnglishTexts(Texts& texts) {
    Texts::Credits& credits = texts.credits;
    // The first role is a single string whose tabs and dots are part of the text.
    credits.roles = {"Art\t·\tDesign\t·\tProgramming\t·\tSound\t·\tMusic", "Pictures",
                     "Fonts"};
    credits.developedBy = "Developed by";
    credits.additionalSupport = "Additional Support";
    credits.specialThanks = "Special Thanks";

    Texts::DemoScreen& demo = texts.demoScreen;
    demo.availableFrom = "Available from 26th May 2023!";
    demo.availableNow = "Available Now!";
    demo.buy = "Buy";
    demo.demo = "Demo";
    demo.addToWishlist = "Add to Wishlist";

    Texts::EndOfLevel& end = texts.endOfLevel;
    end.levelCompleted = "Level completed";
    end.levelFailed = "Level failed";
    end.mainMenu = "Main Menu";
    end.blocks = "Blocks";
    end.powerOrbs = "Power Orbs";
    end.time = "Time";
    end.moves = "Moves";
    // The '#' stays in the string as written.
    end.chapterUnlocked = "Chapter # unlocked";
    end.memoryUnlocked = "Memory unlocked";
    end.skipTokenEarned = "Skip token earned";
    // Adjacent string literals join into one element, so each tip split over two source lines is
    // still a single tip; two tips begin with a "#Chapter" marker kept as written.
    end.tips = {
        "Many levels are symmetrical.",
        "Don't forget that order matters.",
        "Always be aware of your progress.",
        "Skip tokens are rare. Use them wisely.",
        "Try not to discharge more blocks than necessary.",
        "Don't make the same mistakes over and over again.",
        "Proceed carefully and think one step ahead at all times.",
        "Skip tokens are awarded for finishing each chapter.",
        "Made a mistake? You can undo the last move by pressing #Undo.",
        "Carefully choose where to start. The first step might be crucial.",
        "Always pay attention to the number of remaining moves.",
        "To unlock a memory, you have to collect the star first.",
        "Collecting the star is optional. Doing so can make the puzzle more difficult to solve.",
        "#Chapter You need to finish 15 levels in the current chapter to unlock the next one.",
        "#Chapter You can unlock the next chapter a bit earlier by collecting 12 stars in the "
        "current one.",
    };

    // The adjacent literals join into a single sentence.
    texts.fmodAttribution =
        "Glimmerfall plays its sound on its own sound engine, with SDL2 and the Ogg Vorbis decoder "
        "by Xiph.Org.";

    Texts::Menu& menu = texts.menu;
    menu.mute = "Mute";
    menu.music = "Music";
    menu.soundEffects = "Sound Effects";
    menu.activate = "Activate";
    menu.leftStick = "Left Stick";
    menu.backUndo = "Back · Undo";
    menu.move = "Move";
    menu.pause = "Pause";
    menu.gamepad = "Gamepad";
    menu.vibration = "Vibration";
    menu.start = "Start";
    // Entry i goes with difficultyNames[i] further down; each entry has five lines, and the third
    // is empty.
    menu.difficultyDescriptions = {
        {"For players willing to", "accept help more often", "", "You can change the difficulty",
         "anytime in the options menu."},
        {"For players that want to", "play the game as intended", "",
         "You can change the difficulty", "anytime in the options menu."},
        {"For experienced players", "not afraid of challenges", "", "You can change the difficulty",
         "anytime in the options menu."},
    };
    menu.achievements = "Achievements";
    menu.credits = "Credits";
    menu.intro = "Intro";
    menu.stats = "Stats";
    menu.tutorials = "Tutorials";
    menu.language = "Language";
    menu.difficulty = "Difficulty";
    menu.difficultyNames = {"Casual", "Normal", "Expert"};
    menu.continueEntry = "Continue";
    menu.play = "Play";
    menu.album = "Album";
    menu.options = "Options";
    menu.extras = "Extras";
    menu.quitGame = "Quit Game";
    menu.switchUser = "Switch User";
    // The "{}" slot is left for a format call.
    menu.welcome = "Welcome, {}!";
    menu.audio = "Audio";
    menu.controls = "Controls";
    menu.game = "Game";
    menu.video = "Video";
    menu.resetProgress = "Reset Progress";
    // The loop runs over the array's own size and numbers from 1: index 0 becomes "Chapter 1",
    // index 4 "Chapter 5".
    for (std::size_t i = 0; i < menu.chapterNames.size(); ++i) {
        menu.chapterNames[i] = "Chapter " + std::to_string(i + 1);
    }
    menu.randomLevel = "Random Level";
    menu.completion = "Completion";
    menu.timePlayed = "Time played";
    menu.timeInAlbum = "Time spent in the album";
    menu.longestLevel = "Longest played level";
    menu.mostRepeatedLevel = "Most repeated level";
    menu.artifactsFound = "Artifacts found";
    menu.memoriesUnlocked = "Memories unlocked";
    menu.blocksCharged = "Blocks charged";
    menu.blocksDischarged = "Blocks discharged";
    menu.orbsEmitted = "Power orbs emitted";
    menu.blocksUsed = "Blocks used";
    menu.brightness = "Brightness";
    menu.display = "Display";
    menu.fullscreen = "Fullscreen";
    menu.windowed = "Windowed";
    menu.resolution = "Resolution";
    menu.vsync = "V-Sync";
    menu.apply = "Apply";
    menu.camera = "Camera";
    menu.camera2D = "2D";
    menu.camera3D = "3D";
    menu.frameRate = "Frame Rate";
    menu.unlimited = "Unlimited";
    menu.resolutionScale = "Resolution Scale";
    // Numbered from 1, like the chapter names.
    for (std::size_t i = 0; i < menu.tutorialNames.size(); ++i) {
        menu.tutorialNames[i] = "Tutorial " + std::to_string(i + 1);
    }
    menu.back = "Back";
    // credits.makerName is not set in this function, so it must be filled before this line reads
    // it.
    menu.closingLine = "© 2023 " + credits.makerName + ". All rights reserved.";
    menu.pressAnyButton = "Press Any Button";
    menu.areYouSure = "Are you sure?";
    menu.yes = "Yes";
    menu.no = "No";
    menu.on = "On";
    menu.off = "Off";
    menu.newBadge = "New!";
    menu.next = "Next";
    menu.previous = "Previous";

    // This line also reads credits.makerName.
    texts.presentsLine = credits.makerName + " presents";
    // The array's length is introDurations.size(), and line i pairs with introDurations[i] in the
    // loop below.
    const std::array<const char*, introDurations.size()> intro = {
        "Once, we were the light that watched over this world.",
        "But we fell, one spark after another, until nothing was left of us but a glimmer…",
        "sealed away behind a barrier.",
        "We no longer remember who we were.",
        "Yet every barrier has its weak points, and every memory leaves a trace.",
        "Help us gather our strength and break through, one block at a time.",
        "Before the last of our light goes out.",
    };
    // push_back appends, so introSubtitles must start empty if it is to hold only these lines.
    for (std::size_t i = 0; i < introDurations.size(); ++i) {
        texts.introSubtitles.push_back({intro[i], introDurations[i]});
    }
    // Five chapters with 6, 4, 5, 5 and 7 lines; every line carries -1.0f where the intro's lines
    // carry a value from introDurations.
    texts.chapterSubtitles = {{
        {
            {"The first memory returns: a world young enough to believe in wonders.", -1.0f},
            {"People told stories about us by their fires…", -1.0f},
            {"and in every one of them, we were gods.", -1.0f},
            {"We were never gods. Only light that learned to listen.", -1.0f},
            {"But they listened back, and that was enough.", -1.0f},
            {"The barrier weakens. There is more to remember.", -1.0f},
        },
        {
            {"Fields of wheat, a quiet road, a window lit late into the night.", -1.0f},
            {"They no longer prayed to us, but they still looked up…", -1.0f},
            {"whenever the harvest came in and the evenings grew long.", -1.0f},
            {"We had become a part of their home.", -1.0f},
        },
        {
            {"The forest grew where the fields once were, and it kept their secrets.", -1.0f},
            {"Somewhere among the roots, we lost our way for the first time.", -1.0f},
            {"We grew restless and proud…", -1.0f},
            {"and the more we wanted, the darker the woods became.", -1.0f},
            {"Still, the trees remember our names.", -1.0f},
        },
        {
            {"The ocean swallowed the coast, one quiet tide after another.", -1.0f},
            {"We told ourselves it was only the weather.", -1.0f},
            {"But every wave carried some of our light away…", -1.0f},
            {"and we did nothing to hold it back.", -1.0f},
            {"Now we remember why we were sealed away.", -1.0f},
        },
        {
            {"Nothing grows here any more. Even the wind has forgotten its way.", -1.0f},
            {"We searched for someone to blame for all of this…", -1.0f},
            {"the people, the sea, the turning of the years.", -1.0f},
            {"But the barrier was never a prison. It was a shield.", -1.0f},
            {"We built it ourselves, so that we could not burn what was left.", -1.0f},
            {"It was all of us.", -1.0f},
            {"And only all of us can set it right.", -1.0f},
        },
    }};

    Texts::Pause& pause = texts.pause;
    pause.quitToDesktop = "Quit to Desktop";
    pause.quitToMainMenu = "Quit to Main Menu";
    pause.resume = "Resume";
    pause.restart = "Restart";
    pause.skip = "Skip";
    // The '#' stays in the string as written.
    pause.skipTokensLeft = "(Skip tokens left: #)";

    texts.finishPrompt = "Press any button";
    // Copied after finishPrompt is set, so both prompts hold the same text.
    texts.continuePrompt = texts.finishPrompt;

    // Four groups of 4, 4, 1 and 2 tooltips; "|charging|" uses the same bar marks as
    // highlightFormat.
    texts.tooltipTexts = {{
        {
            "Look, a fallen star! You can collect it by |charging| the block it landed on if "
            "you wish.",
            "Here you can find your current progress and the goal for this level.",
            "Selecting a block reveals the number of moves left before the barrier gets too "
            "unstable.",
            "Now, start here to collect the star.",
        },
        {
            "After failing to solve a puzzle multiple times in a row, you'll be lent a helping "
            "hand.",
            "An additional move will be given to you in exchange for the star.",
            "Don't worry; it'll return once you finish the level for the first time.",
            "Also, a hint will help you start when playing on the casual difficulty.",
        },
        {
            "Whenever you make a mistake, you can undo the last move by pressing #Undo.",
        },
        {
            "Welcome to the album, where all your memories are put on display.",
            "You can unlock them by collecting stars throughout the game.",
        },
    }};

    // Five names, one per stage.
    texts.stageNames = {"Mythology", "Countryside", "Forest", "Ocean", "Wasteland"};
    texts.holdToSkip = "Hold to skip";
    texts.level = "Level";

    // Each control has three wordings in the same order, judged by the texts: mouse, keyboard,
    // pad. Move has an empty mouse wording.
    texts.controlNames[Texts::MoveControl] = {"", "the arrow keys", "the left stick"};
    // menu.buttonB is read here and is not set in this function.
    texts.controlNames[Texts::UndoControl] = {"the right mouse button", "the backspace key",
                                              menu.buttonB};
    // Select also has an empty mouse wording; its pad wording comes from menu.buttonA.
    texts.controlNames[Texts::SelectControl] = {"", "the space key", menu.buttonA};
    // The same three-slot order as controlNames; the third prompt is built from menu.buttonStart.
    texts.skipPrompts = {"Skip", "Press 'Escape' to skip",
                         "Press " + menu.buttonStart + " to skip"};

    // Six groups of 9, 5, 1, 2, 4 and 3 lines. The first group has two versions of its
    // instruction, one naming the mouse and one without it.
    texts.tutorialTexts = {{
        {
            "We have to get rid of the barrier before it's too late!",
            "There must be a way to disrupt it, but we're incredibly weak.",
            "If only we could repossess at least a tiny bit of our power …",
            "Use your mouse, or select a block using #Move and press #Select to push it.",
            "Use #Move to select a block and press #Select to push it.",
            "Suddenly, an undeniable presence of our power can be sensed nearby.",
            "As if the blocks could |charge| each other with it … Try doing it again!",
            "They seem to get discharged if they're already carrying power.",
            "Still, we'd need to accumulate way more power to pull this off.",
        },
        {
            "It looks like you can interact with chargeable blocks too!",
            "However, pushing an already |charged| one causes it to discharge.",
            "Let's try it again in a different order.",
            "See? All the blocks are |charged| now.",
            "Keep in mind that order matters.",
        },
        {
            "Now we can truly square up to all of our despair!",
        },
        {
            "These will definitely make the barrier unstable rather quickly.",
            "Just be sure not to keep going round in circles … as we did.",
        },
        {
            "Watch out! Be careful around these things.",
            "Bombs are very sensitive and explode whenever you give them a chance.",
            "Explosions lead to a chain reaction if there are any other bombs nearby.",
            "Perhaps you'll eventually find a way to use them to your advantage.",
        },
        {
            "Look! All the adjacent power appears to revolve around this block.",
            "There was no chargeable block to preserve the power … and it's gone.",
            "These could possibly do more harm than good, so better be wary.",
        },
    }};

    // The single quotes are part of each string.
    texts.quotedActivate = "'Activate'";
    texts.quotedSkip = "'Skip'";
    texts.quotedUndo = "'Undo'";
    texts.quotedMove = "'Move'";
    // Wraps the "{}" slot in the bar marks that tooltip and tutorial strings carry.
    texts.highlightFormat = "|{}|";
    texts.skipPromptFormat = "Press {} to skip";
    texts.versionFormat = "Version {}";
    texts.alreadyRunning =
        "Glimmerfall is already running. Only one copy of the game can run at a time.";
    // Two "{}" slots, in this order: the computer's name, then the file's name; the escaped quotes
    // appear in the message.
    texts.alreadyRunningOn =
        "Glimmerfall is already running on the computer \"{}\". Only one copy of the game can "
        "run at a time. If it is not running there, delete the file \"{}\" and start the game "
        "again.";
    // A single "{}" slot, for the file.
    texts.alreadyRunningUnknown =
        "Glimmerfall seems to be running already: the file \"{}\" says so, but not where. Only "
        "one copy of the game can run at a time. If it is not running, delete that file and "
        "start the game again.";
}
