#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class GameData;

// One timed story line.
struct Subtitle {
    std::string text; // UTF-8
    // Seconds on screen. In the compiled texts a negative value means "work it out from
    // the text", which Texts::load does.
    float duration = -1.0f;
};

// Every text the player sees, in the current language, compiled into the program and
// refilled as a whole by load. Two languages have texts, 0 English and 1 Czech; 5
// (system) shows English; 2, 3 and 4 (French, German, Spanish) are reserved and fill
// placeholders. Entries called fixed are the same in every language.
//
// Markers that the code showing a text replaces: "#" (a number: the chapter, the skip
// tokens left); "#Undo", "#Move", "#Select" (the entry of controlNames for the current
// control scheme); a leading "#Chapter " on a tip; a word between two "|" (drawn
// highlighted); "{}" (a format argument). A subtitle that ends in "…" continues in the
// next one.
class Texts {
public:
    static constexpr std::size_t levelCount = 100;
    static constexpr std::size_t chapterCount = 5;
    static constexpr std::size_t tutorialCount = 6;
    static constexpr std::size_t tooltipCount = 4;

    // Rows of controlNames; columns are the control schemes 0 mouse, 1 keyboard, 2 gamepad.
    enum ControlRow { MoveControl = 0, UndoControl = 1, SelectControl = 2 };

    struct Credits {
        // Headings: "Art · Design · Programming · Sound · Music", "Pictures", "Fonts"
        // (tabs around the dots).
        std::array<std::string, 3> roles;
        std::array<std::string, 3> names; // fixed; who filled each role
        std::string developedBy;
        std::string makerName; // fixed
        std::string additionalSupport;
        std::string specialThanks;
        std::vector<std::string> additionalSupportNames; // fixed, 2
        // Fixed, 10: the credits show them five to a screen.
        std::vector<std::string> specialThanksNames;
    };

    // The demo edition's closing screen.
    struct DemoScreen {
        std::string availableFrom;
        std::string availableNow;
        std::string buy;
        std::string demo;
        std::string addToWishlist;
    };

    struct EndOfLevel {
        std::string levelCompleted;
        std::string levelFailed;
        std::string mainMenu;
        std::string blocks;
        std::string powerOrbs;
        std::string time;
        std::string moves;
        std::string chapterUnlocked; // "#": the chapter
        std::string memoryUnlocked;
        std::string skipTokenEarned;
        std::vector<std::string> tips; // 15, shown after a failure
    };

    struct Menu {
        // Audio options.
        std::string mute;
        std::string music;
        std::string soundEffects;
        // Gamepad glyphs (fixed): code points that the game font draws as buttons; A and
        // B between two bars, so that they are drawn highlighted.
        std::string buttonA;
        std::string buttonB;
        std::string buttonStart;
        // Controls legend.
        std::string activate;
        std::string leftStick;
        std::string backUndo;
        std::string move;
        std::string pause;
        std::string gamepad;
        std::string vibration;
        std::string start;
        // Per difficulty five lines; the third is empty, the last two are the same for all.
        std::vector<std::vector<std::string>> difficultyDescriptions;
        // Extras and game options.
        std::string achievements;
        std::string credits;
        std::string intro;
        std::string stats;
        std::string tutorials;
        std::string language;
        std::string difficulty;
        std::vector<std::string> difficultyNames; // 3
        // Main menu.
        std::string continueEntry;
        std::string play;
        std::string album;
        std::string options;
        std::string extras;
        std::string quitGame;
        std::string switchUser;
        std::string welcome; // "{}": the player's name
        // Options.
        std::string audio;
        std::string controls;
        std::string game;
        std::string video;
        std::string resetProgress;
        std::array<std::string, chapterCount> chapterNames;
        std::string randomLevel;
        // Statistics page.
        std::string completion;
        std::string timePlayed;
        std::string timeInAlbum;
        std::string longestLevel;
        std::string mostRepeatedLevel;
        std::string artifactsFound;
        std::string memoriesUnlocked;
        std::string blocksCharged;
        std::string blocksDischarged;
        std::string orbsEmitted;
        std::string blocksUsed;
        // Video options.
        std::string brightness;
        std::string display;
        std::string fullscreen;
        std::string windowed;
        std::string resolution;
        std::string vsync;
        std::string apply;
        std::string camera;
        std::string camera2D;
        std::string camera3D;
        std::string frameRate;
        std::string unlimited;
        std::string resolutionScale;
        std::vector<std::string> brightnessLabels; // fixed, 21: "50%" to "150%" by 5
        std::array<std::string, tutorialCount> tutorialNames;
        std::string back;
        std::string closingLine; // the notice at the end of the credits
        std::string pressAnyButton;
        // Confirmation.
        std::string areYouSure;
        std::string yes;
        std::string no;
        std::string spare; // never set
        // Switches.
        std::string on;
        std::string off;
        // Album.
        std::string newBadge;
        std::string next;
        std::string previous;
    };

