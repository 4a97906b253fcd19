// Bad input: each case is one line naming the pointer and what was expected, and the target is left
// as it was.
#include "platform/math/math.h"
#include "platform/reflect/reflect.h"

#include <gtest/gtest.h>

namespace {
enum class Kind { Light, Heavy };
// A free function, since an enum cannot have member functions; it is found through the enum's own
// namespace. The error for a bad Weight lists the names in the order given here.
void Describe(platform::EnumBuilder<Kind>& e) {
    e.Value("Light", Kind::Light).Value("Heavy", Kind::Heavy);
}

struct Inner {
    float Speed = 1;
    static void Describe(platform::TypeBuilder<Inner>& t) { t.Field("Speed", &Inner::Speed); }
};
// Fields of many kinds, so that the table below can offer values of the wrong sort to each. Parts
// and Table are there for pointers that pass through an array index or a map key.
struct Outer {
    int32_t Count = 3;
    uint32_t Mask = 0;
    bool On = false;
    std::string Label;
    platform::Vec3 At{0};
    // Identity, written with w first; in JSON the field is three Euler angles instead.
    platform::Quat Turn{1, 0, 0, 0};
    platform::Color Tint{1};
    Kind Weight = Kind::Light;
    std::vector<Inner> Parts;
    std::map<std::string, int32_t> Table;
    platform::Ref<platform::Object> Target;
    platform::AssetRef<platform::Asset> Preset;
    static void Describe(platform::TypeBuilder<Outer>& t) {
        t.Field("Count", &Outer::Count);
        t.Field("Mask", &Outer::Mask);
        t.Field("On", &Outer::On);
        t.Field("Label", &Outer::Label);
        t.Field("At", &Outer::At);
        t.Field("Turn", &Outer::Turn);
        t.Field("Tint", &Outer::Tint);
        t.Field("Weight", &Outer::Weight);
        t.Field("Parts", &Outer::Parts);
        t.Field("Table", &Outer::Table);
        t.Field("Target", &Outer::Target);
        t.Field("Preset", &Outer::Preset);
    }
};
} // namespace

using namespace platform;

// The text before the first colon is a JSON pointer to the offending value: /Parts/1/Sped is a
// field of the second element, and the key a/b appears as a~1b because a slash inside a key is
// escaped. A root of the wrong kind has no pointer.
TEST(JsonErrors, EachNamesPointerAndExpectation) {
    struct Case {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"Count": "fast"})", R"(/Count: expected a 32-bit integer, found "fast")"},
        {R"({"Count": 1.5})", "/Count: expected a 32-bit integer, found 1.5"},
        {R"({"Count": 3000000000})", "/Count: expected a 32-bit integer, found 3000000000"},
        {R"({"Count": 18446744073709551615})", "/Count: expected a 32-bit integer, found 18446744073709551615"},
        {R"({"Count": -2.5e-300})", "/Count: expected a 32-bit integer, found -2.5e-300"},
        {R"({"Mask": -1})", "/Mask: expected an unsigned 32-bit integer, found -1"},
        {R"({"On": 1})", "/On: expected true or false, found 1"},
        {R"({"Label": null})", "/Label: expected a string, found null"},
        {R"({"On": "a \"quoted\" name that runs on past forty characters"})",
         R"(/On: expected true or false, found "a \"quoted\" name that runs on past forty …")"},
        {R"({"On": false, "Count": [], "Mask": 1})", "/Count: expected a 32-bit integer, found an array"},
        {R"({"At": [1, 2]})", "/At: expected an array of 3 numbers, found an array"},
        {R"({"At": [1, "x", 3]})", R"(/At/1: expected a number, found "x")"},
        {R"({"Turn": {"x": 1}})",
         "/Turn: expected Euler angles [pitch, yaw, roll] in degrees, found an object"},
        {R"({"Tint": "#12345"})", R"(/Tint: expected a colour "#RRGGBB" or "#RRGGBBAA", found "#12345")"},
        {R"({"Weight": "Medium"})", R"(/Weight: expected one of "Light", "Heavy" (Kind), found "Medium")"},
        {R"({"Weight": 7})", R"(/Weight: expected one of "Light", "Heavy" (Kind), found 7)"},
        {R"({"Parts": [{"Speed": 1}, {"Sped": 2}]})", R"(/Parts/1/Sped: Inner has no field "Sped")"},
        {R"({"Parts": [{"Speed": true}]})", "/Parts/0/Speed: expected a number, found true"},
        {R"({"Parts": {}})", "/Parts: expected an array, found an object"},
        {R"({"Table": {"a/b": "x"}})", R"(/Table/a~1b: expected a 32-bit integer, found "x")"},
        {R"({"Target": "door"})", R"(/Target: expected the local id of an object, or null, found "door")"},
        {R"({"Target": 3})", "/Target: object references need a scene or template file"},
        {R"({"Preset": 3})", "/Preset: expected an asset path or null, found 3"},
        {R"({"Colour": 1})", R"(/Colour: Outer has no field "Colour")"},
        {R"([1, 2])", "expected an object (Outer), found an array"},
        {R"({"Count": 1,})", "malformed JSON: "},
    };
    for (const Case& c : cases) {
        Outer value;
        // Differs from the default 3, so a target that was reset shows up as well as one that was
        // written to.
        value.Count = 42;
        std::string error;
        EXPECT_FALSE(FromJson(c.json, value, &error)) << c.json;
        // An expected text ending in a colon and a space is compared only as a prefix, because the
        // details of the syntax error follow it.
        if (std::string_view(c.error).ends_with(": "))
            EXPECT_TRUE(error.starts_with(c.error)) << c.json << " -> " << error;
        else
            EXPECT_EQ(error, c.error) << c.json;
        EXPECT_EQ(value.Count, 42) << "a failed read changed the target: " << c.json;
    }
}

