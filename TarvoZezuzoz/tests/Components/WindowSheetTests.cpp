// Sheets inside their window: the dialog on a card centred over a backdrop that covers the window and
// takes the page's clicks, kept inside as the window shrinks, with its own keys, gone when it closes.

#include <TarvoZezuzoz/Components/WindowSheet.h>
#include <TarvoZezuzoz/Platform/Motion.h>
#include <TarvoZezuzoz/Platform/Transition.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A dialog as the app's sheets are: a field and a default button, deleted when it closes.
QDialog* fieldDialog()
{
    auto* dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(dialog);
    auto* field = new QLineEdit(dialog);
    field->setObjectName(QStringLiteral("field"));
    column->addWidget(field);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    column->addWidget(buttons);
    dialog->setMinimumSize(320, 160);
    return dialog;
}

TEST(WindowSheet, TheDialogSitsOnACardInsideItsWindowOverABackdrop)
{
    QWidget window;
    window.resize(900, 600);
    int pageClicks = 0;
    QPushButton page(QStringLiteral("Page"), &window);
    page.setGeometry(10, 10, 80, 30);
    QObject::connect(&page, &QPushButton::clicked, [&] { ++pageClicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QPointer<QDialog> dialog = fieldDialog();
    WindowSheet* sheet = WindowSheet::present(*dialog, window);
    QPointer<WindowSheet> guard(sheet);
    EXPECT_FALSE(dialog->isWindow()) << "no window of its own for the window manager to place";
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(sheet->geometry(), window.rect()) << "the backdrop covers the window";
    const QRect card = sheet->card()->geometry();
    EXPECT_TRUE(window.rect().contains(card));
    EXPECT_NEAR(card.center().x(), window.rect().center().x(), 1);
    EXPECT_NEAR(card.center().y(), window.rect().center().y(), 1);
    EXPECT_TRUE(dialog->findChild<QLineEdit*>(QStringLiteral("field"))->hasFocus()) << "typing goes to the sheet";

    QTest::mouseClick(&window, Qt::LeftButton, {}, QPoint(50, 25));
    EXPECT_EQ(pageClicks, 0) << "the page under the backdrop takes no clicks";

    window.resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->geometry(), window.rect());
    EXPECT_TRUE(window.rect().contains(sheet->card()->geometry())) << "kept inside a smaller window";

    QSignalSpy finished(dialog.data(), &QDialog::finished);
    QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("field")), Qt::Key_Escape);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !guard && !dialog; })) << "the backdrop goes with the dialog";
}

// With motion allowed the card grows in over a fading backdrop and a picture of it leaves: the sheet
// and its dialog still go at once, the picture lets clicks through to the page, and it goes too.
TEST(WindowSheet, WithMotionItComesAndGoesWithoutHoldingThePageBack)
{
    Motion::shared().setReduced(false);
    QWidget window;
    window.resize(900, 600);
    QPushButton page(QStringLiteral("Page"), &window);
    page.setGeometry(10, 10, 80, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QPointer<QDialog> dialog = fieldDialog();
    QPointer<WindowSheet> sheet = WindowSheet::present(*dialog, window);
    EXPECT_NE(sheet->graphicsEffect(), nullptr) << "the backdrop fades in";
    EXPECT_NE(sheet->card()->graphicsEffect(), nullptr) << "the card grows in";
    EXPECT_TRUE(dialog->findChild<QLineEdit*>(QStringLiteral("field"))->hasFocus()) << "typing goes to the sheet from the start";

    QTest::keyClick(dialog->findChild<QLineEdit*>(QStringLiteral("field")), Qt::Key_Escape);
    EXPECT_TRUE(Transitions::leaving(window, QStringLiteral("windowSheet"))) << "a picture of the sheet leaves";
    EXPECT_EQ(window.childAt(50, 25), &page) << "the leaving picture lets the pointer reach the page";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet && !dialog; })) << "the sheet itself goes with its dialog";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Transitions::leaving(window, QStringLiteral("windowSheet")); }));
}

} // namespace