    struct Pause {
        std::string quitToDesktop;
        std::string quitToMainMenu;
        std::string resume;
        std::string restart;
        std::string skip;
        std::string skipTokensLeft; // "#": the tokens left
    };

    std::int32_t language = 0; // the language filled: load's argument, 5 stored as 0
    Credits credits;
    DemoScreen demoScreen;
    EndOfLevel endOfLevel;
    std::string fmodAttribution;
    Menu menu;
    std::string presentsLine;                                         // makerName and " presents"
    std::vector<Subtitle> introSubtitles;                             // 7
    std::array<std::vector<Subtitle>, chapterCount> chapterSubtitles; // the chapter endings
    Pause pause;
    std::string continuePrompt; // a copy of finishPrompt
    std::string finishPrompt;
    // Lines of the four one-time tooltips (the progress record's tooltip flags).
    std::array<std::vector<std::string>, tooltipCount> tooltipTexts;
    std::array<std::string, chapterCount> stageNames;
    std::string holdToSkip;
    std::string level;
    std::array<std::string, levelCount> levelNames;         // fixed; level n at index n - 1
    std::array<std::array<std::string, 3>, 3> controlNames; // [ControlRow][scheme]
    std::array<std::string, 3> skipPrompts;                 // by control scheme
    // Tooltip lines of the six tutorials, by tutorial kind. In kind 0, lines 3 and 4 are
    // alternatives: 3 for mouse and keyboard, 4 for the gamepad.
    std::array<std::vector<std::string>, tutorialCount> tutorialTexts;
    std::vector<std::int32_t> languageIds;  // the languages offered: 0, 1
    std::vector<std::string> languageNames; // their names, each in its own language
    std::string quotedActivate;
    std::string quotedSkip;
    std::string quotedUndo;
    std::string quotedMove;
    std::string highlightFormat;  // "|{}|"
    std::string skipPromptFormat; // "{}": a control name
    std::string versionFormat;    // "{}": the version
    // The box of a copy of the game started while another runs on the same data folder.
    std::string alreadyRunning;
    // The same where the file that holds the folder names another computer: "{}" the
    // computer's name, then "{}" the file's path.
    std::string alreadyRunningOn;
    // The same where that file names no computer: "{}" the file's path.
    std::string alreadyRunningUnknown;

    // Fills the record for language (codes of Languages.h) and sets the font names of
    // gameData (when not null). Every list is emptied first, so loading again replaces
    // everything. A code other than 0 to 5 fills only the fixed entries and the language
    // lists: the other lists stay empty and the other texts as they were. Main thread.
    void load(GameData* gameData, int language);
};

// Seconds a story line stays on screen when its duration is worked out from the text:
// 4.25 + 0.0525 per Unicode code point, in single precision.
[[nodiscard]] float getSubtitleDuration(const std::string& text);
