// Agent marks, member avatars and live pips: which drawing an agent kind gets, what assistive tools
// read, initials, which picture addresses are fetched at all, the pips' drawn count; and pictures.

#include <TarvoZezuzoz/Components/AgentMark.h>
#include <TarvoZezuzoz/Components/LivePips.h>
#include <TarvoZezuzoz/Components/Avatar/MemberAvatar.h>
#include <TarvoZezuzoz/Platform/Theme.h>
#include <TarvoZezuzoz/tests/Support/Renders.h>

#include <QApplication>
#include <QHBoxLayout>

#include <gtest/gtest.h>

namespace livemarkstest {

Wire::Member memberNamed(std::string login, std::optional<std::string> name, std::optional<std::string> avatarUrl = std::nullopt)
{
    Wire::Member member;
    member.login = std::move(login);
    member.name = std::move(name);
    member.avatarUrl = std::move(avatarUrl);
    return member;
}

// The area the drawn pixels of a mark cover.
QRect drawnArea(const QPixmap& mark)
{
    const QImage image = mark.toImage();
    QRect area;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                area |= QRect(x, y, 1, 1);
    return area;
}

// Logos are read once and kept; only the two agents with a logo have one. A symbol standing in for
// a logo takes 0.85 of the mark's square, centred, so it looks as large as the logos beside it.
TEST(AgentMark, LogosAreKeptAndSymbolsSitSmallerInTheirSquare)
{
    const std::optional<QImage> first = AgentMark::bundled("claude");
    ASSERT_TRUE(first);
    EXPECT_EQ(AgentMark::bundled("claude")->cacheKey(), first->cacheKey()) << "drawn once";
    EXPECT_TRUE(AgentMark::bundled("codex"));
    for (const char* kind : {"Claude", "shell", "aider", ""})
        EXPECT_FALSE(AgentMark::bundled(kind)) << kind;

    for (const char* kind : {"shell", "aider"}) {
        SCOPED_TRACE(kind);
        const QPixmap mark = AgentMark::pixmap(kind, 40, Qt::black);
        EXPECT_EQ(mark.size(), QSize(40, 40));
        const QRect full = drawnArea(Icons::pixmap(AgentMark::symbol(kind), Qt::black, 40));
        const QRect drawn = drawnArea(mark);
        EXPECT_NEAR(double(drawn.width()) / full.width(), 0.85, 0.06);
        EXPECT_NEAR(drawn.center().x(), full.center().x(), 2);
        EXPECT_NEAR(drawn.center().y(), full.center().y(), 2);
    }
}

TEST(AgentMark, EachKindHasItsDrawingAndTitle)
{
    struct Case {
        std::string kind;
        std::string_view file;
        std::string title;
    };
    const Case cases[] = {
        {"claude", "agent-claude.svg", "Claude Code"},
        {"codex", "agent-codex.svg", "Codex"},
        {"shell", "utilities-terminal-symbolic.svg", "Shell"},
        {"Claude", "drive-harddisk-solidstate-symbolic.svg", "Claude"},
        {"aider", "drive-harddisk-solidstate-symbolic.svg", "Aider"},
        {"", "drive-harddisk-solidstate-symbolic.svg", ""},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.kind);
        EXPECT_EQ(AgentMark::symbol(each.kind).file, each.file);
        EXPECT_EQ(agentTitle(each.kind), each.title);
        AgentIcon icon(each.kind, 14, Theme::text);
        EXPECT_EQ(icon.accessibleName().toStdString(), each.title);
    }
}

TEST(AgentMark, BundledMarksDrawInTheGivenColour)
{
    for (const std::string kind : {"claude", "codex"}) {
        SCOPED_TRACE(kind);
        const QImage mark = AgentMark::pixmap(kind, 32, QColor(200, 10, 10)).toImage();
        bool anyInk = false;
        for (int y = 0; y < mark.height(); ++y)
            for (int x = 0; x < mark.width(); ++x) {
                const QColor pixel = mark.pixelColor(x, y);
                if (pixel.alpha() < 250)
                    continue;
                anyInk = true;
                EXPECT_EQ(pixel.rgb(), QColor(200, 10, 10).rgb());
            }
        EXPECT_TRUE(anyInk);
        EXPECT_FALSE(AgentMark::image(kind, 16).isNull());
    }
}

