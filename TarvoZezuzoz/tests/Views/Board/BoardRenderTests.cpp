#include "BoardFixture.h"

namespace boardtest {
namespace {

class BoardRenderTest : public BoardFixture {
protected:
    bool renderBoard(const QString& name, QSize size)
    {
        bool written = true;
        board(size);
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            board().setPalette(Theme::palette(scheme));
            settle();
            written = board().grab().toImage().save(renderPath(name + QLatin1Char('-') + QLatin1String(schemeName(scheme)))) && written;
        }
        return written;
    }
};

TEST_F(BoardRenderTest, DemoDataWide)
{
    EXPECT_TRUE(renderBoard(QStringLiteral("board-demo-wide"), wide));
}

TEST_F(BoardRenderTest, DemoDataNarrow)
{
    EXPECT_TRUE(renderBoard(QStringLiteral("board-demo-narrow"), narrow));
}

} // namespace
} // namespace boardtest
