#pragma once

#include <memory>

namespace engine {
class Node;
}

// The coin pickup: a gold coin standing on its edge, turning in place.
namespace escena_moneda_recogible {

std::unique_ptr<engine::Node> crear();

}  // namespace escena_moneda_recogible
