/*
 * Compares a component's declared required references with what it holds and logs those that are
 * unset. Both checkRequired overloads walk the type's requirement list and hand a field to
 * check(), which consults and sets a bit on the component before reportNotSet writes the line.
 * That bit is the requirement's position in the list, not the field's index, so both overloads
 * share one mark and neither repeats the other.
 */
#include "engine/registry/required.h"

#include "engine/scene/component.h"
#include "engine/scene/object.h"

#include <fmt/format.h>

#include <iterator>

namespace engine {

// Keeps, per component, which of its type's requirements it has reported already.
class RequiredCheck {
  public:
    static bool reported(const Component& c, size_t bit) { return c.unsetReported_ >> bit & 1u; }
    // The 1 is widened before the shift so that positions past 31 work too; position 3 sets the
    // mask 8.
    static void markReported(Component& c, size_t bit) { c.unsetReported_ |= uint64_t(1) << bit; }
};

namespace {

// Reports requirement number `bit` of the type of `c` (field `f`) if it is unmet.
void check(Component& c, size_t bit, const FieldInfo& f, std::string_view consequence) {
    const Requirement& r = *f.required;
    if (consequence.empty()) consequence = r.consequence;
    const auto field = [&] { return fmt::format("field '{}'", f.name); };
    if (!f.isArray) {
        // Index -1 asks for a field that is not an array. The bit is set only when something is
        // missing, so a reference that is set now and lost later is still reported.
        if (f.target(c, -1) || RequiredCheck::reported(c, bit)) return;
        RequiredCheck::markReported(c, bit);
        reportNotSet(c, field(), consequence, r.options.level);
        return;
    }
    const size_t n = f.size(c);
    bool met = n > 0;
    for (size_t i = 0; i < n; ++i) met = f.target(c, int(i)) && met;
    // One bit covers the whole array: the first failing look logs a line for each empty entry, and
    // entries that go empty later stay silent.
    if (met || RequiredCheck::reported(c, bit)) return;
    RequiredCheck::markReported(c, bit);
    // An array with no entries counts as unmet and is reported as the field itself, since the loop
    // below has nothing to name.
    if (n == 0) reportNotSet(c, field(), consequence, r.options.level);
    for (size_t i = 0; i < n; ++i)
        if (!f.target(c, int(i)))
            reportNotSet(c, fmt::format("{} entry {}", f.name, i), r.options.entry,
                         r.options.level);
}

}  // namespace

void checkRequired(Component& c, CheckAt at) {
    const TypeInfo& type = c.typeInfo();
    for (size_t bit = 0; bit < type.required.size(); ++bit) {
        const FieldInfo& f = type.fields[type.required[bit]];
        if (f.required->options.at == at) check(c, bit, f, {});
    }
}

void checkRequired(Component& c, std::string_view field, std::string_view consequence) {
    const TypeInfo& type = c.typeInfo();
    for (size_t bit = 0; bit < type.required.size(); ++bit) {
        const FieldInfo& f = type.fields[type.required[bit]];
        if (f.name == field) return check(c, bit, f, consequence);
    }
    log::error("{} on '{}': checks field '{}', which its type does not declare required",
               c.typeName(), c.gameObject().path(), field);
}

void reportNotSet(const Component& c, std::string_view what, std::string_view consequence,
                  LogLevel level) {
    std::string line =
        fmt::format("{} on '{}': {} is not set", c.typeName(), c.gameObject().path(), what);
    if (!consequence.empty()) fmt::format_to(std::back_inserter(line), "; {}", consequence);
    log::write(level, line);
}

}  // namespace engine