TEST(JsonErrors, MalformedTextSaysWhere) {
    Outer value;
    std::string error;
    EXPECT_FALSE(FromJson(R"({"Count": 1,
  "On": tru})",
                          TypeOf<Outer>(), &value, &error, nullptr, "assets/x.json"));
    EXPECT_TRUE(error.starts_with("assets/x.json: malformed JSON: ")) << error;
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
}

namespace {
// Content checks declared in the description: spans for numbers, references that must be set.
struct Tuned {
    float SpeedMove = 1;
    int32_t Ammo = 10;
    platform::Vec3 Offset{0};
    std::vector<float> Steps;
    double Scale = 1;
    static void Describe(platform::TypeBuilder<Tuned>& t) {
        t.Field("SpeedMove", &Tuned::SpeedMove).Range(0, 100);
        t.Field("Ammo", &Tuned::Ammo).Range(1, 1000);
        // On a vector the span holds for each component, and on Steps for each element; the
        // pointer in the message names the one that broke it, as in /Offset/2.
        t.Field("Offset", &Tuned::Offset).Range(-10, 10);
        t.Field("Steps", &Tuned::Steps).Range(0, 5);
        // No span here, so a value as large as 1e300 is accepted.
        t.Field("Scale", &Tuned::Scale);
    }
};
// One described type inside another, plus a reference that may not stay null.
struct Wired {
    Tuned Tuning;
    platform::AssetRef<platform::Asset> Preset;
    static void Describe(platform::TypeBuilder<Wired>& t) {
        t.Field("Tuning", &Wired::Tuning);
        t.Field("Preset", &Wired::Preset).Required();
    }
};
} // namespace

// Numbers no double holds, and numbers outside a field's declared span: one line each, never an
// exception, the target untouched.
TEST(JsonErrors, NumbersBeyondRangeOrSpanAreRefused) {
    // As a number this is about 7.8e399, beyond the double limit of about 1.8e308. The message
    // repeats only its first 40 digits.
    const std::string big(400, '7');
    struct Case {
        std::string json;
        std::string error;
    } cases[] = {
        {R"({"SpeedMove": 1e309})", "f.json: /SpeedMove: expected a number within double range, found 1e309"},
        {R"({"Steps": [1, -1e309]})", "f.json: /Steps/1: expected a number within double range, found -1e309"},
        {R"({"Ammo": )" + big + "}",
         "f.json: /Ammo: expected a number within double range, found " + big.substr(0, 40) + "…"},
        {R"({"SpeedMove": 1e39})", "f.json: /SpeedMove: expected a number within float range, found 1e+39"},
        {R"({"Offset": [0, 1e39, 0]})", "f.json: /Offset/1: expected a number within float range, found 1e+39"},
        {R"({"SpeedMove": 1e38})", "f.json: /SpeedMove: expected a number from 0 to 100, found 1e+38"},
        {R"({"SpeedMove": -0.5})", "f.json: /SpeedMove: expected a number from 0 to 100, found -0.5"},
        {R"({"Ammo": 0})", "f.json: /Ammo: expected an integer from 1 to 1000, found 0"},
        {R"({"Offset": [0, 0, 11]})", "f.json: /Offset/2: expected a number from -10 to 10, found 11"},
        {R"({"Steps": [1, 2, 6]})", "f.json: /Steps/2: expected a number from 0 to 5, found 6"},
    };
    // The message names the widest limit broken: 1e309 fits no double, 1e39 is a double but above
    // the float limit of about 3.4e38, and 1e38 is a float yet outside 0 to 100. The first is
    // quoted as written, the others as the parsed number, hence 1e+39.
    for (const Case& c : cases) {
        Tuned value;
        value.Ammo = 42;
        std::string error;
        EXPECT_FALSE(FromJson(c.json, TypeOf<Tuned>(), &value, &error, nullptr, "f.json")) << c.json;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(value.Ammo, 42) << c.json;
    }
    // Values exactly on a limit are accepted: 100, 1, -10 and 10 are all ends of their spans.
    Tuned edge;
    std::string error;
    EXPECT_TRUE(FromJson(R"({"SpeedMove": 100, "Ammo": 1, "Offset": [-10, 10, 0], "Scale": 1e300})",
                         TypeOf<Tuned>(), &edge, &error))
        << error;
    EXPECT_EQ(edge.SpeedMove, 100);
}

TEST(JsonErrors, RequiredReferencesMustBeSet) {
    // Leaving the member out and writing null give the same error, so a required field is checked
    // even when the text does not mention it.
    for (const char* json : {R"({})", R"({"Preset": null})"}) {
        Wired value;
        std::string error;
        EXPECT_FALSE(FromJson(json, TypeOf<Wired>(), &value, &error, nullptr, "w.json")) << json;
        EXPECT_EQ(error, "w.json: /Preset: required: expected a Asset asset, found null") << json;
    }
    Wired nested;
    std::string error;
    // Preset is missing here too, but the error names only the value in Tuning. The nested pointer
    // starts with the outer field, and with no file name passed the message has no prefix.
    EXPECT_FALSE(FromJson(R"({"Tuning": {"Ammo": 2000}})", TypeOf<Wired>(), &nested, &error));
    EXPECT_EQ(error, "/Tuning/Ammo: expected an integer from 1 to 1000, found 2000");
}
