// PtrList: positions, inserts and removals, out-of-range answers.
#include "ptr_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks the list by comparing element addresses, as it never looks inside an element. Fixed cases
// pin down the results at the edges, and a long mixed run compares the list with a vector. Both
// read the final order through contents, which uses count and get and so tests the positions too.
int a = 1, b = 2, c = 3, e = 9;

std::vector<void*> contents(PtrList& list)
{
    std::vector<void*> out;
    for (int i = 0; i < list.count; ++i)
        out.push_back(list.get(i));
    return out;
}

TEST(PtrList, EmptyListAnswersNullAndMinusOne)
{
    PtrList list;
    EXPECT_EQ(list.get(0), nullptr);
    EXPECT_EQ(list.rewind(), nullptr);
    EXPECT_EQ(list.seekEnd(), nullptr);
    EXPECT_EQ(list.remove(0), -1);
    // Any index but -1 appends when it is out of range, so the first element lands at 0.
    EXPECT_EQ(list.insert(&e, 5), 0);
    EXPECT_EQ(contents(list), std::vector<void*>{&e});
}

TEST(PtrList, InsertPlacesByIndexOrAppends)
{
    struct Case {
        int index;
        int result;
        std::vector<void*> after;
    };
    // Each case starts from a, b. Index -1 makes a new head, 0 and 1 insert after that element,
    // and 7 and -4 are out of range and append, with result 2.
    const Case cases[] = {
        {-1, 0, {&e, &a, &b}},
        {0, 1, {&a, &e, &b}},
        {1, 2, {&a, &b, &e}},
        {7, 2, {&a, &b, &e}},
        {-4, 2, {&a, &b, &e}},
    };
    for (const Case& test : cases) {
        PtrList list;
        list.add(&a);
        list.add(&b);
        EXPECT_EQ(list.insert(&e, test.index), test.result) << test.index;
        EXPECT_EQ(list.count, 3);
        EXPECT_EQ(contents(list), test.after) << test.index;
    }
}

TEST(PtrList, RemoveKeepsPositionsDense)
{
    PtrList list;
    EXPECT_EQ(list.add(&a), 0);
    EXPECT_EQ(list.add(&b), 1);
    EXPECT_EQ(list.add(&c), 2);
    EXPECT_EQ(list.remove(5), -1);
    EXPECT_EQ(list.remove(-1), -1);
    EXPECT_EQ(list.remove(3), -1);
    // The three refused removals must leave order and count untouched.
    EXPECT_EQ(contents(list), (std::vector<void*>{&a, &b, &c}));
    EXPECT_EQ(list.remove(1), 1);
    EXPECT_EQ(contents(list), (std::vector<void*>{&a, &c}));
    EXPECT_EQ(list.remove(0), 0);
    // Removing the head moves c from index 1 to 0.
    EXPECT_EQ(list.get(0), &c);
    EXPECT_EQ(list.get(-1), nullptr);
    EXPECT_EQ(list.get(list.count), nullptr);
    EXPECT_EQ(list.rewind(), &c);
    EXPECT_EQ(list.seekEnd(), &c);
    EXPECT_EQ(list.remove(0), 0);
    EXPECT_EQ(list.count, 0);
    // An emptied list must take new elements as a fresh one does, with no stale head, tail or
    // cursor.
    EXPECT_EQ(list.add(&a), 0);
    EXPECT_EQ(list.seekEnd(), &a);
}

// Mixed operations against a vector model: walks that start from the
// cursor must land on the same element as walks from the head.
TEST(PtrList, MixedOperationsMatchAVectorModel)
{
    PtrList list;
    std::vector<void*> model;
    int values[64];
    // The fixed seed repeats the same sequence on every run, so a failure can be reproduced.
    unsigned seed = 7;
    // The comma first advances the seed, with unsigned wraparound, and then returns 15 of its
    // upper bits.
    auto next = [&seed]() { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7fff; };
    for (int step = 0; step < 2000; ++step) {
        // Only addresses are used, so the array needs no values. The same element can be in the
        // list several times.
        void* element = &values[next() % 64];
        int size = static_cast<int>(model.size());
        // With size 5 the remainder is 0 to 6 and the index -1 to 5: the head insert, each valid
        // position and one past the end. An empty model uses -1.
        int index = size ? static_cast<int>(next() % (size + 2)) - 1 : -1;
        switch (next() % 4) {
        case 0:
            list.add(element);
            model.push_back(element);
            break;
        case 1:
            list.insert(element, index);
            if (index == -1)
                model.insert(model.begin(), element);
            else if (index < size)
                model.insert(model.begin() + index + 1, element);
            else
                model.push_back(element);
            break;
        case 2:
            ASSERT_EQ(list.remove(index), index >= 0 && index < size ? index : -1);
            if (index >= 0 && index < size)
                model.erase(model.begin() + index);
            break;
        default:
            ASSERT_EQ(list.get(index), index >= 0 && index < size ? model[index] : nullptr);
        }
        ASSERT_EQ(list.count, static_cast<int>(model.size()));
    }
    EXPECT_EQ(contents(list), model);
}

TEST(PtrList, DestroyingTheListLeavesElementsAlive)
{
    // The string must outlive the inner block, whose end destroys the list.
    std::string* kept = new std::string("kept");
    {
        PtrList list;
        list.add(kept);
    }
    EXPECT_EQ(*kept, "kept");
    delete kept;
}

}  // namespace
