// The title screen and the loader thread.
//
//   0 s      the logo swings in; the scenery zooms slowly towards the viewer
//   4.25 s   the dark band rises, the legal notice and "Press Any Button" arrive
//   4.75 s   GameData::menuStartWaiting: the next key, mouse or pad button calls
//            startLoading, which blocks key and mouse input and starts the loader
//   loaded   the per-step update builds the pages and calls runLoaded: the title
//            dissolves, the scenery pulls back and the main menu swings in
//
// The loader thread only reads the settings and the progress file; the mutex below
// orders its writes before the main thread's first look at them and guards `loaded`.

#include "game/menus/Button.h"
#include "game/menus/Submenu.h"
#include "game/menus/menu/Menu.h"
#include "game/menus/menu/MenuOrbs.h"
#include "game/menus/menu/TitleShade.h"
#include "game/shell/GameData.h"
#include "game/shell/background/Clouds.h"
#include "game/shell/background/LevelColor.h"
#include "game/shell/shared/Later.h"

#include <mutex>

namespace {

// Guards scenes::Menu::loaded of every menu scene and the core's input block.
std::mutex loaderMutex;

// The tag each tween below is played under: swingTag for movement, fadeTag for opacity and the
// logo's scale, cloudsTag for the cloud speed.
constexpr int swingTag = 0;
constexpr int fadeTag = 1;
constexpr int cloudsTag = 4;

// Builds a title label that starts invisible, with its centre on the bottom edge of the screen.
// Callers fade it in and move it up. The font size is scaled by data.scale: at scale 1.5, size 34
// becomes 51.
vn::Label* titleLabel(vn::Scene* scene, vn::Node* parent, const std::string& text, float size) {
    // The core's user data is read as the GameData.
    const GameData& data = *static_cast<const GameData*>(scene->getCore()->getUserData());
    const float s = data.scale;
    auto* label =
        scene->create<vn::Label>(text, data.fontName, static_cast<unsigned>(size * s), parent, 0);
    label->set3D(false);
    label->setAnchor({0.5f, 0.5f}, true);
    label->enableShadow({2.0f * s, 2.0f * s}, {0, 0, 0, 255});
    label->setOpacity(0.0f);
    label->setPosition({data.resolution.x / 2.0f, data.resolution.y});
    label->setProjection(vn::Projection::Orthographic);
    label->setVisible(true);
    return label;
}

} // namespace

