/*
 * Keeps one program-wide map from script path to factory, which the registering, lookup and
 * creating methods share through factories(). An unknown path, or a factory that yields nothing,
 * is logged and gives nullptr.
 */
#include "engine/scene/script_registry.h"

#include <map>

#include "engine/core/log.h"

namespace engine {

namespace {
// Built on the first call, so static initialisers in other source files can already register.
// std::less<> lets find() take a string_view without building a string.
std::map<std::string, ScriptRegistry::Factory, std::less<>>& factories() {
    static std::map<std::string, ScriptRegistry::Factory, std::less<>> map;
    return map;
}
}  // namespace

void ScriptRegistry::register_script(std::string path, Factory factory) {
    factories().insert_or_assign(std::move(path), std::move(factory));
}

bool ScriptRegistry::has(std::string_view path) { return factories().find(path) != factories().end(); }

std::unique_ptr<Object> ScriptRegistry::create(std::string_view path) {
    auto it = factories().find(path);
    // An empty factory is treated like an unknown path here, though has() still reports it.
    if (it == factories().end() || !it->second) {
        log_error("No script registered at '" + std::string(path) + "'");
        return nullptr;
    }
    std::unique_ptr<Object> obj = it->second();
    if (!obj) log_error("The factory of '" + std::string(path) + "' returned nothing");
    return obj;
}

void ScriptRegistry::report_wrong_type(std::string_view path) {
    log_error("The script at '" + std::string(path) + "' is not of the requested type");
}

std::vector<std::string> ScriptRegistry::paths() {
    std::vector<std::string> out;
    for (const auto& [path, factory] : factories()) out.push_back(path);
    return out;
}

void ScriptRegistry::clear() { factories().clear(); }

}  // namespace engine
