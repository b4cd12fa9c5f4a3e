/*
 * Pins down the rules of a tagged value type and of the string-keyed dictionary that can hold such
 * values and be held by them. Tables of rows cover construction, typed reads and equality, while
 * nested containers test copying, moving and assignment from a value's own contents. The
 * dictionary tests fix its order rules on small cases first, then repeat them under thousands of
 * pseudo-random edits against a plain vector that serves as the reference. Int and real count as
 * different kinds throughout, and the only crossing allowed is reading an int as a real.
 */
#include "engine/core/variant.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>

using engine::Array;
using engine::Color;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;
using engine::Vector3;

TEST(Variant, ConstructorsGiveTheExpectedType) {
    struct Row {
        Variant value;
        Variant::Type type;
    };
    // Two rows are easy to get wrong: a null const char* gives a String while nullptr gives Nil,
    // and 4000000000, too large for a signed 32-bit integer, still has to be an Int.
    const Row rows[] = {
        {Variant(), Variant::Type::Nil},
        {Variant(nullptr), Variant::Type::Nil},
        {Variant(true), Variant::Type::Bool},
        {Variant(7), Variant::Type::Int},
        {Variant(int64_t{1} << 40), Variant::Type::Int},
        {Variant(uint32_t{4000000000u}), Variant::Type::Int},
        {Variant(2.0), Variant::Type::Real},
        {Variant("texto"), Variant::Type::String},
        {Variant(static_cast<const char*>(nullptr)), Variant::Type::String},
        {Variant(std::string("s")), Variant::Type::String},
        {Variant(std::string_view("sv")), Variant::Type::String},
        {Variant(Vector2(1, 2)), Variant::Type::Vector2},
        {Variant(Vector3(1, 2, 3)), Variant::Type::Vector3},
        {Variant(Color(1, 0, 0)), Variant::Type::Color},
        {Variant(Array{1, 2}), Variant::Type::Array},
        {Variant(Dictionary{{"a", 1}}), Variant::Type::Dictionary},
    };
    for (const Row& row : rows) EXPECT_EQ(row.value.type(), row.type) << engine::type_name(row.type);
}

TEST(Variant, TypedReadsReturnTheFallbackOnAnyOtherType) {
    // The fallbacks below mostly differ from what the value holds, so a returned fallback can be
    // told apart from a real read or a silent conversion.
    const Variant i(5), r(2.5), s("hola"), b(true), nil;
    EXPECT_EQ(i.as_int(-1), 5);
    EXPECT_EQ(r.as_int(-1), -1);  // a real is not an int
    EXPECT_EQ(s.as_int(-1), -1);
    EXPECT_EQ(nil.as_int(-1), -1);
    EXPECT_DOUBLE_EQ(i.as_real(-1), 5.0);  // an int reads as a real
    EXPECT_DOUBLE_EQ(r.as_real(-1), 2.5);
    EXPECT_DOUBLE_EQ(b.as_real(-1), -1.0);
    EXPECT_TRUE(b.as_bool(false));
    EXPECT_TRUE(i.as_bool(true));  // no truthiness: the fallback
    // The true fallback alone would prove nothing, since converting 5 to a flag would also give
    // true; the false one settles it.
    EXPECT_FALSE(i.as_bool(false));
    EXPECT_EQ(s.as_string("x"), "hola");
    EXPECT_EQ(i.as_string("x"), "x");
    EXPECT_EQ(i.as_vector2(Vector2(9, 9)), Vector2(9, 9));
    EXPECT_EQ(Variant(Vector3(1, 2, 3)).as_vector3(), Vector3(1, 2, 3));
    EXPECT_EQ(s.as_color(Color(0, 1, 0)), Color(0, 1, 0));
    EXPECT_TRUE(s.as_array().empty());
    EXPECT_TRUE(s.as_dictionary().empty());
    // The pointer reads give null for another kind, which lets a caller tell a mismatch from an
    // empty container. The as_array and as_dictionary reads give an empty one instead.
    EXPECT_EQ(s.array_ptr(), nullptr);
    EXPECT_EQ(i.dictionary_ptr(), nullptr);
    ASSERT_NE(s.string_ptr(), nullptr);
    EXPECT_EQ(*s.string_ptr(), "hola");
    EXPECT_TRUE(i.is_number());
    EXPECT_TRUE(r.is_number());
    EXPECT_FALSE(s.is_number());
}

