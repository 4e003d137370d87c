/*
 * Checks the iterator's memory layout and the counting it does through its two hooks. A HeldState
 * counts its holders: copying or assigning an iterator has to raise the count through copyHook,
 * and destroying or overwriting one has to lower it through releaseHook. The tests therefore let
 * their iterators go out of scope and expect the count to return to 1.
 */
#include "IZTGTableIterator.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

// Held state standing in for a row store's bucket table: counts the iterators holding it.
struct HeldState
{
    // Starts at 1 for the state's own owner, so it never reaches 0 in these tests.
    int holders = 1;
};

void copyHook(IZTGTableIterator *target, const IZTGTableIterator *)
{
    // Reads the state from the target, so heldState must already have been copied when the hook is
    // called.
    ++static_cast<HeldState *>(target->heldState)->holders;
}

void releaseHook(IZTGTableIterator *iterator) { --static_cast<HeldState *>(iterator->heldState)->holders; }

IZTGTableIterator holding(HeldState &state, int position)
{
    IZTGTableIterator iterator;
    iterator.firstIndex = position;
    iterator.secondIndex = position + 1;
    iterator.position = &state;
    iterator.heldState = &state;
    iterator.copyHook = copyHook;
    iterator.releaseHook = releaseHook;
    // Setting the fields directly calls no hook, so this reference is counted by hand: 1 becomes
    // 2, and the iterator's destructor takes it back.
    ++state.holders; // the walk's own reference
    return iterator;
}

TEST(TableIterator, KeepsItsSixFieldsInTheirOrderAndWidths)
{
    // offsetof is only guaranteed for standard-layout types, so this comes before the offsets.
    // With 8-byte pointers they are 0, 4, 8, 16, 24 and 32, and the size is 40, leaving no room
    // for a virtual table or another field.
    static_assert(std::is_standard_layout_v<IZTGTableIterator>);
    static_assert(sizeof(IZTGTableIterator::firstIndex) == 4 && sizeof(IZTGTableIterator::secondIndex) == 4);
    EXPECT_EQ(offsetof(IZTGTableIterator, firstIndex), 0u);
    EXPECT_EQ(offsetof(IZTGTableIterator, secondIndex), 4u);
    EXPECT_EQ(offsetof(IZTGTableIterator, position), 8u);
    EXPECT_EQ(offsetof(IZTGTableIterator, heldState), 8u + sizeof(void *));
    EXPECT_EQ(offsetof(IZTGTableIterator, copyHook), 8u + 2 * sizeof(void *));
    EXPECT_EQ(offsetof(IZTGTableIterator, releaseHook), 8u + 3 * sizeof(void *));
    EXPECT_EQ(sizeof(IZTGTableIterator), 8u + 4 * sizeof(void *));
}

TEST(TableIterator, ADefaultIteratorHoldsNothingAndCallsNoHook)
{
    IZTGTableIterator empty;
    EXPECT_EQ(empty.heldState, nullptr);
    EXPECT_EQ(empty.position, nullptr);
    IZTGTableIterator copy(empty); // no hook to call: would crash if called
    EXPECT_TRUE(copy == empty);
}

TEST(TableIterator, CopiesAndAssignmentsKeepTheHeldStateCounted)
{
    HeldState state;
    HeldState other;
    {
        IZTGTableIterator first = holding(state, 3);
        EXPECT_EQ(state.holders, 2);
        IZTGTableIterator second(first);
        EXPECT_EQ(state.holders, 3);
        EXPECT_TRUE(second == first);

        IZTGTableIterator third = holding(other, 7);
        // state goes from 3 to 4 and other from 2 back to 1.
        third = first; // drops its hold on other, takes one on state
        EXPECT_EQ(other.holders, 1);
        EXPECT_EQ(state.holders, 4);
        // Self-assignment must leave the count where it was, neither leaking a hold nor dropping
        // one.
        third = third;
        EXPECT_EQ(state.holders, 4);
    }
    EXPECT_EQ(state.holders, 1);
}

TEST(TableIterator, ResetStartsTheWalkAgainAndKeepsTheHold)
{
    HeldState state;
    {
        IZTGTableIterator walking = holding(state, 5);
        IZTGTableIterator copy(walking);
        copy.reset();
        EXPECT_TRUE(copy != walking);
        EXPECT_EQ(copy.firstIndex, 0);
        EXPECT_EQ(copy.position, nullptr);
        // The position is cleared but the hold stays, so the copy still owes one release, which
        // its destructor makes.
        EXPECT_EQ(copy.heldState, &state);
        walking.reset();
        EXPECT_TRUE(copy == walking);
    }
    EXPECT_EQ(state.holders, 1);
}

} // namespace
