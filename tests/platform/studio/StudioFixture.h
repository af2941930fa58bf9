#pragma once

#include "platform/studio/Studio.h"
#include "tests/support/SoundBanks.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

// A studio system with one output, its bank loaded from a temporary file.
struct StudioFixture : testing::Test {
    void open(platform::studio::Output output, const std::string& manifest,
              const std::vector<vn::test::TestSample>& samples, int voices = 48) {
        using namespace platform::studio;
        ASSERT_EQ(System::create(&studio), Result::Ok);
        studio->getCoreSystem(&core);
        core->setOutput(output);
        AdvancedSettings settings;
        settings.encryptionKey = vn::test::bankKeyText();
        ASSERT_EQ(studio->setAdvancedSettings(&settings), Result::Ok);
        ASSERT_EQ(studio->initialize(voices, 0, 0, nullptr), Result::Ok);
        vn::test::writeFile(folder.file("bank"), vn::test::bankFile(manifest, samples));
        ASSERT_EQ(studio->loadBankFile(folder.file("bank").c_str(),
                                       platform::studio::LoadBankFlags::Normal, &bank),
                  Result::Ok);
    }

    platform::studio::EventInstance* instanceOf(const char* path) {
        platform::studio::EventDescription* description = nullptr;
        EXPECT_EQ(studio->getEvent(path, &description), platform::studio::Result::Ok) << path;
        platform::studio::EventInstance* instance = nullptr;
        if (description != nullptr) {
            description->createInstance(&instance);
        }
        return instance;
    }

    void TearDown() override {
        if (studio != nullptr) {
            studio->release();
        }
    }

    vn::test::TemporaryFolder folder;
    platform::studio::System* studio = nullptr;
    platform::studio::CoreSystem* core = nullptr;
    platform::studio::Bank* bank = nullptr;
};
