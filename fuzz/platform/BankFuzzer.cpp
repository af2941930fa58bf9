// Sound banks: any archive (the part of a bank after its magic and checksum) is read
// whole or refused with a reason.
#include "fuzz/Seeds.h"
#include "platform/studio/detail/BankReader.h"
#include "tests/support/SoundBanks.h"

#include <cstdint>
#include <memory>

std::vector<std::string> vn::fuzz::seeds() {
    // bankArchive packs the manifest text naming these samples and events together with the sample
    // data into one archive. That archive is the part of a bank readBankArchive takes.
    const std::vector<vn::test::TestSample> samples = {
        {"Samples/Tone.ogg", vn::test::tone(440.0f, 0.05f, 0.5f)},
        {"Samples/Pair.ogg", vn::test::tone(220.0f, 0.05f, 0.5f, 2), 2, true}};
    const std::vector<vn::test::TestEvent> events = {{"event:/Sounds/Tone", 50},
                                                     {"event:/Music/Pair", 50, true}};
    const std::vector<char> archive =
        vn::test::bankArchive(vn::test::manifestText(events, samples), samples);
    return {std::string(archive.begin(), archive.end())};
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // bank and error are outputs of the reader, fresh for each input. The unique_ptr releases
    // whatever bank was produced when the run ends.
    std::unique_ptr<platform::studio::detail::BankData> bank;
    std::string error;
    // The result and any error text are discarded; the fuzzer only looks for crashes and overreads
    // inside the reader.
    [[maybe_unused]] const platform::studio::Result result =
        platform::studio::detail::readBankArchive(reinterpret_cast<const char*>(data), size, bank,
                                                  error);
    return 0;
}
