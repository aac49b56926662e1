#pragma once

// One factory for both programs at once, over a FakeFactory: every runner that connects becomes a
// machine of the organisation, which every signed-in app sees in its snapshot and in the machine's
// updates; the app's session orders reach the runner, and a terminal socket of the app carries the
// runner's terminal output one way and what the person types the other.
//
//   tarvo::fake::FakeFactory factory;
//   tarvo::fake::FakeOrganisation organisation(factory);   // approves device sign-ins at once
//   factory.addEnrollCode("ABCD-EFGH", "runner-token");
//   ... enrol a runner and sign an app in at factory.baseUrl() ...
//
// The signed-in member is an admin. The organisation holds sample goals with tasks in several states
// (testing/SampleWork.h), answers statistics and day reports from them, makes the Add machine sheet's
// enrolment codes (POST /api/machines/enroll), and carries a task of its sample goal out on a runner
// (testing/TaskLoop.h) in the repository acme/sample, which runners reach as a testing/SampleRepository.
// An app's connection is answered with the snapshot when it subscribes; every other message is played
// or, for what the trial does not do, answered with a toast that names its kind. The handlers it adds to
// the factory keep its state alive, so it may go before the factory does.

#include "testing/FakeFactory.h"

#include <memory>
#include <string>
#include <vector>

namespace tarvo::fake {

struct OrganisationOptions {
    std::string org = "acme";
    std::string name = "Acme";
    // Who signs in: the device sign-in's token and member, the owner of every machine.
    std::string memberToken = "member-token";
    std::string memberLogin = "tester";
    std::string memberName = "Test Member";
};

// A machine as the organisation knows it, for tests that look.
struct OrganisationMachine {
    std::string id;        // the runner id
    std::string hostname;  // the name it is shown with
    bool online = false;
    std::vector<std::string> sessions;  // ids of its live sessions
};

class FakeOrganisation {
public:
    explicit FakeOrganisation(FakeFactory& factory, OrganisationOptions options = {});
    ~FakeOrganisation();
    FakeOrganisation(const FakeOrganisation&) = delete;
    FakeOrganisation& operator=(const FakeOrganisation&) = delete;

    std::vector<OrganisationMachine> machines() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace tarvo::fake