TEST(Variant, EqualityTable) {
    struct Row {
        Variant a, b;
        bool equal;
    };
    const Row rows[] = {
        {Variant(), Variant(), true},
        {Variant(), Variant(0), false},
        {Variant(1), Variant(1), true},
        {Variant(1), Variant(1.0), false},  // int and real differ
        {Variant(1.5), Variant(1.5), true},
        {Variant(true), Variant(1), false},
        {Variant("a"), Variant(std::string("a")), true},
        {Variant("a"), Variant("b"), false},
        {Variant(Vector2(1, 2)), Variant(Vector2(1, 2)), true},
        {Variant(Vector2(1, 2)), Variant(Array{1.0, 2.0}), false},
        {Variant(Color(1, 1, 1, 1)), Variant(Color(1, 1, 1, 0.5)), false},
        {Variant(Array{1, "x", Array{2}}), Variant(Array{1, "x", Array{2}}), true},
        {Variant(Array{1, "x", Array{2}}), Variant(Array{1, "x", Array{3}}), false},
        {Variant(Array{1, 2}), Variant(Array{2, 1}), false},  // arrays are ordered
        {Variant(Dictionary{{"a", 1}, {"b", Dictionary{{"c", 2}}}}),
         Variant(Dictionary{{"b", Dictionary{{"c", 2}}}, {"a", 1}}), true},  // key order does not matter
        {Variant(Dictionary{{"a", 1}}), Variant(Dictionary{{"a", 1}, {"b", 2}}), false},
        {Variant(Dictionary{{"a", 1}}), Variant(Dictionary{{"a", 1.0}}), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.a == row.b, row.equal) << row.a.to_debug_string() << " vs " << row.b.to_debug_string();
        // Each pair is compared both ways. A dictionary comparison that only looked up the left
        // side's keys would accept {"a": 1} against {"a": 1, "b": 2} and fail only when swapped.
        EXPECT_EQ(row.b == row.a, row.equal) << "symmetry";
    }
}

TEST(Variant, CopiesAreDeepAndIndependent) {
    // The dictionary sits inside an array so that a copy sharing its inner values would be caught:
    // writing 2 through the copy must leave 1 in the original.
    Variant original(Array{Dictionary{{"n", 1}}});
    Variant copy = original;
    (*(*copy.array_ptr())[0].dictionary_ptr())["n"] = 2;
    EXPECT_EQ(original.as_array()[0].as_dictionary().get_int("n"), 1);
    EXPECT_EQ(copy.as_array()[0].as_dictionary().get_int("n"), 2);

    Variant moved = std::move(copy);
    EXPECT_TRUE(moved.is_array());
}

TEST(Variant, AssignFromAValueItOwns) {
    // The source lives inside the destination: it must be taken before the old value goes.
    Variant v(Array{Array{1, 2}, 3});
    v = (*v.array_ptr())[0];
    EXPECT_EQ(v, Variant(Array{1, 2}));

    Variant w(Array{Dictionary{{"k", "v"}}});
    // The same hazard with a move: the source is an element of the array that w is about to let
    // go.
    w = std::move((*w.array_ptr())[0]);
    EXPECT_EQ(w, Variant(Dictionary{{"k", "v"}}));

    Dictionary d{{"inner", Dictionary{{"x", 1}}}};
    // Dictionary needs the rule on its own account too, because the source belongs to an entry of
    // the very dictionary being replaced.
    d = *d["inner"].dictionary_ptr();
    EXPECT_EQ(d, (Dictionary{{"x", 1}}));
}

