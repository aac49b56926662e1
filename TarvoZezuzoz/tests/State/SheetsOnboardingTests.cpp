// The way back to signing in: a remembered factory whose token the store no longer holds opens
// onboarding, since nothing else can bring that factory back.

#include <TarvoZezuzoz/tests/State/StateFixture.h>

#include <TarvoZezuzoz/State/Sheets.h>

namespace {

using namespace statetest;

class AppStateSignIn : public StateFixture {};

TEST_F(AppStateSignIn, ARememberedFactoryWithoutItsTokenOpensOnboarding)
{
    defaults.setData("zezuzozURL", factory.baseUrl());
    state();
    EXPECT_TRUE(client().restoring());
    ASSERT_TRUE(livetest::waitUntil([&] { return state().sheets().showOnboarding(); }));
    EXPECT_FALSE(client().isSignedIn());
    EXPECT_FALSE(state().sheets().onboardingCanCancel()) << "there is nothing to go back to";
}

TEST_F(AppStateSignIn, ARememberedFactoryWithItsTokenStaysOffOnboarding)
{
    const std::unique_ptr<ZezuzozClient> before = makeClient();
    bool stored = false;
    before->signIn(signInResult(), [&](Keychain::Result<void> result) { stored = result.has_value(); });
    ASSERT_TRUE(livetest::waitUntil([&] { return stored; }));
    nextSocket();
    state();
    ASSERT_TRUE(livetest::waitUntil([&] { return client().isSignedIn(); }));
    EXPECT_FALSE(state().sheets().showOnboarding());
}

} // namespace
