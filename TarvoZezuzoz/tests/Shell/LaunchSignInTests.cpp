#include "../Live/ClientFixture.h"

#include <TarvoZezuzoz/App/LaunchSignIn.h>

namespace livetest {
namespace {

using LaunchSignInTest = ClientFixture;

// A sign-in from the command line whose keyring answer comes after it is gone (the app quit right after
// the approval) runs nothing of it: no line, no signed-in step.
TEST_F(LaunchSignInTest, AKeyringAnswerAfterItIsGoneRunsNothingOfIt)
{
    auto store = std::make_shared<HeldKeychain>();
    auto client = makeClient(store);
    std::vector<std::string> lines;
    bool signedIn = false;
    auto launch = std::make_unique<LaunchSignIn>(
        *client, transport, [&](const std::string& line) { lines.push_back(line); }, [&] { signedIn = true; });
    factory.approveDeviceSignIn(tarvo::fake::SignIn{"device-token", R"({"login":"tester","role":"member"})", "acme"});
    ASSERT_TRUE(launch->start(factory.baseUrl()));
    ASSERT_TRUE(waitUntil([&] { return !store->held.empty(); }));
    const std::vector<std::string> before = lines;
    launch.reset();
    store->answer();
    EXPECT_FALSE(signedIn);
    EXPECT_EQ(lines, before);
}

} // namespace
} // namespace livetest
