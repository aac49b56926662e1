#include <TarvoZezuzoz/tests/Views/CheckLog/CheckLogFixture.h>

#include <TarvoZezuzoz/Platform/Theme.h>

namespace checklogtest {
namespace {

// A log of `count` plain lines with the error marker on line `error` (from 0), if any.
std::string numberedLog(int count, std::optional<int> error)
{
    std::string text;
    for (int at = 0; at < count; ++at) {
        text += at == error ? "##[error]broke at " : "step ";
        text += std::to_string(at);
        text += '\n';
    }
    return text;
}

std::vector<QString> blockTexts(const CheckLogView& view)
{
    std::vector<QString> texts;
    for (QTextBlock block = view.text().document()->begin(); block.isValid(); block = block.next())
        texts.push_back(block.text());
    return texts;
}

TEST(CheckLogView, RowsAreNumberedAndLabelledByKind)
{
    const CheckLogView view(CheckLog{"##[group]Run npm ci\nadded\n\n##[endgroup]\n##[warning]old node\nx ##[error]y\n", false,
                                     std::nullopt, std::nullopt});
    EXPECT_EQ(blockTexts(view), (std::vector<QString>{QStringLiteral("1  ▸ Run npm ci"), QStringLiteral("2  added"), QStringLiteral("3   "),
                                                      QStringLiteral("4  Warning: old node"), QStringLiteral("5  Error: x y")}));
    EXPECT_TRUE(view.text().isReadOnly());
    EXPECT_TRUE(view.text().textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
}

TEST(CheckLogView, OnlyErrorRowsAreTinted)
{
    const CheckLogView view(CheckLog{"a\n##[error]b\n##[warning]c", false, std::nullopt, std::nullopt});
    std::vector<bool> tinted;
    for (QTextBlock block = view.text().document()->begin(); block.isValid(); block = block.next())
        tinted.push_back(block.blockFormat().hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_EQ(tinted, (std::vector<bool>{false, true, false}));
}

TEST(CheckLogView, NumbersLineUpInOneWidth)
{
    const CheckLogView nine(CheckLog{numberedLog(9, std::nullopt), false, std::nullopt, std::nullopt});
    EXPECT_EQ(blockTexts(nine).front(), QStringLiteral("1  step 0"));
    const CheckLogView ten(CheckLog{numberedLog(10, std::nullopt), false, std::nullopt, std::nullopt});
    EXPECT_EQ(blockTexts(ten).front(), QStringLiteral(" 1  step 0"));
    EXPECT_EQ(blockTexts(ten).back(), QStringLiteral("10  step 9"));
}

TEST(CheckLogView, ControlCharactersNeverReachTheText)
{
    const CheckLogView view(CheckLog{"\x1B]0;title\x07ok\x1B[2K\x08\r\n", false, std::nullopt, std::nullopt});
    EXPECT_EQ(view.text().toPlainText(), QStringLiteral("1  ok"));
}

struct OpeningRow {
    const char* name;
    int lines;
    std::optional<int> error;
    int top;
};

class Opening : public ::testing::TestWithParam<OpeningRow> {};

TEST_P(Opening, ScrollsSoTheFirstErrorHasSixLinesAbove)
{
    CheckLogView view(CheckLog{numberedLog(GetParam().lines, GetParam().error), false, std::nullopt, std::nullopt});
    view.resize(600, 200);
    view.show();
    if (GetParam().top > 0)
        EXPECT_TRUE(waitUntil([&] { return view.topLine() == GetParam().top; })) << "top line " << view.topLine();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.topLine(), GetParam().top);
    for (const Scheme scheme : {Scheme::dark, Scheme::light}) {
        view.setPalette(Theme::palette(scheme));
        EXPECT_EQ(view.topLine(), GetParam().top) << "a new scheme keeps the place in " << schemeName(scheme);
    }
}

INSTANTIATE_TEST_SUITE_P(CheckLogView, Opening,
    ::testing::Values(OpeningRow{"ErrorFarDown", 80, 40, 34}, OpeningRow{"ErrorAmongTheFirstSix", 80, 5, 0},
                      OpeningRow{"ErrorSeventh", 80, 6, 0}, OpeningRow{"NoError", 80, std::nullopt, 0}),
    [](const auto& info) { return info.param.name; });

struct BannerRow {
    const char* name;
    bool truncated;
    std::optional<std::string> failedStep;
    bool banner;
    bool step;
    bool truncatedNote;
};

class Banner : public ::testing::TestWithParam<BannerRow> {};

TEST_P(Banner, NamesTheFailedStepAndATruncatedLog)
{
    CheckLogView view(CheckLog{"a", GetParam().truncated, GetParam().failedStep, std::nullopt});
    view.show();
    const auto showing = [&](const char* name) {
        const QWidget* found = view.findChild<QWidget*>(QString::fromLatin1(name));
        return found && found->isVisibleTo(&view);
    };
    EXPECT_EQ(showing("CheckLogBanner"), GetParam().banner);
    EXPECT_EQ(showing("CheckLogFailedStep"), GetParam().step);
    EXPECT_EQ(showing("CheckLogTruncated"), GetParam().truncatedNote);
}

INSTANTIATE_TEST_SUITE_P(CheckLogView, Banner,
    ::testing::Values(BannerRow{"Neither", false, std::nullopt, false, false, false},
                      BannerRow{"FailedStep", false, "Run npm test", true, true, false},
                      BannerRow{"Truncated", true, std::nullopt, true, false, true},
                      BannerRow{"Both", true, "Run npm test", true, true, true}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace checklogtest
