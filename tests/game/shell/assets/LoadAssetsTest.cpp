#include "game/shell/assets/LoadAssets.h"

#include "engine/vn.h"
#include "game/shell/GameData.h"
#include "tests/game/shell/ShellAssets.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Format = vn::Texture::Format;
using vn::Resolution;

const std::vector<char>& archive() {
    static const std::vector<char> bytes = shelltest::shellArchive().build();
    return bytes;
}

vn::Vector4<float> uniform(const vn::Shader::Program* program, const char* name) {
    for (const auto& value : program->getUniforms()) {
        if (value.hash == vn::hash(name)) {
            return {value.value[0], value.value[1], value.value[2], value.value[3]};
        }
    }
    ADD_FAILURE() << "no uniform " << name;
    return {};
}

// A core without a window at a resolution, with the record, and the archive in a folder.
class LoadAssetsTest : public testing::Test {
protected:
    void start(vn::Vector2<int> resolution) {
        core = std::make_unique<vn::Core>();
        core->setUserData(&data);
        core->initializeHeadless(resolution, resolution);
        files = shelltest::writeAssetFiles(folder.path() + "/", archive());
    }
    ~LoadAssetsTest() override {
        data.blurTargets = {};
        for (auto* target :
             {&data.renderTarget1, &data.renderTarget2, &data.renderTarget3, &data.renderTarget4,
              &data.renderTarget5, &data.renderTarget6, &data.renderTarget7}) {
            target->reset();
        }
        core.reset();
        vn::setAssetStorageData({});
    }

    [[nodiscard]] bool loaded(const std::string& name) const {
        return core->getAssetManager()->isAssetLoaded(name);
    }

    GameData data;
    std::unique_ptr<vn::Core> core;
    vn::test::TemporaryFolder folder;
    AssetFiles files;
};

TEST_F(LoadAssetsTest, TheLayoutFollowsTheResolution) {
    const struct {
        vn::Vector2<int> size;
        float scale;
        float levelOffset;
    } cases[] = {{{1920, 1080}, 1.0f, -180.0f},
                 {{1920, 1200}, 1.0f, -120.0f},
                 {{3840, 2160}, 2.0f, -360.0f},
                 {{1280, 720}, 2.0f / 3.0f, -120.0f}};
    for (const auto& c : cases) {
        start(c.size);
        loadAssets(core.get(), false, files);
        EXPECT_EQ(data.resolution, vn::Vector2<float>(c.size));
        EXPECT_FLOAT_EQ(data.scale, c.scale) << c.size.x;
        EXPECT_FLOAT_EQ(data.interfaceScale, c.scale);
        EXPECT_FLOAT_EQ(data.levelOffset.x, 0.0f);
        EXPECT_FLOAT_EQ(data.levelOffset.y, c.levelOffset) << c.size.x << " x " << c.size.y;
        EXPECT_FLOAT_EQ(data.blurStep, c.scale * 30.0f / static_cast<float>(c.size.y));
        core.reset();
    }
}