// Numbers and flags are held inline and other kinds apart: every change of
// kind by copy or move must leave exactly the value given, and a moved-from
// value nil.
TEST(Variant, ChangesOfKindKeepTheValueGivenAndMovesLeaveNil) {
    // One value of each kind listed here, eight in all, so the double loop below covers 64
    // changes, including those from a kind to itself.
    const std::vector<Variant> valores = {Variant(),          Variant(true),           Variant(int64_t{-7}),
                                          Variant(2.5),       Variant("texto"),        Variant(Vector3(1, 2, 3)),
                                          Variant(Array{1}), Variant(Dictionary{{"k", 1.5}})};
    for (const Variant& antes : valores)
        for (const Variant& despues : valores) {
            Variant v = antes;
            v = despues;
            EXPECT_EQ(v, despues) << antes.to_debug_string() << " -> " << despues.to_debug_string();
            EXPECT_EQ(v.type(), despues.type());
            // A separate copy is moved from, because the table entries are const and are needed
            // again in later rounds.
            Variant fuente = despues;
            Variant w = antes;
            w = std::move(fuente);
            EXPECT_EQ(w, despues);
            EXPECT_TRUE(fuente.is_nil());
            // By now w has received its value by move assignment, and here it becomes the source
            // of a move construction. Both forms have to leave the source nil.
            Variant construido(std::move(w));
            EXPECT_EQ(construido, despues);
            EXPECT_TRUE(w.is_nil());
        }
    // A number taken out of the array that owns it.
    Variant v(Array{Array{1}, 4.25});
    // Storing the number inline must not come before reading it: replacing the array destroys the
    // element that holds 4.25.
    v = (*v.array_ptr())[1];
    EXPECT_EQ(v, Variant(4.25));
    EXPECT_NE(Variant(1), Variant(1.0));
}

TEST(Variant, DebugString) {
    Variant v(Dictionary{{"a", Array{1, 2.0, "s", Variant()}}, {"v", Vector2(0.5, 1)}});
    // Reals keep a decimal point, so 2.0 cannot be mistaken for the int 1 style beside it. Strings
    // are quoted inside containers but print bare at the top level, and nil prints as null.
    EXPECT_EQ(v.to_debug_string(), R"({"a": [1, 2.0, "s", null], "v": (0.5, 1.0)})");
    EXPECT_EQ(Variant("plain").to_debug_string(), "plain");
}

TEST(Dictionary, KeepsInsertionOrderThroughOverwriteAndErase) {
    Dictionary d;
    d.set("c", 1);
    d.set("a", 2);
    d["b"] = 3;
    d.set("c", 10);  // overwrite keeps the position
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(d.values(), (Array{10, 2, 3}));

    EXPECT_TRUE(d.erase("a"));
    // The return value tells whether the key was there, so erasing it a second time reports false.
    EXPECT_FALSE(d.erase("a"));
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"c", "b"}));
    d.set("a", 4);  // re-added at the end
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"c", "b", "a"}));

    std::vector<std::string> iterated;
    for (const auto& [key, value] : d) iterated.push_back(key);
    EXPECT_EQ(iterated, d.keys());

    d.clear();
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(d.size(), 0u);
}

TEST(Dictionary, RepeatedKeyInInitializerKeepsFirstPositionAndLastValue) {
    // The repeated "x" acts like an overwrite: it stays ahead of "y" and ends with 3, and the size
    // is 2 rather than 3.
    Dictionary d{{"x", 1}, {"y", 2}, {"x", 3}};
    EXPECT_EQ(d.size(), 2u);
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(d.get_int("x"), 3);
}

TEST(Dictionary, MissingKeysAndTypedReads) {
    const Dictionary d{{"i", 3}, {"r", 0.25}, {"s", "t"}, {"b", true},
                       {"d", Dictionary{{"k", 1}}}, {"a", Array{1}}};
    EXPECT_TRUE(d.get("nada").is_nil());
    // The fallback serves only an absent key. For a key that is present, as with "i" on the next
    // line, the stored value wins.
    EXPECT_EQ(d.get("nada", 7), Variant(7));
    EXPECT_EQ(d.get("i", 7), Variant(3));
    EXPECT_FALSE(d.has("nada"));

    EXPECT_EQ(d.get_int("i", -1), 3);
    // Typed reads treat a wrong kind like a missing key: the real 0.25 is not truncated to 0 but
    // yields the fallback -1.
    EXPECT_EQ(d.get_int("r", -1), -1);
    EXPECT_EQ(d.get_int("nada", -1), -1);
    EXPECT_DOUBLE_EQ(d.get_real("i", -1), 3.0);
    EXPECT_DOUBLE_EQ(d.get_real("r", -1), 0.25);
    EXPECT_DOUBLE_EQ(d.get_real("s", -1), -1.0);
    EXPECT_EQ(d.get_string("s", "f"), "t");
    EXPECT_EQ(d.get_string("i", "f"), "f");
    EXPECT_TRUE(d.get_bool("b", false));
    EXPECT_TRUE(d.get_bool("i", true));
    EXPECT_EQ(d.get_dictionary("d").get_int("k"), 1);
    EXPECT_TRUE(d.get_dictionary("a").empty());
    EXPECT_EQ(d.get_array("a"), (Array{1}));
    EXPECT_TRUE(d.get_array("nada").empty());

    // operator[] on a missing key adds a nil entry at the end.
    Dictionary m;
    // Even this read inserts the key, so a lookup that must leave the dictionary unchanged has to
    // go through get or has.
    EXPECT_TRUE(m["nuevo"].is_nil());
    EXPECT_TRUE(m.has("nuevo"));
}

