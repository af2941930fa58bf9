#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The game's sounds, music and audio parameters, and the event paths and parameter
// names the banks must hold for them. Shared by Audio and the content tools.

// The sound events; the path is "event:/Sounds/" + soundNames[sound].
enum class Sound : std::int32_t {
    AlbumMoveLeft,
    AlbumMoveRight,
    BlockColor,
    BlockDirectional,
    BlockExplosive,
    BlockFall,
    BlockPush,
    BlockSpecial,
    ButtonSelect,
    ButtonUpdate,
    CollectableIdle,
    CollectablePickup,
    EndExplosion,
    EndFailed,
    EndTransformation,
    EndScreenAppearDown,
    EndScreenAppearUp,
    EndScreenLabel,
    EndScreenSplit,
    OutroMovement,
    OutroReveal,
    OutroTransformation,
    SelectionExplosive,
    StarFall,
    StarImpact,
    StarPickup,
    SubmenuIn,
    SubmenuOut,
    TooltipIn,
    TooltipNext,
    TooltipOut,
    TurnUndo,
    Heartbeat,
    LevelReveal
};

// Which music is current: the four single pieces, the shuffled game playlist, none.
enum class Music : std::int32_t { Credits, Intro, Menu, Outro, Game, None };

// The audio parameters scenes set or tween.
enum class Parameter : std::int32_t {
    BlockFallPosition,    // pan x of the live "Block/Fall" instance
    BlockFallProgress,    // global "BlockFallProgress"
    Blocks,               // stored; each "Block/Color" instance's "Blocks" when it starts
    EndExplosionProgress, // global "EndExplosionProgress"
    Fade,                 // global "Fade"
    LevelRevealProgress,  // global "LevelRevealProgress"
    OutroRevealProgress,  // global "OutroRevealProgress"
    SkipProgress,         // global "SkipProgress"
    Turns                 // global "Turns"
};

inline constexpr int soundCount = 34;
inline constexpr int musicCount = 4; // the single pieces
inline constexpr int trackCount = 5;
inline constexpr int parameterCount = 9;

inline constexpr std::array<std::string_view, soundCount> soundNames = {
    "Album/Move Left",
    "Album/Move Right",
    "Block/Color",
    "Block/Directional",
    "Block/Explosive",
    "Block/Fall",
    "Block/Push",
    "Block/Special",
    "Button/Select",
    "Button/Update",
    "Collectable/Idle",
    "Collectable/Pickup",
    "End/Explosion",
    "End/Failed",
    "End/Transformation",
    "EndScreen/AppearDown",
    "EndScreen/AppearUp",
    "EndScreen/Label",
    "EndScreen/Split",
    "Outro/Movement",
    "Outro/Reveal",
    "Outro/Transformation",
    "Selection/Explosive",
    "Star/Fall",
    "Star/Impact",
    "Star/Pickup",
    "Submenu/In",
    "Submenu/Out",
    "Tooltip/In",
    "Tooltip/Next",
    "Tooltip/Out",
    "Turn/Undo",
    "Miscellaneous/Heartbeat",
    "Miscellaneous/Level Reveal"};

// Entries 0 to 3 of the single pieces, in Music's order.
inline constexpr std::array<std::string_view, musicCount> musicNames = {"Credits", "Intro", "Menu",
                                                                        "Outro"};

// The game tracks in load order.
inline constexpr std::array<std::string_view, trackCount> trackNames = {
    "Arc Lumini", "Augmentum", "In Via Lucis", "Lux Aeterna", "Somnis"};

inline constexpr std::string_view soundPrefix = "event:/Sounds/";
inline constexpr std::string_view musicPrefix = "event:/Music/";
inline constexpr std::string_view trackPrefix = "event:/Music/Game/";

// The global parameter each Parameter sets; empty for the two that are not global.
inline constexpr std::array<std::string_view, parameterCount> parameterNames = {
    "",
    "BlockFallProgress",
    "",
    "EndExplosionProgress",
    "Fade",
    "LevelRevealProgress",
    "OutroRevealProgress",
    "SkipProgress",
    "Turns"};

// The event parameter of "Block/Color" that Parameter::Blocks feeds.
inline constexpr std::string_view blocksParameterName = "Blocks";

// The bank files in the assets folder, in the order they are loaded.
inline constexpr std::array<std::string_view, 4> bankFiles = {"Assets.2.dat", "Assets.3.dat",
                                                              "Assets.4.dat", "Assets.5.dat"};
