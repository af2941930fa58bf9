/*
 * Builds a fixed progress record for the album tests, moves it through the game's own save and
 * load, and counts what an open album holds. prepareProgress fills a Stats in memory only;
 * writeProgress then saves it and readProgress loads what the folder holds now. The counting
 * helpers ask the core's asset manager about sheet textures and frames, and the album's slot nodes
 * about sprites.
 */
#include "tests/game/menus/album/AlbumSupport.h"

#include "engine/vn.h"
#include "game/menus/album/Album.h"

#include <algorithm>

namespace albumtest {

void prepareProgress(Stats& stats, bool tooltipSeen, std::uint32_t albumTime) {
    // Starts from a reset record, so only the fields set below differ from what reset leaves.
    stats.reset(true);
    stats.chapters[0] = Stats::chapterIntroSeen;
    stats.last = 11;
    stats.albumTime = albumTime;
    stats.tooltips[3] = tooltipSeen;
    // Level n goes to index n - 1: levels 12 to 19 are solved without the star and the rest with
    // it, so level 12 lands on index 11 as levelSolved.
    for (int level = 1; level <= 20; ++level) {
        stats.levels[static_cast<std::size_t>(level - 1)] =
            level >= 12 && level <= 19 ? Stats::levelSolved : Stats::levelSolvedWithStar;
    }
    // Index 20 is level 21, the only level left unlocked.
    stats.levels[20] = Stats::levelUnlocked;
    for (const int sticker : seenStickers) {
        stats.stickers[static_cast<std::size_t>(sticker - 1)] = Stats::stickerSeen;
    }
    // Written after the seen ones, so a sticker in both lists would end up new; sticker n goes to
    // index n - 1.
    for (const int sticker : newStickers) {
        stats.stickers[static_cast<std::size_t>(sticker - 1)] = Stats::stickerNew;
    }
}

void writeProgress(Stats& stats) {
    stats.loaded = true;
    stats.save(false);
}

void readProgress(Stats& stats) {
    // The record is reset before the load, so any field the load does not set keeps its reset
    // value rather than an earlier test's.
    stats.reset(false);
    stats.load();
}

int stickerTextures(const vn::Core* core) {
    int count = 0;
    for (int sheet = 0; sheet < album::sheetCount; ++sheet) {
        // Each sheet whose name plus ".ktx" is loaded counts one, so the result runs from 0 to
        // sheetCount.
        count += core->getAssetManager()->isAssetLoaded(album::sheetName(sheet) + ".ktx") ? 1 : 0;
    }
    return count;
}

int stickerFrames(const vn::Core* core) {
    int count = 0;
    for (int slot = 0; slot < album::slotCount; ++slot) {
        count += core->getAssetManager()->isAssetLoaded(album::frameName(slot)) ? 1 : 0;
    }
    return count;
}

Album* findAlbum(vn::Scene* scene) {
    // A null scene gives null, and so does a missing "Album" child or a child that is not an
    // Album, through the dynamic_cast.
    return scene != nullptr ? dynamic_cast<Album*>(scene->getChild("Album")) : nullptr;
}

int stickerSprites(const Album* album) {
    // Counts the slots with at least one child; album must not be null, and no slot may be null.
    return static_cast<int>(std::count_if(album->slots.begin(), album->slots.end(),
                                          [](const vn::Node* slot) {
                                              return !slot->getChildren().empty();
                                          }));
}

} // namespace albumtest
