#include "engine/registry/registry_dump.h"

#include "engine/app/app_options.h"
#include "engine/scene/component.h"
#include "engine/registry/json_io.h"
#include "engine/registry/registry.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

namespace {

const bool kDumpDeclared = declareOption(
    {"dump-registry", "", "print every component type, field and operation as JSON and exit", {}});

// Floats reach JSON as the double nearest the float (0.10000000149011612); the copy must read
// the same whichever way a codec writes them, so every float-exact number takes its shortest form.
void shortestNumbers(nlohmann::json& j) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (double(float(d)) == d) j = jsonFloat(float(d));
    } else if (j.is_structured()) {
        for (auto& e : j) shortestNumbers(e);
    }
}

template <typename T>
std::vector<const T*> byName(const std::vector<T>& items) {
    std::vector<const T*> out;
    for (const T& i : items) out.push_back(&i);
    std::stable_sort(out.begin(), out.end(),
                     [](const T* a, const T* b) { return a->name < b->name; });
    return out;
}

}  // namespace

std::string registryDumpText(Registry& registry) {
    registry.finalize();
    std::string out = "{\n  \"types\": {";
    const char* typeSep = "\n";
    for (const TypeInfo* type : registry.all()) {
        std::unique_ptr<Component> sample = type->create();
        out += fmt::format("{}    {}: {{\n      \"base\": {},\n      \"fields\": [", typeSep,
                           jsonText(nlohmann::json(type->name)),
                           type->base ? jsonText(nlohmann::json(type->base->name)) : "null");
        const char* sep = "\n";
        for (const FieldInfo* f : byName(type->fields)) {
            nlohmann::ordered_json line;
            line["name"] = f->name;
            line["type"] = f->typeName;
            nlohmann::json value;
            // A read-only value is measured from a live object; a lone instance has none.
            if (!f->isReadOnly) {
                value = f->get(*sample);
                shortestNumbers(value);
            }
            line["default"] = value;
            line["reference"] = f->isReference;
            line["array"] = f->isArray;
            line["readOnly"] = f->isReadOnly;
            // Only where it holds, so the copy stays small and older readers read it unchanged.
            if (f->required) line["required"] = true;
            out += fmt::format("{}        {}", sep, jsonText(line));
            sep = ",\n";
        }
        out += type->fields.empty() ? "],\n      \"ops\": [" : "\n      ],\n      \"ops\": [";
        sep = "\n";
        for (const OpInfo* o : byName(type->ops)) {
            nlohmann::ordered_json line;
            line["name"] = o->name;
            line["arity"] = o->arity;
            line["arg"] =
                o->argType.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(o->argType);
            out += fmt::format("{}        {}", sep, jsonText(line));
            sep = ",\n";
        }
        out += type->ops.empty() ? "]\n    }" : "\n      ]\n    }";
        typeSep = ",\n";
    }
    out += "\n  }\n}\n";
    return out;
}

}  // namespace engine
