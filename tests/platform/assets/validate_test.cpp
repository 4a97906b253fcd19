/*
 * Checks that an asset type's own Problem method can refuse a file once its fields are read. Load
 * then returns null, and the error puts the file's name before the text from Problem.
 */
#include "asset_fixture.h"

using namespace assets_test;

namespace {
// A check across fields that no single field's type can make.
struct Window : platform::Asset {
    float from = 0, to = 1;
    // Empty text means valid. Equal bounds are refused as well.
    std::string Problem() const { return to > from ? "" : "/to: expected a value above \"from\""; }
    static void Describe(platform::TypeBuilder<Window>& t) {
        t.Field("from", &Window::from);
        t.Field("to", &Window::to);
    }
};
} // namespace
IRONSTRIDE_REGISTER(Window);

TEST(AssetValidation, TypeChecksRunAfterTheFieldsAndNameTheFile) {
    AssetFolder folder;
    folder.Write("good.json", R"({"$type": "Window", "from": 1, "to": 2})");
    folder.Write("bad.json", R"({"$type": "Window", "from": 3, "to": 2})");
    platform::AssetDatabase db;
    ASSERT_TRUE(db.AddRoot(folder.root()));
    EXPECT_NE(db.Load<Window>("good.json"), nullptr);
    std::string error;
    EXPECT_EQ(db.Load<Window>("bad.json", &error), nullptr);
    EXPECT_EQ(error, "assets/bad.json: /to: expected a value above \"from\"");
}
