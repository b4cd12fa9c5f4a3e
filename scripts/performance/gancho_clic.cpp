#include "scripts/performance/gancho_clic.h"

#include "engine/ui/base_button.h"
#include "engine/ui/tab_container.h"

bool conectar_clic(engine::Node* nodo, const engine::Object* receptor, std::function<void()> clic) {
    // Every kind of button (push, toggle, check box, option list) is built
    // on the common base, whose press-down signal fires before any release.
    // A control that leaves the tree and comes back keeps its hook: one per control.
    if (auto* boton = dynamic_cast<engine::BaseButton*>(nodo)) {
        if (!boton->button_down.is_connected(receptor)) boton->button_down.connect(receptor, std::move(clic));
        return true;
    }
    if (auto* pestanas = dynamic_cast<engine::TabContainer*>(nodo)) {
        if (!pestanas->tab_changed.is_connected(receptor))
            pestanas->tab_changed.connect(receptor, [clic = std::move(clic)](int) { clic(); });
        return true;
    }
    return false;
}