namespace scenes {

// Builds the title screen. Each delay below counts from this call, so the scheduled 4.75 s start
// follows the prompt's 4.0 s move and the notice's 4.5 s fade.
void Menu::initializeStart() {
    GameData& data = *gameData;
    vn::Core* core = getCore();
    vn::AssetManager* assets = core->getAssetManager();
    const float w = data.resolution.x;
    const float h = data.resolution.y;
    const float s = data.scale;
    const float u = data.interfaceScale;

    // Both textures are fetched through the asset manager before the sprites below are created
    // from the same paths.
    static_cast<void>(assets->get<vn::Texture>("@Textures/Logo.ktx"));
    // The backdrop has loaded the blurred picture already (loadBackground): it is used
    // as it is rather than decoded a second time.
    static_cast<void>(assets->get<vn::Texture>("@Backgrounds.Blurred/Menu.ktx"));

    // While backgroundNode is hidden, this sprite stands in for it on the same render target and z
    // order: the blurred picture, tinted black, at opacity 0.5. runLoaded fades it out and fades
    // backgroundNode in.
    titleBackground = create<vn::Sprite>(std::string("@Backgrounds.Blurred/Menu.ktx"), output,
                                         backgroundNode->getZOrder());
    titleBackground->setColor({0, 0, 0, 255});
    titleBackground->setOpacity(0.5f);
    titleBackground->setRenderTarget(backgroundNode->getRenderTarget());
    backgroundNode->setOpacity(0.0f);

    // The shade and both labels share this node, so runLoaded can fade them out and remove them
    // with one group.
    titleGroup = create<vn::Node>(static_cast<vn::Node*>(this), 10);

    titleShade = create<TitleShade>(titleGroup, 0);
    titleShade->set3D(false);
    titleShade->setColor({0, 0, 0, 255});
    titleShade->setOpacity(0.0f);
    // The band runs from just above three quarters of the height down to the bottom edge. At h
    // 1080 and s 1, top is 810 - 17 = 793.
    const float top = 0.75f * h - 17.0f * s;
    vn::Vector2<float> points[4] = {{0.0f, top}, {w, top}, {w, h}, {0.0f, h}};
    titleShade->setPoints(points);
    titleShade->setProjection(vn::Projection::Orthographic);
    titleShade->setVisible(true);
    // The band reaches opacity 0.75 over 1.5 s, starting at 4.25 s.
    titleShade->play(vn::tweens::Fade::to(titleShade, 0.75f, 1.5f, vn::ease::sineOut, 0, 4.25f),
                     swingTag);

    // The prompt rises by a quarter of the height from the bottom edge, to 0.75 h (810 at h 1080),
    // which is 17 s below the band's top. From 4.75 s it fades in to full, then moves between 0.7
    // and 1.0.
    vn::Label* prompt = titleLabel(this, titleGroup, data.texts.menu.pressAnyButton, 34.0f);
    prompt->play(
        vn::tweens::Move::by(prompt, {0.0f, -0.25f * h}, 2.5f, vn::ease::exponentialOut, 0, 4.0f),
        swingTag);
    prompt->play(new vn::Group(
                     true, vn::tweens::Fade::to(prompt, 1.0f, 1.0f, vn::ease::sine),
                     new vn::Group(
                         true, vn::tweens::Fade::to(prompt, 0.7f, 1.25f, vn::ease::sine, 0, 0.875f),
                         vn::tweens::Fade::to(prompt, 1.0f, 1.25f, vn::ease::sine), -1),
                     4.75f),
                 fadeTag);

    // The logo starts half-turned (18.75 degrees about y) at 0.75 of the interface scale. It turns
    // to 1.75 degrees in 4.5 s, then the call starts a swing between -1.75 and 1.75 degrees, 6 s
    // each way.
    logo = create<vn::Sprite>(std::string("@Textures/Logo.ktx"), static_cast<vn::Node*>(this), 10);
    logo->setName("Logo");
    logo->setOpacity(0.0f);
    logo->setPosition({w / 2.0f, h / 2.0f - 50.0f * s});
    logo->setRenderTarget(renderTarget(2));
    logo->setScale(0.75f * u);
    logo->setRotation3D({0.0f, 18.75f, 0.0f});
    // The lambda captures this local copy, not the member, because runLoaded sets the member logo
    // to null.
    vn::Sprite* swinging = logo;
    logo->play(
        new vn::Group(
            true, vn::tweens::Rotate3D::to(logo, {0.0f, 1.75f, 0.0f}, 4.5f, vn::ease::cubicOut),
            vn::tweens::call(
                [swinging](void*) {
                    swinging->play(
                        new vn::Group(true,
                                      vn::tweens::Rotate3D::to(swinging, {0.0f, -1.75f, 0.0f}, 6.0f,
                                                               vn::ease::sine),
                                      vn::tweens::Rotate3D::to(swinging, {0.0f, 1.75f, 0.0f}, 6.0f,
                                                               vn::ease::sine),
                                      -1),
                        swingTag);
                },
                nullptr),
            0.25f),
        swingTag);
    // The logo fades in after 0.25 s while it grows from 0.75 u to u over 7.5 s, then breathes
    // down to 0.98625 u and back. With u 1, the scale runs 0.75 to 1, then 0.98625 to 1.
    logo->play(
        new vn::Group(
            false, vn::tweens::Fade::to(logo, 1.0f, 2.0f, vn::ease::sine, 0, 0.25f),
            new vn::Group(true, vn::tweens::Scale::to(logo, {u, u}, 7.5f, vn::ease::exponentialOut),
                          new vn::Group(true,
                                        vn::tweens::Scale::to(logo, {0.98625f * u, 0.98625f * u},
                                                              3.0f, vn::ease::sine),
                                        vn::tweens::Scale::to(logo, {u, u}, 3.0f, vn::ease::sine),
                                        -1)),
            0.25f),
        fadeTag);

    // The notice fades in from 4.5 s and rises by an eighth of the height from 3.75 s, ending at
    // 0.875 h (945 at h 1080), below the prompt.
    vn::Label* notice = titleLabel(this, titleGroup, data.texts.menu.closingLine, 24.0f);
    notice->play(new vn::Group(false,
                               vn::tweens::Fade::to(notice, 1.0f, 1.0f, vn::ease::sine, 0, 4.5f),
                               vn::tweens::Move::by(notice, {0.0f, -0.125f * h}, 2.5f,
                                                    vn::ease::exponentialOut, 0, 3.75f)),
                 swingTag);

    // After 4.75 s, menuStartWaiting opens the title to the next key, mouse or pad press. The task
    // is scheduled with this scene and the name "Start".
    core->getScheduler()->schedule([&data]() { data.menuStartWaiting = true; }, 0.0f, 0, "Start",
                                   this, 4.75f);

    // The scenery zooms towards the viewer to 1.175; runLoaded brings it back to 1.0.
    output->play(vn::tweens::Scale::to(output, {1.175f, 1.175f}, 5.5f, vn::ease::quadraticOut),
                 swingTag);

    // The title uses the menu colour and hue for the backdrop, both cloud layers and the colour
    // grading. The dim of 0.2 set here is the value runLoaded eases to 0.
    data.color = menuColor;
    data.hueIndex = menuHue;
    backgroundSprite->setColor(data.color);
    backgroundDim = 0.2f;
    cloudsBack->setColor(data.color);
    cloudsFront->setColor(data.color);
    setColorGrading(core, data.color, menuHue, 1.0f, 1.0f);
}

// Repeat presses after the first return at once, so only one loader starts per title.
void Menu::startLoading() {
    if (loadingStarted) {
        return;
    }
    {
        // Under the lock, loaded is cleared and input blocked; load sets both back under the same
        // lock.
        const std::lock_guard lock(loaderMutex);
        loaded = false;
        getCore()->inputBlocked = true;
    }
    loadingStarted = true;
    // Assigning to a std::thread that is still joinable calls std::terminate, so any earlier
    // loader is joined first.
    if (loader.joinable()) {
        loader.join();
    }
    loader = std::thread([this]() { load(); });
}

// Runs on the loader thread. The files are read outside the lock. Releasing the lock after setting
// loaded orders those reads before the main thread sees loaded as true.
void Menu::load() {
    gameData->config.load();
    gameData->stats.load();
    const std::lock_guard lock(loaderMutex);
    loaded = true;
    getCore()->inputBlocked = false;
}

// Reads the flag under the lock, since the loader thread writes it.
bool Menu::isLoaded() {
    const std::lock_guard lock(loaderMutex);
    return loaded;
}

// Consumes the flag under the lock, so the transition below runs once for each completed load. A
// call before the load finishes does nothing.
void Menu::runLoaded() {
    {
        const std::lock_guard lock(loaderMutex);
        if (!loaded) {
            return;
        }
        loaded = false;
    }
    GameData& data = *gameData;
    // The main menu ignores input until 2.875 s from now (see the later call below).
    mainSubmenu->interactive = false;
    data.menuStartWaiting = false;
    if (data.controls == Controls::Mouse) {
        if (vn::Node* cursor = getChild("Cursor")) {
            cursor->play(vn::tweens::Fade::to(cursor, 1.0f, 0.125f, vn::ease::sine), fadeTag);
        }
    }
    data.returnTo = "";
    data.audio.updateParameter(this, Parameter::Fade, 1.0f, 3.0f, 0.0f);

    // The settings just read may differ from those the title started with.
    const float music = data.config.music;
    const float sound = data.config.sound;
    if (data.audio.musicVolume != music) {
        Audio* audio = &data.audio;
        play(vn::tweens::tween([audio, sound](float v) { audio->setVolumes(v, sound); },
                               data.audio.musicVolume, music, 2.0f, vn::ease::sine),
             0);
    } else {
        data.audio.setVolumes(music, sound);
    }

    // The shade and labels fade out over 1 s and are then removed.
    titleGroup->play(new vn::Group(true,
                                   vn::tweens::Fade::to(titleGroup, 0.0f, 1.0f, vn::ease::sineIn),
                                   vn::tweens::removeSelf(titleGroup)),
                     swingTag);

    // Stops the logo's running tweens, including the repeating swing and breathing, before the
    // exit tweens take it.
    logo->stopAllTweens();
    // The logo shrinks from whatever scale it had reached. At 0.98625 it shrinks to about 0.9246.
    const float shrunk = 0.9375f * logo->getScale(vn::Axis::X);
    logo->play(
        new vn::Group(
            true,
            new vn::Group(
                false, vn::tweens::Fade::to(logo, 0.0f, 1.25f, vn::ease::sine, 0, 0.25f),
                new vn::Group(false,
                              vn::tweens::Scale::to(logo, {shrunk, shrunk}, 1.5f, vn::ease::sineIn),
                              vn::tweens::Rotate3D::to(logo, {22.5f, 0.0f, 0.0f}, 1.6125f,
                                                       vn::ease::quarticIn))),
            vn::tweens::call(
                [this](void*) {
                    // Both members are cleared before the logo removes itself. The shade goes with
                    // titleGroup's removal.
                    logo = nullptr;
                    titleShade = nullptr;
                },
                nullptr),
            vn::tweens::removeSelf(logo)),
        swingTag);

    // Each cloud layer speeds up from calm to fast over 1 s, then eases back over 2 s after 1.25
    // s. The front layer uses negative speeds: it goes from -0.75 to -6.25 and back, while the
    // back layer goes from 1 to 10 and back.
    const auto rush = [](Clouds* clouds, float calm, float fast) {
        clouds->play(new vn::Group(true,
                                   vn::tweens::tween([clouds](float v) { clouds->speed = v; }, calm,
                                                     fast, 1.0f, vn::ease::sineIn),
                                   vn::tweens::tween([clouds](float v) { clouds->speed = v; }, fast,
                                                     calm, 2.0f, vn::ease::sineOut, 0, 1.25f),
                                   0.25f),
                     cloudsTag);
    };
    rush(cloudsBack, 1.0f, 10.0f);
    rush(cloudsFront, -0.75f, -6.25f);

    // The main menu swings in after 0.75 s, and ready is set with it.
    play(later(0.75f,
               [this]() {
                   openSubmenu(1.3f, mainSubmenu, false, 1.6f, true);
                   ready = true;
               }),
         0);
    play(later(2.875f, [this]() { mainSubmenu->interactive = true; }), 0);

    applyLevelColor();

    // The scenery pulls back from 1.175 to 1.0 over 3.125 s, starting at 0.5 s.
    output->play(vn::tweens::Scale::to(output, {1.0f, 1.0f}, 3.125f, vn::ease::sine, 0, 0.5f),
                 swingTag);

    // Only when a gamma program exists, its amount is reset to 1 and eased to 1.3 over 2.5 s after
    // 2 s, while backgroundDim eases from 0.2 to 0 over 3 s.
    if (vn::Shader::Program* gamma = data.gammaProgram) {
        gamma->setUniform("amount", 1.0f);
        backgroundSprite->play(
            new vn::Group(false,
                          vn::tweens::tween([gamma](float v) { gamma->setUniform("amount", v); },
                                            1.0f, 1.3f, 2.5f, vn::ease::sine, 0, 2.0f),
                          vn::tweens::tween([this](float v) { backgroundDim = v; }, 0.2f, 0.0f,
                                            3.0f, vn::ease::sine),
                          0.5f),
            0);
    }

    // From 1.5 s, the real backdrop fades in to 0.5625 while titleBackground fades to 0.
    backgroundNode->play(
        vn::tweens::Fade::to(backgroundNode, 0.5625f, 2.5f, vn::ease::sine, 0, 1.5f), swingTag);

    titleBackground->play(
        new vn::Group(true,
                      vn::tweens::Fade::to(titleBackground, 0.0f, 3.0f, vn::ease::sine, 0, 1.5f),
                      vn::tweens::call(
                          [this](void*) {
                              // Once the title backdrop has faded out, its pointer is cleared and
                              // the blurred texture is removed from the asset manager.
                              titleBackground = nullptr;
                              getCore()->getAssetManager()->remove<vn::Texture>(
                                  "@Backgrounds.Blurred/Menu.ktx");
                          },
                          nullptr),
                      vn::tweens::removeSelf(titleBackground)),
        swingTag);

    // The orbs fade in from 0 to 1 over 3 s, starting at 1.875 s.
    play(vn::tweens::tween([this](float v) { setOrbOpacity(orbs, v); }, 0.0f, 1.0f, 3.0f,
                           vn::ease::sineOut, 0, 1.875f),
         0);
}

} // namespace scenes
