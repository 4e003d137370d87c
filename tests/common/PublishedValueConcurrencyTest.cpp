// A published value read without a lock while another thread replaces it: every read
// sees null or one of the values published, whole, and a value a reader holds stays
// readable after it was replaced.
#include "common/PublishedValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ztg {
namespace {

using PublishedText = PublishedValue<const std::string, std::unique_ptr<const std::string>>;

std::string textNumber(int n) { return "a text long enough for the heap, number " + std::to_string(n); }

TEST(PublishedValueConcurrencyTest, ReadersSeeWholePublishedValuesWhileTheyAreReplaced)
{
    constexpr int kPublished = 200;
    PublishedText slot;
    std::atomic<bool> writing{true};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 3; ++r) {
        readers.emplace_back([&] {
            const std::string *held = nullptr;
            while (writing.load()) {
                if (const std::string *text = slot.get()) {
                    held = text;
                    if (text->rfind("a text long enough for the heap, number ", 0) != 0)
                        ++torn;
                }
            }
            // Replaced long ago, still owned by the slot.
            if (held && held->rfind("a text long enough", 0) != 0)
                ++torn;
        });
    }
    for (int n = 0; n < kPublished; ++n)
        slot.publish(std::make_unique<const std::string>(textNumber(n)));
    writing.store(false);
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    ASSERT_NE(slot.get(), nullptr);
    EXPECT_EQ(*slot.get(), textNumber(kPublished - 1));
}

TEST(PublishedValueConcurrencyTest, NullClearsAndTheSameValueAgainIsOwnedOnce)
{
    struct Counted
    {
        int *alive;
        explicit Counted(int *count) : alive(count) { ++*alive; }
        ~Counted() { --*alive; }
    };
    int alive = 0;
    {
        PublishedValue<Counted, std::shared_ptr<Counted>> slot;
        const auto first = std::make_shared<Counted>(&alive);
        slot.publish(first);
        slot.publish(first); // set again: one owner, no second entry
        EXPECT_EQ(first.use_count(), 2);
        slot.publish(nullptr);
        EXPECT_EQ(slot.get(), nullptr);
        slot.publish(std::make_shared<Counted>(&alive));
        EXPECT_EQ(alive, 2); // the first is still kept for readers that took it
    }
    EXPECT_EQ(alive, 0);
}

} // namespace
} // namespace ztg