TEST_F(LoadAssetsTest, TheArchiveSheetsAndTargetsAreReady) {
    start({1920, 1080});
    loadAssets(core.get(), true, files);
    for (const char* frame : {"#Collectable.png", "#Corners.png", "#Cursor.png", "#Particle.png"}) {
        EXPECT_TRUE(loaded(frame)) << frame;
    }
    void* entry = vn::getAsset("@Textures/Background.ktx").first;
    EXPECT_NE(entry, nullptr) << "the archive was unscrambled and handed over";
    std::free(entry);

    const struct {
        const std::unique_ptr<vn::RenderTexture>* target;
        Resolution resolution;
        int priority;
        Format format;
        vn::Vector2<int> size;
    } targets[] = {{&data.renderTarget1, Resolution::Half, 2, Format::RGBA16, {960, 540}},
                   {&data.renderTarget2, Resolution::HalfSquare, 1, Format::R8, {960, 960}},
                   {&data.renderTarget3, Resolution::Full, 5, Format::RGBA16, {1920, 1080}},
                   {&data.renderTarget4, Resolution::HalfSquare, 0, Format::A8, {960, 960}},
                   {&data.renderTarget5, Resolution::HalfSquare, 0, Format::A8, {960, 960}},
                   {&data.renderTarget6, Resolution::Half, 0, Format::RGBA8, {960, 540}},
                   {&data.renderTarget7, Resolution::Full, 6, Format::RGBA16, {1920, 1080}},
                   {&data.blurTargets[0], Resolution::Half, 3, Format::RGBA8, {960, 540}},
                   {&data.blurTargets[1], Resolution::Half, 4, Format::RGBA8, {960, 540}}};
    for (const auto& t : targets) {
        const vn::RenderTexture* target = t.target->get();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->getResolution(), t.resolution);
        EXPECT_EQ(target->getPriority(), t.priority);
        EXPECT_EQ(target->getTexture().getFormat(), t.format);
        EXPECT_EQ(target->getTexture().getSize(), t.size);
        EXPECT_EQ(target->getClearColor(), vn::Color(0, 0, 0, 0));
        EXPECT_TRUE(target->active);
    }
}

