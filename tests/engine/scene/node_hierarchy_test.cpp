/*
 * Checks the structural side of Node: unique sibling names, child indices, ownership handed in and
 * out as unique_ptr, subtree versions, path lookup, wildcard search, and groups and metadata.
 * Trees are detached, built on the stack or in a unique_ptr, save for the path table, which runs
 * in the fixture's live tree under /root. Tests keep the raw pointers that add_child returns;
 * these stay valid while some parent or unique_ptr owns the node. Refused calls are checked by
 * their result or by an unchanged tree, together with the text a LogCapture collected, so the
 * capture is created just before the call under test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/name_match.h"
#include "engine/scene/node.h"
#include "engine/scene/node3d.h"
#include "tests/support/scene_fixture.h"

using engine::Node;
using engine::Node3D;

namespace {

// Adds nothing to Node3D; it exists so that a node created without a name can take its default
// from the dynamic type. The expected name is plain "Vaquero", without the enclosing namespace.
class Vaquero : public Node3D {};

// Reads the names in child order, so comparing the result checks both the naming and the order of
// the children.
std::vector<std::string> names_of(const Node* parent) {
    std::vector<std::string> out;
    for (Node* c : parent->get_children()) out.push_back(c->get_name());
    return out;
}

}  // namespace

TEST(NodeNames, SiblingsGetUniqueNames) {
    Node parent("P");
    parent.add_child<Node>("Bala");
    parent.add_child<Node>("Bala");
    parent.add_child<Node>("Bala");
    // The trailing number counts as part of the numbering, not of the stem: with Bala, Bala2 and
    // Bala3 present, a second "Bala2" becomes Bala4, not Bala22.
    parent.add_child<Node>("Bala2");  // taken: one past the highest in use
    parent.add_child<Node>("Otro");
    parent.add_child<Node>("");       // class name
    parent.add_child<Vaquero>();      // class name of the dynamic type
    parent.add_child<Vaquero>();
    EXPECT_EQ(names_of(&parent), (std::vector<std::string>{"Bala", "Bala2", "Bala3", "Bala4", "Otro", "Node",
                                                           "Vaquero", "Vaquero2"}));
}

TEST(NodeNames, RenameStaysUniqueAndSignals) {
    Node parent("P");
    Node* a = parent.add_child<Node>("A");
    Node* b = parent.add_child<Node>("B");
    int renamed = 0;
    b->renamed.connect([&] { ++renamed; });
    // The requested name goes through the same sibling check as an added node, so B ends up as A2,
    // and the signal fires once for the whole rename, not once more for the adjusted name.
    b->set_name("A");
    EXPECT_EQ(b->get_name(), "A2");
    EXPECT_EQ(renamed, 1);
    b->set_name("A2");  // unchanged: no signal
    EXPECT_EQ(renamed, 1);
    a->set_name("x/y");  // a slash would break paths
    EXPECT_EQ(a->get_name(), "x_y");
}

// Adding, renaming, removing and moving children away give the same names
// and lookups whether a parent has a few children or hundreds.
TEST(NodeNames, ManySiblingsKeepNamesAndLookupsExact) {
    // The same steps run with 0, 5, 40 and 200 extra children, so a lookup that changes its method
    // with the number of siblings has to give identical results. SCOPED_TRACE puts the size in the
    // failure message.
    for (int extra : {0, 5, 40, 200}) {
        SCOPED_TRACE(extra);
        auto parent = std::make_unique<Node>("P");
        for (int i = 0; i < extra; ++i) parent->add_child<Node>("R" + std::to_string(i));
        Node* a = parent->add_child<Node>("Bala");
        Node* b = parent->add_child<Node>("Bala");
        EXPECT_EQ(b->get_name(), "Bala2");
        EXPECT_EQ(parent->get_node_or_null("Bala"), a);
        EXPECT_EQ(parent->get_node_or_null("Bala2"), b);
        b->set_name("Otra");  // the old name is free again
        EXPECT_EQ(parent->get_node_or_null("Bala2"), nullptr);
        EXPECT_EQ(parent->get_node_or_null("Otra"), b);
        EXPECT_EQ(parent->add_child<Node>("Bala")->get_name(), "Bala2");
        // Holding the removed node keeps it alive, which lets the test see that it still has the
        // name "Bala" after a new child has taken that name in the old parent.
        std::unique_ptr<Node> fuera = parent->remove_child(a);
        EXPECT_EQ(parent->get_node_or_null("Bala"), nullptr);
        // The plain name is free again, so it is used as it stands although Bala2 still exists; a
        // number is added only on a clash.
        EXPECT_EQ(parent->add_child<Node>("Bala")->get_name(), "Bala");
        EXPECT_EQ(fuera->get_name(), "Bala");
        b->set_name("Bala");  // taken: one past the highest in use
        EXPECT_EQ(b->get_name(), "Bala3");
        if (extra > 0) {
            EXPECT_EQ(parent->get_node_or_null("R0")->get_name(), "R0");
            // R0 to R(extra-1) are taken, so the new node gets the number after the highest: with
            // 5 extras, R0 to R4 exist and the clash gives R5.
            parent->add_child<Node>("R0");
            EXPECT_EQ(parent->get_node_or_null("R" + std::to_string(extra))->get_name(), "R" + std::to_string(extra));
        }
        // Moved to another parent: looked up there, not here.
        auto otro = std::make_unique<Node>("Q");
        // The new parent has no child of that name, so the node arrives still called Bala3, and
        // the old parent can give the same name to a new child.
        b->reparent(otro.get());
        EXPECT_EQ(parent->get_node_or_null("Bala3"), nullptr);
        EXPECT_EQ(otro->get_node_or_null("Bala3"), b);
        EXPECT_EQ(parent->add_child<Node>("Bala3")->get_name(), "Bala3");
    }
}

TEST(NodeHierarchy, AddRemoveMoveKeepIndices) {
    Node parent("P");
    Node* a = parent.add_child<Node>("A");
    Node* b = parent.add_child<Node>("B");
    Node* c = parent.add_child<Node>("C");
    EXPECT_EQ(parent.get_child_count(), 3);
    // A negative index counts from the end, so -1 is the last child, while an index past the end
    // gives null.
    EXPECT_EQ(parent.get_child(-1), c);
    EXPECT_EQ(parent.get_child(3), nullptr);

    parent.move_child(c, 0);
    EXPECT_EQ(names_of(&parent), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(c->get_index(), 0);
    EXPECT_EQ(b->get_index(), 2);
    // Here too -1 means the last place: C goes from the front back to the end.
    parent.move_child(c, -1);
    EXPECT_EQ(names_of(&parent), (std::vector<std::string>{"A", "B", "C"}));

    // remove_child hands ownership to the caller, and the later siblings close the gap: B goes
    // from index 1 to 0 and C from 2 to 1. Keeping the result also keeps the pointer a valid for
    // the second removal below.
    std::unique_ptr<Node> owned = parent.remove_child(a);
    ASSERT_EQ(owned.get(), a);
    EXPECT_EQ(a->get_parent(), nullptr);
    EXPECT_EQ(a->get_index(), -1);
    EXPECT_EQ(b->get_index(), 0);
    EXPECT_EQ(c->get_index(), 1);

    engine::LogCapture log;
    EXPECT_EQ(parent.remove_child(a), nullptr);
    EXPECT_TRUE(log.contains("not a child"));
}

// The argument owns the very node that add_child is called on. Destroying the refused argument
// would destroy the child in the middle of its own call, so add_child releases it instead and the
// test must delete the top node by hand. The child goes with it, so its count has to be read
// before the delete.
TEST(NodeHierarchy, RefusesCycles) {
    auto top = std::make_unique<Node>("Top");
    Node* top_raw = top.get();
    Node* child = top->add_child<Node>("Child");
    engine::LogCapture log;
    EXPECT_EQ(child->add_child(std::move(top)), nullptr);  // would own itself
    EXPECT_TRUE(log.contains("own descendant"));
    EXPECT_EQ(child->get_child_count(), 0);
    delete top_raw;  // add_child let go of it
}

TEST(NodeHierarchy, AncestryAndDetachedReparent) {
    auto top = std::make_unique<Node>("Top");
    Node* a = top->add_child<Node>("A");
    Node* b = a->add_child<Node>("B");
    Node* other = top->add_child<Node>("Other");
    EXPECT_TRUE(top->is_ancestor_of(b));
    EXPECT_FALSE(b->is_ancestor_of(a));
    // Ancestry is strict: a node is not its own ancestor.
    EXPECT_FALSE(a->is_ancestor_of(a));

    b->reparent(other);
    EXPECT_EQ(b->get_parent(), other);
    EXPECT_EQ(a->get_child_count(), 0);

    engine::LogCapture log;
    // Both calls are refused with one log line each, which makes the two lines counted below, and
    // A stays under Top.
    a->reparent(a);  // under itself
    top->reparent(a);  // no parent: owned by the unique_ptr
    EXPECT_EQ(a->get_parent(), top.get());
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(NodeHierarchy, SubtreeVersionChangesWithEveryChangeBelow) {
    // A search of the descendants kept while the version reads the same must
    // see every add, removal, move and rename below, at any depth, and no
    // change elsewhere.
    auto top = std::make_unique<Node>("Top");
    Node* a = top->add_child<Node>("A");
    Node* b = a->add_child<Node>("B");
    Node* side = top->add_child<Node>("Side");
    // Runs a change and tells whether the version of the given node differs afterwards. Only
    // inequality is tested, so nothing here depends on how far or in which direction the number
    // moves.
    auto changed = [&](const Node* n, auto&& change) {
        const uint64_t before = n->get_subtree_version();
        change();
        return n->get_subtree_version() != before;
    };
    EXPECT_TRUE(changed(top.get(), [&] { b->add_child<Node>("C"); }));
    EXPECT_TRUE(changed(a, [&] { b->get_child(0)->set_name("Cartuchera_Izquierda"); }));
    EXPECT_TRUE(changed(top.get(), [&] { b->add_child<Node>("D"); }));
    // At this point B holds the renamed child and D; the move puts D first, so the next line
    // removes D, and destroys it as the returned owner is discarded.
    EXPECT_TRUE(changed(a, [&] { b->move_child(b->get_child(1), 0); }));
    EXPECT_TRUE(changed(top.get(), [&] { (void)b->remove_child(b->get_child(0)); }));
    EXPECT_FALSE(changed(a, [&] { side->add_child<Node>("E"); }));
    EXPECT_FALSE(changed(b, [&] { a->set_name("A2"); }));  // the node itself, not below it
    // A whole branch arriving from elsewhere counts as a change for the node that receives it.
    EXPECT_TRUE(changed(side, [&] { b->reparent(side); }));
}

// One lookup: the start node is itself given as a path from the root, where "." means the root.
struct PathCase {
    const char* from;
    const char* path;
    const char* expected;  // path of the result, nullptr for none
};

// Each row is a test of its own with a new fixture, so no row sees nodes left by another.
class NodePaths : public juego_test::TreeFixture, public ::testing::WithParamInterface<PathCase> {};

TEST_P(NodePaths, Resolve) {
    // /root/Partida/{Vaquero/{Arma}, Enemigos/{Dron, Dron2}}
    Node* partida = add<Node>("Partida");
    Node* vaquero = partida->add_child<Node3D>("Vaquero");
    vaquero->add_child<Node>("Arma");
    Node* enemigos = partida->add_child<Node>("Enemigos");
    enemigos->add_child<Node>("Dron");
    // The second Dron is renamed to Dron2 on being added, and one row of the table relies on that
    // name.
    enemigos->add_child<Node>("Dron");

    const PathCase& c = GetParam();
    // Finding the start node uses the lookup under test, so a failure here stops the row before
    // its own path is tried.
    Node* from = root()->get_node_or_null(c.from);
    ASSERT_NE(from, nullptr) << c.from;
    Node* found = from->get_node_or_null(c.path);
    if (!c.expected) {
        EXPECT_EQ(found, nullptr) << c.path;
    } else {
        ASSERT_NE(found, nullptr) << c.path;
        EXPECT_EQ(found->get_path(), c.expected);
    }
}

// Empty segments and "." are skipped, so "Vaquero//Arma/" reaches Arma. "../../Enemigos" from Arma
// climbs to Vaquero, then to Partida, then goes down. An absolute path must begin with the name of
// the top node, which is why "/Partida" finds nothing while "/root/Partida/Vaquero" works.
// Climbing above the root, "/" alone and the empty path all give null.
INSTANTIATE_TEST_SUITE_P(
    Table, NodePaths,
    ::testing::Values(PathCase{".", "Partida/Vaquero", "/root/Partida/Vaquero"},
                      PathCase{"Partida/Vaquero", ".", "/root/Partida/Vaquero"},
                      PathCase{"Partida/Vaquero", "Arma", "/root/Partida/Vaquero/Arma"},
                      PathCase{"Partida/Vaquero", "..", "/root/Partida"},
                      PathCase{"Partida/Vaquero", "../Enemigos/Dron2", "/root/Partida/Enemigos/Dron2"},
                      PathCase{"Partida/Vaquero/Arma", "../../Enemigos", "/root/Partida/Enemigos"},
                      PathCase{"Partida/Enemigos/Dron", "/root/Partida/Vaquero", "/root/Partida/Vaquero"},
                      PathCase{"Partida", "/root", "/root"},
                      PathCase{"Partida", "Vaquero//Arma/", "/root/Partida/Vaquero/Arma"},
                      PathCase{"Partida", "./Vaquero/./Arma", "/root/Partida/Vaquero/Arma"},
                      PathCase{".", "..", nullptr},
                      PathCase{"Partida", "Nadie", nullptr},
                      PathCase{"Partida", "Vaquero/Arma/Nada", nullptr},
                      PathCase{"Partida", "/Partida", nullptr},
                      PathCase{"Partida", "/", nullptr},
                      PathCase{"Partida", "", nullptr}));

// Without a scene tree the topmost ancestor plays the part of the root: absolute paths begin with
// its name, here Escena, both when written by get_path and when looked up.
TEST(NodePathsDetached, AbsoluteFromTopNode) {
    Node top("Escena");
    Node* a = top.add_child<Node>("A");
    Node* b = a->add_child<Node>("B");
    EXPECT_EQ(b->get_path(), "/Escena/A/B");
    EXPECT_EQ(a->get_node_or_null("/Escena/A/B"), b);
    EXPECT_EQ(b->get_node<Node>("../.."), &top);
    EXPECT_EQ(b->get_node<Node3D>("."), nullptr);  // wrong type

    engine::LogCapture log;
    // A failed get_node reports the path it could not find as well as returning null.
    EXPECT_EQ(top.get_node("X"), nullptr);
    EXPECT_TRUE(log.contains("no node at 'X'"));
}

TEST(NodeFind, WildcardDepthFirst) {
    Node top("Top");
    Node* a = top.add_child<Node>("Arma");
    Node* deep = a->add_child<Node>("MotorFX");
    // Names are unique only among siblings, so this node keeps the name MotorFX although a deeper
    // node has it too.
    top.add_child<Node>("MotorFX");  // a sibling after the branch holding the deep one
    Node* dron = top.add_child<Node>("Dron7");

    EXPECT_EQ(top.find_child("Motor*"), deep);  // pre-order: the branch of Arma first
    // With false as the second argument only direct children are looked at, so the deeper match
    // under Arma is passed over.
    EXPECT_EQ(top.find_child("Motor*", false)->get_parent(), &top);
    EXPECT_EQ(top.find_child("Dron?"), dron);
    // The pattern has to cover the whole name; "Dron" is not taken as a prefix of Dron7.
    EXPECT_EQ(top.find_child("Dron"), nullptr);
    EXPECT_EQ(top.find_children("*FX").size(), 2u);
    // Counts Arma, MotorFX and Dron7; the MotorFX under Arma is no direct child.
    EXPECT_EQ(top.find_children("*", false).size(), 3u);

    auto* n3 = a->add_child<Node3D>("Pieza");
    EXPECT_EQ(top.find_children_of_type<Node3D>(), std::vector<Node3D*>{n3});
}

// A star stands for any run of characters, even an empty one, and a question mark for exactly one;
// case matters and the whole text must be covered. In "M*r*X" against "MotorFX" the stars take
// "oto" and "F". "a*b" fails on "aXbYc" because "Yc" is left over after the only b.
TEST(NameMatch, Table) {
    struct Row {
        const char* pattern;
        const char* text;
        bool match;
    };
    const Row rows[] = {
        {"*", "", true},           {"*", "abc", true},      {"", "", true},
        {"", "a", false},          {"a?c", "abc", true},    {"a?c", "ac", false},
        {"*FX", "MotorFX", true},  {"*FX", "MotorFx", false}, {"M*r*X", "MotorFX", true},
        {"a*b*c", "aXbYbZc", true}, {"a*b", "aXbYc", false}, {"**", "x", true},
        {"?", "", false},          {"Dron*", "Dron", true},
    };
    for (const Row& r : rows) EXPECT_EQ(engine::wildcard_match(r.pattern, r.text), r.match) << r.pattern << " / " << r.text;
}

// Groups and metadata live on the node and work before it has entered a tree. Joining a group
// twice counts once, so a single removal is enough to leave it, and get_meta returns the given
// fallback when the key is absent.
TEST(NodeDetached, GroupsAndMetadataWithoutTree) {
    Node n("Suelto");
    n.add_to_group("enemigos_prueba");
    n.add_to_group("enemigos_prueba");
    n.add_to_group("fx_activos");
    EXPECT_EQ(n.get_groups(), (std::vector<std::string>{"enemigos_prueba", "fx_activos"}));
    n.remove_from_group("enemigos_prueba");
    EXPECT_FALSE(n.is_in_group("enemigos_prueba"));

    n.set_meta("jefe", true);
    n.set_meta("fx_id", "trabuco");
    EXPECT_TRUE(n.has_meta("jefe"));
    EXPECT_EQ(n.get_meta("fx_id").as_string(), "trabuco");
    EXPECT_EQ(n.get_meta("falta", 3).as_int(), 3);
    n.remove_meta("jefe");
    EXPECT_FALSE(n.has_meta("jefe"));
    EXPECT_EQ(n.get_meta_list(), std::vector<std::string>{"fx_id"});
    EXPECT_FALSE(n.is_inside_tree());
    EXPECT_EQ(n.get_tree(), nullptr);
}
