/*
 * Splits a script reference into its parts and resolves those parts against a world. Parsing looks
 * at the text alone, so a misspelt type, object or field shows up only at lookup, and the same
 * Reference can resolve differently as the world changes. findComponent is the base of the other
 * lookups; findObject and findTargetComponent may go one step further, through a reference field
 * to what it points at, and findTargetComponent does so by parsing the field's value as a new
 * reference.
 */
#include "engine/scenario/reference.h"

#include "engine/scene/object.h"
#include "engine/registry/registry.h"
#include "engine/scenario/extensions.h"
#include "engine/scene/world.h"

#include <fmt/format.h>

#include <charconv>

namespace engine::scenario {

namespace {

[[noreturn]] void malformed(std::string_view text, std::string_view why) {
    throw ScriptError(fmt::format("malformed reference '{}': {}", text, why));
}

// Lists the fields for an error message: "a, b" for two fields, "none" for a type without any.
std::string fieldNames(const TypeInfo& type) {
    std::string out;
    for (auto& f : type.fields) out += (out.empty() ? "" : ", ") + f.name;
    return out.empty() ? "none" : out;
}

}  // namespace

Reference Reference::parse(std::string_view text) {
    Reference r;
    r.text = std::string(text);
    if (text.empty()) malformed(text, "it is empty");
    std::string_view rest;
    // '@' is tested before ':', so a text that starts with '@' has no object part even if a colon
    // follows.
    if (text.front() == '@') {
        rest = text.substr(1);
    } else if (auto colon = text.rfind(':'); colon != std::string_view::npos) {
        // The last colon splits, so an object name may itself hold colons: "A:B:C" gives object
        // "A:B" and type "C". Dots matter only after that colon; "Door.open" without a colon is an
        // object name, not a field.
        r.object = std::string(text.substr(0, colon));
        rest = text.substr(colon + 1);
        if (r.object.empty()) malformed(text, "no object before ':'");
    } else {
        r.object = std::string(text);
        return r;
    }
    auto dot = rest.find('.');
    r.type = std::string(rest.substr(0, dot));
    if (r.type.empty()) malformed(text, "no component type");
    if (dot == std::string_view::npos) return r;
    std::string_view field = rest.substr(dot + 1);
    if (auto open = field.find('['); open != std::string_view::npos) {
        // This check also keeps the length below from wrapping: with '[' at open and ']' at the
        // end, size is at least open + 2. For "speeds[2]", open is 6 and size 9, so one digit is
        // taken from position 7.
        if (field.back() != ']') malformed(text, "an index is written [i]");
        std::string_view digits = field.substr(open + 1, field.size() - open - 2);
        int i = -1;
        // from_chars stops at the first character it cannot use, so "1x" is caught by comparing
        // end, a number too big for int by ec, and "-1" by the sign test.
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
        if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || i < 0)
            malformed(text, "the index must be a whole number from 0");
        r.index = i;
        field = field.substr(0, open);
    }
    // Tested after the index is cut off, so both "@Type." and "@Type.[2]" end here.
    if (field.empty()) malformed(text, "no field name after '.'");
    r.field = std::string(field);
    return r;
}

namespace {

GameObject& objectAt(World& world, const Reference& ref) {
    // Scripts check inactive objects too ("active:Dialog" is false), so fall back to them.
    GameObject* o = world.find(ref.object);
    if (!o) o = world.findIncludingInactive(ref.object);
    if (!o) throw MissingTarget(fmt::format("no object '{}'", ref.object));
    return *o;
}

}  // namespace

Component& findComponent(World& world, const Reference& ref) {
    if (!ref.namesComponent())
        throw ScriptError(fmt::format("'{}' names an object, not a component", ref.text));
    // The type is checked before the object, so a misspelt type is a ScriptError even when the
    // object is missing too.
    const TypeInfo* type = Registry::instance().find(ref.type);
    if (!type)
        throw ScriptError(fmt::format("unknown component type '{}' in '{}'", ref.type, ref.text));
    // parse refuses an empty name before ':', so from parse an empty object here means the "@Type"
    // form.
    if (ref.object.empty()) {
        Component* c = world.findComponentByType(ref.type);
        if (!c) throw MissingTarget(fmt::format("no active object has a {}", ref.type));
        return *c;
    }
    GameObject& o = objectAt(world, ref);
    Component* c = o.getComponent(*type);
    if (!c) throw MissingTarget(fmt::format("'{}' has no {}", o.path(), ref.type));
    return *c;
}

// Looks in the type of the component found, not in ref.type; a component matches through isA, so
// the two can differ.
const FieldInfo& findField(const Component& component, const Reference& ref) {
    const FieldInfo* f = component.typeInfo().field(ref.field);
    if (!f)
        throw ScriptError(fmt::format("{} has no field '{}' (its fields: {})", component.typeName(),
                                      ref.field, fieldNames(component.typeInfo())));
    return *f;
}

GameObject& findObject(World& world, const Reference& ref) {
    if (!ref.namesComponent()) return objectAt(world, ref);
    Component& c = findComponent(world, ref);
    if (!ref.namesField()) return c.gameObject();
    const FieldInfo& f = findField(c, ref);
    // The three checks leave an index present exactly when the field is a list, so the -1 passed
    // below goes only with single references.
    if (!f.isReference || !f.target)
        throw ScriptError(fmt::format("{}.{} does not refer to an object", ref.type, ref.field));
    if (f.isArray && !ref.index)
        throw ScriptError(fmt::format("{}.{} is a list; name one entry as {}[i]", ref.type,
                                      ref.field, ref.field));
    if (!f.isArray && ref.index)
        throw ScriptError(fmt::format("{}.{} is not a list", ref.type, ref.field));
    GameObject* target = f.target(c, ref.index ? *ref.index : -1);
    if (!target)
        throw MissingTarget(ref.index
                                ? fmt::format("{} has no object at entry {}", ref.text, *ref.index)
                                : fmt::format("{} refers to nothing", ref.text));
    return *target;
}

// Follows one field and no further: if "@Hud.speedo" reads back as "Canvas/Speed:Text", the result
// is the Text on "Canvas/Speed". A whole list, a number or a bare object path is refused as not
// being a component.
Component& findTargetComponent(World& world, const Reference& ref) {
    if (!ref.namesField()) return findComponent(world, ref);
    nlohmann::json v = readField(world, ref);
    // Component references read back as "Path:Type"; object references as a bare path.
    if (v.is_null()) throw MissingTarget(fmt::format("{} refers to nothing", ref.text));
    if (!v.is_string() || v.get<std::string>().find(':') == std::string::npos)
        throw ScriptError(fmt::format("{} does not refer to a component", ref.text));
    return findComponent(world, Reference::parse(v.get<std::string>()));
}

nlohmann::json readField(World& world, const Reference& ref) {
    if (!ref.namesField()) throw ScriptError(fmt::format("'{}' names no field", ref.text));
    Component& c = findComponent(world, ref);
    const FieldInfo& f = findField(c, ref);
    nlohmann::json v = f.get(c);
    // Without an index a list field comes back whole.
    if (!ref.index) return v;
    if (!v.is_array()) throw ScriptError(fmt::format("{}.{} is not a list", ref.type, ref.field));
    // With 3 entries, 0 to 2 pass and 3 throws. parse lets no negative index through, so the cast
    // keeps the value.
    if (size_t(*ref.index) >= v.size())
        throw MissingTarget(fmt::format("{}.{} has {} entries, no entry {}", ref.type, ref.field,
                                        v.size(), *ref.index));
    return v[size_t(*ref.index)];
}

}  // namespace engine::scenario