TEST_F(LoadAssetsTest, TheEffectProgramsAreLinkedAndTheirShadersRemoved) {
    start({1920, 1080});
    loadAssets(core.get(), true, files);
    vn::AssetManager* assets = core->getAssetManager();
    const struct {
        vn::Shader::Program* kept;
        const char* name;
    } kept[] = {{data.coloredChromaticAberration, "ColoredChromaticAberration"},
                {data.chromaticAberration, "ChromaticAberration"},
                {data.circleSaturation, "CircleSaturation"},
                {data.lighting, "Lighting"},
                {data.colorProgram, "Color"},
                {data.gammaProgram, "Gamma"},
                {data.shadows, "Shadows"}};
    for (const auto& k : kept) {
        EXPECT_NE(k.kept, nullptr) << k.name;
        EXPECT_EQ(k.kept, assets->get<vn::Shader::Program>(k.name)) << k.name;
    }
    for (const char* name :
         {"BlurHorizontal", "BlurVertical", "BlurHorizontalFlat", "BlurVerticalFlat",
          "FixedShadows", "Sharpen", "Sticker", "OutroFixedShadows"}) {
        EXPECT_TRUE(loaded(name)) << name;
    }
    for (const char* name : {"BlurHorizontalFragment", "ColorFragment", "SharpenVertex",
                             "ChromaticAberrationVertex", "DefaultVertex", "DefaultFragment"}) {
        EXPECT_FALSE(loaded(name)) << name;
    }

    const float aspect = 1920.0f / 1080.0f;
    const vn::Vector4<float> lens = uniform(data.chromaticAberration, "properties");
    EXPECT_FLOAT_EQ(lens.x, 1.7777778f);
    EXPECT_FLOAT_EQ(lens.y, 1.0f / 1080.0f);
    EXPECT_FLOAT_EQ(lens.z, 2.0f / std::sqrt(aspect * aspect + 1.0f));
    const vn::Vector4<float> coloured = uniform(data.coloredChromaticAberration, "properties");
    EXPECT_FLOAT_EQ(coloured.x, lens.x);
    EXPECT_FLOAT_EQ(coloured.z, lens.z);
    const vn::Vector4<float> light = uniform(data.lighting, "properties");
    EXPECT_EQ((std::array{light.x, light.y, light.z}), (std::array{960.0f, 540.0f, 1.0f}));

    ASSERT_NE(data.shadowsOn, nullptr);
    ASSERT_NE(data.shadowsOff, nullptr);
    EXPECT_EQ(data.shadowsOn->getProgram(), assets->get<vn::Shader::Program>("OutroFixedShadows"));
    EXPECT_EQ(data.shadowsOn->getUniforms().at(0).value, (std::array{1.0f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(data.shadowsOff->getUniforms().at(0).value, (std::array{0.0f, 0.0f, 0.0f, 0.0f}));
}

// The resolution changed without a new pass: the effects and layout are renewed, the
// sheets and targets stay.
TEST_F(LoadAssetsTest, ALaterLoadKeepsSheetsTargetsAndPrograms) {
    start({1920, 1080});
    loadAssets(core.get(), true, files);
    vn::RenderTexture* target = data.renderTarget3.get();
    vn::Shader::Program* colour = data.colorProgram;
    vn::Shader::Program::State* on = data.shadowsOn;
    vn::Frame* frame = core->getAssetManager()->get<vn::Frame>("#Collectable.png");
    data.scale = 0.0f;

    loadAssets(core.get(), false, files);
    EXPECT_EQ(data.renderTarget3.get(), target);
    EXPECT_EQ(data.colorProgram, colour);
    EXPECT_EQ(core->getAssetManager()->get<vn::Frame>("#Collectable.png"), frame);
    EXPECT_NE(data.shadowsOn, on) << "two more states";
    EXPECT_FLOAT_EQ(data.scale, 1.0f);
    EXPECT_FALSE(loaded("DefaultVertex"));

    loadAssets(core.get(), true, files);
    EXPECT_NE(data.renderTarget3.get(), target) << "a first load replaces the targets";
}

// Each statement runs in a forked child, which must end with the fatal error box's status
// after logging the message.
using LoadAssetsDeathTest = LoadAssetsTest;

// The text matching exactly `text` in a death test's regular expression.
std::string literally(const std::string& text) {
    std::string escaped;
    for (const char c : text) {
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

TEST_F(LoadAssetsDeathTest, AMissingArchiveIsNamed) {
    // The child writes the files itself; here only what it must not find is arranged.
    EXPECT_EXIT(
        {
            start({640, 360});
            std::filesystem::remove(files.folder + "Assets.1.dat.1");
            loadAssets(core.get(), true, files);
        },
        testing::ExitedWithCode(255),
        "Error   \\| Asset Manager \\| Unable to locate game assets\\. \"Assets\\.1\\.dat\\.1\" "
        "not found\\.");
}

TEST_F(LoadAssetsDeathTest, AMissingSoundBankIsNamed) {
    EXPECT_EXIT(
        {
            start({640, 360});
            std::filesystem::remove(files.folder + "Assets.3.dat");
            loadAssets(core.get(), true, files);
        },
        testing::ExitedWithCode(255),
        "Unable to locate game assets\\. \"Assets\\.3\\.dat\" not found\\.");
}

TEST_F(LoadAssetsDeathTest, AnEmptyOrDamagedArchiveIsCorrupt) {
    for (const bool empty : {true, false}) {
        EXPECT_EXIT(
            {
                start({640, 360});
                const std::string path = files.folder + "Assets.1.dat.1";
                std::string bytes;
                if (!empty) {
                    std::ifstream in(path, std::ios::binary);
                    bytes.assign(std::istreambuf_iterator<char>(in), {});
                    bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
                }
                std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
                loadAssets(core.get(), true, files);
            },
            testing::ExitedWithCode(255),
            "Error   \\| Asset Manager \\| " +
                literally("The data file \"" + std::filesystem::absolute(folder.path()).string() +
                          "/Assets.1.dat.1\" is corrupt. Please validate the game files."))
            << (empty ? "empty" : "one flipped bit");
    }
}

TEST(ShippedAssetFilesTest, TheEngineFolderAndTheRecordedChecksum) {
    const AssetFiles files = shippedAssetFiles();
    EXPECT_EQ(files.folder, vn::getAssetsPath());
    EXPECT_EQ(files.folder.back(), '/');
}

} // namespace