// The index must never change what a dictionary holds or its order: random
// edits, checked against a plain ordered list, with sizes that cross the
// point where the index is built and dropped again many times.
TEST(Dictionary, LargeOrSmallEveryEditMatchesAPlainOrderedList) {
    // The fixed seed makes every run produce the same edits, so the step number printed by a
    // failed assertion leads back to the same state.
    std::mt19937 random(16);
    std::vector<std::pair<std::string, int>> model;
    Dictionary d;
    // A linear search over the model. The vector keeps insertion order by itself, which makes it
    // the reference for both contents and order.
    auto model_find = [&](const std::string& key) {
        return std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
    };
    for (int step = 0; step < 6000; ++step) {
        // Key space and edit mix drift so the size swings between ~0 and ~150.
        const bool growing = (step / 1000) % 2 == 0;
        const std::string key = "k" + std::to_string(random() % 160);
        const int value = static_cast<int>(random() % 1000);
        const unsigned op = random() % 10;
        // While growing, op 0 to 6 writes and 7 to 8 erases; while shrinking, 0 to 2 writes and 3
        // to 8 erases. Each phase lasts 1000 steps, and op 9 is left for the copy branch.
        if (op < (growing ? 7u : 3u)) {
            auto it = model_find(key);
            // A known key changes in place and a new one goes to the end, which is the order the
            // dictionary has to reproduce.
            if (it == model.end()) model.emplace_back(key, value);
            else it->second = value;
            // Odd values of op write through set and even ones through operator[], so both ways of
            // writing meet the same checks.
            if (op % 2) d.set(key, value);
            else d[key] = value;
        } else if (op < 9) {
            auto it = model_find(key);
            // The erase result is compared with the model before the model drops its own entry,
            // since that erase makes the iterator invalid.
            EXPECT_EQ(d.erase(key), it != model.end());
            if (it != model.end()) model.erase(it);
        } else if (step % 7 == 0) {
            Dictionary copy = d;     // copies carry a working index
            // Emptying d first means the copy has to stand by itself; anything still tied to the
            // original's storage would show up in the later checks.
            d = Dictionary();
            d = std::move(copy);
        }
        ASSERT_EQ(d.size(), model.size()) << step;
        // The size is checked at every step, but the full comparison of values and order walks the
        // whole model, so it runs every 50 steps and whenever the size is 16 or 17.
        if (step % 50 == 0 || d.size() == 17 || d.size() == 16) {
            std::vector<std::string> keys;
            for (const auto& e : model) {
                keys.push_back(e.first);
                ASSERT_EQ(d.get(e.first), Variant(e.second)) << step << " " << e.first;
            }
            ASSERT_EQ(d.keys(), keys) << step;
            // Generated keys end at "k159", so this one can never be present and tests a miss at
            // the current size.
            ASSERT_FALSE(d.has("k999"));
        }
    }
}

TEST(Dictionary, EqualityIgnoresOrderAtAnySize) {
    for (int size : {3, 16, 17, 1000}) {
        Dictionary forward, backward;
        for (int i = 0; i < size; ++i) forward.set("clave" + std::to_string(i), i);
        // Same pairs inserted in reverse, so the contents match while the key order differs.
        for (int i = size - 1; i >= 0; --i) backward.set("clave" + std::to_string(i), i);
        EXPECT_EQ(forward, backward) << size;
        EXPECT_NE(forward.keys(), backward.keys()) << size;
        // Three ways to differ follow in turn. Here the keys and size still match, but "clave0"
        // holds -1 instead of 0.
        backward.set("clave0", -1);
        EXPECT_FALSE(forward == backward) << size;
        backward.erase("clave0");
        EXPECT_FALSE(forward == backward) << size;
        // Brings the size back to that of forward with a key forward lacks, so comparing sizes
        // alone could not tell the two apart.
        backward.set("otra", 0);
        EXPECT_FALSE(forward == backward) << size;
    }
}
