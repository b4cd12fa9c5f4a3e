#pragma once

#include <memory>

class dron_interceptor;

// The interceptor drone scene: the behaviour, its selection ring and the
// flying body with the model.
namespace escena_dron_interceptor {

inline constexpr const char* RUTA = "scenes/enemies/dron_interceptor";

std::unique_ptr<dron_interceptor> crear();

}  // namespace escena_dron_interceptor
