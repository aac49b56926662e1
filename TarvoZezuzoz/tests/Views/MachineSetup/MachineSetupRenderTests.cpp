// Pictures of the set-up sheet, light and dark: a new machine, the laptop "mbp-14" (on battery,
// over its load cap, two sessions running) and a name that cannot be saved.

#include "MachineSetupFixture.h"

#include <QScrollArea>

namespace machinesetuptest {

class MachineSetupRenderTest : public MachineSetupFixture {
protected:
    // The sheet as a person sees it, and in a second picture the whole of it unscrolled.
    void render(const QString& name, const MachineSheet& opened, const std::function<void()>& change = {})
    {
        for (const Scheme scheme : {Scheme::light, Scheme::dark}) {
            open(opened);
            if (change)
                change();
            settle();
            const QString file = name + QLatin1Char('-') + QLatin1String(schemeName(scheme));
            EXPECT_TRUE(drawInScheme(sheet(), scheme).save(renderPath(file))) << file.toStdString();
            // Tall enough to show every part without scrolling.
            QWidget* content = part<QScrollArea>(QStringLiteral("setup.scroll"))->widget();
            sheet().setFixedSize(MachineSetupSheet::sheetWidth, content->sizeHint().height() + 80);
            settle();
            EXPECT_TRUE(drawInScheme(sheet(), scheme).save(renderPath(file + QStringLiteral("-whole"))));
        }
    }
};

TEST_F(MachineSetupRenderTest, NewMachine)
{
    render(QStringLiteral("machinesetup-new"), MachineSheet::makeNew());
}

TEST_F(MachineSetupRenderTest, EditedLaptop)
{
    render(QStringLiteral("machinesetup-mbp-14"), MachineSheet::edit("mbp-14"));
}

TEST_F(MachineSetupRenderTest, TakenName)
{
    render(QStringLiteral("machinesetup-taken"), MachineSheet::makeNew(), [this] {
        typeName(QStringLiteral("mbp-14"));
        click(QStringLiteral("limit.session.toggle"), editor(myClaude()));
        click(QStringLiteral("setup.scope.1"));
    });
}

} // namespace machinesetuptest
