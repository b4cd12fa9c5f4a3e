// Nodes entering and leaving a settled tree join and leave the per-step call
// lists without a rebuild; the order must stay what a rebuild would give:
// by priority, then in tree order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene_tree.h"
#include "tests/support/scene_fixture.h"

using engine::Node;

namespace {

std::vector<std::string>* g_orden = nullptr;

// Writes its name each frame and each physics step.
class Registra : public Node {
public:
    using Node::Node;

protected:
    void process(double) override { g_orden->push_back("f:" + std::string(get_name())); }
    void physics_process(double) override { g_orden->push_back("p:" + std::string(get_name())); }
};

class ListasTest : public ::testing::Test {
protected:
    void SetUp() override { g_orden = &orden; }
    void TearDown() override { g_orden = nullptr; }

    // The names of one step's calls of the given kind ("p:" or "f:").
    std::vector<std::string> un_paso(const std::string& tipo) {
        orden.clear();
        h.step(1);
        std::vector<std::string> r;
        for (const std::string& s : orden)
            if (s.rfind(tipo, 0) == 0) r.push_back(s.substr(2));
        return r;
    }

    juego_test::SceneHarness h;
    std::vector<std::string> orden;
};

TEST_F(ListasTest, LosQueEntranYSalenGuardanElOrdenDelArbol) {
    auto* a = h.add<Registra>("A");
    auto* b = h.add<Registra>("B");
    a->add_child<Registra>("A1");
    for (int i = 0; i < 40; ++i) h.add<Node>("Relleno" + std::to_string(i));
    h.step(2);  // lists settled, plain nodes dropped
    EXPECT_EQ(un_paso("p:"), (std::vector<std::string>{"A", "A1", "B"}));

    // Into the middle of the tree, a later priority first in the tree, and
    // one that leaves: the next step already sees all of it.
    a->add_child<Registra>("A2");
    auto* tarde = h.add<Registra>("Tarde");
    auto primero = std::make_unique<Registra>("B1");
    primero->set_physics_process_priority(-1);
    b->add_child(std::move(primero));
    Node* fuera = a->get_node_or_null("A1");
    ASSERT_NE(fuera, nullptr);
    std::unique_ptr<Node> suelto = a->remove_child(fuera);
    EXPECT_EQ(un_paso("p:"), (std::vector<std::string>{"B1", "A", "A2", "B", "Tarde"}));
    EXPECT_EQ(un_paso("f:"), (std::vector<std::string>{"A", "A2", "B", "B1", "Tarde"}));

    // Back in, elsewhere: called once, at its new place.
    b->add_child(std::move(suelto));
    tarde->queue_free();
    EXPECT_EQ(un_paso("p:"), (std::vector<std::string>{"B1", "A", "A2", "B", "A1", "Tarde"}));
    EXPECT_EQ(un_paso("p:"), (std::vector<std::string>{"B1", "A", "A2", "B", "A1"}));
}

// A node that leaves and comes back twice within one step, once deeper in the
// tree: one call per step, at the place its last entry gives it.
TEST_F(ListasTest, ElQueSaleYVuelveEnElMismoPasoSeLlamaUnaVez) {
    auto* a = h.add<Registra>("A");
    auto* b = h.add<Registra>("B");
    auto* c = h.add<Registra>("C");
    h.step(2);
    std::unique_ptr<Node> suelto = h.root()->remove_child(c);
    Node* de_vuelta = a->add_child(std::move(suelto));
    suelto = a->remove_child(de_vuelta);
    Node* hondo = b->add_child<Node>("Hondo");
    hondo->add_child(std::move(suelto));
    EXPECT_EQ(un_paso("p:"), (std::vector<std::string>{"A", "B", "C"}));
    suelto = hondo->remove_child(hondo->get_child(0));
    a->add_child(std::move(suelto));
    EXPECT_EQ(un_paso("p:"), (std::vector<std::string>{"A", "C", "B"}));
}

// Short-lived nodes without hooks (effects spawned every step) come and go
// through the incremental path, whose order must keep matching the tree.
TEST_F(ListasTest, NodosSinGanchosQueVanYVienenNoDesordenanLaLista) {
    auto* a = h.add<Registra>("A");
    h.add<Registra>("B");
    h.step(2);
    std::vector<Node*> efimeros;
    for (int i = 0; i < 120; ++i) {
        efimeros.push_back(a->add_child<Node>("Efimero" + std::to_string(i)));
        if (efimeros.size() > 3) {
            efimeros.front()->queue_free();
            efimeros.erase(efimeros.begin());
        }
        if (i == 60) a->add_child<Registra>("A1");
        const std::vector<std::string> esperado =
            i < 60 ? std::vector<std::string>{"A", "B"} : std::vector<std::string>{"A", "A1", "B"};
        ASSERT_EQ(un_paso("p:"), esperado) << "paso " << i;
    }
}

}  // namespace
