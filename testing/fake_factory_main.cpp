// fake-factory: the tests' fake factory as a program, for running a runner or the app against it by hand.
//
//   fake-factory [--port N] [--tls] [--script FILE] [--organisation]
//
// Prints its address (and with --tls the CA file to trust), then every request and every frame it
// receives, until interrupted. With --organisation it plays a sample organisation for the app and
// runners at once: it approves every device sign-in by itself, shows each runner that connects to
// the app as a machine, carries out the sample goal's tasks on them in a sample repository of its
// own (a bare git repository in a temporary folder, gone at exit), and prints the line that enrols a
// runner (a new code once one is used) and the address template runners reach the repository by.

#include "testing/FakeFactory.h"
#include "testing/FakeFactoryScript.h"
#include "testing/FakeOrganisation.h"
#include "testing/SampleRepository.h"

#include <algorithm>
#include <csignal>
#include <charconv>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>

namespace {

using namespace tarvo::fake;

constexpr std::string_view kUsage = "usage: fake-factory [--port N] [--tls] [--script FILE] [--organisation]\n";

struct Arguments {
    Options options;
    std::string script;
    bool organisation = false;
};

std::optional<Arguments> parse(int argc, char** argv, std::string& error)
{
    Arguments out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--tls") {
            out.options.tls = true;
        } else if (argument == "--organisation") {
            out.organisation = true;
        } else if (argument == "--port" && hasValue) {
            const std::string_view value = argv[++i];
            unsigned port = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (ec != std::errc() || end != value.data() + value.size() || port > 65535) {
                error = "--port: expected a number from 0 to 65535, got " + std::string(value);
                return std::nullopt;
            }
            out.options.port = static_cast<std::uint16_t>(port);
        } else if (argument == "--script" && hasValue) {
            out.script = argv[++i];
        } else {
            error = "unexpected argument " + std::string(argument);
            return std::nullopt;
        }
    }
    return out;
}

std::string_view endpointName(Endpoint endpoint)
{
    switch (endpoint) {
    case Endpoint::Runner:
        return "runner";
    case Endpoint::Client:
        return "client";
    case Endpoint::Terminal:
        return "terminal";
    }
    return "";
}

std::mutex outputMutex;

// A runner's binary frame is terminal output: 16 session id bytes, then what the session's terminal
// printed. Shown as the session id and the text, with control bytes written as escapes so that they
// cannot drive the terminal this program prints to.
std::string describeBinary(Endpoint endpoint, const std::string& data)
{
    if (endpoint != Endpoint::Runner || data.size() < 16)
        return "[binary " + std::to_string(data.size()) + " bytes]";
    static constexpr char digits[] = "0123456789abcdef";
    std::string out = "[terminal ";
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        const auto byte = static_cast<unsigned char>(data[i]);
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    out += "] ";
    for (std::size_t i = 16; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte == '\n')
            out += "\\n";
        else if (byte == '\r')
            out += "\\r";
        else if (byte == 0x1b)
            out += "\\e";
        else if (byte < 0x20 || byte == 0x7f)
            out += "\\x" + std::string{digits[byte >> 4], digits[byte & 15]};
        else
            out += static_cast<char>(byte);
    }
    return out;
}

void print(const std::string& line)
{
    std::lock_guard lock(outputMutex);
    std::cout << line << std::endl;
}

// One-time enrolment codes of the sample organisation, each good for one runner.
class EnrolCodes {
public:
    explicit EnrolCodes(FakeFactory& factory) : m_factory(factory) {}

    // Adds the next code and prints the command that uses it.
    void offerNext()
    {
        ++m_count;
        const std::string number = std::to_string(m_count);
        const std::string code = "TRYX-" + std::string(4 - std::min<std::size_t>(4, number.size()), '0') + number;
        m_factory.addEnrollCode(code, "runner-token-" + number);
        print("enrol a runner with: tarvo-runner enroll --url " + m_factory.baseUrl() + " --code " + code +
              "\n  then start it with: tarvo-runner run");
    }

private:
    FakeFactory& m_factory;
    unsigned m_count = 0;
};

void announceOrganisation(const FakeFactory& factory, const SampleRepository& repository)
{
    print("sign the app in with the address " + factory.baseUrl() + " (device sign-ins are approved at once)");
    print("sample repository acme/sample at " + repository.bare().string());
    print("runners reach it with: TARVO_TASK_FETCH_URL=" + repository.addressTemplate() +
          " TARVO_TASK_PUSH_URL=" + repository.addressTemplate());
}

}  // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto arguments = parse(argc, argv, error);
    if (!arguments) {
        std::cerr << "fake-factory: " << error << '\n' << kUsage;
        return 2;
    }

    // Signals are taken with sigtimedwait below, so block them before any thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    try {
        FakeFactory factory(arguments->options);
        factory.answerPings();
        std::unique_ptr<FakeOrganisation> organisation;
        std::unique_ptr<SampleRepository> repository;
        if (arguments->organisation) {
            organisation = std::make_unique<FakeOrganisation>(factory);
            repository = std::make_unique<SampleRepository>();
        }
        if (!arguments->script.empty()) {
            std::ifstream in(arguments->script);
            if (!in) {
                std::cerr << "fake-factory: cannot read " << arguments->script << '\n';
                return 1;
            }
            std::stringstream text;
            text << in.rdbuf();
            if (const auto failure = applyScript(factory, text.str())) {
                std::cerr << "fake-factory: " << arguments->script << ": " << *failure << '\n';
                return 1;
            }
        }
        for (Endpoint endpoint : {Endpoint::Runner, Endpoint::Client, Endpoint::Terminal}) {
            factory.onConnect(endpoint, [](FakeSocket socket) {
                print(std::string(endpointName(socket.endpoint())) + " #" + std::to_string(socket.id()) +
                      " connected: " + socket.upgrade().target);
            });
            factory.onFrame(endpoint, [](FakeSocket socket, const Frame& frame) {
                print(std::string(endpointName(socket.endpoint())) + " #" + std::to_string(socket.id()) + " > " +
                      (frame.isText() ? frame.data : describeBinary(socket.endpoint(), frame.data)));
            });
        }
        print("fake factory at " + factory.baseUrl());
        if (arguments->options.tls)
            print("trust the CA in " + factory.caCertificateFile());
        EnrolCodes codes(factory);
        if (organisation) {
            announceOrganisation(factory, *repository);
            codes.offerNext();
        }

        std::size_t shown = 0;
        const timespec tick{0, 200'000'000};
        while (sigtimedwait(&signals, nullptr, &tick) < 0) {
            const auto requests = factory.requests();
            for (; shown < requests.size(); ++shown) {
                const HttpRequest& request = requests[shown];
                print(request.method + " " + request.target + " -> " + std::to_string(request.status));
                if (organisation && request.path == "/runner/enroll" && request.status == 200)
                    codes.offerNext();
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "fake-factory: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
