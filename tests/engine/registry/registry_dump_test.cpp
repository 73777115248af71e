// The registry as data, read back as the generators read it: types with their base, fields with
// type, default, kind and whether they are required, operations with their argument, all sorted
// so the copy is stable.
#include "engine/registry/registry_dump.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/registry/registry.h"
#include "engine/ui/text.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

struct Dial : engine::Component {
    float needle = 0.1f;
    std::vector<int> marks{10, 20};
    engine::Ref<engine::GameObject> pivot;
    std::vector<engine::Ref<engine::Text>> labels;
    engine::Vec3 offset{0.5f, 0, 2};
    float reading() const { return gameObject().transform().position().x; }  // needs an object
    void Reset() {}
    void SetTo(float) {}

    static void describe(engine::TypeBuilder<Dial>& t) {
        t.field("needle", &Dial::needle)
            .field("marks", &Dial::marks)
            .field("pivot", &Dial::pivot)
            .required("the needle turns about nothing")
            .field("labels", &Dial::labels)
            .field("offset", &Dial::offset)
            .readOnly("reading", &Dial::reading)
            .op("SetTo", &Dial::SetTo)
            .op("Reset", &Dial::Reset);
    }
};

struct SpeedDial : Dial {
    std::string unit = "km/h";
    static void describe(engine::TypeBuilder<SpeedDial>& t) {
        t.base<Dial>().field("unit", &SpeedDial::unit);
    }
};

template <typename T>
void add(engine::Registry& r, const char* name) {
    auto info = std::make_unique<engine::TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    info->create = [] { return std::unique_ptr<engine::Component>(new T()); };
    engine::TypeBuilder<T> b(*info);
    T::describe(b);
    r.add(std::move(info));
}

nlohmann::json field(const nlohmann::json& type, const std::string& name) {
    for (auto& f : type["fields"])
        if (f["name"] == name) return f;
    return nullptr;
}

TEST(RegistryDump, TypesFieldsAndOperationsWithTheirDefaults) {
    engine::Registry r;
    add<SpeedDial>(r, "SpeedDial");
    add<Dial>(r, "Dial");
    const std::string text = engine::registryDumpText(r);
    const auto doc = nlohmann::json::parse(text);
    const auto& types = doc["types"];
    ASSERT_EQ(types.size(), 2u);

    const auto& dial = types["Dial"];
    EXPECT_TRUE(dial["base"].is_null());
    // Written the shortest way, not as the double nearest 0.1f.
    EXPECT_NE(text.find(R"({"name":"needle","type":"float","default":0.1,)"), std::string::npos)
        << text;
    EXPECT_EQ(field(dial, "marks"),
              nlohmann::json::parse(R"({"name":"marks","type":"int","default":[10,20],
                                        "reference":false,"array":true,"readOnly":false})"));
    EXPECT_EQ(field(dial, "pivot")["type"], "GameObject");
    EXPECT_EQ(field(dial, "pivot")["reference"], true);
    EXPECT_EQ(field(dial, "labels")["type"], "Text");
    EXPECT_EQ(field(dial, "labels")["array"], true);
    // A required reference says so; every other field leaves the key out (as "marks" above).
    EXPECT_EQ(field(dial, "pivot")["required"], true);
    EXPECT_NE(text.find(R"("readOnly":false,"required":true})"), std::string::npos) << text;
    for (const char* other : {"needle", "labels", "offset", "reading"})
        EXPECT_FALSE(field(dial, other).contains("required")) << other;
    EXPECT_EQ(field(dial, "offset")["default"], nlohmann::json::parse("[0.5, 0.0, 2.0]"));
    // Read without an object, a live reading would crash; it is listed without a default.
    EXPECT_EQ(field(dial, "reading")["readOnly"], true);
    EXPECT_TRUE(field(dial, "reading")["default"].is_null());
    EXPECT_EQ(dial["ops"], nlohmann::json::parse(R"([{"name":"Reset","arity":0,"arg":null},
                                                     {"name":"SetTo","arity":1,"arg":"float"}])"));

    // The derived type names its base and carries the inherited fields, sorted with its own.
    const auto& speed = types["SpeedDial"];
    EXPECT_EQ(speed["base"], "Dial");
    std::vector<std::string> names;
    for (auto& f : speed["fields"]) names.push_back(f["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"labels", "marks", "needle", "offset", "pivot",
                                               "reading", "unit"}));
    EXPECT_EQ(field(speed, "unit")["default"], "km/h");
    EXPECT_EQ(field(speed, "pivot")["required"], true);
    EXPECT_EQ(speed["ops"].size(), 2u);

    // Types sorted by name: the text does not depend on the order of registration.
    EXPECT_LT(text.find("\"Dial\""), text.find("\"SpeedDial\""));
    EXPECT_EQ(engine::registryDumpText(r), text);
}

}  // namespace
