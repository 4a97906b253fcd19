/*
 * Checks the text form of pointer scripts in both directions, parsing and formatting, and then
 * loading from disk through Input. A line holds a frame number, an action and two position
 * fractions. A failed parse names the source and line and changes nothing: the output vector, or
 * the script already loaded, stays as it was.
 */
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform;

TEST(InputScript, ParsesLinesSkippingBlanksAndComments) {
    std::vector<ScriptEvent> events;
    std::string error;
    // The text mixes CRLF and LF endings, a blank line, indentation, a tab separator, an indented
    // comment, an exponent and a last line without a newline.
    ASSERT_TRUE(
        ParseInputScript("# tap then drag\r\n\n  3 down 0.25 0.5\r\n4\tmove 1 0\n  # note\n9 up 0.75 1e-1",
                         "tap.txt", events, error))
        << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_EQ(events[0].phase, PointerPhase::Down);
    EXPECT_EQ(events[0].position, glm::dvec2(0.25, 0.5));
    EXPECT_EQ(events[1].phase, PointerPhase::Move);
    EXPECT_EQ(events[2].frame, 9);
    EXPECT_EQ(events[2].phase, PointerPhase::Up);
    // 0.1 has no exact binary form, so this compares with a small tolerance, unlike the exact 0.25
    // and 0.5 above.
    EXPECT_DOUBLE_EQ(events[2].position.y, 0.1);
}

TEST(InputScript, MalformedLineNamesFileAndLine) {
    struct Case {
        const char* text;
        const char* where;
        const char* what;
    };
    // Blank and comment lines still count towards the reported line number, as the "s.txt:3:" case
    // shows. -1e400 is too large for a double and 99999999999999999999 for a 64-bit frame number.
    // The last case also shows that a Move without a press is valid, while an Up is not.
    const Case cases[] = {
        {"1 down 0.5", "s.txt:1:", "too few fields"},
        {"1 down 0.5 0.5 7", "s.txt:1:", "too many fields"},
        {"# c\nx down 0 0", "s.txt:2:", "frame"},
        {"-1 down 0 0", "s.txt:1:", "frame"},
        {"1 press 0 0", "s.txt:1:", "unknown action"},
        {"1 down 0.5 abc", "s.txt:1:", "position"},
        {"1 down nan 0", "s.txt:1:", "position"},
        {"1 down inf 0", "s.txt:1:", "position"},
        {"1 down 0.9 -1e400", "s.txt:1:", "position"},
        {"99999999999999999999 down 0 0", "s.txt:1:", "frame"},
        {"1 down 0.5 0.5x", "s.txt:1:", "position"},
        {"5 down 0 0\n4 up 0 0", "s.txt:2:", "backwards"},
        {"1 down 0 0\n2 down 0 0", "s.txt:2:", "already down"},
        {"1 move 0 0\n\n2 up 0 0", "s.txt:3:", "without"},
    };
    for (const Case& c : cases) {
        // Starts with one event so that clearing or appending would show. In the "backwards" case
        // the first line parses, yet it must not reach the output.
        std::vector<ScriptEvent> events{{1, PointerPhase::Down, {0, 0}}};
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, "s.txt", events, error)) << c.text;
        EXPECT_NE(error.find(c.where), std::string::npos) << error;
        EXPECT_NE(error.find(c.what), std::string::npos) << error;
        EXPECT_EQ(events.size(), 1u) << "output left untouched on error: " << c.text;
    }
}

TEST(InputScript, FormattedLinesReadBackExactly) {
    // One third and 1e-7 come back unchanged only if enough digits are written.
    std::vector<ScriptEvent> written = {{12, PointerPhase::Down, {1.0f / 3.0f, 0.1f}},
                                        {13, PointerPhase::Move, {0.999999f, 1e-7f}},
                                        {20, PointerPhase::Up, {-0.25f, 1.5f}}}; // drags may leave the window
    std::string text;
    // FormatScriptEvent returns the line without its newline.
    for (const ScriptEvent& e : written)
        text += FormatScriptEvent(e) + "\n";
    std::vector<ScriptEvent> read;
    std::string error;
    ASSERT_TRUE(ParseInputScript(text, "rec", read, error)) << error;
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].frame, written[i].frame);
        EXPECT_EQ(read[i].phase, written[i].phase);
        EXPECT_EQ(read[i].position, written[i].position); // bit-exact
    }
}

TEST(InputScript, LoadScriptErrorsKeepTheCurrentScript) {
    auto dir = std::filesystem::temp_directory_path() / "ironstride_input_script_test";
    std::filesystem::create_directories(dir);
    auto good = dir / "good.txt";
    auto bad = dir / "bad.txt";
    // Each temporary stream closes at the end of its statement, so the text is on disk before
    // LoadScript reads it.
    std::ofstream(good) << "0 down 0.5 0.5\n";
    std::ofstream(bad) << "0 down 0.5 0.5\n1 sideways 0 0\n";

    Input input;
    std::string error;
    ASSERT_TRUE(input.LoadScript(good, error)) << error;
    EXPECT_FALSE(input.LoadScript(bad, error));
    EXPECT_NE(error.find(bad.string() + ":2:"), std::string::npos) << error;
    EXPECT_FALSE(input.LoadScript(dir / "missing.txt", error));
    EXPECT_NE(error.find("missing.txt"), std::string::npos) << error;

    // Frame 0 is where the good script presses, so the check has to run on that frame.
    input.BeginFrame(0, 100, 100);
    EXPECT_TRUE(input.GetPointerDown()) << "the good script is still loaded";
    std::filesystem::remove_all(dir);
}
