#include "testing/FakeFactoryScript.h"

#include <boost/json.hpp>

#include <map>
#include <vector>

namespace tarvo::fake {
namespace {

namespace json = boost::json;

struct ScriptError {
    std::string text;
};

[[noreturn]] void bad(const std::string& path, const std::string& what) { throw ScriptError{path + ": " + what}; }

const json::object& objectAt(const json::value& value, const std::string& path)
{
    if (!value.is_object())
        bad(path, "expected an object");
    return value.as_object();
}

const json::array& arrayAt(const json::value& value, const std::string& path)
{
    if (!value.is_array())
        bad(path, "expected an array");
    return value.as_array();
}

std::string stringAt(const json::value& value, const std::string& path)
{
    if (!value.is_string())
        bad(path, "expected a string");
    return std::string(value.as_string());
}

std::int64_t integerAt(const json::value& value, const std::string& path)
{
    if (!value.is_int64() && !value.is_uint64())
        bad(path, "expected an integer");
    return value.to_number<std::int64_t>();
}

// The member's string, or `fallback` when the key is absent.
std::string stringMember(const json::object& object, std::string_view key, const std::string& path,
                         std::string fallback)
{
    const json::value* member = object.if_contains(key);
    return member ? stringAt(*member, path + "." + std::string(key)) : fallback;
}

std::string requiredString(const json::object& object, std::string_view key, const std::string& path)
{
    if (!object.contains(key))
        bad(path + "." + std::string(key), "missing");
    return stringAt(object.at(key), path + "." + std::string(key));
}

// An absent key keeps `fallback`; null reads as nothing.
std::optional<std::string> optionalString(const json::object& object, std::string_view key, const std::string& path,
                                          std::optional<std::string> fallback = std::nullopt)
{
    const json::value* member = object.if_contains(key);
    if (!member)
        return fallback;
    if (member->is_null())
        return std::nullopt;
    return stringAt(*member, path + "." + std::string(key));
}

Endpoint endpointNamed(const std::string& name, const std::string& path)
{
    static const std::map<std::string, Endpoint> endpoints = {
        {"runner", Endpoint::Runner}, {"client", Endpoint::Client}, {"terminal", Endpoint::Terminal}};
    const auto found = endpoints.find(name);
    if (found == endpoints.end())
        bad(path, "expected runner, client or terminal");
    return found->second;
}

std::vector<Frame> framesAt(const json::value& value, const std::string& path)
{
    std::vector<Frame> frames;
    for (const json::value& frame : arrayAt(value, path))
        frames.push_back(Frame::text(frame.is_string() ? std::string(frame.as_string()) : json::serialize(frame)));
    return frames;
}

Reply fileReply(const std::string& file, std::string contentType, const std::string& path)
{
    try {
        return Reply::file(file, std::move(contentType));
    } catch (const std::runtime_error& e) {
        bad(path, e.what());
    }
}

void applyHealth(FakeFactory& factory, const json::object& health, const std::string& path)
{
    Health out;
    if (const json::value* ok = health.if_contains("ok")) {
        if (!ok->is_bool())
            bad(path + ".ok", "expected true or false");
        out.ok = ok->as_bool();
    }
    if (const json::value* protocol = health.if_contains("protocol"))
        out.protocol = static_cast<int>(integerAt(*protocol, path + ".protocol"));
    out.org = optionalString(health, "org", path, out.org);
    out.signIn = optionalString(health, "signIn", path, out.signIn);
    out.devLogin = optionalString(health, "devLogin", path, out.devLogin);
    factory.setHealth(std::move(out));
}

void applyDeviceCode(FakeFactory& factory, const json::object& code, const std::string& path)
{
    DeviceCode out;
    out.deviceCode = stringMember(code, "deviceCode", path, out.deviceCode);
    out.userCode = stringMember(code, "userCode", path, out.userCode);
    out.verificationUri = stringMember(code, "verificationUri", path, out.verificationUri);
    if (const json::value* interval = code.if_contains("interval"))
        out.interval = static_cast<int>(integerAt(*interval, path + ".interval"));
    if (const json::value* expiresIn = code.if_contains("expiresIn"))
        out.expiresIn = static_cast<int>(integerAt(*expiresIn, path + ".expiresIn"));
    factory.setDeviceCode(std::move(out));
}

void applySignIn(FakeFactory& factory, const json::object& signIn, const std::string& path)
{
    SignIn out;
    out.token = stringMember(signIn, "token", path, out.token);
    if (const json::value* member = signIn.if_contains("member"))
        out.member = json::serialize(objectAt(*member, path + ".member"));
    out.org = stringMember(signIn, "org", path, out.org);
    factory.approveDeviceSignIn(std::move(out));
}

void applyRoute(FakeFactory& factory, const json::object& route, const std::string& path)
{
    const std::string method = stringMember(route, "method", path, "GET");
    const std::string target = requiredString(route, "path", path);
    unsigned status = 200;
    if (const json::value* given = route.if_contains("status")) {
        const std::int64_t number = integerAt(*given, path + ".status");
        if (number < 100 || number > 599)
            bad(path + ".status", "expected an HTTP status from 100 to 599");
        status = static_cast<unsigned>(number);
    }
    const std::optional<std::string> contentType = optionalString(route, "contentType", path);
    Reply reply;
    if (const json::value* body = route.if_contains("json"))
        reply = Reply::json(status, json::serialize(*body));
    else if (route.contains("text"))
        reply = Reply::text(status, requiredString(route, "text", path));
    else if (route.contains("file"))
        reply = fileReply(requiredString(route, "file", path), "application/octet-stream", path + ".file");
    else
        reply = Reply::empty(status);
    reply.status = status;
    if (contentType)
        reply.contentType = *contentType;
    factory.route(method, target, std::move(reply));
}

void applyRelease(FakeFactory& factory, const json::object& release, const std::string& path)
{
    if (release.contains("manifest"))
        factory.publishRelease(
            fileReply(requiredString(release, "manifest", path), {}, path + ".manifest").body);
    if (const json::value* files = release.if_contains("files"))
        for (const auto& [name, file] : objectAt(*files, path + ".files")) {
            const std::string at = path + ".files." + std::string(name);
            factory.setReleaseFile(std::string(name), fileReply(stringAt(file, at), {}, at).body);
        }
}

void apply(FakeFactory& factory, const json::object& script)
{
    if (const json::value* health = script.if_contains("health"))
        applyHealth(factory, objectAt(*health, "health"), "health");
    if (const json::value* code = script.if_contains("deviceCode"))
        applyDeviceCode(factory, objectAt(*code, "deviceCode"), "deviceCode");
    if (const json::value* signIn = script.if_contains("signIn"))
        applySignIn(factory, objectAt(*signIn, "signIn"), "signIn");
    if (const json::value* codes = script.if_contains("enrollCodes")) {
        const json::array& list = arrayAt(*codes, "enrollCodes");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = "enrollCodes[" + std::to_string(i) + "]";
            const json::object& code = objectAt(list[i], path);
            factory.addEnrollCode(requiredString(code, "code", path), requiredString(code, "token", path),
                                  stringMember(code, "runnerId", path, {}));
        }
    }
    if (const json::value* runners = script.if_contains("runners")) {
        const json::array& list = arrayAt(*runners, "runners");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = "runners[" + std::to_string(i) + "]";
            const json::object& runner = objectAt(list[i], path);
            factory.addRunner(requiredString(runner, "runnerId", path), requiredString(runner, "token", path));
        }
    }
    if (const json::value* tokens = script.if_contains("memberTokens")) {
        const json::array& list = arrayAt(*tokens, "memberTokens");
        for (std::size_t i = 0; i < list.size(); ++i)
            factory.addMemberToken(stringAt(list[i], "memberTokens[" + std::to_string(i) + "]"));
    }
    if (const json::value* routes = script.if_contains("routes")) {
        const json::array& list = arrayAt(*routes, "routes");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = "routes[" + std::to_string(i) + "]";
            applyRoute(factory, objectAt(list[i], path), path);
        }
    }
    if (const json::value* release = script.if_contains("release"))
        applyRelease(factory, objectAt(*release, "release"), "release");
    if (const json::value* secrets = script.if_contains("secrets"))
        for (const auto& [repo, values] : objectAt(*secrets, "secrets")) {
            const std::string path = "secrets." + std::string(repo);
            std::map<std::string, std::string> given;
            for (const auto& [name, value] : objectAt(values, path)) {
                if (!value.is_string())
                    bad(path + "." + std::string(name), "not a string");
                given.emplace(std::string(name), std::string(value.get_string()));
            }
            factory.setSecrets(std::string(repo), std::move(given));
        }
    if (const json::value* onConnect = script.if_contains("onConnect"))
        for (const auto& [name, frames] : objectAt(*onConnect, "onConnect")) {
            const std::string path = "onConnect." + std::string(name);
            factory.onConnect(endpointNamed(std::string(name), path), [sent = framesAt(frames, path)](FakeSocket socket) {
                for (const Frame& frame : sent)
                    socket.send(frame);
            });
        }
    if (const json::value* onFrame = script.if_contains("onFrame")) {
        const json::array& list = arrayAt(*onFrame, "onFrame");
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string path = "onFrame[" + std::to_string(i) + "]";
            const json::object& rule = objectAt(list[i], path);
            const Endpoint endpoint = endpointNamed(requiredString(rule, "endpoint", path), path + ".endpoint");
            const json::value* send = rule.if_contains("send");
            if (!send)
                bad(path + ".send", "missing");
            factory.onFrame(endpoint, [matches = jsonType(requiredString(rule, "type", path)),
                                       sent = framesAt(*send, path + ".send")](FakeSocket socket, const Frame& frame) {
                if (!matches(frame))
                    return;
                for (const Frame& reply : sent)
                    socket.send(reply);
            });
        }
    }
}

}  // namespace

std::optional<std::string> applyScript(FakeFactory& factory, std::string_view scriptText)
{
    boost::system::error_code ec;
    const json::value script = json::parse(scriptText, ec);
    if (ec)
        return "the script is not JSON: " + ec.message();
    try {
        apply(factory, objectAt(script, "the script"));
    } catch (const ScriptError& error) {
        return error.text;
    }
    return std::nullopt;
}

}  // namespace tarvo::fake
