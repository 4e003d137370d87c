// The profile refresh controller: each change letter calls one operation on every
// listener in order, a changed LeverageProfileID calls operation 3 after the letters, and
// registration keeps one entry per listener.
#include "calculators/profiles/ProfileRefreshController.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace ztg {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

/// Records "<name><operation>" for each call.
class RecordingProfileListener final : public IProfileRefreshControllerListener
{
public:
    // The list is held by reference so that several listeners can write into one sequence, which
    // shows the order of calls between them; it must outlive the listeners.
    RecordingProfileListener(std::vector<std::string> &calls, const char *name) : m_calls(calls), m_name(name) {}
    void onProfileRefresh1(IZTGAccountRow *) override { record(1); }
    void onProfileRefresh2(IZTGAccountRow *) override { record(2); }
    void onProfileRefresh3(IZTGAccountRow *) override { record(3); }
    void onProfileRefresh4(IZTGAccountRow *) override { record(4); }
    void onProfileRefresh5(IZTGAccountRow *) override { record(5); }
    void onProfileRefresh6(IZTGAccountRow *) override { record(6); }
    void onProfileRefresh7(IZTGAccountRow *) override { record(7); }

private:
    void record(int operation) { m_calls.push_back(m_name + std::to_string(operation)); }
    std::vector<std::string> &m_calls;
    std::string m_name;
};

struct LettersCase
{
    const char *name;
    const char *letters;
    // The two profile ids are only compared: when they differ, operation 3 is called even if there
    // are no letters.
    const char *previousProfile;
    const char *newProfile;
    std::vector<std::string> calls;
};

class ProfileLetters : public ::testing::TestWithParam<LettersCase>
{
};

TEST_P(ProfileLetters, CallTheirOperationOnEveryListenerInOrder)
{
    std::vector<std::string> calls;
    RecordingProfileListener first(calls, "a");
    ProfileRefreshController controller;
    controller.addListener(&first);
    // The null account is enough because the recording listener never looks at the row.
    controller.onAccountChanged(nullptr, GetParam().letters, GetParam().previousProfile, GetParam().newProfile);
    EXPECT_THAT(calls, ElementsAreArray(GetParam().calls));
}

// In "Lx" with L1 changed to L2, L calls operation 4, x calls nothing, and the changed profile
// adds operation 3 at the end. A repeated letter calls its operation again, so "Aa" gives a2
// twice, and L, l and M all lead to operation 4.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileLetters,
    ::testing::Values(LettersCase{"AThenP", "AP", "L1", "L1", {"a2", "a5"}},
                      LettersCase{"ATwice", "Aa", "L1", "L1", {"a2", "a2"}},
                      LettersCase{"LeverageBeforeTheChangedProfile", "Lx", "L1", "L2", {"a4", "a3"}},
                      LettersCase{"EveryLetter", "UOAaLMlPRr", "L1", "L1",
                                  {"a1", "a7", "a2", "a2", "a4", "a4", "a4", "a5", "a6", "a6"}},
                      LettersCase{"UnknownLettersOnly", "xyz?", "L1", "L1", {}},
                      LettersCase{"NothingChanged", "", "L1", "L1", {}},
                      LettersCase{"OnlyTheProfileChanged", "", "", "L1", {"a3"}}),
    [](const ::testing::TestParamInfo<LettersCase> &info) { return info.param.name; });

TEST(ProfileRefreshController, ListenersAreCalledInRegistrationOrderOncePerRegistration)
{
    std::vector<std::string> calls;
    RecordingProfileListener first(calls, "a");
    RecordingProfileListener second(calls, "b");
    RecordingProfileListener removed(calls, "c");
    ProfileRefreshController controller;
    controller.addListener(&first);
    controller.addListener(&second);
    // Adding the first listener again neither doubles its calls nor moves it behind the second.
    controller.addListener(&first);
    controller.addListener(&removed);
    controller.removeListener(&removed);
    controller.onAccountChanged(nullptr, "AP", "L1", "L1");
    // The letters form the outer loop: both listeners get operation 2 for A before either gets
    // operation 5 for P.
    EXPECT_THAT(calls, ElementsAre("a2", "b2", "a5", "b5"));
}

TEST(ProfileRefreshController, LetterCodesFollowTheTable)
{
    // These codes are not the operation numbers: O has code 2 but calls operation 7, and M has
    // code 5 but calls operation 4.
    EXPECT_EQ(profileLetterCode('U'), 1);
    EXPECT_EQ(profileLetterCode('O'), 2);
    EXPECT_EQ(profileLetterCode('a'), 4);
    EXPECT_EQ(profileLetterCode('M'), 5);
    EXPECT_EQ(profileLetterCode('r'), 7);
    // Case matters for U: the small letter is unknown and gives 0, although a and r have codes of
    // their own.
    EXPECT_EQ(profileLetterCode('u'), 0);
    EXPECT_EQ(profileLetterCode('\0'), 0);
}

} // namespace
} // namespace ztg
