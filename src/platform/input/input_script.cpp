// The text form of scripted and recorded input: one `FRAME down|move|up X Y` per line.
#include "platform/input/input.h"

#include <charconv>
#include <cmath>

namespace platform {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

// Splits a line at runs of blanks; at most `max` + 1 pieces so that trailing junk is detected.
std::vector<std::string_view> Words(std::string_view line, std::size_t max) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size() && words.size() <= max) {
        while (i < line.size() && IsSpace(line[i]))
            ++i;
        std::size_t start = i;
        while (i < line.size() && !IsSpace(line[i]))
            ++i;
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

template <typename T> bool ParseNumber(std::string_view word, T& value) {
    const char* end = word.data() + word.size();
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    return ec == std::errc() && ptr == end;
}

} // namespace

bool ParseInputScript(std::string_view text, std::string_view sourceName, std::vector<ScriptEvent>& out,
                      std::string& error) {
    std::vector<ScriptEvent> events;
    std::int64_t lastFrame = 0;
    bool down = false;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        ++lineNumber;

        auto fail = [&](std::string_view what) {
            error = std::string(sourceName) + ":" + std::to_string(lineNumber) + ": " + std::string(what) +
                    " (expected `FRAME down|move|up X Y`, got `" + std::string(line) + "`)";
            return false;
        };

        auto words = Words(line, 4);
        if (words.empty() || words[0][0] == '#') continue;
        if (words.size() != 4) return fail(words.size() < 4 ? "too few fields" : "too many fields");

        ScriptEvent event;
        if (!ParseNumber(words[0], event.frame) || event.frame < 0)
            return fail("frame is not a non-negative integer");
        if (event.frame < lastFrame) return fail("frame goes backwards");
        if (words[1] == "down")
            event.phase = PointerPhase::Down;
        else if (words[1] == "move")
            event.phase = PointerPhase::Move;
        else if (words[1] == "up")
            event.phase = PointerPhase::Up;
        else
            return fail("unknown action");
        if (!ParseNumber(words[2], event.position.x) || !ParseNumber(words[3], event.position.y) ||
            !std::isfinite(event.position.x) || !std::isfinite(event.position.y))
            return fail("position is not a pair of numbers");
        // A second down or an up without a down would be silently dropped on replay: refuse it here.
        if (event.phase == PointerPhase::Down && down)
            return fail("`down` while the pointer is already down");
        if (event.phase == PointerPhase::Up && !down) return fail("`up` without a preceding `down`");
        if (event.phase != PointerPhase::Move) down = event.phase == PointerPhase::Down;

        lastFrame = event.frame;
        events.push_back(event);
    }
    out = std::move(events);
    return true;
}

std::string FormatScriptEvent(std::int64_t frame, PointerPhase phase, Vec2 pixels, Vec2 screen) {
    // A float fraction (pixels / screen in float) often comes back a pixel fraction off when
    // multiplied by the screen again; the double quotient always comes back exact.
    return FormatScriptEvent({frame, phase, glm::dvec2(pixels) / glm::dvec2(screen)});
}

std::string FormatScriptEvent(const ScriptEvent& event) {
    static constexpr const char* Names[] = {"down", "move", "up"};
    // Shortest text that reads back as the same double, so a recording replays bit for bit.
    char x[32], y[32];
    *std::to_chars(x, x + sizeof x - 1, event.position.x).ptr = '\0';
    *std::to_chars(y, y + sizeof y - 1, event.position.y).ptr = '\0';
    return std::to_string(event.frame) + " " + Names[static_cast<int>(event.phase)] + " " + x + " " + y;
}

} // namespace platform
