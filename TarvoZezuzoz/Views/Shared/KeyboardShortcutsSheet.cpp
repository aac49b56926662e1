#include "KeyboardShortcutsSheet.h"

#include <TarvoZezuzoz/Components/Hairline.h>
#include <TarvoZezuzoz/Components/ThemedLabel.h>
#include <TarvoZezuzoz/Platform/Theme.h>

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace KeyboardShortcuts {

QKeySequence of(PaletteAction action)
{
    switch (action) {
    case PaletteAction::newTask: return QKeySequence(Qt::CTRL | Qt::Key_N);
    case PaletteAction::newGoal: return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
    case PaletteAction::toggleSidebar: return QKeySequence(Qt::CTRL | Qt::META | Qt::Key_S);
    case PaletteAction::toggleTaskPanel: return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I);
    case PaletteAction::settings: return QKeySequence(Qt::CTRL | Qt::Key_Comma);
    case PaletteAction::checkForUpdates: return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U);
    default: return {};
    }
}

namespace {

QString native(const QKeySequence& keys)
{
    return keys.toString(QKeySequence::NativeText);
}

} // namespace

std::vector<Row> rows()
{
    QString factories = native(QKeySequence(Qt::CTRL | Qt::Key_1));
    factories += QStringLiteral("–");
    factories += native(QKeySequence(Qt::CTRL | Qt::Key_9));
    // Ctrl+Alt+arrows belong to the desktop's workspace switching, so stepping takes Ctrl+Shift.
    QString stepping = native(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
    stepping += QLatin1Char(' ');
    stepping += native(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down));
    std::vector<Row> result{{QStringLiteral("Command palette"), native(QKeySequence(Qt::CTRL | Qt::Key_K))},
                            {QStringLiteral("Switch to factory 1–9"), factories},
                            {QStringLiteral("Previous / next task"), stepping}};
    for (const PaletteAction action : allPaletteActions()) {
        const QKeySequence keys = of(action);
        if (!keys.isEmpty())
            result.push_back({QString::fromUtf8(title(action).data(), qsizetype(title(action).size())), native(keys)});
    }
    return result;
}

} // namespace KeyboardShortcuts

namespace {

QWidget* shortcutRow(const KeyboardShortcuts::Row& row, int index, QWidget* parent)
{
    auto* holder = new QWidget(parent);
    holder->setObjectName(QStringLiteral("shortcuts.row%1").arg(index));
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(0, 5, 0, 5);
    auto* description = new ThemedLabel(row.description, Theme::text, Theme::font(13), holder);
    description->setObjectName(QStringLiteral("shortcuts.description"));
    line->addWidget(description);
    line->addSpacing(24);
    line->addStretch(1);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    auto* keys = new ThemedLabel(row.keys, Theme::textMuted, mono, holder);
    keys->setObjectName(QStringLiteral("shortcuts.keys"));
    line->addWidget(keys);
    return holder;
}

} // namespace

KeyboardShortcutsSheet::KeyboardShortcutsSheet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KeyboardShortcutsSheet"));
    setWindowTitle(QStringLiteral("Keyboard shortcuts"));
    setWindowModality(Qt::WindowModal);
    // Wider only when a desktop writes its keys longer than the sheet holds.
    setMinimumWidth(sheetWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(0);
    auto* heading = new ThemedLabel(QStringLiteral("Keyboard shortcuts"), Theme::text, Theme::font(15, QFont::DemiBold), this);
    heading->setObjectName(QStringLiteral("shortcuts.title"));
    column->addWidget(heading);
    column->addSpacing(12);
    int index = 0;
    for (const KeyboardShortcuts::Row& row : KeyboardShortcuts::rows()) {
        column->addWidget(shortcutRow(row, index++, this));
        column->addWidget(new Hairline(false, this));
    }
    column->addSpacing(14);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("shortcuts.done"));
    done->setDefault(true);
    done->setAutoDefault(true);
    connect(done, &QAbstractButton::clicked, this, &QDialog::accept);
    buttons->addWidget(done);
    column->addLayout(buttons);
}
