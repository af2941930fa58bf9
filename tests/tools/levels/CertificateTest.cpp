/*
 * Tests levels::proveLevel, checkCertificate, formatCertificate and parseCertificate on one small
 * level. The fixture proves that level once per test. The tests check the certificate's numbers
 * and a round trip through text, and tamper with copies of the certificate or the level text and
 * expect a named problem. They also give proveLevel levels that cannot be won or would play
 * differently each run, which it must refuse by throwing.
 */
#include "tools/levels/Certificate.h"

#include "game/rules/LevelFile.h"
#include "tools/levels/Prover.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

namespace {

using levels::Certificate;
using testing::HasSubstr;

// Level 27 has its collectable at (6, 6). A 7 x 7 board, cell (c, r) at
// (200 + 35 c, 100 + 35 r):
//   row 0:  N G . . . . .
//   row 5:  . . . . . N N
//   row 6:  . . . . N G N
// Goal 4 of 5 Normal blocks in 3 moves: both ghosts, or (6, 6) and then the lower ghost.
const std::string levelText = "4\n"
                              "0\n"
                              "200 100\n"
                              "1\n"
                              "340 310\n"
                              "2\n"
                              "375 310\n"
                              "410 310\n"
                              "200 100 0\n"
                              "235 100 3\n"
                              "375 275 0\n"
                              "410 275 0\n"
                              "340 310 0\n"
                              "375 310 3\n"
                              "410 310 0\n";

class CertificateTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts from a fresh proof of
    // the unchanged level text.
    Certificate proven = levels::proveLevel(27, levelText);
};

TEST_F(CertificateTest, AProvenLevelPassesAndReadsBack) {
    // The limit is the level's 3 moves; the shortest win takes 2.
    EXPECT_EQ(proven.limit, 3);
    EXPECT_EQ(proven.fewest, 2);
    ASSERT_EQ(proven.stars.size(), 1u);
    ASSERT_EQ(proven.hints.size(), 2u);
    // Level 27 has a collectable, so the certificate carries a line for it.
    ASSERT_TRUE(proven.collectable);
    EXPECT_THAT(levels::checkCertificate(27, levelText, proven), testing::IsEmpty());

    const std::string text = levels::formatCertificate(proven);
    const Certificate read = levels::parseCertificate(text);
    // Formatting the parsed certificate reproduces the text exactly, so nothing is lost in the
    // text form.
    EXPECT_EQ(levels::formatCertificate(read), text);
    EXPECT_THAT(levels::checkCertificate(27, levelText, read), testing::IsEmpty());
}

