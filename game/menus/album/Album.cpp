#include "game/menus/album/Album.h"

#include "game/menus/Button.h"
#include "game/shell/GameData.h"
#include "game/shell/input/GameEvents.h"

#include <cmath>
#include <string>
#include <utility>

Album::Album(vn::Node* parent, int zOrder, AlbumHost* host,
             std::function<void(int sheet)> loadSheet)
    : vn::Node(parent, zOrder), gameData(static_cast<GameData*>(getCore()->getUserData())),
      host(host),
      loader(loadSheet ? std::move(loadSheet) : [assets = getCore()->getAssetManager()](int sheet) {
          assets->loadFrames(album::sheetName(sheet), true, true);
      }) {
    initializeEvents();
    initializeObjects();
    setOpacity(0.0f);
}

Album::~Album() {
    // A sheet being loaded is finished first; a waiting thread leaves at once.
    loader.stop();
    slots.clear();
}

void Album::initializeObjects() {
    const GameData& data = *gameData;
    const float w = data.resolution.x;
    const float h = data.resolution.y;
    const float ls = data.scale;
    const float us = data.interfaceScale;
    vn::Core* core = getCore();
    vn::Scene* scene = getScene();
    auto* self = static_cast<vn::Node*>(this);

    Button::Properties back({data.texts.menu.back}, nullptr, nullptr);
    back.disabledColor = {255, 255, 255, 255};
    back.soundPosition = 0.0f;
    back.onSelect = [core]() { gameEvents::cancel(core)->dispatch(); };
    backButton = scene->create<Button>(self, 100, std::move(back));
    backButton->set3D(false);
    backButton->setEnabled(false);
    backButton->setPosition(vn::Vector2<float>{w / 2.0f, 0.93f * h});
    backButton->refresh(true, false);
    // The pointer finds the button across the middle half of the screen.
    const float labelHeight = backButton->label->getSize().y;
    const float baseline = backButton->label->getBaselineAdjustment();
    backButton->hitArea = {w / 4.0f,
                           backButton->getPosition().y + (baseline / 2.0f - labelHeight) + 8.0f * ls,
                           w / 2.0f, labelHeight + 16.0f * ls};

    nameLabel = scene->create<vn::Label>(std::string(), data.fontName,
                                         static_cast<unsigned>(static_cast<int>(28.0f * ls)), self,
                                         100);
    nameLabel->set3D(false);
    nameLabel->setAnchor({0.5f, 0.5f}, true);
    nameLabel->enableShadow({2.0f * ls, 2.0f * ls}, {0, 0, 0, 255});
    nameLabel->setOpacity(0.0f);

    const float tabY = std::floor(0.07f * h);
    for (std::size_t i = 0; i < stageTabs.size(); ++i) {
        auto* tab = scene->create<vn::Sprite>(std::string("#Stage.png"), self, 100);
        tab->set3D(false);
        tab->setPosition(
            vn::Vector2<float>{w / 2.0f + (static_cast<float>(i) - 2.0f) * 32.0f * ls, tabY});
        tab->setScale(us * (i == 0 ? 1.0f : 0.625f));
        tab->setSubpixelRendering(false);
        stageTabs[i] = tab;
    }

    strip = scene->create<vn::Node>(self, 0);

    slots.reserve(album::slotCount);
    for (int k = 0; k < album::slotCount; ++k) {
        auto* slot = scene->create<vn::Node>(strip, 0);
        slot->setPosition(vn::Vector2<float>{static_cast<float>(k + 1) * w / 2.0f, h / 2.0f});
        slot->setScale(k == 0 ? 1.0f : 0.7f);
        slot->setVisible(false);
        slots.push_back(slot);
    }
}

void Album::releaseStickers() {
    // No load may run while the sheets go.
    waitForLoader();
    // A released node does not release its children: the stickers go first.
    for (vn::Node* slot : slots) {
        slot->detachAll();
    }
    strip->detachAll();
    slots.clear();
    for (const int sheet : loadedPages) {
        unloadSheet(sheet);
    }
    for (const int sheet : loader.takeUnclaimed()) {
        unloadSheet(sheet);
    }
}
