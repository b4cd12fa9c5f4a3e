#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

// Script path -> factory of behaviour objects (nodes or companions), filled by
// explicit registration calls at start-up.
class ScriptRegistry {
public:
    using Factory = std::function<std::unique_ptr<Object>()>;

    ScriptRegistry() = delete;

    // Replaces a factory already registered under `path`.
    static void register_script(std::string path, Factory factory);
    template <class T>
    static void register_class(std::string path) {
        register_script(std::move(path), [] { return std::unique_ptr<Object>(std::make_unique<T>()); });
    }
    static bool has(std::string_view path);
    // nullptr (and an error log) when the path is unknown.
    static std::unique_ptr<Object> create(std::string_view path);
    // nullptr (and an error log) also when the object is not a T.
    template <class T>
    static std::unique_ptr<T> create_as(std::string_view path) {
        std::unique_ptr<Object> obj = create(path);
        if (!obj) return nullptr;
        if (T* cast = dynamic_cast<T*>(obj.get())) {
            (void)obj.release();
            return std::unique_ptr<T>(cast);
        }
        report_wrong_type(path);
        return nullptr;
    }
    static std::vector<std::string> paths();  // sorted
    static void clear();

private:
    static void report_wrong_type(std::string_view path);
};

}  // namespace engine