// A menu or button made in one appearance shows the mark in the text colour of the appearance at
// hand after a switch, either way.
TEST(AgentMark, AMenuImageFollowsTheApplicationPaletteAfterItWasMade)
{
    const QPalette before = QGuiApplication::palette();
    const auto inkOf = [](const QIcon& icon) {
        const QImage mark = icon.pixmap(QSize(16, 16)).toImage();
        for (int y = 0; y < mark.height(); ++y)
            for (int x = 0; x < mark.width(); ++x)
                if (mark.pixelColor(x, y).alpha() >= 250)
                    return mark.pixelColor(x, y).rgb();
        return QColor(Qt::transparent).rgba();
    };
    for (const Scheme first : {Scheme::light, Scheme::dark}) {
        const Scheme then = first == Scheme::light ? Scheme::dark : Scheme::light;
        SCOPED_TRACE(first == Scheme::light ? "light to dark" : "dark to light");
        QApplication::setPalette(Theme::palette(first));
        const QIcon icon = AgentMark::image("claude", 16);
        EXPECT_EQ(inkOf(icon), Theme::palette(first).color(QPalette::Active, QPalette::Text).rgb());
        QApplication::setPalette(Theme::palette(then));
        EXPECT_EQ(inkOf(icon), Theme::palette(then).color(QPalette::Active, QPalette::Text).rgb());
    }
    QApplication::setPalette(before);
}

TEST(MemberAvatar, Initials)
{
    struct Case {
        std::optional<std::string> name;
        QString initials;
    };
    const Case cases[] = {
        {"Ann Lee", "AL"}, {"ann  lee  park", "AL"}, {"  mira ", "M"}, {std::nullopt, "G"}, {"", ""}, {"Élise Ögren", "ÉÖ"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name.value_or("(no name)"));
        EXPECT_EQ(MemberAvatar::initials(memberNamed("ghost", each.name)), each.initials);
    }
}

TEST(MemberAvatar, OnlyHttpsAddressesWithAHostAreFetched)
{
    struct Case {
        std::optional<std::string> address;
        bool fetched;
    };
    const Case cases[] = {
        {"https://avatars.example.com/u/1?v=4", true},
        {"HTTPS://avatars.example.com/u/1", true},
        {"http://avatars.example.com/u/1", false},
        {"file:///etc/passwd", false},
        {"ftp://example.com/a.png", false},
        {"javascript:alert(1)", false},
        {"https:///no-host", false},
        {"not a url", false},
        {"", false},
        {std::nullopt, false},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.address.value_or("(none)"));
        EXPECT_EQ(MemberAvatar::pictureAddress(memberNamed("ann", "Ann", each.address)).has_value(), each.fetched);
    }
}

TEST(LivePips, AHugeSharedCountDrawsACappedRowAndANumber)
{
    Wire::Machine machine;
    machine.owner = "ann";
    machine.online = true;
    machine.capacity = 4'000'000'000u;
    machine.settings = Wire::MachineSettings{};
    machine.settings->lendIdle = true;
    LivePips pips(machine, 6, true);
    EXPECT_EQ(pips.row().pips.size(), LivePipRules::sharedPipCap);
    EXPECT_EQ(pips.moreText(), QStringLiteral("+%1").arg(4'000'000'000u - LivePipRules::sharedPipCap));
    EXPECT_LT(pips.sizeHint().width(), 400);
    machine.capacity = 2;
    pips.setMachine(machine);
    EXPECT_EQ(pips.row().pips.size(), 2u);
    EXPECT_TRUE(pips.moreText().isEmpty());
}

TEST(LiveMarks, Renders)
{
    const auto strip = [] {
        auto widget = std::make_unique<QWidget>();
        auto* row = new QHBoxLayout(widget.get());
        for (const std::string kind : {"claude", "codex", "shell", "aider"})
            row->addWidget(new AgentIcon(kind, 20, Theme::text));
        row->addWidget(new MemberAvatar(memberNamed("ann", "Ann Lee"), 28));
        row->addWidget(new MemberAvatar(memberNamed("mira", std::nullopt), 28));
        Wire::Machine machine;
        machine.online = true;
        for (const auto state : {Wire::AgentState::working, Wire::AgentState::waiting, Wire::AgentState::done}) {
            Wire::LiveSession live;
            live.activity = Wire::Activity{};
            live.activity->state = state;
            machine.sessions.push_back(live);
        }
        row->addWidget(new LivePips(machine, 7, false));
        row->addWidget(new LivePips(Wire::Machine{}, 7, false));
        machine.settings = Wire::MachineSettings{};
        machine.settings->teamSlots = 4;
        row->addWidget(new LivePips(machine, 7, true));
        machine.settings->teamSlots = 40;
        row->addWidget(new LivePips(machine, 7, true));
        widget->resize(560, 48);
        return widget;
    };
    EXPECT_TRUE(renderBothSchemes(QStringLiteral("tasksession-marks"), strip));
}

} // namespace livemarkstest
