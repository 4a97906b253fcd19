// The game executable: parses the command line, opens the services and runs the start scene.
#include "app/preview_mode.h"
#include "bot/autoplay.h"
#include "bot/topdown_autoplay.h"
#include "core/prefs.h"
#include "platform/app/app.h"
#include "platform/app/log.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(platform::OptionsHelp().c_str(), stdout);
            return 0;
        }
    std::string error;
    auto options = platform::ParseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "ironstride: %s\n", error.c_str());
        return 2;
    }
    platform::App app(*options);
    if (!app.Init(error)) {
        platform::log::Error(error);
        return 1;
    }
    game::Tools::SetPrefsStore(&app.store());
    // Broken content stops the game here, before any frame runs.
    if (!app.LoadStartScene("Loading")) return 1;
    if (options->preview) game::StartPreview(app);
    // One bot per mode; the scene in play says which (the top-down mode can be entered and left).
    game::bot::Autoplay bot;
    game::bot::TopDownAutoplay topDownBot;
    if (options->autoplay)
        app.afterFrame = [&bot, &topDownBot](platform::App& a) {
            if (game::bot::IsTopDown(a.scene())) topDownBot.AfterFrame(a.scene());
            else bot.AfterFrame(a.scene());
        };
    return app.Run();
}
