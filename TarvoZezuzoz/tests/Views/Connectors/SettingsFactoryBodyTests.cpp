#include <TarvoZezuzoz/Live/ZezuzozRecords.h>
#include <TarvoZezuzoz/Views/Connectors/SettingsFactoryBody.h>
#include <TarvoZezuzoz/tests/State/StateFixture.h>
#include <TarvoZezuzoz/tests/Support/Soon.h>

#include <QVBoxLayout>

#include <memory>

namespace settingsfactorybodytest {
namespace {

class FactoryBody : public statetest::StateFixture {
protected:
    // A body of `bodyHeight` under faces named "pane", the too-old one when `tooOld`; the factory
    // has sent what it shows when `sent` says so.
    SettingsFactoryBody& make(bool tooOld, std::function<bool()> sent = {}, SettingsFactoryBody::Height height = SettingsFactoryBody::Height::tallest,
        int bodyHeight = 40)
    {
        m_holder = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_holder.get());
        auto* body = new SettingsFactoryBody(state().factory(),
            {QStringLiteral("pane"), QStringLiteral("Connect first."), tooOld ? std::optional(QStringLiteral("Update the server.")) : std::nullopt},
            m_holder.get(), std::move(sent), height);
        auto* content = new QWidget(body);
        content->setObjectName(QStringLiteral("pane.body"));
        (new QVBoxLayout(content))->addSpacing(bodyHeight);
        body->setBody(*content);
        column->addWidget(body);
        column->addStretch(1);
        m_holder->resize(600, 900);
        m_holder->show();
        return *body;
    }

    static QString shown(const SettingsFactoryBody& body) { return body.currentWidget()->objectName(); }

private:
    std::unique_ptr<QWidget> m_holder;
};

struct FaceCase {
    const char* name;
    bool signedIn;
    bool sent;
    bool tooOld;
    const char* face;
};

class Faces : public FactoryBody, public testing::WithParamInterface<FaceCase> {};

TEST_P(Faces, TheFactorysStateChoosesTheFace)
{
    const FaceCase& row = GetParam();
    std::optional<livetest::FakeSocket> socket;
    if (row.signedIn)
        socket.emplace(live());
    SettingsFactoryBody& body = make(row.tooOld, [sent = row.sent] { return sent; });
    EXPECT_EQ(body.showFace(), QLatin1String(row.face) == QLatin1String("pane.body"));
    EXPECT_EQ(shown(body), QLatin1String(row.face));
}

INSTANTIATE_TEST_SUITE_P(FactoryBody, Faces,
    testing::Values(FaceCase{"signedOut", false, true, false, "pane.notConnected"}, FaceCase{"signedOutWithAnOldServer", false, false, true, "pane.notConnected"},
        FaceCase{"nothingSentFromAnOldServer", true, false, true, "pane.tooOld"}, FaceCase{"nothingSentWithoutATooOldFace", true, false, false, "pane.notConnected"},
        FaceCase{"sent", true, true, true, "pane.body"}),
    [](const testing::TestParamInfo<FaceCase>& info) { return std::string(info.param.name); });

TEST_F(FactoryBody, ItFollowsTheSignInByItself)
{
    SettingsFactoryBody& body = make(false);
    body.showFace();
    ASSERT_EQ(shown(body), "pane.notConnected");
    auto socket = live();
    EXPECT_EQ_SOON(shown(body), "pane.body");
    state().signOut();
    EXPECT_EQ_SOON(shown(body), "pane.notConnected");
}

// All faces as tall as the tallest, or each only as tall as it needs.
TEST_F(FactoryBody, AShownFaceTakesOnlyItsOwnHeightWhenAsked)
{
    SettingsFactoryBody& tallest = make(false, {}, SettingsFactoryBody::Height::tallest, 800);
    tallest.showFace();
    EXPECT_SOON(tallest.height() >= 800) << tallest.height();

    SettingsFactoryBody& shownOnly = make(false, {}, SettingsFactoryBody::Height::shown, 800);
    shownOnly.showFace();
    QWidget* face = shownOnly.currentWidget();
    EXPECT_SOON(shownOnly.height() == face->sizeHint().height()) << shownOnly.height() << " for a face that needs " << face->sizeHint().height();
    auto socket = live();
    EXPECT_SOON(shownOnly.height() >= 800) << shownOnly.height();
}

} // namespace
} // namespace settingsfactorybodytest