TEST_F(CertificateTest, FindsWhatIsWrongWithAProof) {
    struct Tampered {
        const char* name;
        std::function<void(Certificate&, std::string&)> change;
        const char* problem;
    };
    // Each case changes a copy of the certificate or of the level text in one way, and names part
    // of the message checkCertificate must report.
    const Tampered cases[] = {
        {"LevelChanged", [](Certificate&, std::string& text) { text[0] = '5'; },
         "the level file changed since the proof was made"},
        {"OtherLevel", [](Certificate& c, std::string&) { c.level = 28; },
         "the proof is for level 28"},
        {"LooserLimit", [](Certificate& c, std::string&) { c.limit = 4; },
         "the proof is for 4 moves; the tightest limit is 3"},
        {"FreePush",
         [](Certificate& c, std::string&) {
             // Pushing cell (0, 0) first, which holds a Normal block, is reported as changing
             // nothing.
             c.plain.insert(c.plain.begin(), GridCell{0, 0});
         },
         "plain: push 1 at (0, 0) changes nothing"},
        {"RefusedPush",
         [](Certificate& c, std::string&) {
             // Cell (3, 3) is empty on this board, so a push there is refused.
             c.plain.insert(c.plain.begin(), GridCell{3, 3});
         },
         "plain: push 1 at (3, 3) is refused"},
        {"ShortLine", [](Certificate& c, std::string&) { c.plain.pop_back(); },
         "plain: the line ends with"},
        {"PastTheWin",
         [](Certificate& c, std::string&) {
             // The win comes at the second push, so a third push lies past the decided level.
             c.plain = {{5, 6}, {1, 0}, {1, 0}};
             c.fewest = 3;
         },
         "plain: the level is decided after push 2 of 3"},
        {"TooLong",
         [](Certificate& c, std::string&) {
             c.plain = {{1, 0}, {1, 0}, {1, 0}, {5, 6}};
             // fewest is raised along with the line, so the case is about the limit and not the
             // count.
             c.fewest = 4;
         },
         "plain: the line has 4 moves, more than the 3 allowed"},
        {"FewestOverstated", [](Certificate& c, std::string&) { c.fewest = 1; },
         "the plain line has 2 moves, the fewest are said to be 1"},
        {"StarNotCharged",
         [](Certificate& c, std::string&) {
             c.stars[0].moves = {{1, 0}, {5, 6}};
         },
         "star (4, 6): the first push leaves the star block (4, 6) discharged"},
        {"StarMissing", [](Certificate& c, std::string&) { c.stars.clear(); },
         "no line for the star candidate (4, 6)"},
        {"HintElsewhere",
         [](Certificate& c, std::string&) {
             // Starts at (5, 6) while the hint is for (6, 6).
             c.hints[1].moves = {{5, 6}, {1, 0}};
         },
         "hint (6, 6): the line does not start there"},
        {"HintMissing", [](Certificate& c, std::string&) { c.hints.pop_back(); },
         "no line for the hint candidate (6, 6)"},
        {"CollectableNotPushed",
         [](Certificate& c, std::string&) {
             // The new line pushes (5, 6) and (1, 0), never (6, 6) where the collectable lies.
             c.collectable->moves = {{5, 6}, {1, 0}};
         },
         "the collectable's line never pushes its block"},
        {"CollectableMissing", [](Certificate& c, std::string&) { c.collectable.reset(); },
         "no line for the collectable"},
    };
    // Contains rather than equality, because a tampered certificate may yield more than one
    // problem.
    for (const Tampered& t : cases) {
        SCOPED_TRACE(t.name);
        Certificate certificate = proven;
        std::string text = levelText;
        t.change(certificate, text);
        const std::vector<std::string> problems = levels::checkCertificate(27, text, certificate);
        EXPECT_THAT(problems, testing::Contains(HasSubstr(t.problem)));
    }
}

TEST_F(CertificateTest, ALevelThatCannotBeWonHasNoProof) {
    // Changing the first line alone makes the level unwinnable, so proveLevel throws ProofError
    // instead of returning a certificate.
    const std::string oneMove = "2" + levelText.substr(1); // a ghost gives 3 of the 4
    EXPECT_THROW((void)levels::proveLevel(27, oneMove), levels::ProofError);
}

// The game reads an arrow of no side (it turns at random) and a Special block of any
// number; a level of ours must play the same every time, so the tools refuse both.
TEST_F(CertificateTest, ALevelThatWouldPlayDifferentlyEachTimeHasNoProof) {
    const auto replaced = [](const std::string& line, const std::string& with) {
        std::string text = levelText;
        // Replaces the first occurrence of line; each line used here appears once in the level
        // text.
        return text.replace(text.find(line), line.size(), with);
    };
    const std::pair<std::string, const char*> cases[] = {
        {replaced("235 100 3\n", "235 100 1\nx0\n"), "turns left (l) or right (r)"},
        {replaced("375 275 0\n", "375 275 4\n0\n"), "direction is 1 or -1, not \"0\""},
        {replaced("375 275 0\n", "375 275 4\n0.5\n"), "direction is 1 or -1, not \"0.5\""},
    };
    // Each variant must fail at reading with a LevelFileError carrying the message; any proof is a
    // failure.
    for (const auto& [text, message] : cases) {
        try {
            (void)levels::proveLevel(27, text);
            ADD_FAILURE() << "proven:\n" << text;
        } catch (const LevelFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(message));
        }
    }
}

TEST(CertificateTextTest, RefusesWhatItCannotRead) {
    for (const char* text :
         {"level x\n", "plain 1;2\n", "star 1,2 3,4\n", "colour 3\n", "file zz\n"}) {
        // Each malformed line must make parseCertificate throw runtime_error.
        EXPECT_THROW((void)levels::parseCertificate(text), std::runtime_error) << text;
    }
}

} // namespace
