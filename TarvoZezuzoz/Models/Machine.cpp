#include <TarvoZezuzoz/Models/Machine.h>

#include <TarvoZezuzoz/Models/Demo/ZezuzozData.h>

#include <QString>

#include <algorithm>
#include <iterator>

std::string Session::identity() const
{
    if (!isReview)
        return taskID;
    std::string result = taskID;
    result += "-review";
    return result;
}

std::string_view UsageLimit::text(Scope scope)
{
    switch (scope) {
    case Scope::all: return "All factory work";
    case Scope::team: return "Only teammates' work";
    }
    return "All factory work";
}

std::optional<UsageLimit::Scope> UsageLimit::scope(std::string_view text)
{
    for (const Scope scope : {Scope::all, Scope::team})
        if (UsageLimit::text(scope) == text)
            return scope;
    return std::nullopt;
}

namespace {

int countKind(const std::vector<Session>& sessions, Session::Kind kind)
{
    return static_cast<int>(std::ranges::count(sessions, kind, &Session::kind));
}

std::string lowerFirstName(const Agent& person)
{
    return QString::fromStdString(person.firstName()).toLower().toStdString();
}

std::string machineOf(const Agent& person, std::string_view suffix)
{
    std::string id = lowerFirstName(person);
    id += suffix;
    return id;
}

Session session(std::string taskID, Session::Kind kind, std::string elapsed, bool isReview = false)
{
    return Session{std::move(taskID), kind, std::move(elapsed), isReview, std::nullopt};
}

Machine mini()
{
    using Kind = Session::Kind;
    Machine machine;
    machine.id = "zezuzoz-mini";
    machine.kind = Machine::Kind::mini;
    machine.model = "Mac mini · M4 Pro";
    machine.owner = ZezuzozData::me();
    machine.capacity = 4;
    machine.teamSlots = 4;
    machine.sessions = {session("ATL-144", Kind::team, "52m"), session("BIL-93", Kind::team, "38m"),
                        session("ATL-158", Kind::team, "24m"), session("DOC-5", Kind::team, "1h 20m")};
    machine.secrets = {"Stripe test keys", "Litmus"};
    machine.limits = {{ZezuzozData::claudeAccountID(machine.owner), 0.8, 0.8}};
    machine.limitScope = UsageLimit::Scope::team;
    machine.load = 0.64;
    machine.loadCap = 0.85;
    return machine;
}

Machine laptop()
{
    using Kind = Session::Kind;
    Machine machine;
    machine.id = "mbp-14";
    machine.kind = Machine::Kind::laptop;
    machine.model = "MacBook Pro 14″";
    machine.owner = ZezuzozData::me();
    machine.status = Machine::OnBattery{};
    machine.capacity = 3;
    machine.teamSlots = 1;
    machine.lendIdle = true;
    machine.sessions = {session("ONB-21", Kind::personal, "11m"), session("ATL-149", Kind::team, "17m")};
    machine.limits = {{ZezuzozData::claudeAccountID(machine.owner), 0.6, 0.7}};
    machine.load = 0.88;
    machine.loadCap = 0.8;
    return machine;
}

Machine teammateStudio()
{
    using Kind = Session::Kind;
    Machine machine;
    machine.owner = ZezuzozData::oskar();
    machine.id = machineOf(machine.owner, "-studio");
    machine.kind = Machine::Kind::desktop;
    machine.model = "Mac Studio · M3 Ultra";
    machine.capacity = 4;
    machine.teamSlots = 2;
    machine.sessions = {session("ATL-160", Kind::team, "31m"), session("ATL-150", Kind::team, "6m", true),
                        session("DOC-6", Kind::personal, "44m"), session("BIL-91", Kind::personal, "2h 5m")};
    machine.limits = {{ZezuzozData::claudeAccountID(machine.owner), 0.75, 0.9}};
    machine.load = 0.71;
    machine.loadCap = 0.85;
    return machine;
}

Machine teammateLaptop()
{
    Machine machine;
    machine.owner = ZezuzozData::oskar();
    machine.id = machineOf(machine.owner, "-mbp");
    machine.kind = Machine::Kind::laptop;
    machine.model = "MacBook Air 13″";
    machine.status = Machine::Offline{"7m"};
    machine.capacity = 2;
    machine.teamSlots = 1;
    Session stranded = session("DOC-7", Session::Kind::team, "48m");
    stranded.stranded = Stranded{"7m ago", "Step 2 of 5 · pushed 9m ago", "~40 lines in step 3", "3m"};
    machine.sessions = {stranded};
    machine.limits = {{ZezuzozData::claudeAccountID(machine.owner), std::nullopt, 0.9}};
    machine.load = 0;
    machine.loadCap = 0.85;
    return machine;
}

} // namespace

int Machine::teamUsed() const
{
    return countKind(sessions, Session::Kind::team);
}

int Machine::lentUsed() const
{
    return countKind(sessions, Session::Kind::lent);
}

int Machine::personalUsed() const
{
    return countKind(sessions, Session::Kind::personal) + lentUsed();
}

std::vector<Session> Machine::stranded() const
{
    std::vector<Session> result;
    std::ranges::copy_if(sessions, std::back_inserter(result), [](const Session& s) { return s.stranded.has_value(); });
    return result;
}

std::string Machine::ownerPossessive(bool mine, std::string_view yours) const
{
    if (mine)
        return std::string(yours);
    std::string text = owner.firstName();
    text += "'s";
    return text;
}

namespace ZezuzozData {

std::string claudeAccountID(const Agent& owner)
{
    std::string id = "claude-";
    id += lowerFirstName(owner);
    return id;
}

std::string codexAccountID(const Agent& owner)
{
    std::string id = "codex-";
    id += lowerFirstName(owner);
    return id;
}

const std::vector<Machine>& seedMachines()
{
    static const std::vector<Machine> machines{mini(), laptop(), teammateStudio(), teammateLaptop()};
    return machines;
}

const Machine& thisMac()
{
    static const Machine machine = [] {
        Machine result;
        result.id = "mbp-16";
        result.kind = Machine::Kind::laptop;
        result.model = "MacBook Pro 16″ · M4 Max · 48 GB";
        result.owner = me();
        result.capacity = 3;
        result.teamSlots = 1;
        result.limits = {{claudeAccountID(result.owner), 0.8, 0.8}, {codexAccountID(result.owner), std::nullopt, 0.8}};
        result.load = 0.4;
        result.loadCap = 0.85;
        return result;
    }();
    return machine;
}

} // namespace ZezuzozData
